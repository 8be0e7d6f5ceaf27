/*
 * Checks how AnimatorController passes animation requests to the Animator on the same entity,
 * using sprites from the Guy's atlas and stepped time. The tests request a state, by AnimationId
 * or by name, and read the result from the animator's state and the sprite shown, some after
 * moving time on with Advance. The fixture assigns the states and adds the controller before it
 * activates the entity.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "player/AnimatorController.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

/// A puppet with two states of the Guy's atlas, ten frames a second each.
class Animation : public WorldTest {
 protected:
  Animation() {
    Entity& e = world.CreateEntity("Puppet");
    e.SetActive(false);  // so the animator starts with its states in place
    renderer = &e.AddComponent<SpriteRenderer>();
    animator = &e.AddComponent<Animator>();
    animator->states = {State("Idle", {"idle_0", "idle_1"}),
                        State("Walk", {"walk_0", "walk_1", "walk_2", "walk_3"})};
    controller = &e.AddComponent<AnimatorController>();
    e.SetActive(true);
  }
  AnimationState State(const std::string& name, std::initializer_list<const char*> frames) {
    AnimationState s;
    s.name = name;
    s.fps = 10;
    for (const char* frame : frames) {
      Asset<Sprite> sprite;
      // The part after # picks one frame from the atlas; Assign returns an error to print on
      // failure.
      const auto error = sprite.Assign(std::string("sprites/guy.png#") + frame, world);
      EXPECT_FALSE(error) << *error;
      s.frames.push_back(sprite);
    }
    return s;
  }
  std::string Shown() const { return renderer->sprite ? renderer->sprite->name : "none"; }
  /// 10 ms frames add up to the clips' 100 ms frames without rounding across them.
  void Advance(double seconds) { StepSeconds(seconds, 0.01f); }

  SpriteRenderer* renderer = nullptr;
  Animator* animator = nullptr;
  AnimatorController* controller = nullptr;
};

TEST_F(Animation, FetchesTheStateMachineAtTheFirstRequest) {
  // Still empty after activation: the controller looks the animator up when first asked to play.
  EXPECT_FALSE(controller->animator);
  controller->PlayAnimation(AnimationId::Walk);
  EXPECT_EQ(controller->animator.get(), animator);
  EXPECT_EQ(animator->currentState(), "Walk");
}

TEST_F(Animation, RequestingTheCurrentStateEveryFrameLetsItRunOn) {
  controller->PlayAnimation(AnimationId::Walk);
  // 25 steps of 10 ms are 0.25 s, so at 10 fps the third frame, walk_2, shows and 2.5 of 4 frames
  // have run, 0.625. If a repeated request restarted the clip, walk_0 would stay.
  for (int frame = 0; frame < 25; ++frame) {
    controller->PlayAnimation(AnimationId::Walk);
    Advance(0.01);
  }
  EXPECT_EQ(Shown(), "walk_2");
  EXPECT_NEAR(animator->normalizedTime(), 0.25 * 10 / 4, 1e-4);
  // Another state starts from its first frame at once.
  controller->PlayAnimation(AnimationId::Idle);
  EXPECT_EQ(Shown(), "idle_0");
  EXPECT_NEAR(animator->normalizedTime(), 0, 1e-6);
}

TEST_F(Animation, AStateTheMachineLacksPlaysNothing) {
  controller->PlayAnimation(AnimationId::Walk);
  // 0.15 s is frame 1; the later 0.1 s brings it to 0.25 s and frame 2, which shows that the two
  // failed requests reset nothing.
  Advance(0.15);
  ASSERT_EQ(Shown(), "walk_1");
  controller->PlayAnimation(AnimationId::Shoot);
  controller->PlayAnimation("Dance");
  EXPECT_EQ(animator->currentState(), "Walk");
  EXPECT_EQ(Shown(), "walk_1");
  Advance(0.1);
  EXPECT_EQ(Shown(), "walk_2") << "the walk runs on undisturbed";
}

TEST_F(Animation, AClipNamePlaysTheStateOfThatName) {
  controller->PlayAnimation(AnimationId::Walk);
  controller->PlayAnimation(std::string("Idle"));
  EXPECT_EQ(animator->currentState(), "Idle");
}

}  // namespace
