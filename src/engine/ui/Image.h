#pragma once
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

/// A sprite, or a plain colour when it has none, filling its rect. A Sliced image keeps the
/// sprite's border at one canvas unit a sprite pixel.
class Image : public Graphic {
  RIFFRUN_COMPONENT(Image)
 public:
  enum class Type { Simple, Sliced };

  Asset<Sprite> sprite;
  /// "imageType" in scene files, where "type" names the component.
  Type type = Type::Simple;
  /// Simple images keep the sprite's proportions, centred in the rect.
  bool preserveAspect = false;

  /// Drawn instead of `sprite` while set: a button's state picture. Null shows `sprite` again.
  void SetStateSprite(std::shared_ptr<Sprite> stateSprite) { stateSprite_ = std::move(stateSprite); }
  /// What is drawn: the state sprite, else `sprite`; null for a plain colour.
  const Sprite* shownSprite() const { return stateSprite_ ? stateSprite_.get() : sprite.get(); }

  void Draw(UiDrawContext& context, const Rect& rect, float alpha) const override;
  void Fields(FieldVisitor& v) override;

 private:
  std::shared_ptr<Sprite> stateSprite_;
};

}  // namespace engine

RIFFRUN_ENUM(engine::Image::Type, {{"Simple", 0}, {"Sliced", 1}});
