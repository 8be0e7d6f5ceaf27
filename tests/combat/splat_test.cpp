// Blood splats: their look, where they stay and where they go; the burst that makes them; timed
// self-destruction; the breakable target.
#include <set>
#include <string>

#include "CombatFixture.h"
#include "enemies/BulletController.h"
#include "engine/render/SpriteRenderer.h"
#include "level/AutoDestroy.h"
#include "level/BloodSplat.h"
#include "level/BreakableTarget.h"
#include "level/DamageFeedbackEffect.h"
#include "level/SplatParticles.h"
#include "presentation/AudioManager.h"

using namespace engine;

namespace {

class Splats : public CombatTest {
 protected:
  BloodSplat& Splat(Vec2 at) { return *Spawn("FX/BloodSplat", at).GetComponent<BloodSplat>(); }
  /// Frames until the splat has decided: frozen (no body) or gone; -1 if it has not.
  int Decide(const Ref<Entity>& splat, int limit = 120) {
    // Alive() is asked first because a destroyed splat must not be reached through. The two
    // outcomes look the same in the returned frame count, so the tests check afterwards which it
    // was.
    return StepUntil([&] { return !Alive(splat) || !splat->GetComponent<Rigidbody2D>(); }, limit);
  }
};

TEST_F(Splats, InitializeGivesEachAShapeFromTheListATurnAndASize) {
  std::set<std::string> shapes;
  // Sixty tries make it very likely that all six shapes turn up: if they are equally likely, one
  // is missed about once in ten thousand runs.
  for (int i = 0; i < 60; ++i) {
    BloodSplat& splat = Splat({0, 0});
    splat.Initialize(BloodSplat::SplatLocation::Foreground);
    const std::string sprite = splat.spriteRenderer->sprite.path();
    bool listed = false;
    for (const auto& s : splat.sprites) listed = listed || s.path() == sprite;
    EXPECT_TRUE(listed) << sprite;
    shapes.insert(sprite);
    const float turn = splat.transform().localEulerAngles().z;
    EXPECT_GE(turn, -360);
    EXPECT_LE(turn, 360);
    const Vec3 scale = splat.transform().localScale();
    EXPECT_GE(scale.x, splat.minSizeMod);
    EXPECT_LE(scale.x, splat.maxSizeMode);
    // One factor is drawn for all three axes, so a splat is never stretched.
    EXPECT_EQ(scale.y, scale.x);
    EXPECT_EQ(scale.z, scale.x);
    // The foreground keeps the template's own colour and order.
    EXPECT_EQ(splat.spriteRenderer->color, Color{});
    EXPECT_EQ(splat.spriteRenderer->sortingOrder, 6);
  }
  EXPECT_EQ(shapes.size(), 6u);
}

TEST_F(Splats, EqualSizeBoundsGiveEverySplatTheSameScale) {
  BloodSplat& splat = Splat({0, 0});
  // Starting from 2 instead of 1 shows that the drawn factor multiplies the scale it finds: 2 *
  // 1.25 = 2.5. Setting the scale outright would give 1.25.
  splat.transform().SetLocalScale({2, 2, 2});
  splat.minSizeMod = splat.maxSizeMode = 1.25f;
  splat.Initialize(BloodSplat::SplatLocation::Foreground);
  EXPECT_EQ(splat.transform().localScale(), Vec3(2.5f, 2.5f, 2.5f));
}

TEST_F(Splats, TheBackgroundTintsItAndDrawsItAtOrderZero) {
  BloodSplat& splat = Splat({0, 0});
  splat.Initialize(BloodSplat::SplatLocation::Background);
  EXPECT_EQ(splat.splatLocation, BloodSplat::SplatLocation::Background);
  EXPECT_EQ(splat.spriteRenderer->color, splat.backgroundTint);
  // If the tint were the default colour, the check above could not tell a tinted splat from an
  // untouched one.
  EXPECT_NE(splat.backgroundTint, Color{});
  EXPECT_EQ(splat.spriteRenderer->sortingOrder, 0);
}

TEST_F(Splats, ASplatWithoutShapesSaysSoAndKeepsGoing) {
  BloodSplat& splat = Splat({0, 0});
  splat.sprites.clear();
  splat.Initialize(BloodSplat::SplatLocation::Foreground);
  EXPECT_TRUE(Logged("BloodSplat on \"BloodSplat\": field \"sprites\" is empty"));
  // With no list to choose from, the splat keeps the sprite its template came with.
  EXPECT_EQ(splat.spriteRenderer->sprite.path(), "sprites/fx.png#blood_splat_0");
  EXPECT_NE(splat.transform().localScale(), Vec3(1, 1, 1)) << "the rest of its set-up still runs";
}

TEST_F(Splats, OnTheGroundItFreezesAndStays) {
  Solid("Floor", "Ground", "Ground", {-5, -1}, {5, 0});
  const Ref<Entity> splat(Splat({0, 0.3f}).entity());
  const int frames = Decide(splat);
  ASSERT_GT(frames, 0);
  // The limit comes to 0.95 s, or 57 frames: a generous 0.3 s for the fall, the longest wait after
  // the touch, and three frames of slack.
  EXPECT_LE(frames * kDt, 0.3f + 0.6f + 3 * kDt) << "the fall, then at most 0.6 s";
  ASSERT_TRUE(Alive(splat));
  const Vec2 at = Pos(*splat);
  EXPECT_NEAR(at.y, 0.06f, 0.02f);
  StepSeconds(2);
  EXPECT_TRUE(Alive(splat));
  // With its body gone nothing moves the splat any more, so two seconds later the position must be
  // equal to the last digit.
  EXPECT_EQ(Pos(*splat), at);
}

TEST_F(Splats, OnTheRealSpikesItVanishes) {
  Solid("Floor", "Ground", "Ground", {-5, -1}, {5, 0});
  Spawn("Level/Spikes", {0, 0});
  const Ref<Entity> splat(Splat({0, 0.8f}).entity());
  ASSERT_GT(Decide(splat), 0);
  EXPECT_FALSE(Alive(splat));
}

// `spikesFirst` changes just the age of the colliders; the places are the same in both cases, so a
// different fate can come only from the order in which they are found.
struct ProbeCase {
  const char* name;
  bool spikesFirst;  ///< the spikes' collider is the older one, so the probe finds it first
  bool stays;
};
void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }

class Probe : public Splats, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(Probe, OnlyTheFirstColliderInTheCircleCounts) {
  // The splat lands on the floor a tenth of a unit from the spikes' side: both lie in its circle.
  auto spikes = [this] { Solid("Spikes", "Spikes", "Ground", {0.1f, 0}, {2, 0.4f}); };
  // Spikes are made before the floor or after it, never both, since the two conditions exclude
  // each other.
  if (GetParam().spikesFirst) spikes();
  Solid("Floor", "Ground", "Ground", {-5, -1}, {5, 0});
  if (!GetParam().spikesFirst) spikes();
  const Ref<Entity> splat(Splat({0, 0.2f}).entity());
  ASSERT_GT(Decide(splat), 0);
  EXPECT_EQ(Alive(splat), GetParam().stays);
}

INSTANTIATE_TEST_SUITE_P(Order, Probe,
                         ::testing::Values(ProbeCase{"GroundFound", false, true},
                                           ProbeCase{"SpikesFoundThoughGroundIsThere", true, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Splats, NothingUnderItAfterTheTouchAndItGoes) {
  Entity& ledge = Solid("Ledge", "Ground", "Ground", {-5, -1}, {5, 0});
  BloodSplat& splat = Splat({20, 5});
  // Without gravity it hangs at (20, 5), far from the ledge that ends at x = 5, so there is
  // nothing in its circle when it looks.
  splat.GetComponent<Rigidbody2D>()->SetGravityScale(0);
  const Ref<Entity> e(splat.entity());
  // The touch is reported by hand because the splat never meets the ledge. Only after a touch does
  // it check its surroundings; the 60 frames allowed are longer than the 0.6 s it may wait.
  splat.OnCollisionBegin(Collision2D{&ledge});  // touched the edge, then fell away
  ASSERT_GT(Decide(e, 60), 0);
  EXPECT_FALSE(Alive(e));
}

TEST_F(Splats, EveryTouchOfGroundChecksAgainEvenWhenFrozen) {
  Entity& floor = Solid("Floor", "Ground", "Ground", {-5, -1}, {5, 0});
  BloodSplat& splat = Splat({0, 0.1f});
  const Ref<Entity> e(splat.entity());
  ASSERT_GT(Decide(e), 0);
  ASSERT_TRUE(Alive(e));
  splat.OnTriggerBegin(floor);  // still on the floor: it stays
  StepSeconds(1);
  ASSERT_TRUE(Alive(e));
  // The rock is thirty units away and serves just as a ground entity to report. What counts is
  // what lies around the splat at the time of the check, not what it is said to have touched.
  Entity& other = Solid("Rock", "Ground", "Ground", {30, 0}, {31, 1});
  world.Destroy(floor);
  // Lets the floor's destruction take effect, so the check started next no longer finds it.
  Step();
  splat.OnTriggerBegin(other);  // the floor is gone now
  StepSeconds(1);
  EXPECT_FALSE(Alive(e));
}

TEST_F(Splats, ABurstHitMakesAnInitialisedSplatUnderTheHolderWhereItHit) {
  Entity& burst = world.CreateEntity("Burst");
  auto& maker = burst.AddComponent<SplatParticles>();
  maker.splatPrefab.Assign("FX/BloodSplat", world);
  Entity& holder = world.CreateEntity("Holder");
  holder.transform().SetLocalPosition({1, 1, 0});
  // Moved and scaled on purpose: the splat must land at the world point of the hit, which in the
  // holder's space is (1, 0.75), and its local scale must make up for the factor of 2.
  holder.transform().SetLocalScale({2, 2, 2});
  maker.SetHolder(holder);
  Entity& wall = Solid("Wall", "Ground", "Ground", {3, 0}, {4, 4});
  maker.OnParticleHit(wall, {3, 2.5f});
  ASSERT_EQ(holder.children().size(), 1u);
  Entity& splat = *holder.children()[0];
  EXPECT_EQ(Pos(splat), Vec2(3, 2.5f));
  // The world scale is the one to measure, because the local scale is half of it under this
  // holder.
  const float size = splat.transform().lossyScale().x;
  const BloodSplat& look = *splat.GetComponent<BloodSplat>();
  EXPECT_GE(size, look.minSizeMod) << "the holder's scale does not grow it";
  EXPECT_LE(size, look.maxSizeMode);
  EXPECT_NE(look.spriteRenderer->sprite.path(), "");

  maker.splatHolder.reset();  // without a holder the splat stays in the scene on its own
  maker.OnParticleHit(wall, {3, 1});
  BloodSplat* loose = nullptr;
  for (BloodSplat* s : world.FindObjectsOfType<BloodSplat>()) {
    // The first splat still hangs under the holder, so having no parent is what singles out the
    // new one.
    if (!s->entity().parent()) loose = s;
  }
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(Pos(loose->entity()), Vec2(3, 1));
}

TEST_F(Splats, TheDeadBodysBloodLeavesSplatsOnTheFloorAroundIt) {
  Solid("Floor", "Ground", "Ground", {-20, -1}, {20, 0});
  Entity& body = Spawn("Player/DeadBody", {0, 0.6f});
  // Long enough for the burst to end and remove itself and for its splats to settle on the floor.
  StepSeconds(3.2);
  int splats = 0;
  for (Entity* child : body.children()) {
    // The body may have children other than splats, its parts for instance, and those are not
    // counted.
    if (!child->GetComponent<BloodSplat>()) continue;
    ++splats;
    EXPECT_NEAR(child->transform().position().y, 0.06f, 0.03f);
  }
  EXPECT_GT(splats, 10);
  EXPECT_EQ(world.FindObjectOfType<SplatParticles>(), nullptr) << "the burst cleaned itself up";
}

TEST_F(Splats, AutoDestroyEndsItsEntityOnTimeWithItsSound) {
  AudioSystem& audio = *world.GetSystem<AudioSystem>();
  ASSERT_NE(AudioManager::instance(), nullptr);
  auto sound = [&](const std::string& clip) {
    Entity& e = world.CreateEntity("Puff");
    // Off while the fields are filled in, so that the timer starts with the half second and the
    // clip already set.
    e.SetActive(false);
    auto& timer = e.AddComponent<AutoDestroy>();
    timer.lifeDuration = 0.5f;
    timer.destroySfx.Assign(clip, world);
    e.SetActive(true);
    return Ref<Entity>(e);
  };
  const Ref<Entity> quiet = sound("");
  Step();
  // Counted after the first entity is up, so that the rise by one below belongs to the second
  // alone.
  const int voices = audio.activeVoices();
  const Ref<Entity> loud = sound("audio/death.wav");
  // Despite the field's name, the sound starts when the entity is created and not when it is
  // destroyed.
  EXPECT_EQ(audio.activeVoices(), voices + 1);
  // The first entity is one frame older, so their ages are about 0.47 s and 0.45 s here, and 0.57
  // s and 0.55 s after the next wait: both pass the half second between the two checks.
  StepSeconds(0.45);
  EXPECT_TRUE(quiet.get());
  EXPECT_TRUE(loud.get());
  StepSeconds(0.1);
  EXPECT_FALSE(quiet.get());
  EXPECT_FALSE(loud.get());
}

TEST_F(Splats, TheTargetFlashesAtEveryBulletAndBreaksAtTheThird) {
  Entity& target = Spawn("Level/Target", {0, 0});
  auto& breakable = *target.GetComponent<BreakableTarget>();
  const Ref<Entity> alive(target);
  auto fire = [&] {
    // From three units to the left at 12 units a second, the 0.3 s that follow cover 3.6 units,
    // enough to reach the target before the next shot is made.
    Entity& bullet = Spawn("Player/Bullet", {-3, 0.7f});
    bullet.GetComponent<BulletController>()->Shoot({12, 0});
    StepSeconds(0.3);
  };
  fire();
  EXPECT_EQ(breakable.health, 2);
  EXPECT_TRUE(breakable.damageFeedbackEffect->playBlinkEffect);
  fire();
  EXPECT_EQ(breakable.health, 1);
  EXPECT_TRUE(world.FindObjectsOfType<BulletController>().empty()) << "each bullet explodes on it";
  fire();
  EXPECT_FALSE(alive.get());
  // The break effect is an entity at the top level of the scene, so it is still there after the
  // target has gone.
  EXPECT_NE(world.FindByPath("TargetBreak"), nullptr);
}

TEST_F(Splats, ABrokenTargetTakesNoMoreHits) {
  Entity& target = Spawn("Level/Target", {0, 0});
  auto& breakable = *target.GetComponent<BreakableTarget>();
  breakable.health = 1;
  breakable.TakeDamage(1);
  // The entity is still reachable until the frame ends, so a second hit can arrive after the
  // breaking one. It must not start a second effect.
  breakable.TakeDamage(1);  // the same frame
  Step();
  int effects = 0;
  // The list can hold empty slots, hence the test of `e` before its name is read.
  for (Entity* e : world.entities()) effects += e && e->name() == "TargetBreak" ? 1 : 0;
  EXPECT_EQ(effects, 1);
}

}  // namespace
