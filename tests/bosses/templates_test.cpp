// The bosses as placed in their levels, on real physics: only the weak point takes the Guy's
// bullets, and it hands the hit to the boss.
#include "BossFixture.h"
#include "enemies/BulletController.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "screens/BossHealthBar.h"

using namespace engine;

namespace {

struct BossTemplate {
  const char* path;
  /// Where a shot hits the weak point, and where it crosses only the boss's body, from the
  /// boss's position.
  Vec2 weakPoint;
  Vec2 bodyOnly;
};

void PrintTo(const BossTemplate& b, std::ostream* os) { *os << b.path; }

class BossTemplates : public BossTest, public ::testing::WithParamInterface<BossTemplate> {
 protected:
  BossTemplates() { world.AddSystem<PhysicsSystem>(world); }

  /// Fires one of the Guy's bullets at `at` from 6 units to its left; steps until the boss is
  /// hurt or the bullet has long flown past.
  void ShootAcross(Vec2 at, const FinalBossBehaviour& boss) {
    Entity* bullet = world.Instantiate("Player/Bullet", {at.x - 6, at.y, 0});
    ASSERT_NE(bullet, nullptr);
    bullet->GetComponent<BulletController>()->Shoot({12, 0});
    const int health = boss.health;
    StepUntil([&] { return boss.health != health; }, 60);
  }
};

TEST_P(BossTemplates, TheBodyLetsTheGuysBulletsThroughAndTheWeakPointRelaysThemWithAFlash) {
  const BossTemplate& b = GetParam();
  Entity& e = Spawn(b.path, {40, 6});
  auto& boss = *e.GetComponent<FinalBossBehaviour>();
  const int health = boss.health;
  ASSERT_GT(health, 2);
  Step();

  ShootAcross(Vec2(40, 6) + b.bodyOnly, boss);
  EXPECT_EQ(boss.health, health) << "the body is not hittable";

  ShootAcross(Vec2(40, 6) + b.weakPoint, boss);
  EXPECT_EQ(boss.health, health - 1);
  EXPECT_TRUE(boss.damageFeedbackEffect->playBlinkEffect) << "the whole boss flashes";
}

// The bar shows once the fight is announced (the Guy come to the boss), names the boss, loses a twentieth of its width with
// each hit on the weak point (none for a hit on the body) and goes when the boss dies.
TEST_P(BossTemplates, ItsHealthBarNamesItFallsWithEachHitOnTheWeakPointAndGoesWhenItDies) {
  const BossTemplate& b = GetParam();
  Entity& e = Spawn(b.path, {40, 6});
  auto& boss = *e.GetComponent<FinalBossBehaviour>();
  BossHealthBar* bar = e.GetComponentInChildren<BossHealthBar>();
  ASSERT_NE(bar, nullptr);
  const auto shown = [&] { return bar->GetComponent<Canvas>()->enabled(); };
  const auto width = [&] { return bar->fill->sizeDelta.x; };
  StepSeconds(2.5);
  EXPECT_FALSE(shown()) << "not before the fight is announced";
  boss.OnTriggerBegin(*guy);
  Step(2);
  ASSERT_TRUE(shown());
  EXPECT_FALSE(bar->nameText->text.empty());
  EXPECT_EQ(bar->nameText->text, boss.bossName);
  const float full = width();
  EXPECT_GT(full, 0);
  const int health = boss.health;
  ASSERT_EQ(boss.fullHealth, health);

  ShootAcross(Vec2(40, 6) + b.bodyOnly, boss);
  Step();
  EXPECT_FLOAT_EQ(width(), full);
  ShootAcross(Vec2(40, 6) + b.weakPoint, boss);
  Step();
  EXPECT_FLOAT_EQ(width(), full * static_cast<float>(health - 1) / static_cast<float>(health));

  boss.health = 1;
  ShootAcross(Vec2(40, 6) + b.weakPoint, boss);
  Step();
  EXPECT_TRUE(boss.enemyIsDead);
  EXPECT_FALSE(shown()) << "gone as the boss dies, before its explosions end";
}

INSTANTIATE_TEST_SUITE_P(Bosses, BossTemplates,
                         ::testing::Values(BossTemplate{"Bosses/HeadBoss", {0, 0.5f}, {0, -1.6f}},
                                           BossTemplate{"Bosses/Dracula", {0, 3.2f}, {0, 1.5f}},
                                           BossTemplate{"Bosses/AlienBoss", {0, -0.625f}, {0, 1.0f}}),
                         [](const ::testing::TestParamInfo<BossTemplate>& p) {
                           return std::string(p.param.path).substr(std::string("Bosses/").size());
                         });

}  // namespace
