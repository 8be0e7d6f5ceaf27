#include "player/AnimatorController.h"

#include "engine/render/Animator.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(AnimatorController);

void AnimatorController::PlayAnimation(AnimationId animationId) { PlayAnimation(EnumName(animationId)); }

void AnimatorController::PlayAnimation(const std::string& animation) {
  if (!animator) animator = GetComponent<Animator>();
  // Playing the current state again leaves it running; an unknown name plays nothing.
  if (Animator* a = animator.get()) a->Play(animation);
}

void AnimatorController::Fields(FieldVisitor& v) { v("animator", animator); }
