/*
 * These tests cover things that move along a path or a curve: movers that visit waypoints, a
 * bobbing wave and a scrolling texture. A path hands out points, while each mover keeps its own
 * progress through them, so several can share one path. Pauses are found by watching a mover's
 * active flag fall between frames, and the order of those stops is compared with the expected lap.
 * The wave and texture tests compare results with formulas on the world clock.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/SceneFile.h"
#include "engine/render/RenderFixture.h"
#include "level/FollowWayPoints.h"
#include "level/LevelFixture.h"
#include "level/TextureOffset.h"
#include "level/WaveMovement.h"
#include "level/WayPointsManager.h"

using namespace engine;

namespace {

class WayPoints : public WorldTest {
 protected:
  WayPointsManager& Path(const std::vector<Vec2>& points) {
    Entity& root = world.CreateEntity("Path");
    for (std::size_t i = 0; i < points.size(); ++i) {
      Entity& p = world.CreateEntity("P" + std::to_string(i), &root);
      p.transform().SetPosition({points[i], 0});
    }
    // The manager is added last, when all its points already exist as children in index order.
    return root.AddComponent<WayPointsManager>();
  }
  FollowWayPoints& Mover(WayPointsManager& path, Vec2 at, bool external, float pause = 0.1f) {
    Entity& e = world.CreateEntity("Lift");
    e.transform().SetPosition({at, 0});
    // The fields are set through AddConfigured because a component added plainly without a path
    // reports it at once, as the Stray test shows.
    return AddConfigured<FollowWayPoints>(e, [&](FollowWayPoints& m) {
      m.activateExternaly = external;
      m.wayPointsManager = &path;
      m.speed = 10;
      m.delayBetwenPoints = pause;
    });
  }
  /// Where the mover paused, in order, over `seconds`.
  std::vector<Vec2> Stops(FollowWayPoints& mover, double seconds) {
    std::vector<Vec2> stops;
    bool wasActive = mover.active;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      Step();
      if (wasActive && !mover.active) stops.push_back(Rounded(mover.entity().transform().position()));
      wasActive = mover.active;
    }
    return stops;
  }
  // Stops are compared as whole numbers, which absorbs small arrival errors; paths used with Stops
  // therefore need whole-number points.
  static Vec2 Rounded(Vec3 p) { return {std::round(p.x), std::round(p.y)}; }
};

TEST_F(WayPoints, PointsComeOutInChildOrderAndTheLapClosesOnTheSecondPointAfterTheWrap) {
  WayPointsManager& path = Path({{0, 0}, {4, 0}, {4, 3}});
  WayPointProgress progress;
  struct Call {
    Vec2 point;
    bool closed;
  };
  // With three points the fourth call wraps to the first, but the lap is closed only from the
  // fifth, so the mover has been back at the first point by then. The seventh call wraps again and
  // reopens the lap.
  const Call calls[] = {{{0, 0}, false}, {{4, 0}, false}, {{4, 3}, false}, {{0, 0}, false},
                        {{4, 0}, true},  {{4, 3}, true},  {{0, 0}, false}, {{4, 0}, true}};
  for (const Call& c : calls) {
    EXPECT_EQ(path.GetNextPoint(progress), c.point);
    EXPECT_EQ(progress.LoopClosed(), c.closed);
  }
  progress.Restart();
  EXPECT_TRUE(progress.IsFirstPoint());
  EXPECT_FALSE(progress.LoopClosed());
  EXPECT_EQ(path.GetNextPoint(progress), Vec2(0, 0));
}

TEST_F(WayPoints, PointsAreReadWhereTheyAreWhenHandedOut) {
  WayPointsManager& path = Path({{0, 0}, {4, 0}});
  // The point is moved after the manager was made, so a position stored at creation would still
  // give (4, 0).
  path.entity().children()[1]->transform().SetPosition({9, 9, 0});
  WayPointProgress progress;
  path.GetNextPoint(progress);
  EXPECT_EQ(path.GetNextPoint(progress), Vec2(9, 9));
  for (int i = 0; i < 20; ++i) {
    const Vec2 p = path.GetRandomPoint();
    EXPECT_TRUE(p == Vec2(0, 0) || p == Vec2(9, 9));
  }
  // Two calls to GetNextPoint have left the index at 2, one past the last point; the twenty random
  // picks must not change it.
  EXPECT_EQ(progress.indexPoint, 2);  // random picks move nothing
}

// The lap closes on the second point after a wrap, and a path of one point has no second point.
TEST_F(WayPoints, ASinglePointPathNeverClosesItsLap) {
  WayPointsManager& path = Path({{2, 2}});
  WayPointProgress progress;
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(path.GetNextPoint(progress), Vec2(2, 2));
    EXPECT_FALSE(progress.LoopClosed());
  }
}

TEST_F(WayPoints, AnExternallyStartedMoverMakesOneLapPerActivation) {
  WayPointsManager& path = Path({{0, 0}, {4, 0}, {4, 3}});
  FollowWayPoints& lift = Mover(path, {0, 0}, true);
  EXPECT_TRUE(Stops(lift, 2).empty());  // waits for its start
  lift.Activate();
  // The lap includes the return to the first point, so three points give four stops. The mover
  // starts on the first one, which is also its first stop.
  const std::vector<Vec2> lap{{0, 0}, {4, 0}, {4, 3}, {0, 0}};
  // The lap is 4 + 3 + 5 = 12 units, 1.2 s at speed 10 plus short pauses. The rest of the five
  // seconds would show extra stops if the mover did not halt.
  EXPECT_EQ(Stops(lift, 5), lap);
  EXPECT_FALSE(lift.active);
  EXPECT_TRUE(lift.progress.IsFirstPoint());  // its progress was restarted
  EXPECT_FALSE(lift.progress.LoopClosed());
  lift.Activate();
  EXPECT_EQ(Stops(lift, 5), lap);
}

TEST_F(WayPoints, MoversSharingAPathEachMakeTheirOwnLap) {
  WayPointsManager& path = Path({{0, 0}, {4, 0}, {4, 3}});
  // Both movers use the same path. If progress were kept in the path, each would take points meant
  // for the other.
  FollowWayPoints* lifts[] = {&Mover(path, {0, 0}, true), &Mover(path, {0, 0}, true)};
  std::vector<Vec2> stops[2];
  bool was[2] = {false, false};
  for (int frame = 0; frame < 8 * 60; ++frame) {
    if (frame == 0 || frame == 20) {  // the second sets off behind the first
      lifts[frame ? 1 : 0]->Activate();
      // Set by hand, as the mover already stands on its first point and might pause in the very
      // next step; without it that first stop could go uncounted.
      was[frame ? 1 : 0] = true;
    }
    Step();
    for (int i = 0; i < 2; ++i) {
      if (was[i] && !lifts[i]->active) stops[i].push_back(Rounded(lifts[i]->entity().transform().position()));
      was[i] = lifts[i]->active;
    }
  }
  const std::vector<Vec2> lap{{0, 0}, {4, 0}, {4, 3}, {0, 0}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(stops[i], lap);
    EXPECT_FALSE(lifts[i]->active);
  }
}

TEST_F(WayPoints, AnExternallyStartedMoverOnOnePointPausesForever) {
  WayPointsManager& path = Path({{3, 0}});
  FollowWayPoints& lift = Mover(path, {0, 0}, true);
  lift.Activate();
  const std::vector<Vec2> stops = Stops(lift, 5);
  // Reaching x = 3 takes 0.3 s, and pauses of 0.1 s then leave room for about 40 stops, so more
  // than 20 is a loose bound that still proves the mover keeps pausing.
  EXPECT_GT(stops.size(), 20u);
  for (const Vec2& s : stops) EXPECT_EQ(s, Vec2(3, 0));
}

TEST_F(WayPoints, ASelfStartingMoverWaitsItsDelayThenLoopsAtItsSpeed) {
  WayPointsManager& path = Path({{0, 0}, {5, 0}});
  Entity& e = world.CreateEntity("Lift");
  e.transform().SetPosition({-5, 0, 0});
  auto& lift = AddConfigured<FollowWayPoints>(e, [&](FollowWayPoints& m) {
    m.wayPointsManager = &path;
    m.speed = 2;
    m.activationDelay = 1;
    m.delayBetwenPoints = 0.5f;
  });
  // The first target is chosen already, while the start delay is still running.
  EXPECT_EQ(lift.currentPosition, Vec2(0, 0));
  StepSeconds(0.9);
  EXPECT_EQ(e.transform().position().x, -5);
  StepSeconds(1.1);  // one second of travel
  // One second at speed 2 goes from -5 to -3, with two frames of travel allowed for when the delay
  // ends.
  EXPECT_NEAR(e.transform().position().x, -3, 2 * 2.0f / 60);
  const std::vector<Vec2> stops = Stops(lift, 25);
  ASSERT_GE(stops.size(), 4u);
  // Stops alternate between the two points for as long as it runs. Unlike the externally started
  // mover, this one does not halt after a lap: legs of 2.5 s with pauses of 0.5 s give about eight
  // stops in 25 s.
  for (std::size_t i = 0; i < stops.size(); ++i) EXPECT_EQ(stops[i], i % 2 ? Vec2(5, 0) : Vec2(0, 0));
}

TEST_F(WayPoints, ActivatingATravellingMoverSkipsItsTarget) {
  WayPointsManager& path = Path({{0, 0}, {4, 0}, {0, 4}});
  FollowWayPoints& lift = Mover(path, {0, 0}, true);
  lift.Activate();
  StepSeconds(0.2);  // arrived at P0 and now heading for P1
  EXPECT_EQ(lift.currentPosition, Vec2(4, 0));
  // Activate takes the next point from the path even while the mover is travelling, so P1 is
  // dropped and P2 becomes the target.
  lift.Activate();
  EXPECT_EQ(lift.currentPosition, Vec2(0, 4));
  EXPECT_EQ(Stops(lift, 2).front(), Vec2(0, 4));
}

TEST_F(WayPoints, AMoverWithoutAPathSaysSoAndStays) {
  Entity& e = world.CreateEntity("Stray");
  auto& lift = e.AddComponent<FollowWayPoints>();
  EXPECT_TRUE(Logged("'Stray'"));
  EXPECT_TRUE(Logged("'wayPointsManager'"));
  lift.Activate();
  StepSeconds(1);
  // Activate has no effect without a path: the mover stays inactive and does not move.
  EXPECT_FALSE(lift.active);
  EXPECT_EQ(e.transform().position(), Vec3(0, 0, 0));
}

TEST_F(WorldTest, WaveBobsAboutTheParentOriginFromWhenItIsMade) {
  struct Case {
    float speed, amplitude;
  };
  for (const Case& c : {Case{1, 1}, Case{3, 0.25f}, Case{2, 0}}) {
    SCOPED_TRACE(c.amplitude);
    Entity& anchor = world.CreateEntity("Anchor");
    anchor.transform().SetPosition({5, 5, 0});
    Entity& bob = world.CreateEntity("Bob", &anchor);
    bob.transform().SetLocalPosition({1, 1, 1});
    // Made after the world has run a while: a level loaded late bobs as one loaded first.
    const double made = world.clock().time;
    // Time is counted from here. Each case runs 120 frames, so the later ones start well after the
    // first, and a wave based on the world's own time would be out of step.
    auto& wave = bob.AddComponent<WaveMovement>();
    wave.speed = c.speed;
    wave.amplitude = c.amplitude;
    for (int i = 0; i < 40; ++i) {
      Step(3);
      const double t = world.clock().time - made;
      EXPECT_NEAR(bob.transform().localPosition().y, std::sin(t * c.speed) * c.amplitude, 1e-5);
      // The wave replaces the whole local position, so the starting 1 in x and z becomes 0.
      EXPECT_EQ(bob.transform().localPosition().x, 0);
      EXPECT_EQ(bob.transform().localPosition().z, 0);
    }
    EXPECT_NEAR(bob.transform().position().x, 5, 1e-6f);
  }
}

class Scrolling : public RenderTest {};

TEST_F(Scrolling, TheOffsetFollowsTheGameClockAndTheTiledTextureMoves) {
  AddCamera();
  SpriteRenderer& water = AddSprite("split", {-1, 0});  // red left half, green right half
  water.drawMode = SpriteDrawMode::Tiled;
  water.size = {2, 1};
  water.entity().AddComponent<TextureOffset>();
  SpriteRenderer& other = AddSprite("split", {0, 1}, "Other");
  other.entity().AddComponent<TextureOffset>();
  Step();
  world.Render();
  // The two sampled pixels lie in the red and green halves of the tiles while the offset is still
  // close to zero.
  EXPECT_TRUE(rendertest::Near(Pixel(40, 40), rendertest::kRed));
  EXPECT_TRUE(rendertest::Near(Pixel(56, 40), rendertest::kGreen));

  // 111 steps of 0.5 s make 55.5 s, and 55.5 * 0.009 is about 0.5: half a tile, which swaps the
  // two colours at the same pixels.
  Step(111, 0.5f);  // half a tile a minute, near enough
  const float t = static_cast<float>(world.clock().time);
  EXPECT_NEAR(water.material().textureOffset().x, t * 0.009f, 1e-5f);
  EXPECT_EQ(water.material().textureOffset().y, 0);
  EXPECT_EQ(other.material().textureOffset(), water.material().textureOffset());  // in step
  EXPECT_EQ(water.sharedMaterial().textureOffset(), Vec2(0, 0));  // its own copy scrolls
  world.Render();
  EXPECT_TRUE(rendertest::Near(Pixel(40, 40), rendertest::kGreen));
  EXPECT_TRUE(rendertest::Near(Pixel(56, 40), rendertest::kRed));
}

TEST_F(WorldTest, ScrollingWithoutARendererIsReportedAtLoad) {
  std::string error;
  const auto file = engine::SceneFile::Parse(R"({"entities": [{"name": "Sky", "components": [{"type": "TextureOffset"}]}]})",
                                             "sky.json", error);
  // Parsing succeeds, because the JSON itself is valid; the missing renderer is reported only when
  // the entities are made.
  ASSERT_NE(file, nullptr) << error;
  file->Instantiate(world);
  EXPECT_TRUE(Logged("sky.json: entity 'Sky', component TextureOffset: needs a Renderer on its entity"));
  Step();  // and scrolls nothing, without a fault
}

}  // namespace
