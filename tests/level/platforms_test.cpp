/*
 * Checks the platforms that fall, blink, carry the Guy or fly with him aboard. Every fixture
 * shares one Guy, tagged as the player and persistent across levels, and the game state decides
 * whether a landing counts. Most landings are made by calling the collision hooks by hand; the
 * carrying tests and the bursting missiles add the physics system. A recurring rule is that a
 * carried Guy becomes a child of his platform, and must come off it persistent again before the
 * platform is hidden, unloaded or destroyed.
 */
#include <gtest/gtest.h>

#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "level/CarrierLifetime.h"
#include "level/FallDownPlatform.h"
#include "level/IntermittentPlatforms.h"
#include "level/LevelFixture.h"
#include "level/MisilePlatform.h"
#include "player/GuyController.h"
#include "level/ParentObjectPlatform.h"

using namespace engine;

namespace {


class Platforms : public LevelTest {
 protected:
  Platforms() {
    guy = &world.CreateEntity("Guy");
    guy->SetTag("Player");
    // He starts out persistent so that the tests can tell whether being set down gives that back
    // to him.
    world.DontDestroyOnLoad(*guy);
  }
  Entity* guy = nullptr;
};

// ---- Falling platforms ----------------------------------------------------------------------------

TEST_F(Platforms, FallingPlatformMovesForGoodFromPointFourSecondsAfterALandingInPlay) {
  for (const bool goUp : {false, true}) {
    SCOPED_TRACE(goUp ? "up" : "down");
    Entity& e = world.CreateEntity("Ledge");
    e.transform().SetPosition({0, 3, 0});
    auto& ledge = e.AddComponent<FallDownPlatform>();
    ledge.goUp = goUp;
    ledge.speed = 6;

    SetGameState(GameState::Loading);
    ledge.OnCollisionBegin(ContactWith(*guy));
    // The full second shows that a landing made while loading is dropped, not kept for when play
    // starts.
    StepSeconds(1);
    EXPECT_FALSE(ledge.active);
    EXPECT_EQ(e.transform().position().y, 3);

    SetGameState(GameState::InGame);
    // The bat has no player tag, so its landing must not set the ledge off.
    Entity& bat = world.CreateEntity("Bat");
    ledge.OnCollisionBegin(ContactWith(bat));
    StepSeconds(1);
    EXPECT_FALSE(ledge.active);

    ledge.OnCollisionBegin(ContactWith(*guy));
    // 0.38 s is just short of the 0.4 s delay, so the ledge must still be at rest.
    StepSeconds(0.38);
    EXPECT_FALSE(ledge.active);
    EXPECT_EQ(e.transform().position().y, 3);
    StepSeconds(0.62);  // one second after the landing
    EXPECT_TRUE(ledge.active);
    const float travelled = (e.transform().position().y - 3) * (goUp ? 1 : -1);
    // Of the one second since the landing, 0.6 s is spent moving: 6 × 0.6 = 3.6 units. The
    // tolerance is two frames of travel, and the sign factor lets both directions share one check.
    EXPECT_NEAR(travelled, 6 * 0.6f, 6 * 2 * kFrame);
    StepSeconds(10);
    // Ten seconds later the distance is 6 × 10.6 = 63.6 units, so the ledge has neither stopped
    // nor come back.
    EXPECT_NEAR((e.transform().position().y - 3) * (goUp ? 1 : -1), 6 * 10.6f, 6 * 2 * kFrame);
  }
}

// ---- Intermittent platforms ----------------------------------------------------------------------

class Intermittent : public Platforms {
 protected:
  IntermittentPlatforms& MakeSet(int children, std::vector<IntermittentData> entries) {
    Entity& parent = world.CreateEntity("Blinkers");
    // The children have to exist before the component is attached, because it hides them and
    // compares their number with its entries as it is created.
    for (int i = 0; i < children; ++i) world.CreateEntity("Step" + std::to_string(i), &parent);
    return AddConfigured<IntermittentPlatforms>(parent, [&](IntermittentPlatforms& set) {
      set.intermittents = std::move(entries);
    });
  }
  /// The one shown child, -1 for none, -2 for several.
  static int Shown(const IntermittentPlatforms& set) {
    int shown = -1;
    const auto& children = set.entity().children();
    for (std::size_t i = 0; i < children.size(); ++i) {
      if (!children[i]->activeSelf()) continue;
      // Once two shown children are found the result stays -2, since a further one cannot turn it
      // back to -1.
      shown = shown == -1 ? static_cast<int>(i) : -2;
    }
    return shown;
  }
};

TEST_F(Intermittent, ChildrenShowOneAtATimeOnTheirOwnDelaysAndDurations) {
  // Each entry is a delay and then a duration, and a delay starts when the child before has gone.
  // One lap takes 1 + 2 + 0.5 + 0.5 + 0 + 3 = 7 s, so the third lap starts at 14 s and shows child
  // 0 from 15 s to 17 s.
  auto& set = MakeSet(3, {{1, 2}, {0.5f, 0.5f}, {0, 3}});
  EXPECT_EQ(Shown(set), -1);  // all hidden from the start
  // Child 0 from 1 s to 3 s, child 1 from 3.5 s to 4 s, child 2 from 4 s to 7 s, child 0 again
  // from 8 s; each run may start a frame late, and the late frames add up over the laps.
  struct Sample {
    double time;
    int shown;
  };
  // The samples keep clear of each change, and the distance grows in the later laps to leave room
  // for the frames that have added up.
  const Sample samples[] = {{0.5, -1}, {0.95, -1}, {1.1, 0}, {2.9, 0}, {3.1, -1}, {3.45, -1},
                            {3.6, 1},  {3.9, 1},   {4.2, 2}, {6.9, 2}, {7.2, -1}, {7.9, -1},
                            {8.2, 0},  {10.0, 0},  {10.3, -1}, {10.7, 1}, {11.2, 2}, {13.9, 2},
                            {14.3, -1}, {15.2, 0}, {16.9, 0}, {17.3, -1}, {17.7, 1}, {18.3, 2}};
  double now = 0;
  for (const Sample& s : samples) {
    StepSeconds(s.time - now);
    now = s.time;
    EXPECT_EQ(Shown(set), s.shown) << "at " << s.time << " s";
  }
  // With as many entries as children there is nothing to report.
  EXPECT_FALSE(Logged("IntermittentPlatforms"));
}

TEST_F(Intermittent, AListShorterThanTheChildrenIsReportedOnceAndCyclesOverItsEntries) {
  auto& set = MakeSet(3, {{0.5f, 0.5f}, {0.5f, 0.5f}});
  int errors = 0;
  // Each line adds 0 or 1, so this counts the messages naming both the entity and the field.
  for (const auto& line : log) errors += line.find("'Blinkers'") != std::string::npos && line.find("'intermittents'") != std::string::npos;
  EXPECT_EQ(errors, 1);
  bool thirdShown = false;
  std::vector<int> order;
  // Two entries of 0.5 s hidden and 0.5 s shown make a lap of 2 s, so these 6 s hold three laps.
  // The last child to show comes up at about 5.5 s, which leaves half a second for late frames.
  for (int i = 0; i < 60 * 6; ++i) {
    Step();
    const int shown = Shown(set);
    thirdShown = thirdShown || shown == 2;
    // A child is noted when it differs from the last one noted, so the frames it stays up and the
    // hidden gaps add nothing.
    if (shown >= 0 && (order.empty() || order.back() != shown)) order.push_back(shown);
  }
  EXPECT_FALSE(thirdShown);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 0, 1, 0, 1}));
  // The index wraps at the number of entries, not of children; a 2 here would read past the end of
  // the list.
  EXPECT_LT(set.index, 2);
}

TEST_F(Intermittent, AnEmptySetIsReportedAndLeftAlone) {
  auto& set = MakeSet(0, {});
  EXPECT_TRUE(Logged("'Blinkers'"));
  StepSeconds(1);
  // With no children and no entries the cycle must not start, so the index and the flag stay as
  // they were.
  EXPECT_EQ(set.index, 0);
  EXPECT_FALSE(set.finishRutine);
}

// ---- Carrying platforms ----------------------------------------------------------------------------

/// A kinematic deck with the Guy's body dropped onto it: the real contacts decide.
class Carrying : public Platforms {
 protected:
  Carrying() {
    world.AddSystem<PhysicsSystem>(world);
    deck = &world.CreateEntity("Deck");
    deck->transform().SetPosition({0, 0, 0});
    deck->AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
    deck->AddComponent<BoxCollider2D>().size = {3, 0.5f};
    deck->AddComponent<ParentObjectPlatform>();
    guy->transform().SetPosition({0, 1, 0});
    guy->AddComponent<Rigidbody2D>().SetFreezeRotation(true);
    auto& box = guy->AddComponent<BoxCollider2D>();
    box.size = {0.6f, 1.2f};
    // An offset of half the height puts the bottom of the box at his own position. He starts at y
    // 1 and the deck's top is at 0.25, so he has 0.75 units to fall.
    box.offset = {0, 0.6f};
  }
  void Land() {
    // The loop stops on the frame he is taken aboard and gives up after 120 frames, so a test that
    // needs him aboard checks his parent afterwards.
    for (int i = 0; i < 120 && guy->parent() != deck; ++i) Step();
  }
  Entity* deck = nullptr;
};

TEST_F(Carrying, TheGuyRidesTheDeckAndJumpingOffMakesHimPersistentAgain) {
  Land();
  ASSERT_EQ(guy->parent(), deck);
  EXPECT_FALSE(guy->persistent());  // part of the deck's scene while aboard
  // He is given time to settle, so that the landing does not blur the distance measured from here.
  StepSeconds(0.3);
  const float startX = guy->transform().position().x;
  for (int i = 0; i < 60; ++i) {
    // Sixty moves of 0.05 make 3 units. The deck is moved through its transform and has no
    // velocity of its own, so he keeps up by being its child.
    deck->transform().Translate({0.05f, 0, 0});
    Step();
  }
  EXPECT_NEAR(guy->transform().position().x - startX, 3, 0.05f);
  EXPECT_EQ(guy->parent(), deck);

  // The upward speed breaks the contact, and the end of that contact is what sets him down.
  guy->GetComponent<Rigidbody2D>()->SetVelocity({0, 12});
  for (int i = 0; i < 30 && guy->parent(); ++i) Step();
  EXPECT_EQ(guy->parent(), nullptr);
  EXPECT_TRUE(guy->persistent());
}

TEST_F(Carrying, AskingForTheGuyAboardLeavesTheDeckInItsOwnScene) {
  // The controller is added before the landing, so that the lookup below finds it while he is a
  // child of the deck.
  guy->AddComponent<GuyController>();
  Land();
  ASSERT_EQ(guy->parent(), deck);
  // What a checkpoint, an enemy or the camera does while he rides.
  ASSERT_EQ(GuyController::instance(), guy->GetComponent<GuyController>());
  EXPECT_FALSE(deck->persistent()) << "the deck would follow him into the next level";
  guy->GetComponent<Rigidbody2D>()->SetVelocity({0, 12});
  for (int i = 0; i < 30 && guy->parent(); ++i) Step();
  EXPECT_TRUE(guy->persistent());
  EXPECT_FALSE(deck->persistent());
}

TEST_F(Carrying, NothingIsCarriedOutsidePlay) {
  // The state is set before the first step, so the contact itself happens outside play.
  SetGameState(GameState::GameOver);
  StepSeconds(1);
  EXPECT_EQ(guy->parent(), nullptr);
  EXPECT_TRUE(guy->persistent());
}

TEST_F(Carrying, LeavingAnotherPlatformDoesNotPullHimOffThisOne) {
  Land();
  Entity& old = world.CreateEntity("OldDeck");
  auto& oldDeck = old.AddComponent<ParentObjectPlatform>();
  // When he steps straight from one platform to another, the old contact can end after the new one
  // has begun. A platform may therefore let go of him only while he is still its own child.
  oldDeck.OnCollisionEnd(ContactWith(*guy));
  EXPECT_EQ(guy->parent(), deck);
}

TEST_F(Carrying, ALevelChangeSetsTheRiderDownSoHeIsNotUnloadedWithTheDeck) {
  Land();
  ASSERT_EQ(guy->parent(), deck);
  SetGameState(GameState::Loading);  // the contact's end would be ignored now
  // While aboard he belongs to the deck's scene, so he has to be set down before that scene is
  // unloaded.
  deck->GetComponent<ParentObjectPlatform>()->OnStartLoadNewLevel();
  EXPECT_EQ(guy->parent(), nullptr);
  EXPECT_TRUE(guy->persistent());
}

TEST_F(Carrying, AHiddenDeckSetsItsRiderDownInsteadOfHidingHim) {
  Land();
  ASSERT_EQ(guy->parent(), deck);
  // Hiding a parent hides its children as well, so he has to be off the deck by the time this call
  // returns.
  deck->SetActive(false);
  EXPECT_EQ(guy->parent(), nullptr);
  EXPECT_TRUE(guy->activeInHierarchy());
  EXPECT_TRUE(guy->persistent());
}

// ---- Missiles ------------------------------------------------------------------------------------

class Missiles : public Platforms {
 protected:
  MisilePlatform& Launch(Vec3 euler, Vec2 velocity) {
    Entity& e = world.CreateEntity("Missile");
    e.transform().SetPosition({0, 2, 0});
    e.transform().SetEulerAngles(euler);
    auto& missile = e.AddComponent<MisilePlatform>();
    missile.SetDirection(velocity);
    return missile;
  }
};

TEST_F(Missiles, FliesAlongItsVelocityAndDivesNoseDownOnceAfterTheFirstLanding) {
  for (const float facing : {0.0f, 180.0f}) {
    SCOPED_TRACE(facing);
    auto& missile = Launch({0, facing, 0}, {6, 8});
    Entity& e = missile.entity();
    // Half a second at (6, 8) is 3 units across and 4 up, from y 2 to y 6. The speed is 10, which
    // the dive has to keep.
    StepSeconds(0.5);
    EXPECT_NEAR(e.transform().position().x, 3, 1e-3f);
    EXPECT_NEAR(e.transform().position().y, 6, 1e-3f);

    missile.OnCollisionBegin(ContactWith(*guy));
    EXPECT_EQ(guy->parent(), &e);
    EXPECT_TRUE(missile.fall);
    // The landing sets `fall` at once, but the dive comes later: the course is unchanged after
    // 0.15 s and points down by 0.25 s.
    StepSeconds(0.15);
    EXPECT_EQ(missile.direction, Vec2(6, 8));
    StepSeconds(0.1);
    EXPECT_NEAR(missile.direction.x, 0, 1e-5f);
    EXPECT_NEAR(missile.direction.y, -10, 1e-4f);  // same speed, straight down
    EXPECT_NEAR(e.transform().eulerAngles().y, facing, 1e-3f);
    // DeltaAngle compares the angles around the circle, so 270 is accepted as -90.
    EXPECT_NEAR(DeltaAngle(e.transform().eulerAngles().z, -90), 0, 1e-3f);
    EXPECT_NEAR(DeltaAngle(guy->transform().eulerAngles().z, 0), 0, 1e-3f);  // rides upright
    const float y = e.transform().position().y;
    StepSeconds(0.5);
    // Half a second at 10 units a second is 5 units straight down.
    EXPECT_NEAR(e.transform().position().y, y - 5, 1e-3f);

    missile.OnCollisionEnd(ContactWith(*guy));
    EXPECT_EQ(guy->parent(), nullptr);
    EXPECT_TRUE(guy->persistent());
    // The course is set by hand to something other than down, so that a second dive would show up
    // as a change.
    missile.direction = {4, 0};
    missile.OnCollisionBegin(ContactWith(*guy));  // a second landing carries, but dives no more
    EXPECT_EQ(guy->parent(), &e);
    StepSeconds(0.5);
    EXPECT_EQ(missile.direction, Vec2(4, 0));
    // He is set down again so that the next pass starts with him free.
    missile.OnCollisionEnd(ContactWith(*guy));
  }
}

TEST_F(Missiles, OutsidePlayTheGuyIsNeitherCarriedNorDived) {
  auto& missile = Launch({}, {5, 0});
  SetGameState(GameState::Loading);
  missile.OnCollisionBegin(ContactWith(*guy));
  // This is twice the 0.25 s within which a dive would have shown.
  StepSeconds(0.5);
  EXPECT_EQ(guy->parent(), nullptr);
  EXPECT_FALSE(missile.fall);
  EXPECT_EQ(missile.direction, Vec2(5, 0));
}

TEST_F(Missiles, AnExpiringMissileSetsItsRiderDownBeforeItGoes) {
  auto& missile = Launch({}, {5, 0});
  AddConfigured<CarrierLifetime>(missile.entity(), [](CarrierLifetime& c) { c.lifetime = 1; });
  missile.OnCollisionBegin(ContactWith(*guy));
  StepSeconds(0.9);
  EXPECT_EQ(guy->parent(), &missile.entity());
  // The reference is taken while the missile still exists, to tell afterwards that it has gone.
  Ref<Entity> gone(missile.entity());
  StepSeconds(0.2);
  EXPECT_FALSE(gone);
  // Destroying the missile with him still its child would take him along, and the checks below
  // would then read a dying entity.
  ASSERT_FALSE(guy->isDestroying());
  EXPECT_EQ(guy->parent(), nullptr);
  EXPECT_TRUE(guy->persistent());
}

TEST_F(Missiles, AMissileBurstsWhereItsNoseMeetsTheGroundWithItsRiderSetDown) {
  // The burst comes from a real contact between colliders, so this test needs the physics the
  // other missile tests do without.
  world.AddSystem<PhysicsSystem>(world);
  constexpr int kGround = 8, kPlatform = 16;
  struct Case {
    const char* what;
    float facing;
    bool ridden;  ///< a landing dives it nose down into the floor
    int layer;    ///< of the wall ahead and the floor under it
    LayerMask burstOn;
    double end;  ///< seconds until it goes
  };
  // At 5 units a second: a wall 3.5 units ahead of its nose; a dive after 1 unit, 1.5 above the floor.
  const Case cases[] = {{"right, into the ground", 0, false, kGround, {1 << kGround}, 0.7},
                        {"left, into the ground", 180, false, kGround, {1 << kGround}, 0.7},
                        {"diving into the ground", 0, true, kGround, {1 << kGround}, 0.5},
                        {"through a platform", 0, false, kPlatform, {1 << kGround}, 2},
                        {"bursting on nothing", 0, true, kGround, {0}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float side = c.facing == 0 ? 1.0f : -1.0f;
    Entity& wall = world.CreateEntity("Wall");
    wall.SetLayer(c.layer);
    // The wall is 2 wide and centred 5 units away, so its near face is at 4. With the nose at 0.5
    // the missile has 3.5 units to fly, which takes 0.7 s at 5 units a second.
    wall.transform().SetPosition({side * 5, 2, 0});
    wall.AddComponent<BoxCollider2D>().size = {2, 4};
    Entity& floor = world.CreateEntity("Floor");
    floor.SetLayer(c.layer);
    // The floor's top is at y 0 and the missile flies at y 2. It dives after about 0.2 s, and the
    // nose, half a unit ahead, then has 1.5 units to go: 0.3 s more, 0.5 s in all.
    floor.transform().SetPosition({0, -1, 0});
    floor.AddComponent<BoxCollider2D>().size = {8, 2};
    auto& missile = Launch({0, c.facing, 0}, {side * 5, 0});
    Entity& e = missile.entity();
    e.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
    e.AddComponent<BoxCollider2D>().size = {1, 0.3f};  // the nose half a unit ahead of its middle
    AddConfigured<CarrierLifetime>(e, [&](CarrierLifetime& life) {
      // The cases that must not burst end at this lifetime, which is why their end is 2 s.
      life.lifetime = 2;
      life.burstOn = c.burstOn;
    });
    if (c.ridden) missile.OnCollisionBegin(ContactWith(*guy));
    Ref<Entity> flying(e);
    // The missile must still be there 0.05 s before its end and gone 0.05 s after it.
    StepSeconds(c.end - 0.05);
    ASSERT_TRUE(flying);
    StepSeconds(0.1);
    EXPECT_FALSE(flying);
    EXPECT_EQ(guy->parent(), nullptr);
    EXPECT_TRUE(guy->persistent());
    // The next case must meet its own wall and floor, not the ones left from this case.
    world.Destroy(wall);
    world.Destroy(floor);
    Step();
  }
}

}  // namespace
