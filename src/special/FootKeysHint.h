#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

/// Says which controls move the ragdoll's feet, from the bindings of the device in use. A touch
/// build has its foot buttons on the screen instead, and hides the hint.
class FootKeysHint : public engine::Component {
  RIFFRUN_COMPONENT(FootKeysHint)
 public:
  engine::Ref<engine::Text> label;

  /// "Left foot: Q   Right foot: E", or the gamepad's buttons when it is in use.
  static std::string Describe();

  void OnStart() override;
  void OnUpdate() override;
  void Fields(engine::FieldVisitor& v) override;
};
