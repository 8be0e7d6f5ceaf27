/*
 * Drives small worlds frame by frame and checks when component hooks run, when destruction takes
 * hold, what lookups return and how parenting changes transforms. Recorder hooks write
 * "label:hook" strings through the global journal pointer, which the Lifecycle fixture aims at its
 * own events vector. A test changes entities, steps the world, then compares events with the
 * expected order. The transform and system tests need no journal and build a World of their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/World.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// Recorder is added without constructor arguments, so its hooks find the running test's vector
// through this pointer. While it is null, Note records nothing.
std::vector<std::string>* journal = nullptr;

class Recorder : public Component {
  RIFFRUN_COMPONENT(Recorder)
 public:
  std::string label = "r";
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnStart() override { Note("start"); }
  void OnUpdate() override { Note("update"); }
  void OnLateUpdate() override { Note("late"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }

 private:
  void Note(const char* what) {
    if (journal) journal->push_back(label + ":" + what);
  }
};

class Lifecycle : public WorldTest {
 protected:
  Lifecycle() { journal = &events; }
  // events is destroyed before the base part of the fixture, so the pointer is cleared first; a
  // Recorder hook that runs during the base teardown then finds null, not a dead vector.
  ~Lifecycle() override { journal = nullptr; }
  std::vector<std::string> events;
};

TEST_F(Lifecycle, HooksRunInFrameOrder) {
  Entity& e = world.CreateEntity("A");
  e.AddComponent<Recorder>();
  // create and enable run inside AddComponent on an active entity; start waits for the next frame.
  EXPECT_EQ(events, (std::vector<std::string>{"r:create", "r:enable"}));
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"r:create", "r:enable", "r:start", "r:update", "r:late"}));
}

TEST_F(Lifecycle, InactiveEntityCreatesAtFirstActivation) {
  Entity& e = world.CreateEntity("A");
  // Switched off before the component is added, so that even the create hook is held back.
  e.SetActive(false);
  e.AddComponent<Recorder>();
  Step();
  EXPECT_TRUE(events.empty());
  e.SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"r:create", "r:enable"}));
  // Off and on again before any frame: create does not repeat, and the start still owed runs once,
  // in the Step below.
  e.SetActive(false);
  e.SetActive(true);
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"r:create", "r:enable", "r:disable", "r:enable",
                                              "r:start", "r:update", "r:late"}));
}

// What a hook does to its own entity while the entity is being switched on or off.
class Reshaper : public Component {
  RIFFRUN_COMPONENT(Reshaper)
 public:
  enum class Act { AddSibling, AddChildToParent, LeaveParent };
  Act act = Act::AddSibling;
  void OnEnable() override { Do(); }
  void OnDisable() override { Do(); }

 private:
  // Runs inside SetActive or AddComponent, so it changes the component list, the parent's children
  // or the parent link while the engine is still switching the tree.
  void Do() {
    switch (act) {
      case Act::AddSibling:
        for (int i = 0; i < 8; ++i) entity().AddComponent<Recorder>().label = "added";
        break;
      case Act::AddChildToParent:
        for (int i = 0; i < 8; ++i) world().CreateEntity("Late", entity().parent());
        break;
      case Act::LeaveParent:
        entity().SetParent(nullptr);
        break;
    }
  }
};

TEST_F(Lifecycle, HooksMayReshapeTheEntitiesBeingSwitchedOnOrOff) {
  using Act = Reshaper::Act;
  for (const Act act : {Act::AddSibling, Act::AddChildToParent, Act::LeaveParent}) {
    for (const bool on : {true, false}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(act)) + (on ? " on" : " off"));
      events.clear();
      Entity& parent = world.CreateEntity("Parent");
      // The parent starts in the opposite state, so that SetActive(on) below is a real change and
      // fires the hooks.
      parent.SetActive(!on);
      Entity& child = world.CreateEntity("Child", &parent);
      child.AddComponent<Reshaper>().act = act;
      Entity& sibling = world.CreateEntity("Sibling", &parent);
      sibling.AddComponent<Recorder>().label = "sibling";
      // When the parent starts active, AddComponent has already run OnEnable with act at its
      // default, and the child has gained eight recorders. Clearing here leaves just what the
      // switch itself causes.
      events.clear();
      parent.SetActive(on);
      const std::string seen = on ? "sibling:enable" : "sibling:disable";
      EXPECT_NE(std::find(events.begin(), events.end(), seen), events.end()) << "the sibling was passed over";
      EXPECT_EQ(sibling.activeInHierarchy(), on);
      world.Destroy(parent);
      // After LeaveParent the child is no longer under the parent and would outlive it, so it is
      // destroyed by name.
      world.Destroy(child);
      Step();
    }
  }
}

TEST_F(Lifecycle, DestroyTakesEffectAtEndOfFrameAndHandlesReadEmpty) {
  Entity& parent = world.CreateEntity("P");
  Entity& child = world.CreateEntity("C", &parent);
  auto& rec = child.AddComponent<Recorder>();
  Ref<Entity> parentRef(parent);
  Ref<Recorder> recRef(rec);
  world.Destroy(parent);
  EXPECT_TRUE(parentRef);  // still there until the frame ends
  Step();
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(recRef);
  // Destroying the parent took the child along, and destroy is the last hook its recorder hears.
  EXPECT_EQ(events.back(), "r:destroy");
  EXPECT_EQ(world.FindObjectOfType<Recorder>(), nullptr);
}

TEST_F(Lifecycle, DelayedDestroyWaitsGameTime) {
  Ref<Entity> e(world.CreateEntity("A"));
  world.Destroy(*e, 0.5f);
  // 0.45 s is short of the 0.5 s delay; the next 0.1 s brings the total to 0.55 s and passes it.
  StepSeconds(0.45);
  EXPECT_TRUE(e);
  StepSeconds(0.1);
  EXPECT_FALSE(e);
}

TEST_F(Lifecycle, LookupsSkipInactiveEntitiesUnlessAsked) {
  Entity& a = world.CreateEntity("A");
  a.SetTag("Player");
  a.AddComponent<Recorder>().label = "a";
  Entity& b = world.CreateEntity("B");
  b.AddComponent<Recorder>().label = "b";
  a.SetActive(false);
  EXPECT_EQ(world.FindObjectOfType<Recorder>()->label, "b");
  EXPECT_EQ(world.FindObjectOfType<Recorder>(true)->label, "a");
  EXPECT_EQ(world.FindWithTag("Player"), nullptr);
  int calls = 0;
  world.Broadcast<Recorder>([&](Recorder& r) {
    ++calls;
    EXPECT_EQ(r.label, "b");
  });
  EXPECT_EQ(calls, 1);
}

TEST_F(Lifecycle, ParentingKeepsWorldPositionAndFacing) {
  Entity& platform = world.CreateEntity("Platform");
  platform.transform().SetLocalPosition({10, 0, 0});
  Entity& guy = world.CreateEntity("Guy");
  guy.transform().SetLocalPosition({12, 1, 0});
  guy.transform().SetLocalEulerAngles({0, 180, 0});
  guy.SetParent(&platform);
  // Local position is the world offset from the platform: 12 - 10 = 2 on x. Once the platform
  // moves to 11, the same offset gives 13.
  EXPECT_EQ(guy.transform().localPosition(), Vec3(2, 1, 0));
  platform.transform().SetLocalPosition({11, 0, 0});
  EXPECT_EQ(guy.transform().position(), Vec3(13, 1, 0));
  EXPECT_EQ(guy.transform().eulerAngles().y, 180.0f);
  guy.SetParent(nullptr);
  EXPECT_EQ(guy.transform().localEulerAngles(), Vec3(0, 180, 0));
}

TEST(TransformMath, MirroredParentMirrorsChildOffsets) {
  World world;
  Entity& guy = world.CreateEntity("Guy");
  Entity& gun = world.CreateEntity("Gun", &guy);
  gun.transform().SetLocalPosition({1, 0, 0});
  guy.transform().SetLocalEulerAngles({0, 180, 0});
  const Vec3 p = gun.transform().position();
  // A half turn about y sends the offset (1, 0, 0) to (-1, 0, 0), within float rounding.
  EXPECT_NEAR(p.x, -1.0f, 1e-5f);
  EXPECT_NEAR(guy.transform().right().x, -1.0f, 1e-5f);
}

TEST(TransformMath, EulerRoundTrip) {
  for (const Vec3 e : {Vec3(0, 0, 30), Vec3(0, 180, 0), Vec3(0, 180, 45), Vec3(10, 20, 30)}) {
    const Vec3 back = QuatToEuler(EulerToQuat(e));
    const Quat a = EulerToQuat(e), b = EulerToQuat(back);
    // Rotations are compared, not angles, because different Euler triples can describe one
    // rotation. q and -q are also the same rotation, hence the absolute value of the dot product.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
  }
}

}  // namespace

RIFFRUN_REGISTER_COMPONENT(Recorder);

namespace {
struct CountingSystem : engine::System {
  int steps = 0;
  void FixedStep(float) override { ++steps; }
};
}  // namespace

TEST(Systems, ASecondSystemOfAKindIsTheFirst) {
  engine::World world;
  CountingSystem& first = world.AddSystem<CountingSystem>();
  CountingSystem& second = world.AddSystem<CountingSystem>();
  EXPECT_EQ(&first, &second);
  world.Frame(1.0f / 60.0f);
  // One frame of 1/60 s is expected to give exactly one fixed step; a second instance would not
  // show in this count alone, so the addresses are compared as well.
  EXPECT_EQ(first.steps, 1);  // stepped once: there is one system, not two
}
