// The shipped enemy and projectile templates, and the scenes that use them, wired as the code
// expects and working on real physics.
#include <string>
#include <vector>

#include "EnemyFixture.h"
#include "enemies/BulletController.h"
#include "enemies/DamageDeliver.h"
#include "enemies/InvisibleReporter.h"
#include "enemies/ProjectileBehaviour.h"
#include "enemies/SkeletonController.h"
#include "enemies/WeakPoint.h"
#include "engine/core/Assets.h"
#include "engine/core/SceneFile.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Animator.h"
#include "game/GameManager.h"
#include "level/DamageFeedbackEffect.h"
#include "player/AnimatorController.h"

using namespace engine;

namespace {

// An enemy template and a clip that its animator must know.
struct EnemyCase {
  const char* path;
  const char* clip;
};

class EnemyTemplates : public EnemyTest, public ::testing::WithParamInterface<EnemyCase> {};

TEST_P(EnemyTemplates, AreHurtThroughTheirBodyHurtTheGuyAndWakeOnALargeTrigger) {
  const EnemyCase& c = GetParam();
  Entity& root = Spawn(c.path, {0, 0});
  auto* enemy = root.GetComponent<EnemyBehaviour>();
  ASSERT_NE(enemy, nullptr);
  ASSERT_NE(enemy->animatorController.get(), nullptr);
  EXPECT_TRUE(enemy->dieEffect);
  ASSERT_NE(root.GetComponent<Animator>(), nullptr);
  // Goes through the controller to the root's animator, so the next check fails if that link is
  // missing or the template has no such clip.
  enemy->PlayAnimation(c.clip);
  EXPECT_EQ(root.GetComponent<Animator>()->currentState(), c.clip);
  ASSERT_NE(root.GetComponent<Rigidbody2D>(), nullptr);
  EXPECT_EQ(root.GetComponent<Rigidbody2D>()->bodyType(), RigidbodyType2D::Kinematic);
  // The wake-up trigger is on a layer the Guy's bullets pass through.
  EXPECT_EQ(root.layer(), Layers::NameToLayer("Trigger"));
  const Collider2D* wake = root.GetComponent<Collider2D>();
  ASSERT_NE(wake, nullptr);
  EXPECT_TRUE(wake->isTrigger);
  // The trigger must be far wider than the body so that the enemy wakes before the Guy reaches it.
  EXPECT_GT(wake->bounds().size().x, 5.0f);

  Entity* body = root.Find("Body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->tag(), "Destructible");
  EXPECT_EQ(body->layer(), Layers::NameToLayer("Enemy"));
  ASSERT_NE(body->GetComponent<Collider2D>(), nullptr);
  ASSERT_NE(body->GetComponent<DamageDeliver>(), nullptr);
  EXPECT_EQ(body->GetComponent<DamageDeliver>()->targetTag, "Player");
  auto* weakPoint = body->GetComponent<WeakPoint>();
  ASSERT_NE(weakPoint, nullptr);
  // The body takes the hits and the root holds the health, so the weak point must refer to the
  // root of this same instance, as must its feedback effect.
  EXPECT_EQ(weakPoint->targetDamage.get(), &root);
  EXPECT_EQ(weakPoint->damageFeedbackEffect.get(), root.GetComponent<DamageFeedbackEffect>());
  // Bullets find what to hurt through this lookup, so it has to give the weak point and no other
  // component on the body.
  EXPECT_EQ(IDamageReporter::ReceiverOf(*body), weakPoint);
}

// Dropping the 8 characters of "Enemies/" leaves a bare word, as test names may not contain a
// slash.
INSTANTIATE_TEST_SUITE_P(Cases, EnemyTemplates,
                         ::testing::Values(EnemyCase{"Enemies/Skeleton", "SkeletonWalk"}, EnemyCase{"Enemies/Bat", "BatFly"},
                                           EnemyCase{"Enemies/Zombie", "ZombieWalk"},
                                           EnemyCase{"Enemies/MedusaHead", "MedusaFly"}),
                         [](const auto& p) { return std::string(p.param.path).substr(8); });

class ProjectileTemplates : public EnemyTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ProjectileTemplates, AreTriggersOnTheEnemyBulletLayerThatHurtTheGuyAndHearTheyLeftTheScreen) {
  Entity& root = Spawn(GetParam(), {0, 0});
  EXPECT_EQ(root.layer(), Layers::NameToLayer("EnemyBullet"));
  ASSERT_NE(root.GetComponent<ProjectileBehaviour>(), nullptr);
  // A shipped projectile needs a limited lifetime; zero or less would let it live until it is
  // reported invisible.
  EXPECT_GT(root.GetComponent<ProjectileBehaviour>()->aliveDuration, 0);
  ASSERT_NE(root.GetComponent<Collider2D>(), nullptr);
  EXPECT_TRUE(root.GetComponent<Collider2D>()->isTrigger);
  ASSERT_NE(root.GetComponent<DamageDeliver>(), nullptr);
  EXPECT_EQ(root.GetComponent<DamageDeliver>()->targetTag, "Player");
  ASSERT_NE(root.GetComponent<InvisibleReporter>(), nullptr);
  // The reporter must point at its own root, where the projectile component sits, or leaving the
  // screen would not end the shot.
  EXPECT_EQ(root.GetComponent<InvisibleReporter>()->targetReport.get(), &root);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProjectileTemplates,
                         ::testing::Values("Enemies/Projectile", "Enemies/ChaserProjectile"),
                         [](const auto& p) { return std::string(p.param).substr(8); });

TEST(EnemyContent, TheScenesAndTemplatesLoadWithoutAComplaint) {
  for (const char* scene : {"Level3", "Level4", "EnemyPatterns"}) {
    std::string error;
    auto file = SceneFile::Load(scene, error);
    ASSERT_NE(file, nullptr) << error;
    // A new world for each scene keeps anything made by one check from affecting the next.
    World scratch;
    // Comparing with an empty list, not just testing for emptiness, makes a failure print the
    // complaints themselves.
    EXPECT_EQ(file->Check(scratch), std::vector<std::string>{}) << scene;
  }
  for (const std::string& path : Assets::List("resources/Enemies", ".json")) {
    // Cuts the 10 characters of "resources/" from the front and the 5 of ".json" from the end,
    // hence 15. "resources/Enemies/Bat.json" has 26 characters, so 11 are kept: "Enemies/Bat".
    const std::string resource = path.substr(std::string("resources/").size(), path.size() - 15);
    std::string error;
    auto tmpl = Template::Load(resource, error);
    ASSERT_NE(tmpl, nullptr) << resource << ": " << error;
    World scratch;
    EXPECT_EQ(CheckTemplate(scratch, *tmpl), std::vector<std::string>{}) << resource;
  }
}

// ---- On real physics -------------------------------------------------------------------------------

class Encounter : public EnemyTest {
 protected:
  Encounter() {
    world.AddSystem<PhysicsSystem>(world);
    Entity& floor = Place("Floor", {0, -0.5f});
    floor.SetTag("Ground");
    floor.SetLayer(Layers::NameToLayer("Ground"));
    // One unit high and centred at y -0.5, the floor has its top at y 0 and runs from x -30 to 30.
    floor.AddComponent<BoxCollider2D>().size = {60, 1};
    GameManager::instance()->gameState = GameState::InGame;
  }
};

TEST_F(Encounter, TheGuyComingNearWakesTheSkeletonTheFrameAfterTheContact) {
  Entity& skeleton = Spawn("Enemies/Skeleton", {0, 0}, 180);
  auto* controller = skeleton.GetComponent<Skeleton::SkeletonController>();
  // Passing false leaves the Guy unpinned; a pinned one is kinematic and would not set off the
  // wake-up trigger.
  SpawnGuy({-12, 0.5f}, false);
  Step(5);
  EXPECT_FALSE(controller->enemyIsActive);  // out of reach
  GuyController::instance()->transform().SetPosition({-7.5f, 0.02f, 0});
  ASSERT_GT(StepUntil([&] { return controller->enemyIsActive; }, 30), 0);
  EXPECT_FALSE(controller->enemyIsAwake);
  Step();
  EXPECT_TRUE(controller->enemyIsAwake);
  // The skeleton was spawned at 180 degrees, facing left towards the Guy, so walking must lower
  // its x.
  const float x = Pos(skeleton).x;
  Step(10);
  EXPECT_LT(Pos(skeleton).x, x);  // walking at the Guy
}

TEST_F(Encounter, TheGuysBulletKillsTheSkeletonAndItLeavesItsPuff) {
  SpawnGuy({-20, 0});
  Entity& skeleton = Spawn("Enemies/Skeleton", {0, 0});
  const Ref<Entity> alive(skeleton);
  Entity* bullet = world.Instantiate("Player/Bullet", {-3, 0.6f, 0});
  ASSERT_NE(bullet, nullptr);
  // From x -3 at 12 units a second, the bullet needs about 15 frames to reach the skeleton, well
  // inside the limit of 60. On its way it must pass through the wide wake-up trigger and strike
  // the body.
  bullet->GetComponent<BulletController>()->Shoot({12, 0});
  ASSERT_GT(StepUntil([&] { return alive.get() == nullptr; }, 60), 0);
  EXPECT_NE(world.FindByPath("DeathPuff"), nullptr);
}

TEST_F(Encounter, TouchingAnEnemyOrItsShotKillsTheGuy) {
  for (const char* what : {"Enemies/Bat", "Enemies/Projectile"}) {
    GameManager::instance()->gameState = GameState::InGame;  // the first death ended the game
    // Each hazard needs a new Guy, because the previous one has been killed.
    Entity& guyEntity = SpawnGuy({0, 0}, false);
    const Ref<Entity> guy(guyEntity);
    Step(3);
    ASSERT_TRUE(Alive(guy));
    Entity* hazard = world.Instantiate(what, {2, 0.6f, 0});
    ASSERT_NE(hazard, nullptr);
    // The shot covers its 2 units in about 20 frames, while the bat is simply put beside the Guy,
    // so its flight plays no part.
    if (auto* shot = hazard->GetComponent<ProjectileBehaviour>()) shot->Shoot({-6, 0});
    if (auto* bat = hazard->GetComponent<EnemyBehaviour>()) bat->transform().SetPosition({0.3f, 0.6f, 0});
    EXPECT_GT(StepUntil([&] { return !Alive(guy); }, 60), 0) << what;
    world.Destroy(*hazard);
    Step();
  }
}

struct FireHazard {
  const char* path;
  Vec2 at;
  // Positions for the Guy that should and should not set the hazard off.
  Vec2 guyInReach, guyOutOfReach;
  Vec2 heading;  ///< which way its fire goes
};
void PrintTo(const FireHazard& h, std::ostream* os) { *os << h.path; }

class CastleFire : public Encounter, public ::testing::WithParamInterface<FireHazard> {};

TEST_P(CastleFire, WaitsForTheGuyThenSendsItsFireHisWay) {
  const FireHazard& h = GetParam();
  Spawn(h.path, h.at);
  Entity& guy = SpawnGuy(h.guyOutOfReach, false);  // a pinned Guy is kinematic and wakes nothing
  // These 240 frames are longer than the 180 allowed for the first fire below, so a hazard that
  // fires without him would be caught here.
  Step(240);
  EXPECT_EQ(world.FindByPath("FireWave"), nullptr) << "nothing while he is out of reach";

  guy.transform().SetPosition({h.guyInReach, 0});
  Entity* fire = nullptr;
  // The condition stores the entity it finds, so fire is set as soon as the wait succeeds.
  ASSERT_GT(StepUntil([&] { return (fire = world.FindByPath("FireWave")) != nullptr; }, 180), 0);
  const Vec2 from = Pos(*fire);
  Step(20);
  const Vec2 moved = Pos(*fire) - from;
  // The dot product counts only travel along the heading: for {0, -1}, falling 2 units gives 2 and
  // sideways drift adds nothing. More than 1 unit in 20 frames is required.
  EXPECT_GT(moved.x * h.heading.x + moved.y * h.heading.y, 1.0f) << moved.x << ", " << moved.y;
}

// The thrower has the Guy 8 units to its left, the dropper hangs 10 above him; each heading points
// from the hazard to the Guy in reach.
INSTANTIATE_TEST_SUITE_P(
    Castle, CastleFire,
    ::testing::Values(FireHazard{"Castle/FireThrower", {0, 0}, {-8, 0}, {-30, 0}, {-1, 0}},
                      FireHazard{"Castle/FireDropper", {0, 10}, {0, 0}, {8, 0}, {0, -1}}),
    [](const auto& p) { return std::string(p.param.path).substr(7); });

}  // namespace
