#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Rect.h"
#include "engine/render/SpriteBatch.h"

namespace engine {

/// What a UI graphic draws through.
struct UiDrawContext {
  SpriteBatch& batch;
  /// Canvas units (y up) to screen pixels.
  Mat4 canvasToScreen;
  /// Screen pixels per canvas unit.
  float scale;
  std::vector<SpritePiece>& pieces;
};

/// Something drawn in a UI element's rect: an Image or a Text.
class Graphic : public Component {
 public:
  Color color;
  /// Catches the pointer (and so blocks what is under it).
  bool raycastTarget = true;

  /// A second colour multiplied in, which a Button sets for its state.
  void SetTint(Color tint) { tint_ = tint; }
  Color tint() const { return tint_; }

  /// Draws into `rect` (canvas units) with the canvas groups' `alpha`.
  virtual void Draw(UiDrawContext& context, const Rect& rect, float alpha) const = 0;

  void Fields(FieldVisitor& v) override;

 protected:
  /// color × tint × alpha.
  Color DrawColor(float alpha) const;

 private:
  Color tint_;
};

}  // namespace engine
