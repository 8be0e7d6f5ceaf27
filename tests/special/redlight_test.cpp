// Red light, green light: the doll's four phases and the shared scan flag; the sight that rests,
// chases a ragdoll seen moving during a scan (or on the kill order) and shoots its limbs off.
#include <glm/geometric.hpp>
#include <set>

#include "SpecialFixture.h"
#include "engine/physics/Joints.h"
#include "engine/render/SpriteRenderer.h"
#include "player/LayerChecker.h"
#include "player/PlayerController.h"
#include "special/AimController.h"
#include "special/PlayerDoll.h"
#include "special/SquidDollController.h"

using namespace engine;

namespace {

/// Run lengths of a per-frame trace: "3F 2T" for FFFTT.
std::string Runs(const std::string& trace) {
  std::string out;
  for (std::size_t i = 0; i < trace.size();) {
    std::size_t j = i;
    while (j < trace.size() && trace[j] == trace[i]) ++j;
    out += (out.empty() ? "" : " ") + std::to_string(j - i) + trace[i];
    i = j;
  }
  return out;
}

class DollTest : public SpecialTest {
 protected:
  SquidDollController& Doll(bool start = true) {
    Entity& e = world.CreateEntity("Doll");
    auto& sprite = e.AddComponent<SpriteRenderer>();
    return AddConfigured<SquidDollController>(e, [&](SquidDollController& d) {
      d.inGreenLight = start;
      d.timeGreenLight = 1;
      d.timeTurningHead = 0.5f;
      d.timeScanning = 2;
      d.timeTurningHeadGreen = 0.5f;
      d.sprite = &sprite;
      EXPECT_FALSE(d.greenLightSprite.Assign("sprites/special.png#doll_back", world).has_value());
      EXPECT_FALSE(d.redLightSprite.Assign("sprites/special.png#doll_front", world).has_value());
    });
  }
  /// Per frame: S while the scan flag is up, . otherwise; and R while she faces the player.
  void Trace(SquidDollController& doll, int frames, std::string& scan, std::string& face) {
    for (int i = 0; i < frames; ++i) {
      Step();
      scan += SquidDollController::isDoingAScanning ? 'S' : '.';
      face += doll.sprite->sprite.path() == "sprites/special.png#doll_front" ? 'R' : 'G';
    }
  }
};

TEST_F(DollTest, TheFourPhasesRunInOrderForTheirTimesAndTheScanFlagIsUpExactlyDuringTheScan) {
  SquidDollController& doll = Doll();
  std::string scan, face;
  Trace(doll, 600, scan, face);
  // Green light 1 s, head turn 0.5 s, scan 2 s, turn back 0.5 s; each phase starts on the frame
  // after the last one ended, so a cycle is 4.5 s and four frames.
  EXPECT_EQ(Runs(scan), "92. 120S 124. 120S 124. 20S");
  // Red from the end of the turn towards the player until the turn back begins.
  EXPECT_EQ(Runs(face), "91G 122R 122G 122R 122G 21R");
}

TEST_F(DollTest, WithNoRequestTheDollNeverSingsNorScans) {
  SquidDollController& doll = Doll(false);
  std::string scan, face;
  Trace(doll, 600, scan, face);
  EXPECT_EQ(scan, std::string(600, '.'));
  EXPECT_EQ(doll.sprite->sprite.path(), "");
}

TEST_F(DollTest, APhaseRunningWhenPlayStopsEndsAndTheNextWaitsForPlay) {
  SquidDollController& doll = Doll();
  Step();
  GameManager::instance()->gameState = GameState::GameOver;
  StepSeconds(3);
  EXPECT_TRUE(doll.inTurningHead);  // the green light ended; the turn waits
  EXPECT_FALSE(SquidDollController::isDoingAScanning);
  GameManager::instance()->gameState = GameState::InGame;
  Step();
  EXPECT_FALSE(doll.inTurningHead);
}

TEST_F(DollTest, ANewDollAndADollLeavingMidScanLowerTheFlag) {
  SquidDollController& doll = Doll();
  StepSeconds(1.6);
  ASSERT_TRUE(SquidDollController::isDoingAScanning);
  world.Destroy(doll.entity());
  Step();
  EXPECT_FALSE(SquidDollController::isDoingAScanning);
  SquidDollController::isDoingAScanning = true;
  Doll(false);
  EXPECT_FALSE(SquidDollController::isDoingAScanning);
}

/// A torso with three limbs on hinges, each tagged as a limb with a driver, under a ragdoll
/// player; and the sight far above them.
class SightTest : public SpecialTest {
 protected:
  SightTest() {
    Entity& player = world.CreateEntity("Player");
    torso = &Body("Torso", {0, 0}, {0.4f, 0.6f}, "Player");
    torso->SetParent(&player);
    AddConfigured<BalanceDoll>(*torso, [](BalanceDoll& b) { b.force = 150; });
    for (int i = 0; i < 3; ++i) {
      BalanceDoll& limb = Limb("Limb" + std::to_string(i), {-0.5f + 0.5f * static_cast<float>(i), -0.5f});
      limb.entity().SetParent(&player);
      AddConfigured<HingeJoint2D>(limb.entity(), [&](HingeJoint2D& h) {
        h.connectedBody = torso->GetComponent<Rigidbody2D>();
        h.anchor = {0, 0.2f};
      });
      limbs.push_back(&limb.entity());
    }
    controller = &player.AddComponent<PlayerController>();
    Entity& s = world.CreateEntity("Sight");
    s.SetLayer(Layer("Ignore Raycast"));
    s.transform().SetLocalPosition({0, 8, 0});
    s.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
    Entity& sensor = world.CreateEntity("Sensor", &s);
    checker = &AddConfigured<LayerChecker>(sensor, [&](LayerChecker& c) {
      c.layerCheckerType = LayerCheckerType::Circle;
      c.distance = 0.12f;
      c.targetLayerMask = LayerMask{1 << Layer("Limb")};
    });
    sight = &AddConfigured<AimController>(s, [&](AimController& a) {
      a.speed = 10;
      a.playerChecker = checker;
      EXPECT_FALSE(a.bloodSplat.Assign("Special/SightBlood", world).has_value());
    });
    SquidDollController::isDoingAScanning = false;
    PlayerDoll::totalSpeedDoolStatic = 0;
  }

  Vec2 SightPos() const { return Vec2(sight->transform().position()); }
  /// Frames with the ragdoll's summed speed at `speed`.
  void Run(int frames, float speed) {
    for (int i = 0; i < frames; ++i) {
      PlayerDoll::totalSpeedDoolStatic = speed;
      Step();
    }
  }

  Entity* torso = nullptr;
  std::vector<Entity*> limbs;
  PlayerController* controller = nullptr;
  LayerChecker* checker = nullptr;
  AimController* sight = nullptr;
};

TEST_F(SightTest, OutsideAChaseTheSightRestsAndDriftsBetweenLimbs) {
  std::set<Entity*> aimed;
  for (int i = 0; i < 200; ++i) {
    Run(1, 50);  // moving, but no scan
    aimed.insert(sight->playerLimp.get());
  }
  EXPECT_EQ(aimed, std::set<Entity*>(limbs.begin(), limbs.end()));
  EXPECT_EQ(SightPos(), Vec2(0, 8));
  EXPECT_FALSE(sight->playerMoved);
}

TEST_F(SightTest, StandingStillThroughAScanIsNeverChased) {
  SquidDollController::isDoingAScanning = true;
  Run(240, AimController::kMovingSpeed);  // 17 is still
  EXPECT_EQ(SightPos(), Vec2(0, 8));
  EXPECT_FALSE(sight->playerMoved);
  EXPECT_FALSE(controller->isdied);
}

TEST_F(SightTest, OneFrameAbove17DuringAScanStartsAChaseForTheRestOfIt) {
  SquidDollController::isDoingAScanning = true;
  Run(5, 0);
  Run(1, 17.5f);
  checker->targetLayerMask = LayerMask{0};  // on target but never shooting, to watch the chase
  Run(1, 0);
  EXPECT_TRUE(sight->playerMoved);
  Entity* target = sight->playerLimp.get();
  ASSERT_NE(target, nullptr);
  const float before = glm::distance(SightPos(), Vec2(target->transform().position()));
  Run(30, 0);
  EXPECT_TRUE(sight->playerMoved);
  EXPECT_EQ(sight->playerLimp.get(), target);  // a chase keeps its limb
  EXPECT_LT(glm::distance(SightPos(), Vec2(target->transform().position())), before - 4);
  Run(60, 0);
  // Close enough: it holds still within 0.24 of the limb and, seeing nothing, does not shoot.
  EXPECT_LE(glm::distance(SightPos(), Vec2(target->transform().position())), AimController::kCloseEnough + 0.01f);
  EXPECT_EQ(glm::length(sight->rb->velocity()), 0);
  EXPECT_FALSE(sight->shooting);
  EXPECT_EQ(target->tag(), "PlayerLimp");

  SquidDollController::isDoingAScanning = false;
  Run(1, 0);
  EXPECT_FALSE(sight->playerMoved);  // the scan is over
  const Vec2 rest = SightPos();
  Run(30, 0);
  EXPECT_EQ(SightPos(), rest);
}

TEST_F(SightTest, TheShotTearsTheLimbOffUntagsItAndKillsThePlayerOnce) {
  SquidDollController::isDoingAScanning = true;
  Run(2, 20);  // a target first, then the movement seen
  int frames = 0;
  while (!sight->shooting && frames < 300) {
    Run(1, 0);
    ++frames;
  }
  ASSERT_TRUE(sight->shooting);
  SquidDollController::isDoingAScanning = false;  // one shot only
  const auto shot = std::find_if(limbs.begin(), limbs.end(), [](Entity* l) { return l->tag() == "Untagged"; });
  ASSERT_NE(shot, limbs.end());
  Entity& limb = **shot;
  EXPECT_EQ(sight->playerLimp.get(), nullptr);
  // The limb came off: its hinge and its driver are gone with the frame of the shot.
  EXPECT_EQ(limb.GetComponent<BalanceDoll>(), nullptr);
  EXPECT_EQ(limb.GetComponent<HingeJoint2D>(), nullptr);
  EXPECT_TRUE(controller->isdied);
  EXPECT_EQ(GameManager::instance()->gameState, GameState::GameOver);
  EXPECT_EQ(GameManager::instance()->deaths, 1);
  Entity* blood = world.FindByPath("SightBlood");
  ASSERT_NE(blood, nullptr);
  EXPECT_LT(glm::distance(Vec2(blood->transform().position()), SightPos()), 0.3f);

  Run(1, 0);
  for (BalanceDoll* b : world.FindObjectsOfType<BalanceDoll>()) EXPECT_EQ(b->force, 0) << b->entity().name();
  EXPECT_NE(sight->playerLimp.get(), &limb);  // it can no longer be chosen

  Run(110, 0);
  EXPECT_TRUE(sight->shooting);  // two seconds a shot
  Run(10, 0);
  EXPECT_FALSE(sight->shooting);
  Run(60, 0);
  EXPECT_EQ(world.FindByPath("SightBlood"), nullptr);  // the first splash lasted 3 s
  EXPECT_EQ(GameManager::instance()->deaths, 1);
}

TEST_F(SightTest, TheKillOrderHuntsLimbsUntilNoneAreLeftThenRests) {
  sight->ExecuteKillPlayer();
  Run(60 * 12, 0);
  EXPECT_TRUE(world.FindAllWithTag("PlayerLimp").empty());
  EXPECT_TRUE(sight->killPlayer);
  EXPECT_EQ(sight->playerLimp.get(), nullptr);
  const Vec2 rest = SightPos();
  Run(60, 0);
  EXPECT_EQ(SightPos(), rest);
}

TEST_F(SightTest, WithoutLimbsTheSightHasNoTargetAndDoesNothing) {
  for (Entity* l : limbs) l->SetTag("Untagged");
  SquidDollController::isDoingAScanning = true;
  Run(120, 40);
  EXPECT_EQ(sight->playerLimp.get(), nullptr);
  EXPECT_EQ(SightPos(), Vec2(0, 8));
  EXPECT_FALSE(sight->shooting);
}

}  // namespace
