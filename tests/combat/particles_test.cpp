/*
 * Tests the particle emitter from its draws to its pixels: the burst and its cap, the cone of
 * directions, the fall under gravity, the hits on colliders, the seeded randomness and the
 * drawing. The fixture builds emitters in layers: one that stays silent on creation, one placed
 * and turned, and one that drops particles straight down at a fixed speed, so that hits can be
 * worked out by hand. Tests set the fields first, then emit and step, because the draws are made
 * on emission. Hits travel by callback to a logging component on the emitter's own entity, and the
 * tests read them from there. The drawing test stands on a separate render fixture and checks
 * single pixels.
 */
#include <cmath>
#include <string>
#include <vector>

#include "CombatFixture.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderFixture.h"

using namespace engine;

namespace {

/// Notes every particle hit its entity hears.
class HitLog final : public Component {
  RIFFRUN_COMPONENT(HitLog)
 public:
  struct Hit {
    std::string other;
    Vec2 point;
  };
  std::vector<Hit> hits;
  // Keeps the other entity's name rather than a pointer, so a logged hit can be read whatever
  // becomes of that entity later.
  void OnParticleHit(Entity& other, Vec2 point) override { hits.push_back({other.name(), point}); }
};

class Particles : public CombatTest {
 protected:
  /// An emitter that emits only when told to.
  ParticleSystem& Emitter(Vec2 position = {0, 0}, Vec3 euler = {}) {
    Entity& e = world.CreateEntity("Emitter");
    e.transform().SetLocalPosition({position, 0});
    e.transform().SetLocalEulerAngles(euler);
    return Quiet(e);
  }
  /// A particle system added to `e` that does not burst on creation.
  static ParticleSystem& Quiet(Entity& e) {
    // Built outside the entity so that playOnCreate is already off when Attach() brings it to
    // life. AddComponent() would create it with its defaults and burst before the flag could be
    // changed.
    auto ps = std::make_unique<ParticleSystem>();
    ps->playOnCreate = false;
    return static_cast<ParticleSystem&>(e.Attach(std::move(ps)));
  }
  /// Straight down at `speed`, without gravity, tracing against the ground.
  ParticleSystem& Dropper(float speed, ParticleCollisionAction action) {
    // Turning 90 degrees about x points the emit axis down. The odd 0.05 in the height keeps the
    // hit away from a frame's end: at 0.1 a frame the floor at 0 is crossed midway through the
    // 21st step.
    ParticleSystem& ps = Emitter({0, 2.05f}, {90, 0, 0});
    ps.spread = 0;
    // Equal bounds take the chance out of the draw, so every particle has exactly this speed, and
    // likewise the lifetime below.
    ps.minSpeed = ps.maxSpeed = speed;
    ps.minLifetime = ps.maxLifetime = 3;
    ps.gravity = {0, 0};
    ps.collides = true;
    ps.collisionMask.value = 1 << Layer("Ground");
    ps.collisionAction = action;
    return ps;
  }
};

TEST_F(Particles, ABurstOnCreationIsCappedByTheLimit) {
  Entity& e = world.CreateEntity("Burst");
  auto& ps = e.AddComponent<ParticleSystem>();  // created at once with its defaults
  EXPECT_EQ(ps.particles().size(), static_cast<std::size_t>(ps.burstCount));
  ps.maxParticles = 40;
  ps.Emit(25);
  // Emit() fills up to maxParticles and drops the rest without an error; at the limit, even one
  // more adds nothing.
  EXPECT_EQ(ps.particles().size(), 40u);
  ps.Emit(1);
  EXPECT_EQ(ps.particles().size(), 40u);
}

struct AxisCase {
  const char* name;
  Vec3 euler;
  Vec2 axis;
};

class EmitAxis : public Particles, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(EmitAxis, ParticlesLeaveInTheConeAroundTheAxisAtTheirSpeeds) {
  const AxisCase& c = GetParam();
  ParticleSystem& ps = Emitter({3, 4}, c.euler);
  // The spread is the full opening of the cone, so a particle may leave at most 20 degrees to
  // either side of the axis.
  ps.spread = 40;
  ps.minSpeed = 2;
  ps.maxSpeed = 5;
  EXPECT_NEAR(ps.EmitDirection().x, c.axis.x, 1e-5f);
  EXPECT_NEAR(ps.EmitDirection().y, c.axis.y, 1e-5f);
  ps.Emit(200);
  float widest = 0;
  for (const auto& p : ps.particles()) {
    EXPECT_EQ(p.position, Vec2(3, 4));
    const float speed = glm::length(p.velocity);
    EXPECT_GE(speed, 2 - 1e-4f);
    EXPECT_LE(speed, 5 + 1e-4f);
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
    // hence the clamp.
    const float off = glm::degrees(std::acos(std::clamp(glm::dot(p.velocity / speed, c.axis), -1.0f, 1.0f)));
    widest = std::max(widest, off);
  }
  EXPECT_LE(widest, 20.01f);
  EXPECT_GT(widest, 15.0f) << "the draws fill the cone";
}

// The axis starts as up. A quarter turn about z carries it to the left, half a turn about y leaves
// it alone, and of the two tilts about x just the forward one points it down.
INSTANTIATE_TEST_SUITE_P(
    Rotations, EmitAxis,
    ::testing::Values(AxisCase{"Unrotated", {0, 0, 0}, {0, 1}},
                      AxisCase{"TiltedBackLikeABloodBurst", {-90, 0, 0}, {0, 1}},
                      AxisCase{"TiltedForward", {90, 0, 0}, {0, -1}},
                      AxisCase{"TurnedAQuarterAboutZ", {0, 0, 90}, {-1, 0}},
                      AxisCase{"FacingLeft", {0, 180, 0}, {0, 1}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Particles, EachLivesItsOwnLifetimeAndFallsUnderGravity) {
  ParticleSystem& ps = Emitter();
  ps.minSpeed = ps.maxSpeed = 0;
  // Chosen to fall between two frames: 29 frames are 0.483 s and 30 are 0.5 s, so the particles
  // must be there after the first count and gone after the second.
  ps.minLifetime = ps.maxLifetime = 0.49f;
  ps.gravity = {0, -6};
  ps.Emit(3);
  Step(6);
  const auto& p = ps.particles().front();
  // After six frames the velocity is -0.6 and the drop 6 / 3600 * 21 = 0.035. Moving before
  // speeding up would add 0 to 5 instead of 1 to 6 and give 0.025, so the check below pins the
  // order.
  EXPECT_NEAR(p.velocity.y, -6 * 6 * kDt, 1e-5f);
  // Velocity first, then position, frame by frame: -6 dt² (1 + 2 + ... + 6).
  EXPECT_NEAR(p.position.y, -6 * kDt * kDt * 21, 1e-5f);
  EXPECT_EQ(p.position.x, 0);
  Step(23);  // 29 frames: just under its lifetime
  EXPECT_EQ(ps.particles().size(), 3u);
  Step();
  EXPECT_TRUE(ps.particles().empty());
}

TEST_F(Particles, AHitIsReportedWithTheEntityAndPointAndTheParticleDies) {
  Solid("Floor", "Ground", "Ground", {-5, -1}, {5, 0});
  ParticleSystem& ps = Dropper(6, ParticleCollisionAction::Die);
  auto& hits = ps.entity().AddComponent<HitLog>();
  ps.Emit(1);
  ASSERT_EQ(StepUntil([&] { return !hits.hits.empty(); }, 60), 21) << "2.05 units at 0.1 a frame";
  ASSERT_EQ(hits.hits.size(), 1u);
  EXPECT_EQ(hits.hits[0].other, "Floor");
  EXPECT_NEAR(hits.hits[0].point.x, 0, 1e-4f);
  // The particle goes from 0.05 above the floor to 0.05 below it within the step. The reported
  // point has to be where the path meets the surface, not either end.
  EXPECT_NEAR(hits.hits[0].point.y, 0, 1e-3f);
  EXPECT_TRUE(ps.particles().empty());
  Step(10);
  EXPECT_EQ(hits.hits.size(), 1u);
}

TEST_F(Particles, AStoppingParticleStaysOnTheSurfaceAndIsReportedOnce) {
  Solid("Floor", "Ground", "Ground", {-5, -1}, {5, 0});
  ParticleSystem& ps = Dropper(6, ParticleCollisionAction::Stop);
  auto& hits = ps.entity().AddComponent<HitLog>();
  ps.Emit(1);
  // The hit comes after about 0.35 s, so the particle has rested for well over half a second; a
  // report for each frame of contact would show in the count.
  StepSeconds(1);
  ASSERT_EQ(ps.particles().size(), 1u);
  EXPECT_TRUE(ps.particles()[0].stopped);
  EXPECT_NEAR(ps.particles()[0].position.y, 0, 1e-3f);
  EXPECT_EQ(ps.particles()[0].velocity, Vec2(0, 0));
  EXPECT_EQ(hits.hits.size(), 1u);
  StepSeconds(2.1);
  EXPECT_TRUE(ps.particles().empty()) << "it still ends with its lifetime";
}

TEST_F(Particles, CollidersOffTheMaskAndTriggersLetParticlesThrough) {
  // Two ways to be ignored: the glass is solid but on a layer outside the mask, the zone is on the
  // masked layer but a trigger. At 6 units a second the particle ends near -3.95, below both.
  Solid("Glass", "Untagged", "Default", {-5, 0.5f}, {5, 1});
  Solid("Zone", "Ground", "Ground", {-5, -0.5f}, {5, 0}, true);
  ParticleSystem& ps = Dropper(6, ParticleCollisionAction::Die);
  auto& hits = ps.entity().AddComponent<HitLog>();
  ps.Emit(1);
  StepSeconds(1);
  EXPECT_TRUE(hits.hits.empty());
  ASSERT_EQ(ps.particles().size(), 1u);
  EXPECT_LT(ps.particles()[0].position.y, -2);
}

TEST_F(Particles, WithoutCollisionsNothingIsTraced) {
  Solid("Floor", "Ground", "Ground", {-5, -1}, {5, 0});
  ParticleSystem& ps = Dropper(6, ParticleCollisionAction::Die);
  ps.collides = false;
  auto& hits = ps.entity().AddComponent<HitLog>();
  ps.Emit(1);
  StepSeconds(1);
  EXPECT_TRUE(hits.hits.empty());
  EXPECT_EQ(ps.particles().size(), 1u);
}

TEST_F(Particles, TheSameSeedGivesTheSameBurst) {
  auto burst = [this](std::uint64_t seed) {
    Random::Seed(seed);
    ParticleSystem& ps = Emitter();
    // Three empty sprite slots are enough to bring the sprite index into the draws, so it is
    // compared along with speed, lifetime and size.
    ps.sprites.resize(3);
    ps.Emit(30);
    std::vector<float> numbers;
    for (const auto& p : ps.particles()) {
      numbers.insert(numbers.end(), {p.velocity.x, p.velocity.y, p.lifetime, p.size, static_cast<float>(p.sprite)});
    }
    return numbers;
  };
  const std::vector<float> first = burst(99);
  EXPECT_EQ(first, burst(99));
  EXPECT_NE(first, burst(100));
}

class ParticleDrawing : public RenderTest {};

TEST_F(ParticleDrawing, EachParticleIsItsSpriteAtItsSizeWhereItIs) {
  using namespace rendertest;
  AddCamera();
  Entity& e = world.CreateEntity("Sparks");
  // Switched off while the component is added, so its creation waits until playOnCreate has been
  // cleared; otherwise a burst would be drawn as well.
  e.SetActive(false);
  auto& ps = e.AddComponent<ParticleSystem>();
  ps.playOnCreate = false;
  e.SetActive(true);
  ps.sprites.resize(1);
  ASSERT_EQ(ps.sprites[0].Assign("sprites/test.png#red", world), std::nullopt);
  ps.minSpeed = ps.maxSpeed = 0;
  ps.minSize = ps.maxSize = 0.5f;
  ps.gravity = {0, 0};
  e.transform().SetLocalPosition({1, -1, 0});
  ps.Emit(1);
  world.Render();
  // World (1, -1) is pixel (96, 96); half a unit covers 88..104.
  EXPECT_TRUE(Near(Pixel(89, 89), kRed));
  EXPECT_TRUE(Near(Pixel(103, 103), kRed));
  EXPECT_TRUE(Near(Pixel(86, 96), kBackground));
  EXPECT_TRUE(Near(Pixel(106, 96), kBackground));
  const auto bounds = ps.WorldBounds();
  ASSERT_TRUE(bounds);
  // A quarter of a unit to each side of (1, -1). These numbers are exact in binary, so they can be
  // compared without a tolerance.
  EXPECT_EQ(bounds->min, Vec2(0.75f, -1.25f));
  EXPECT_EQ(bounds->max, Vec2(1.25f, -0.75f));
}

}  // namespace
