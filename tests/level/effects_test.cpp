/*
 * Checks the damage flash and the alpha blink by stepping the test world and reading back what
 * each leaves on its renderers. FlashTest puts a sprite and the flash on one entity, and its tests
 * read the flash strength from the sprite's active material. The alpha blink is checked through
 * the colour fields of the sprite and the tilemap instead.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/SpriteRenderer.h"
#include "engine/render/Tilemap.h"
#include "level/AlphaBlinkEffect.h"
#include "level/DamageFeedbackEffect.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class FlashTest : public WorldTest {
 protected:
  FlashTest() {
    Entity& e = world.CreateEntity("Boss");
    sprite = &e.AddComponent<SpriteRenderer>();
    flash = &e.AddComponent<DamageFeedbackEffect>();
  }
  float Flash() const { return sprite->activeMaterial().GetFloat("_FlashAmount"); }

  SpriteRenderer* sprite = nullptr;
  DamageFeedbackEffect* flash = nullptr;
};

TEST_F(FlashTest, TimedBlinkLastsItsTimeIgnoresRepeatsAndEndsAtZero) {
  Step();
  int frames = 0;
  flash->PlayBlinkDamageEffect(0.2f);
  // A timed blink that restarted on each repeated call would never end, so the frame cap turns
  // that into a failed check instead of a hang. At 60 frames a second 0.2 s is 12 frames, one of
  // which is taken by the first call.
  while (flash->playBlinkEffect && frames < 100) {
    flash->PlayBlinkDamageEffect(0.2f);  // a long contact asks every frame
    Step();
    ++frames;
  }
  // Just over 0.2 s of accumulated frame time, counting the step taken at the call itself.
  EXPECT_GE(frames, 11);
  EXPECT_LE(frames, 12);
  Step(2);
  EXPECT_EQ(Flash(), 0.0f);
  flash->PlayBlinkDamageEffect(0.2f);
  EXPECT_TRUE(flash->playBlinkEffect);  // a new blink once the first has ended
}

TEST_F(FlashTest, BlinkFollowsTheGlobalClockAndOnlyThisRendererFlashes) {
  Entity& other = world.CreateEntity("Other");
  auto& otherSprite = other.AddComponent<SpriteRenderer>();
  Step(5);
  flash->PlayBlinkDamageEffect();
  // The strength is the positive part of a cosine, with a cycle of 2π/10, about 0.63 s. No step
  // lies between the call and the check, so the call itself has to set the first value.
  const float expected = static_cast<float>(std::max(0.0, std::cos(world.clock().time * 10)));
  EXPECT_FLOAT_EQ(Flash(), expected);
  EXPECT_EQ(otherSprite.activeMaterial().GetFloat("_FlashAmount"), 0.0f);
}

TEST_F(FlashTest, EndlessBlinkReplacesATimedOneUntilStopped) {
  flash->PlayBlinkDamageEffect(0.2f);
  Step(3);
  flash->PlayBlinkDamageEffect();
  // One second is well past the 0.2 s of the timed blink, so a leftover timer would have ended
  // this one.
  Step(60);
  EXPECT_TRUE(flash->playBlinkEffect);
  flash->StopBlinkDamageEffect();
  // Stopping clears the flash at once, and the steps that follow must not bring it back.
  EXPECT_EQ(Flash(), 0.0f);
  Step(3);
  EXPECT_EQ(Flash(), 0.0f);
}

TEST_F(FlashTest, OneShotFlashIsWhiteForPointThreeSeconds) {
  flash->PlayDamageEffect();
  EXPECT_EQ(Flash(), 1.0f);
  // The two waits end at 0.28 s and 0.33 s, on either side of the 0.3 s limit.
  StepSeconds(0.28);
  EXPECT_EQ(Flash(), 1.0f);
  StepSeconds(0.05);
  EXPECT_EQ(Flash(), 0.0f);
}

TEST_F(WorldTest, AlphaBlinkTintsTheTargetsItHasAndKeepsTheSpriteColour) {
  Entity& both = world.CreateEntity("Both");
  auto& tilemap = both.AddComponent<Tilemap>();
  tilemap.color = {0.2f, 0.2f, 0.2f, 1};
  auto& sprite = both.AddComponent<SpriteRenderer>();
  sprite.color = {1, 0.5f, 0.25f, 1};
  // The effect takes its colour as it is added, so the sprite's colour has to be set first. With
  // both targets present the sprite's colour wins over the tilemap's grey.
  auto& blink = both.AddComponent<AlphaBlinkEffect>();
  EXPECT_EQ(blink.color, (Color{1, 0.5f, 0.25f, 1}));
  blink.BecomeInvisible();
  EXPECT_EQ(tilemap.color, (Color{1, 0.5f, 0.25f, 0}));
  EXPECT_EQ(sprite.color.a, 0.0f);

  Entity& bare = world.CreateEntity("Bare");
  auto& nothing = bare.AddComponent<AlphaBlinkEffect>();
  // With neither a sprite nor a tilemap, the blink must still run and stop on its own colour.
  nothing.PlayBlinkEffect();
  Step(3);
  nothing.BecomeVisible();
  EXPECT_EQ(nothing.color.a, 1.0f);
  EXPECT_FALSE(nothing.playBlinkEffect);
}

}  // namespace
