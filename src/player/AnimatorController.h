#pragma once
#include <string>

#include "engine/core/Component.h"
#include "player/AnimationId.h"

namespace engine {
class Animator;
}

/// The one place through which characters and devices switch their animation.
class AnimatorController : public engine::Component {
  RIFFRUN_COMPONENT(AnimatorController)
 public:
  /// The entity's state machine, fetched at the first request.
  engine::Ref<engine::Animator> animator;

  void PlayAnimation(AnimationId animationId);
  /// Plays the state named like the clip.
  void PlayAnimation(const std::string& animation);

  void Fields(engine::FieldVisitor& v) override;
};
