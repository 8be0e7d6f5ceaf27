#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/ChunkCache.h"
#include "engine/core/LiveList.h"
#include "engine/render/Material.h"
#include "engine/render/Rect.h"
#include "engine/render/SpriteBatch.h"

namespace engine {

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
  /// The frame being drawn, as given to DrawBounds; 0 for none.
  std::uint64_t pass = 0;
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
  /// WorldBounds as the frame numbered `pass` is about to be drawn, nothing moving until it
  /// is: a renderer may keep what it worked out for its Draw in the same pass.
  virtual std::optional<Rect> DrawBounds(std::uint64_t pass) const;
  virtual void Draw(DrawContext& context) const = 0;
  /// The texture everything it draws comes from (a bitmap's id), so that renderers of one
  /// texture can be drawn one after another in a single batch; 0, the default, keeps its place.
  /// `software`: the frame is drawn in software.
  virtual std::uint64_t BatchTexture(bool software) const;
  /// Whether what it draws hides every pixel of `view` (world units): a camera's clear under
  /// it would never show. False unless a renderer can tell cheaply.
  virtual bool CoversOpaquely(const Rect& view) const;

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

/// Whether `toScreen` keeps local x running right and y up the screen, neither turned, sheared
/// nor mirrored: what a kept chunk can be copied under.
bool Upright(const Mat4& toScreen);

/// Software drawing through `context.chunks` (not null): the picture kept at `key`, drawn anew
/// by `draw` when it is missing or showed other `content`, copied whole onto `at` (screen
/// pixels) and tinted. While `draw` runs the renderer aims at the chunk, whose (0, 0) is the
/// top-left of `at`, and `source` copies its pixels as they are, so that the chunk blends later
/// as the source would have. False when no chunk can be kept, or when it is left to a later frame
/// and `sameDrawnDirectly` (see ChunkCache::Get): the caller then draws the pieces itself.
bool DrawKept(DrawContext& context, const ChunkCache::Key& key, std::span<const std::int64_t> content,
              const SDL_Rect& at, Color tint, SDL_Texture* source, const std::function<void()>& draw,
              const std::function<bool()>& sameDrawnDirectly = {});

/// The world bounds of local rect `local` under `localToWorld`.
Rect TransformBounds(const Rect& local, const Mat4& localToWorld);

/// Transform::worldMatrix(), without the trigonometry for unrotated entities: most sprites are,
/// and renderers ask for it every frame.
Mat4 WorldMatrixOf(const Transform& transform);

}  // namespace engine
