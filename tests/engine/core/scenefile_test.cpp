/*
 * Loads scenes and templates from JSON and checks what is built, what is reported and what is
 * limited. Probe carries one field of several kinds, so a loaded file can be compared value by
 * value, and the SceneFiles fixture points the shared asset root at the test fixtures. Broken
 * files go through SceneFile::Load or Parse and then Check, which return their messages; the other
 * scene tests go through the world, which logs problems and builds what it can. The last test
 * leaves scenes aside and reads raw files from a temporary folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Assets.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class Probe : public Component {
  RIFFRUN_COMPONENT(Probe)
 public:
  float speed = 1;
  int count = 0;
  std::string label;
  Ref<Entity> target;
  Ref<Probe> peer;
  std::vector<Vec2> points;
  // Shared by all Probes and never reset by the fixture, so a test that counts sets it to 0 first.
  static inline int created = 0;
  void OnCreate() override { ++created; }
  // The names given here are the field keys used in the files and quoted in error messages. The
  // visitor gets the members themselves, so it can write loaded values straight into them.
  void Fields(FieldVisitor& v) override {
    v("speed", speed);
    v("count", count);
    v("label", label);
    v("target", target);
    v("peer", peer);
    v("points", points);
  }
};

/// Does nothing without a Probe beside it.
class NeedsProbe : public Component {
  RIFFRUN_COMPONENT(NeedsProbe)
 public:
  // Check reports a NeedsProbe whose own entity lacks a Probe.
  void Require(Requirements& r) const override { r.Need<Probe>(); }
};

class SceneFiles : public WorldTest {
 protected:
  SceneFiles() {
    // The root is global to the process; it is saved here and put back in the destructor so that
    // later tests find it unchanged.
    savedRoot = Assets::Root();
    Assets::SetRoot(std::string(RIFFRUN_TEST_DIR) + "/engine/core/fixtures");
  }
  ~SceneFiles() override { Assets::SetRoot(savedRoot); }
  std::string savedRoot;
};

TEST_F(SceneFiles, LoadsEntitiesFieldsReferencesAndTemplates) {
  ASSERT_TRUE(world.LoadScene("Good"));
  EXPECT_EQ(world.activeScene(), "Good");
  Entity* boss = world.FindByPath("Boss");
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->tag(), "Enemy");
  EXPECT_EQ(boss->layer(), 8);
  auto* probe = boss->GetComponent<Probe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_FLOAT_EQ(probe->speed, 3.5f);
  EXPECT_EQ(probe->label, "boss");
  EXPECT_EQ(probe->target.get(), boss->Find("Pivot"));
  EXPECT_EQ(probe->points, (std::vector<Vec2>{{1, 2}, {3, 4}}));
  Entity* crate = world.FindByPath("Crate");
  ASSERT_NE(crate, nullptr);
  // A component reference can point into another entity of the scene, not just into its own.
  EXPECT_EQ(probe->peer.get(), crate->GetComponent<Probe>());
  EXPECT_EQ(crate->GetComponent<Probe>()->count, 9);  // the override wins
  EXPECT_EQ(crate->GetComponent<Probe>()->target.get(), crate->Find("Lid"));
  EXPECT_FALSE(crate->Find("Lid")->activeSelf());
  EXPECT_EQ(crate->transform().position(), Vec3(5, 0, 0));
  // LoadScene also returns true when it skips broken parts, so the empty log is what shows that
  // nothing was left out.
  EXPECT_TRUE(log.empty());
}

TEST_F(SceneFiles, EachInstanceIsACopyOfTheTemplateWiredToItself) {
  ASSERT_TRUE(world.LoadScene("Good"));  // a scene's override must not reach later instances
  // Reset after LoadScene, which creates Probes of its own.
  Probe::created = 0;
  Entity* a = world.Instantiate("Props/Crate", {1, 0, 0});
  Entity* b = world.Instantiate("Props/Crate", {2, 0, 0});
  ASSERT_TRUE(a && b);
  // Each crate has two Probes, one on its root and one on Lid. Lid is inactive, so its create hook
  // is still owed, and two crates count 2, not 4.
  EXPECT_EQ(Probe::created, 2);  // hooks ran for the two instances only, none for reading the file
  auto* pa = a->GetComponent<Probe>();
  auto* pb = b->GetComponent<Probe>();
  pa->count = 5;
  pa->points.push_back({7, 7});
  // The template's own count is 1. Seeing 5 here would mean that the instances share state, and 9
  // that the scene's override had leaked into the template.
  EXPECT_EQ(pb->count, 1);
  EXPECT_EQ(pb->points, (std::vector<Vec2>{{0, 1}}));
  for (Entity* e : {a, b}) {
    Entity* lid = e->Find("Lid");
    ASSERT_NE(lid, nullptr);
    EXPECT_FALSE(lid->activeSelf());
    // References inside the template must lead to this instance's own Lid, not to the template's
    // or the other crate's.
    EXPECT_EQ(e->GetComponent<Probe>()->target.get(), lid);
    EXPECT_EQ(e->GetComponent<Probe>()->peer.get(), lid->GetComponent<Probe>());
    EXPECT_EQ(lid->GetComponent<Probe>()->label, "lid");
  }
  EXPECT_EQ(b->transform().position(), Vec3(2, 0, 0));
  EXPECT_TRUE(log.empty());
}

TEST_F(SceneFiles, ATemplateThatIncludesItselfIsReportedAndTheRestBuilt) {
  Entity* e = world.Instantiate("Props/Nested");
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(Logged("\"Props/Nested\" includes itself"));
  EXPECT_EQ(e->GetComponent<Probe>()->label, "outer");
  EXPECT_NE(e->Find("Kept"), nullptr);
  // The child that would include the template again is dropped, while its sibling Kept and the
  // outer Probe are still built.
  EXPECT_EQ(e->Find("Again"), nullptr);
}

struct BrokenCase {
  const char* scene;
  std::vector<std::string> expected;  // fragments the error must name
};

class BrokenSceneFiles : public SceneFiles, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenSceneFiles, ReportFileEntityComponentAndFieldWithoutCrashing) {
  const BrokenCase& c = GetParam();
  std::string error;
  auto file = SceneFile::Load(c.scene, error);
  // A file that cannot be loaded gives a null pointer and fills error; one that loads may still
  // hold faults that only Check finds. Both kinds end up in one string, so a case need not say
  // which stage reports it.
  std::string all = error;
  if (file) {
    World scratch;
    for (const auto& e : file->Check(scratch)) all += e + "\n";
  }
  ASSERT_FALSE(all.empty());
  for (const auto& fragment : c.expected) EXPECT_NE(all.find(fragment), std::string::npos) << all;
}

// The scene name doubles as the test name, so it must be a plain identifier. WrongType expects two
// field errors, which shows that checking goes on after the first.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenSceneFiles,
    ::testing::Values(
        BrokenCase{"Truncated", {"Truncated.json", "invalid JSON at byte"}},
        BrokenCase{"UnknownComponent", {"UnknownComponent.json", "entity 'A/B'", "unknown component type 'NoSuchThing'"}},
        BrokenCase{"WrongType", {"WrongType.json", "entity 'A', component Probe, field 'speed'", "field 'count'"}},
        BrokenCase{"DanglingRef", {"DanglingRef.json", "component Probe, field 'target'", "no entity at \"A/Missing\""}},
        BrokenCase{"UnknownField", {"component Probe, field 'sped': unknown field"}},
        BrokenCase{"Missing", {"Missing.json", "file not found"}}),
    [](const auto& p) { return std::string(p.param.scene); });

// The cases fix three rules: the order of components in the list does not matter, a Probe that
// comes from the template counts, and a Probe on the parent does not.
TEST_F(SceneFiles, AComponentWithoutTheSiblingItNeedsIsReportedWithItsEntityAndFile) {
  struct Case {
    const char* entities;
    const char* error;  // empty: none
  };
  for (const Case& c : {
           Case{R"([{"name": "A", "components": [{"type": "NeedsProbe"}, {"type": "Probe"}]}])", ""},
           Case{R"([{"template": "Props/Crate", "components": [{"type": "NeedsProbe"}]}])", ""},
           Case{R"([{"name": "A", "children": [{"name": "B", "components": [{"type": "NeedsProbe"}]}],
                     "components": [{"type": "Probe"}]}])",
                "needs.json: entity 'A/B', component NeedsProbe: needs a Probe on its entity"},
       }) {
    SCOPED_TRACE(c.entities);
    std::string error;
    // Each case is just the entity list, so it is wrapped into a whole scene here. "needs.json" is
    // the name used in messages; the text comes from memory.
    const auto file = SceneFile::Parse(std::string(R"({"entities": )") + c.entities + "}", "needs.json", error);
    ASSERT_NE(file, nullptr) << error;
    World scratch;
    std::string all;
    for (const auto& e : file->Check(scratch)) all += e + "\n";
    if (*c.error) {
      EXPECT_NE(all.find(c.error), std::string::npos) << all;
    } else {
      EXPECT_EQ(all, "");
    }
  }
}

TEST_F(SceneFiles, BrokenPartsAreSkippedAndTheRestLoads) {
  ASSERT_TRUE(world.LoadScene("UnknownComponent"));
  EXPECT_TRUE(Logged("unknown component type 'NoSuchThing'"));
  ASSERT_NE(world.FindByPath("C"), nullptr);
  EXPECT_EQ(world.FindByPath("C")->GetComponent<Probe>()->count, 2);
}

TEST_F(SceneFiles, FailedLoadKeepsTheCurrentScene) {
  ASSERT_TRUE(world.LoadScene("Good"));
  auto load = world.LoadSceneAsync("Truncated");
  Step();
  // A failed load is done as well, so code waiting on isDone does not wait for ever; failed tells
  // the two outcomes apart. The old scene must survive until the new file has proved readable.
  EXPECT_TRUE(load->isDone);
  EXPECT_TRUE(load->failed);
  EXPECT_EQ(world.activeScene(), "Good");
  EXPECT_NE(world.FindByPath("Boss"), nullptr);
}

TEST_F(SceneFiles, AsyncLoadReplacesAllButPersistentEntities) {
  ASSERT_TRUE(world.LoadScene("Good"));
  Entity& service = world.CreateEntity("Service");
  world.DontDestroyOnLoad(service);
  Entity& rider = world.CreateEntity("Rider");
  world.DontDestroyOnLoad(rider);
  // Persistence does not protect an entity beneath a parent that goes with the scene, so the rider
  // is lost with the old Boss while Service stays.
  rider.SetParent(world.FindByPath("Boss"));  // riding a scene entity: part of the scene again
  Ref<Entity> riderRef(rider);
  auto load = world.LoadSceneAsync("Good");
  EXPECT_FALSE(load->isDone);
  Step();
  EXPECT_TRUE(load->isDone);
  EXPECT_NE(world.FindByPath("Service"), nullptr);
  EXPECT_FALSE(riderRef);
  // Boss and Crate bring one active Probe each. Four would mean that the old scene was still there
  // beside the new one.
  EXPECT_EQ(world.FindObjectsOfType<Probe>().size(), 2u);
}

TEST_F(SceneFiles, TwoLoadsInOneFrameBothEndAndTheLaterWins) {
  auto first = world.LoadSceneAsync("UnknownComponent");
  auto second = world.LoadSceneAsync("Good");
  Step();
  // The overtaken load must also finish, or whoever waits on its handle would hang.
  EXPECT_TRUE(first->isDone);
  EXPECT_TRUE(second->isDone);
  EXPECT_EQ(world.activeScene(), "Good");
}

// Doubling/Dk includes Doubling/Dk+1 twice, down to D16: D0 would be 2^17 - 1 entities.
TEST_F(SceneFiles, TemplatesThatMultiplyAreCutOffWithAnError) {
  Entity* root = world.Instantiate("Doubling/D0", {0, 0, 0});
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(Logged("D1.json: entity 'D1': more than 20000 entities in one build; the rest is left out"));
  std::size_t count = 0;
  // The entity list may hold null slots, so only the filled ones are counted.
  for (Entity* e : world.entities()) count += e != nullptr;
  EXPECT_LE(count, 20000u);
  // The lower bound shows that the build was cut short at the limit, not thrown away.
  EXPECT_GT(count, 10000u);
}

TEST_F(SceneFiles, InstantiationsInOneFrameAreBounded) {
  // 2047 entities each: ten fit in a frame, the eleventh does not.
  int made = 0;
  for (int i = 0; i < 12; ++i) made += world.Instantiate("Doubling/D6", {0, 0, 0}) != nullptr;
  // Nine copies make 9 * 2047 = 18423 entities; a tenth would bring 20470, past 20000, so the last
  // three of the twelve calls return null.
  EXPECT_EQ(made, 9);
  EXPECT_TRUE(Logged("template \"Doubling/D6\" refused: more than 20000 entities instantiated in one frame"));
  Step();
  EXPECT_NE(world.Instantiate("Doubling/D6", {0, 0, 0}), nullptr) << "a new frame, a new allowance";
}

TEST(AssetFiles, OnlyARegularFileOfAnAssetsSizeIsRead) {
  // A path in a scene may lead anywhere: a device would read for ever (/dev/zero), a huge file
  // would fill the memory.
  namespace fs = std::filesystem;
  // The process id keeps test runs that overlap from sharing a folder.
  const fs::path root = fs::temp_directory_path() / ("riffrun_assetfiles_" + std::to_string(::getpid()));
  fs::create_directories(root);
  const std::string savedRoot = Assets::Root();
  Assets::SetRoot(root.string());
  fs::create_symlink("/dev/null", root / "device.json");
  {
    std::ofstream huge(root / "huge.json", std::ios::binary);
    // Seeking to the limit and writing one byte makes a file of kMostBytes + 1, the smallest size
    // that is too large. The inner block closes the stream, so the byte is on file before it is
    // read.
    huge.seekp(static_cast<std::streamoff>(Assets::kMostBytes));
    huge.put('}');
  }
  std::ofstream(root / "plain.json") << "{}";
  struct Case {
    const char* file;
    const char* expected;  // a fragment of the error, or nothing when the file is read
  };
  for (const Case& c : {Case{"device.json", "device.json: not a regular file"},
                        Case{"huge.json", "huge.json: larger than any asset"}, Case{"plain.json", nullptr}}) {
    SCOPED_TRACE(c.file);
    std::string error;
    const std::optional<std::string> text = Assets::ReadText(c.file, error);
    EXPECT_EQ(text.has_value(), c.expected == nullptr) << error;
    if (c.expected) {
      EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
  }
  // No fixture restores the root here. The loop uses EXPECT, which carries on after a failure, so
  // this cleanup is still reached.
  Assets::SetRoot(savedRoot);
  fs::remove_all(root);
}

}  // namespace

// Scene files name component types as text, so both types must be registered before the loader can
// create them.
RIFFRUN_REGISTER_COMPONENT(Probe);
RIFFRUN_REGISTER_COMPONENT(NeedsProbe);
