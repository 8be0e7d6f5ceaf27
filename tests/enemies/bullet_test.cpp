/*
 * Checks what the Guy's bullet does to an entity it touches and what becomes of the bullet. Tests
 * place a tagged entity, call the bullet's trigger hook directly instead of waiting for a physical
 * contact, then look at the damage, the bullet and its explosion.
 */
#include <string>

#include "EnemyFixture.h"
#include "enemies/BulletController.h"
#include "enemies/IDamageReporter.h"

using namespace engine;

namespace {

/// Counts the damage it takes.
class Receiver final : public Component, public IDamageReporter {
  RIFFRUN_COMPONENT(Receiver)
 public:
  int taken = 0;
  void TakeDamage(int damagePoints) override { taken += damagePoints; }
};

struct TagCase {
  const char* name;
  const char* tag;
  bool hasReceiver;
  int damage;
  // Covers two effects that come together: the bullet is destroyed and an explosion is left
  // behind.
  bool consumed;
  friend void PrintTo(const TagCase& c, std::ostream* os) { *os << c.name; }
};

class GuysBullet : public EnemyTest, public ::testing::WithParamInterface<TagCase> {
 protected:
  BulletController& Bullet() {
    Entity* e = world.Instantiate("Player/Bullet", {0, 0, 0});
    EXPECT_NE(e, nullptr);
    return *e->GetComponent<BulletController>();
  }
  bool ExplosionLeft() const { return world.FindByPath("BulletExplosion") != nullptr; }
};

TEST_P(GuysBullet, TheHitEntitysTagDecidesWhetherItHurtsAndWhetherItStops) {
  const TagCase& c = GetParam();
  Entity& hit = Place("Hit", {0, 0});
  hit.SetTag(c.tag);
  Receiver* receiver = c.hasReceiver ? &hit.AddComponent<Receiver>() : nullptr;
  BulletController& bullet = Bullet();
  // Taken before the hit, because a consumed bullet is only marked at once and is gone after the
  // next step, when the controller reference can no longer be used.
  const Ref<Entity> shot(bullet.entity());
  bullet.OnTriggerBegin(hit);
  EXPECT_EQ(receiver ? receiver->taken : 0, c.damage);
  EXPECT_EQ(shot->isDestroying(), c.consumed);
  EXPECT_EQ(ExplosionLeft(), c.consumed);
  Step();
  EXPECT_EQ(Alive(shot), !c.consumed);
}

// A destructible entity without a receiver lets the bullet pass. The lower-case tag is not taken
// for Destructible, so it stops the bullet unhurt, as Ground does.
INSTANTIATE_TEST_SUITE_P(
    Cases, GuysBullet,
    ::testing::Values(TagCase{"Untagged", "Untagged", true, 0, false}, TagCase{"EmptyTag", "", true, 0, false},
                      TagCase{"DestructibleWithoutReceiver", "Destructible", false, 0, false},
                      TagCase{"Destructible", "Destructible", true, 1, true},
                      TagCase{"CheckPoint", "CheckPoint", true, 1, true}, TagCase{"Player", "Player", true, 0, false},
                      TagCase{"Trap", "Trap", true, 0, false}, TagCase{"Ground", "Ground", true, 0, true},
                      TagCase{"TagsAreCaseSensitive", "destructible", true, 0, true}),
    [](const auto& p) { return std::string(p.param.name); });

// A plain TEST_F on a parameterized fixture, so GetParam must not be called here.
TEST_F(GuysBullet, ItsExplosionGoesAfterAThirdOfASecond) {
  Entity& wall = Place("Wall", {0, 0});
  wall.SetTag("Ground");
  Bullet().OnTriggerBegin(wall);
  StepSeconds(0.28);
  EXPECT_TRUE(ExplosionLeft());
  StepSeconds(0.05);
  EXPECT_FALSE(ExplosionLeft());
}

TEST_F(GuysBullet, WithoutAnExplosionItFliesOnThroughWalls) {
  Entity& wall = Place("Wall", {0, 0});
  wall.SetTag("Ground");
  BulletController& bullet = Bullet();
  // The Ground tag stops a bullet in the cases above. Clearing the effect is the only difference,
  // so being consumed depends on having an explosion.
  bullet.explosionEffect = {};
  bullet.OnTriggerBegin(wall);
  EXPECT_FALSE(bullet.entity().isDestroying());
}

}  // namespace
