/*
 * Runs one attack state at a time on a probe enemy and compares what happens, and when, with the
 * delays the state was given. `AddState` creates the state and fills its fields from JSON, the
 * test gives it objects or platforms, and `Run` enters it and samples the world after each frame.
 * The resulting `Timeline` is measured on the world's clock from the moment of entry. `Platforms`
 * builds on the same fixture but counts activations by a platform's progress along its points.
 * Random choices are tested by entering one state hundreds of times and comparing shares.
 */
#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "enemies/ActivatePlatformsState.h"
#include "enemies/EnemyFixture.h"
#include "enemies/ThrowObjectsState.h"
#include "engine/render/Camera.h"
#include "level/FollowWayPoints.h"
#include "level/LevelFixture.h"
#include "level/ThrowableObject.h"
#include "level/WayPointsManager.h"
#include "presentation/CameraController.h"

using namespace engine;

namespace {


/// The second attack of the owner, to leave the one under test.
class IdleState final : public EnemyState {
  RIFFRUN_COMPONENT(IdleState)
 public:
  void OnEnterState() override {}
  void OnExitState() override {}
};

// The states are components of the owner's own entity, and a test switches attacks by passing one
// of them to `ExecuteState`.
class Attacks : public EnemyTest {
 protected:
  Attacks() {
    Entity& camera = world.CreateEntity("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<Camera>();
    owner = &Place("Boss", {0, 0}).AddComponent<ProbeEnemy>();
    idle = &owner->entity().AddComponent<IdleState>();
  }

  // Sets the fields once the component exists and returns the state, so a test can still fill in
  // what the JSON leaves out, such as `spikes`.
  template <class State>
  State& AddState(const nlohmann::json& fields) {
    State& state = owner->entity().AddComponent<State>();
    SetFields(state, fields);
    return state;
  }

  /// Seconds from entering `state` until each object started moving (none: never), and until the
  /// owner heard that the state had finished, within `limit` seconds.
  struct Timeline {
    std::vector<std::optional<double>> launches;
    std::optional<double> finished;
  };
  // Steps until the owner's flag reports the end or the limit runs out; 5 s makes 300 frames. The
  // launches are sampled before the flag, so one in the final frame still counts. Repeated runs of
  // one state rely on `ExecuteState` clearing `stateFinished` on entry.
  Timeline Run(EnemyState& state, const std::vector<ThrowableObject*>& objects, double limit = 5) {
    // Objects may still be moving from an earlier run; without this reset they would count as
    // launched in the first frame.
    for (ThrowableObject* o : objects) o->ableToMove = false;
    Timeline t;
    t.launches.resize(objects.size());
    owner->ExecuteState(&state);
    const double start = world.clock().time;
    for (int i = 0; i < static_cast<int>(limit * 60) && !t.finished; ++i) {
      Step();
      const double now = world.clock().time - start;
      for (std::size_t k = 0; k < objects.size(); ++k) {
        // Keeps the first frame the object was seen moving; later frames must not overwrite it.
        if (objects[k]->ableToMove && !t.launches[k]) t.launches[k] = now;
      }
      if (owner->stateFinished) t.finished = now;
    }
    return t;
  }

  std::vector<ThrowableObject*> Throwables(int n) {
    std::vector<ThrowableObject*> out;
    for (int i = 0; i < n; ++i) out.push_back(&Place("Spike" + std::to_string(i), {2.0f * i, 10}).AddComponent<ThrowableObject>());
    return out;
  }
  // Replaces the whole list, so that place k in the state matches index k in `Timeline::launches`.
  static void Hand(ThrowObjectsState& state, const std::vector<ThrowableObject*>& objects) {
    state.spikes.clear();
    for (ThrowableObject* o : objects) state.spikes.emplace_back(o);
  }

  ProbeEnemy* owner = nullptr;
  IdleState* idle = nullptr;
};

// An empty optional fails the match before it is dereferenced. The tolerance is a frame and a
// half: at 60 frames a second, 0.3 accepts 0.275 to 0.325.
MATCHER_P(NearSeconds, expected, "") { return arg && std::abs(*arg - expected) <= kFrame * 1.5; }

TEST_F(Attacks, AllObjectsGoOneAfterAnotherAndTheStateEndsAfterItsExitTime) {
  auto& state = AddState<ThrowObjectsState>({{"throwType", "AllObjects"},
                                             {"moveTrap", "Down"},
                                             {"delayBetweenObjects", 0.5},
                                             {"stateExecuteDelay", 0.3},
                                             {"stateExitTime", 1.0}});
  const auto objects = Throwables(3);
  Hand(state, objects);
  // Object k goes at 0.3 + 0.5k, so at 0.3, 0.8 and 1.3. The last one is followed by a wait too,
  // up to 1.8, and the exit time of 1.0 brings the end to 2.8.
  const Timeline t = Run(state, objects);
  EXPECT_THAT(t.launches[0], NearSeconds(0.3));
  EXPECT_THAT(t.launches[1], NearSeconds(0.8));
  EXPECT_THAT(t.launches[2], NearSeconds(1.3));
  EXPECT_THAT(t.finished, NearSeconds(2.8));
  for (const ThrowableObject* o : objects) {
    EXPECT_EQ(o->direction, Vec2(0, -1));
    EXPECT_FLOAT_EQ(o->speed, 12) << "the default speed";
  }
}

TEST_F(Attacks, EachThrowShakesTheCamera) {
  auto& state = AddState<ThrowObjectsState>({{"throwType", "AllObjects"}, {"moveTrap", "Left"}, {"delayBetweenObjects", 1.0}});
  const auto objects = Throwables(2);
  Hand(state, objects);
  owner->ExecuteState(&state);
  // The first throw comes at 0.3 s and the second at 1.3 s. The samples at 0.2, 0.4, 1.0 and 1.4 s
  // therefore fall before the first, just after it, between the two and just after the second.
  StepSeconds(0.2);
  CameraController& camera = *CameraController::instace();
  EXPECT_FALSE(camera.cameraIsShaking);
  StepSeconds(0.2);
  EXPECT_TRUE(camera.cameraIsShaking);
  StepSeconds(0.6);
  EXPECT_FALSE(camera.cameraIsShaking) << "a light shake is short";
  StepSeconds(0.4);
  EXPECT_TRUE(camera.cameraIsShaking) << "and the next throw shakes it again";
}

TEST_F(Attacks, AnEmptyPlaceIsSkippedButStillWaitedFor) {
  auto& state = AddState<ThrowObjectsState>(
      {{"throwType", "AllObjects"}, {"moveTrap", "Left"}, {"delayBetweenObjects", 0.5}, {"stateExitTime", 0.2}});
  const auto objects = Throwables(2);
  // The gap sits in the middle: its turn at 0.8 throws nothing, yet the second object still waits
  // until 1.3. The third wait ends at 1.8, before the exit time.
  state.spikes = {Ref<ThrowableObject>(objects[0]), Ref<ThrowableObject>(), Ref<ThrowableObject>(objects[1])};
  const Timeline t = Run(state, objects);
  EXPECT_THAT(t.launches[0], NearSeconds(0.3));
  EXPECT_THAT(t.launches[1], NearSeconds(1.3));
  EXPECT_THAT(t.finished, NearSeconds(1.8 + 0.2));
}

TEST_F(Attacks, WithNothingToThrowTheStateStillEndsAfterItsDelayAndExitTime) {
  auto& state = AddState<ThrowObjectsState>({{"throwType", "Random"}, {"delayBetweenObjects", 0.5}, {"stateExitTime", 0.5}});
  const Timeline t = Run(state, {});
  // An empty list adds no waits between objects, which leaves 0.3 s before throwing and 0.5 s of
  // exit time.
  EXPECT_THAT(t.finished, NearSeconds(0.8));
}

TEST_F(Attacks, LeavingTheStateMidwayLeavesTheRestOfTheListUnthrown) {
  auto& state = AddState<ThrowObjectsState>(
      {{"throwType", "AllObjects"}, {"moveTrap", "Left"}, {"delayBetweenObjects", 0.5}, {"stateExitTime", 0.5}});
  const auto objects = Throwables(3);
  Hand(state, objects);
  owner->ExecuteState(&state);
  // Half a second lies between the first throw at 0.3 s and the second, due at 0.8 s.
  StepSeconds(0.5);
  owner->ExecuteState(idle);
  StepSeconds(3);
  EXPECT_TRUE(objects[0]->ableToMove);
  EXPECT_FALSE(objects[1]->ableToMove);
  EXPECT_FALSE(objects[2]->ableToMove);
  EXPECT_FALSE(owner->stateFinished);
}

TEST_F(Attacks, RandomThrowsEveryOtherObjectOftenerTheOddPlacesWithADelayThatOnlyShrinks) {
  auto& state = AddState<ThrowObjectsState>(
      {{"throwType", "Random"}, {"moveTrap", "Down"}, {"delayBetweenObjects", 0.4}, {"stateExitTime", 0.1}});
  const auto objects = Throwables(4);
  Hand(state, objects);
  constexpr int kEntries = 400;
  int odd = 0;
  float previous = state.delayBetweenObjects;
  for (int entry = 0; entry < kEntries; ++entry) {
    const Timeline t = Run(state, objects);
    // Entering the state writes the drawn delay back into this field, so it is read after the run
    // and becomes the upper bound for the next entry.
    const float delay = state.delayBetweenObjects;
    ASSERT_GE(delay, 0.0f);
    ASSERT_LE(delay, previous) << "drawn from what the last entry left";
    previous = delay;
    const bool oddSet = t.launches[1].has_value();
    odd += oddSet ? 1 : 0;
    for (std::size_t k = 0; k < 4; ++k) {
      // One entry throws either places 1 and 3 or places 0 and 2, so the launch of object 1 tells
      // which set was drawn.
      ASSERT_EQ(t.launches[k].has_value(), (k % 2 == 1) == oddSet) << "entry " << entry << " object " << k;
    }
    // The wait follows every element, thrown or not.
    ASSERT_TRUE(t.finished);
    // A wait of zero still costs one frame, hence the `max`. A delay of 0.4 gives 0.3 + 1.6 + 0.1
    // = 2.0 s; a delay of zero gives about 0.47 s.
    EXPECT_NEAR(*t.finished, 0.3 + 4 * std::max(delay, kFrame) + 0.1, 5 * kFrame) << "entry " << entry;
  }
  // Of 400 entries about 300 should take the odd places, with 28 either way allowed.
  EXPECT_NEAR(static_cast<double>(odd) / kEntries, 0.75, 0.07);
}

TEST_F(Attacks, ARandomDelayOfZeroOrLessBecomesZeroAndTheListGoesAFrameAPiece) {
  auto& state = AddState<ThrowObjectsState>(
      {{"throwType", "Random"}, {"moveTrap", "Down"}, {"delayBetweenObjects", -1.0}, {"stateExitTime", 0.1}});
  const auto objects = Throwables(4);
  Hand(state, objects);
  const Timeline t = Run(state, objects);
  EXPECT_EQ(state.delayBetweenObjects, 0.0f);
  // Either set may be drawn, so the first launch is at place 0 or 1 and the next of the same set
  // two places on, two one-frame waits later.
  const std::size_t first = t.launches[0] ? 0 : 1;
  ASSERT_TRUE(t.launches[first] && t.launches[first + 2]);
  EXPECT_NEAR(*t.launches[first + 2] - *t.launches[first], 2 * kFrame, kFrame / 2);
}

TEST_F(Attacks, AThrowKindOutsideTheListIsReportedAndThrowsNothing) {
  auto& state = AddState<ThrowObjectsState>({{"moveTrap", "Down"}, {"stateExitTime", 0.1}});
  state.throwType = static_cast<ThrowType>(7);
  const auto objects = Throwables(2);
  Hand(state, objects);
  // The state does not report an end here, so this run uses up its whole limit of 2 s.
  const Timeline t = Run(state, objects, 2);
  EXPECT_TRUE(Logged("Boss: ThrowObjectsState field 'throwType' is 7"));
  EXPECT_FALSE(t.finished);
  EXPECT_FALSE(t.launches[0] || t.launches[1]);
}

class Platforms : public Attacks {
 protected:
  /// Platforms waiting to be set off, each on a path of its own; each activation takes one point,
  /// so a platform's index counts them.
  std::vector<FollowWayPoints*> MakePlatforms(int n) {
    std::vector<FollowWayPoints*> out;
    for (int i = 0; i < n; ++i) {
      Entity& path = Place("Path" + std::to_string(i), {4.0f * i, 0});
      // Four points leave room for both activations of one entry: a platform picked twice stands
      // at index 2.
      for (int p = 0; p < 4; ++p) world.CreateEntity("P" + std::to_string(p), &path);
      auto& points = path.AddComponent<WayPointsManager>();
      Entity& deck = Place("Deck" + std::to_string(i), {4.0f * i, 0});
      out.push_back(&AddConfigured<FollowWayPoints>(deck, [&](FollowWayPoints& f) {
        f.activateExternaly = true;
        f.wayPointsManager = &points;
      }));
    }
    return out;
  }
  static int Activations(const FollowWayPoints& f) { return f.progress.indexPoint; }
  // Without this the index would go on counting from the previous entry.
  static void Reset(const std::vector<FollowWayPoints*>& platforms) {
    for (FollowWayPoints* f : platforms) {
      f->progress.Restart();
      f->active = false;
    }
  }
  ActivatePlatformsState& MakeState(const std::vector<FollowWayPoints*>& platforms, float exitTime) {
    auto& state = AddState<ActivatePlatformsState>({{"stateExitTime", exitTime}});
    for (FollowWayPoints* f : platforms) state.platforms.emplace_back(f);
    return state;
  }
};

TEST_F(Platforms, EachEntrySetsOffTwoPlatformsDrawnIndependently) {
  const auto platforms = MakePlatforms(3);
  auto& state = MakeState(platforms, 1);
  constexpr int kEntries = 600;
  std::array<int, 3> picks{};
  int twice = 0;
  for (int entry = 0; entry < kEntries; ++entry) {
    Reset(platforms);
    // No frame is stepped before the count, because the platforms are set off within the entry
    // itself.
    owner->ExecuteState(&state);
    int total = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      const int n = Activations(*platforms[i]);
      total += n;
      picks[i] += n;
      twice += n == 2 ? 1 : 0;
      EXPECT_EQ(platforms[i]->active, n > 0);
    }
    ASSERT_EQ(total, 2) << "entry " << entry;
  }
  // Two draws in each of 600 entries make 1200 picks, about 400 for each of the three platforms.
  for (int n : picks) EXPECT_NEAR(n, 2 * kEntries / 3, 60);
  // The second draw matches the first one time in three, so about 200 entries pick the same
  // platform twice.
  EXPECT_NEAR(twice, kEntries / 3, 50) << "the second draw may pick the first platform again";
}

TEST_F(Platforms, ASinglePlatformIsSetOffTwiceAndTheStateEndsAfterItsExitTime) {
  const auto platforms = MakePlatforms(1);
  auto& state = MakeState(platforms, 1.5f);
  owner->ExecuteState(&state);
  EXPECT_EQ(Activations(*platforms[0]), 2);
  EXPECT_TRUE(platforms[0]->active);
  // 1.5 s at 60 frames a second is 90 frames.
  const int frames = StepUntil([&] { return owner->stateFinished; }, 200);
  EXPECT_NEAR(frames, 90, 1);
}

TEST_F(Platforms, WithNoPlatformsNothingMovesButTheStateStillEnds) {
  auto& state = MakeState({}, 0.5f);
  const Timeline t = Run(state, {});
  EXPECT_THAT(t.finished, NearSeconds(0.5));
}

}  // namespace
