#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/LiveList.h"
#include "engine/render/Material.h"
#include "engine/render/Rect.h"
#include "engine/render/SpriteBatch.h"

namespace engine {

class ChunkCache;

/// What a renderer draws through, for one camera.
struct DrawContext {
  SpriteBatch& batch;
  /// World units to screen pixels.
  Mat4 worldToScreen;
  /// The part of the world the camera sees.
  Rect view;
  /// Reused between renderers so drawing allocates nothing once warm.
  std::vector<SpritePiece>& pieces;
  /// Where static layers keep their pictures between frames; null when they draw afresh.
  ChunkCache* chunks = nullptr;
};

/// Anything a camera draws: sorted by sorting layer, then order in layer, then creation.
class Renderer : public Component {
 public:
  std::string sortingLayer = "Default";
  int sortingOrder = 0;

  /// This renderer's own material, copied from the shared one the first time it is asked for;
  /// changing it changes this renderer only.
  Material& material();
  const Material& sharedMaterial() const;
  /// Shares `material` (renderers scrolling together); drops this renderer's own copy.
  void SetSharedMaterial(std::shared_ptr<const Material> material);
  /// The material that draws: the own copy once there is one, else the shared one.
  const Material& activeMaterial() const { return own_ ? *own_ : sharedMaterial(); }

  /// Seen by some camera at the end of the last frame.
  bool isVisible() const { return visible_; }

  /// World rectangle of what it draws; nothing when it draws nothing.
  virtual std::optional<Rect> WorldBounds() const = 0;
  virtual void Draw(DrawContext& context) const = 0;

  void Fields(FieldVisitor& v) override;

 protected:
  void JoinLists() override;

 private:
  friend class RenderSystem;
  LiveSlot<Renderer> live_;
  bool visible_ = false;
  std::uint64_t seenFrame_ = 0;  // the visibility pass that last found it active
  std::shared_ptr<const Material> shared_;
  std::unique_ptr<Material> own_;
};

/// The world bounds of local rect `local` under `localToWorld`.
Rect TransformBounds(const Rect& local, const Mat4& localToWorld);

/// Transform::worldMatrix(), without the trigonometry for unrotated entities: most sprites are,
/// and renderers ask for it every frame.
Mat4 WorldMatrixOf(const Transform& transform);

}  // namespace engine
