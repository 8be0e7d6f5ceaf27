// What a component builds from a template and then drives (a missile, a projectile, a splat, a
// burst) made from a template without that part: it is said once however often it fires, and
// the rest goes on.
#include <functional>
#include <string>

#include "CombatFixture.h"
#include "enemies/attacks/AlienBossLaunchFireWaveState.h"
#include "level/RocketLauncher.h"
#include "level/SplatParticles.h"
#include "player/PlayerDeadBody.h"

using namespace engine;

namespace {

// A plain prop: none of the parts below.
const char* const kPartless = "Level/Decoration";

using Wait = std::function<void(double seconds)>;

struct PartCase {
  const char* name;
  std::function<void(World&, const Wait&)> fireThrice;  // each time building from kPartless
  std::string says;
  bool kept = true;  // what the template does hold stays in the world
};

class TemplateParts : public CombatTest, public ::testing::WithParamInterface<PartCase> {};

TEST_P(TemplateParts, AMissingPartIsSaidOnceAndTheRestGoesOn) {
  const PartCase& c = GetParam();
  c.fireThrice(world, [this](double seconds) { StepSeconds(seconds); });
  Step();
  int said = 0;
  for (const std::string& line : log) said += line.find(c.says) != std::string::npos ? 1 : 0;
  EXPECT_EQ(said, 1) << ::testing::PrintToString(log);
  int built = 0;
  for (Entity* e : world.entities()) built += e && e->name() == "Decoration" ? 1 : 0;
  if (c.kept) EXPECT_GE(built, 3) << "what the template does hold is built every time";
  else EXPECT_EQ(built, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateParts,
    ::testing::Values(
        PartCase{"MissileWithoutItsPlatform",
                 [](World& world, const Wait& wait) {
                   Entity* e = world.Instantiate("Level/RocketLauncher", {2, 1, 0});
                   ASSERT_NE(e, nullptr);
                   e->SetName("Launcher");
                   e->GetComponent<RocketLauncher>()->misileObject.Assign(kPartless, world);
                   wait(2.4 + 2 * 2.5);  // its first shot, then one every rate and shot animation
                 },
                 "Launcher: RocketLauncher field 'misileObject': \"Level/Decoration\" has no MisilePlatform on its root"},
        PartCase{"ShotWithoutItsProjectile",
                 [](World& world, const Wait& wait) {
                   auto& attack = world.CreateEntity("Thrower").AddComponent<AlienBoss::LaunchFireWaveState>();
                   attack.firePrefab.Assign(kPartless, world);
                   for (int shot = 0; shot < 3; ++shot, wait(0.5)) attack.OnEnterState();
                 },
                 "Thrower: LaunchFireWaveState field 'firePrefab': \"Level/Decoration\" has no ProjectileBehaviour",
                 false},  // a shot that would never fly is thrown away
        PartCase{"SplatWithoutItsLook",
                 [](World& world, const Wait& wait) {
                   auto& burst = world.CreateEntity("Burst").AddComponent<SplatParticles>();
                   burst.splatPrefab.Assign(kPartless, world);
                   Entity& wall = world.CreateEntity("Wall");
                   for (int hit = 0; hit < 3; ++hit, wait(0.1)) burst.OnParticleHit(wall, {1, 1});
                 },
                 "Burst: SplatParticles field 'splatPrefab': \"Level/Decoration\" has no BloodSplat"},
        PartCase{"DeadBodyWithoutItsBurst",
                 [](World& world, const Wait& wait) {
                   for (int body = 0; body < 3; ++body, wait(0.1)) {
                     Entity& remains = world.CreateEntity("Remains");
                     remains.SetActive(false);  // its creation hook waits for the field below
                     remains.AddComponent<PlayerDeadBody>().damagePrefab.Assign(kPartless, world);
                     remains.SetActive(true);
                   }
                 },
                 "Remains: PlayerDeadBody field 'damagePrefab': \"Level/Decoration\" has no SplatParticles"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
