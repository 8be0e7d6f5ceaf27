#pragma once
#include "engine/core/Component.h"

class SquidDollController;
namespace engine {
class Image;
class Text;
}  // namespace engine

/// The doll stands at the far end of her level, out of view for most of the walk: this keeps her
/// on screen as a portrait of how she stands now and a word for what she is doing, so that the
/// player always knows whether she is watching.
class DollWatch : public engine::Component {
  RIFFRUN_COMPONENT(DollWatch)
 public:
  engine::Ref<engine::Image> portrait;
  engine::Ref<engine::Text> label;

  void OnLateUpdate() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Ref<SquidDollController> doll_;
};
