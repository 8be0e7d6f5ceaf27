// The physics sandbox: the spawn panel's list, cool-down, offsets and reset; grabbing and
// releasing objects through the pointer; composites whose parts ignore each other.
#include <filesystem>
#include <fstream>
#include <set>

#include "SpecialFixture.h"
#include "engine/core/SceneFile.h"
#include "engine/physics/Joints.h"
#include "engine/physics/PointerRaycaster2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "special/DragOnClick.h"
#include "special/IgnoreCollisions.h"
#include "special/InstantiateObject.h"
#include "special/PhysicsObject.h"

using namespace engine;

namespace {

// Lets a test work the spawn panel as a player would: Panel wires the parts together, Select picks
// an entry by its shown name and Spawned counts the results. Panel has to run first, because the
// other two follow pointers that it sets.
class SandboxTest : public SpecialTest {
 protected:
  // Uses EXPECT because a fatal ASSERT cannot stand in a function that returns a value. A bad path
  // therefore marks the test as failed, and the asset is still returned.
  Asset<Template> Object(const std::string& path) {
    Asset<Template> a;
    EXPECT_FALSE(a.Assign(path, world).has_value()) << path;
    return a;
  }

  // Takes file names without folder or extension; their order becomes the order of the list. The
  // spot's x, y and z (10, 6, 0.5) differ from each other and from zero, so a test can tell which
  // of them a spawn took over.
  InstantiateObject& Panel(std::vector<std::string> objects, float delay = 0) {
    Entity& list = world.CreateEntity("List");
    list.AddComponent<Button>();
    dropdown = &list.AddComponent<Dropdown>();
    spawnAt = &world.CreateEntity("SpawnLocation");
    spawnAt->transform().SetLocalPosition({10, 6, 0.5f});
    spawned = &world.CreateEntity("Spawned");
    Entity& panel = world.CreateEntity("Panel");
    return AddConfigured<InstantiateObject>(panel, [&](InstantiateObject& p) {
      for (const std::string& o : objects) p.ObjectsInScene.push_back(Object("Special/Sandbox/" + o));
      p.objectSelectionDropdown = dropdown;
      p.spawnLocation = spawnAt;
      p.spawnObjectParent = spawned;
      p.spawnButtonDelay = delay;
    });
  }

  // Searches for the shown name, not the file name, and turns it into an index: with the options
  // Crate and Ball, "Ball" sets 1. Step a frame after Panel before calling this, so that the list
  // is filled. An unknown name fails the test but leaves only this function, so the caller runs on
  // with the old selection.
  void Select(const std::string& name) {
    const auto& options = dropdown->options;
    const auto it = std::find(options.begin(), options.end(), name);
    ASSERT_NE(it, options.end()) << name;
    dropdown->SetValue(static_cast<int>(it - options.begin()));
  }

  // Counts direct children only, so a cart with its three colliders is one object.
  std::size_t Spawned() const { return spawned->children().size(); }

  // These point at things the world holds and stay null until Panel has run. DragTest never calls
  // Panel, so its tests cannot use Select or Spawned.
  Dropdown* dropdown = nullptr;
  Entity* spawnAt = nullptr;
  Entity* spawned = nullptr;
};

TEST_F(SandboxTest, TheListShowsEachTemplatesNameInOrder) {
  Panel({"Crate", "BeachBall", "LongPlank", "Cart"});
  Step();
  EXPECT_EQ(dropdown->options, (std::vector<std::string>{"Crate", "Beach ball", "Long plank", "Cart"}));
}

TEST_F(SandboxTest, EveryShippedObjectIsNamedAndBuildsCleanly) {
  const auto files = Assets::List("resources/Special/Sandbox", ".json");
  ASSERT_EQ(files.size(), 12u);
  std::set<std::string> names;
  for (const std::string& file : files) {
    // Cuts the 10 characters of "resources/" from the front and the 5 of ".json" from the end, 15
    // together: the 36 characters of "resources/Special/Sandbox/Crate.json" leave the 21 of
    // "Special/Sandbox/Crate".
    const std::string path = file.substr(std::string("resources/").size(), file.size() - 15);
    const Asset<Template> t = Object(path);
    ASSERT_TRUE(t);
    names.insert(InstantiateObject::ObjectNameOf(*t));
    EXPECT_TRUE(CheckTemplate(world, *t).empty()) << path;
  }
  // A set drops duplicates, so 12 names from 12 files means no two share one. A shared name would
  // make one choice in the list spawn both objects.
  EXPECT_EQ(names.size(), 12u);
  EXPECT_FALSE(names.contains(""));
}

// Each text is valid JSON of the wrong shape, so parsing has to succeed and the name lookup has to
// cope: entries that are no objects, a type that is a number, a list that is an object, a template
// that is an array, and a name that is a number.
TEST_F(SandboxTest, AnObjectTemplateWithAMalformedComponentListHasNoNameAndStopsNothing) {
  for (const char* text : {R"({"components": [7, "PhysicsObject", null, {"type": 3}]})",
                           R"({"components": {"type": "PhysicsObject"}})", R"([1, 2])",
                           R"({"components": [[], {"type": "PhysicsObject", "ObjectName": 5}]})"}) {
    std::string error;
    const auto t = Template::Parse(text, "Special/Sandbox/Broken", "Broken.json", error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(InstantiateObject::ObjectNameOf(*t), "") << text;
  }
}

TEST_F(SandboxTest, ASecondSpawnWithinTheCoolDownDoesNothing) {
  InstantiateObject& panel = Panel({"Crate", "Ball"}, 0.5f);
  Step();
  Select("Ball");
  panel.InstantiateSelectedObject();
  panel.InstantiateSelectedObject();
  EXPECT_EQ(Spawned(), 1u);
  // 0.4 s is 24 frames of 1/60 s, short of the 0.5 s delay, so the next attempt is still refused.
  StepSeconds(0.4);
  panel.InstantiateSelectedObject();
  EXPECT_EQ(Spawned(), 1u);
  // Six more frames make 30, exactly 0.5 s. The refused attempt in between must not have restarted
  // the wait, or the panel would still be closed here.
  StepSeconds(0.1);
  EXPECT_TRUE(panel.canSpwan);
  EXPECT_EQ(panel.spawnButtonDelayDelta, 0);
  panel.InstantiateSelectedObject();
  EXPECT_EQ(Spawned(), 2u);
  EXPECT_NE(spawned->children()[1]->GetComponent<PhysicsObject>(), nullptr);
  EXPECT_EQ(spawned->children()[1]->GetComponent<PhysicsObject>()->ObjectName, "Ball");
}

TEST_F(SandboxTest, ANameThatMatchesNothingSpawnsNothingButStillCoolsDown) {
  InstantiateObject& panel = Panel({"Crate"}, 1);
  Step();
  // Replaces the panel's own list with one that has an entry no template answers to.
  dropdown->SetOptions({"Crate", "Piano"});
  dropdown->SetValue(1);
  panel.InstantiateSelectedObject();
  EXPECT_EQ(Spawned(), 0u);
  EXPECT_FALSE(panel.canSpwan);
}

TEST_F(SandboxTest, SpawnsLandOnWholeUnitsFromFiveLeftToFourRightOfTheSpot) {
  InstantiateObject& panel = Panel({"Brick"});
  Step();
  std::set<int> offsets;
  // 200 spawns give each of the ten offsets ample chance to turn up, since the set at the end must
  // hold them all.
  for (int i = 0; i < 200; ++i) {
    panel.InstantiateSelectedObject();
    ASSERT_EQ(Spawned(), static_cast<std::size_t>(i + 1));
    const Entity& e = *spawned->children().back();
    const float k = e.transform().position().x - 10;
    EXPECT_EQ(k, std::round(k));
    offsets.insert(static_cast<int>(k));
    Step();  // a delay of 0 still waits for the next frame
  }
  EXPECT_EQ(offsets, (std::set<int>{-5, -4, -3, -2, -1, 0, 1, 2, 3, 4}));
}

TEST_F(SandboxTest, EntriesSharingANameAreAllSpawnedAtTheSpotsHeightAndDepth) {
  InstantiateObject& panel = Panel({"Crate", "Ball", "Crate"});
  Step();
  // Nothing is selected here, so the dropdown's starting choice, Crate, counts. It matches the
  // first and third entries, and one call spawns both.
  panel.InstantiateSelectedObject();
  ASSERT_EQ(Spawned(), 2u);
  for (Entity* e : spawned->children()) {
    EXPECT_EQ(e->transform().position().y, 6);
    EXPECT_EQ(e->transform().position().z, 0.5f);
    EXPECT_EQ(e->transform().eulerAngles(), Vec3(0, 0, 0));
  }
}

TEST_F(SandboxTest, ResetClearsEverythingSpawnedAndNothingElse) {
  InstantiateObject& panel = Panel({"Cart"});
  Step();
  panel.InstantiateSelectedObject();
  Step();
  panel.InstantiateSelectedObject();
  ASSERT_EQ(Spawned(), 2u);
  panel.ResetScene();
  // The count is read a frame later, so the test does not ask for the objects to be gone as soon
  // as ResetScene returns.
  Step();
  EXPECT_EQ(Spawned(), 0u);
  EXPECT_EQ(world.FindObjectsOfType<PhysicsObject>().size(), 0u);
  EXPECT_NE(world.FindByPath("Spawned"), nullptr);
  EXPECT_NE(world.FindByPath("SpawnLocation"), nullptr);
}

TEST_F(SandboxTest, EveryPairOfACompositesCollidersIsIgnoredAndOnlyThose) {
  // Stands at the origin, where the cart is built too, so being in the same place is shown not to
  // be enough for two colliders to ignore each other.
  Entity& outsider = Body("Outsider", {0, 0}, {1, 1}, "Default");
  Entity& cart = *world.Instantiate("Special/Sandbox/Cart", {0, 0, 0});
  Step();
  std::vector<Collider2D*> parts;
  cart.GetComponentsInChildren(parts);
  ASSERT_EQ(parts.size(), 3u);
  // Three colliders give six ordered pairs; asking in both directions also shows that the order of
  // the arguments does not matter.
  for (std::size_t i = 0; i < parts.size(); ++i) {
    for (std::size_t j = 0; j < parts.size(); ++j) {
      if (i != j) {
        EXPECT_TRUE(physics.IsIgnoring(*parts[i], *parts[j])) << i << " " << j;
      }
    }
    EXPECT_FALSE(physics.IsIgnoring(*parts[i], *outsider.GetComponent<Collider2D>()));
  }
}

TEST_F(SandboxTest, AnObjectIgnoresTheCollidersItListsAndWearsItsOnlyVariation) {
  Entity& wall = Body("Wall", {0, 0}, {1, 1}, "Default");
  Entity& other = Body("Other", {3, 0}, {1, 1}, "Default");
  Entity& box = Body("Box", {0, 0}, {1, 1}, "Default");
  box.AddComponent<SpriteRenderer>();
  Asset<Sprite> only;
  ASSERT_FALSE(only.Assign("sprites/special.png#brick", world).has_value());
  AddConfigured<PhysicsObject>(box, [&](PhysicsObject& o) {
    o.ignoreColliders = {wall.GetComponent<Collider2D>()};
    o.useSpriteVariation = true;
    // With a single variation the choice has only one outcome, so the sprite can be checked by its
    // path.
    o.variations = {only};
  });
  Step();
  EXPECT_TRUE(physics.IsIgnoring(*box.GetComponent<Collider2D>(), *wall.GetComponent<Collider2D>()));
  EXPECT_FALSE(physics.IsIgnoring(*box.GetComponent<Collider2D>(), *other.GetComponent<Collider2D>()));
  EXPECT_EQ(box.GetComponent<SpriteRenderer>()->sprite.path(), "sprites/special.png#brick");
}

/// A camera on the origin seeing 10 units top to bottom, a floor, a crate, the dragger with its
/// spring and the pointer's hand-over to world objects.
class DragTest : public SandboxTest {
 protected:
  // The floor is 1 unit high around y = -4.5, so its top is at -4, and the crate starts with its
  // centre at -3.5, half a unit above that. The drag tests press at (2, -3.5) to hit it.
  DragTest() {
    Entity& cam = world.CreateEntity("Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetLocalPosition({0, 0, -10});
    cam.AddComponent<Camera>().orthographicSize = 5;
    Entity& floor = world.CreateEntity("Floor");
    floor.SetLayer(Layer("Ground"));
    floor.transform().SetLocalPosition({0, -4.5f, 0});
    floor.AddComponent<BoxCollider2D>().size = {20, 1};
    crate = world.Instantiate("Special/Sandbox/Crate", {2, -3.5f, 0});
    Entity& drag = world.CreateEntity("Drag");
    Entity& dragger = world.CreateEntity("Dragger", &drag);
    dragger.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
    spring = &AddConfigured<SpringJoint2D>(dragger, [](SpringJoint2D& s) {
      // The length is set by hand, and short, so that a grabbed object is drawn almost onto the
      // dragger instead of being held at the distance where it was grabbed.
      s.autoConfigureDistance = false;
      s.distance = 0.05f;
      s.frequency = 4;
      s.dampingRatio = 0.6f;
    });
    drag_ = &AddConfigured<DragOnClick>(drag, [&](DragOnClick& d) {
      d.dragger = &dragger;
      d.orthoCamera = cam.GetComponent<Camera>();
    });
    pointer = &world.CreateEntity("Pointer").AddComponent<PointerRaycaster2D>();
  }

  /// Screen pixels of a world point for this camera on a 1280 x 720 screen.
  static Vec2 Pixels(Vec2 w) { return {640 + w.x * 72, 360 - w.y * 72}; }

  // Feeds the input through a real script file. The process id in its name keeps test processes
  // running side by side apart, and the file is removed before the assertion, so a refused script
  // leaves nothing behind.
  void Script(const std::string& text) {
    const auto path = std::filesystem::temp_directory_path() / ("riffrun-drag-" + std::to_string(::getpid()) + ".txt");
    // The unnamed stream is closed at the end of this statement, which puts the text on disk
    // before LoadScript opens the file.
    std::ofstream(path) << text;
    const auto error = input.LoadScript(path.string());
    std::filesystem::remove(path);
    ASSERT_FALSE(error.has_value()) << *error;
  }
  // Takes world units and writes pixels: frame 30 at (2, -3.5) with "down" becomes "30 pointer
  // 784.000000 612.000000 down", from 640 + 2 * 72 and 360 + 3.5 * 72.
  static std::string PointerLine(int frame, Vec2 world, const char* phase) {
    const Vec2 p = Pixels(world);
    return std::to_string(frame) + " pointer " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + phase + "\n";
  }

  Vec2 CratePos() const { return Vec2(crate->transform().position()); }

  Entity* crate = nullptr;
  SpringJoint2D* spring = nullptr;
  DragOnClick* drag_ = nullptr;
  PointerRaycaster2D* pointer = nullptr;
};

TEST_F(DragTest, TheDraggerFollowsThePointerThroughTheCamera) {
  Script(PointerLine(0, {-3, 2}, "move"));
  // The script says pixel (424, 216), so the dragger reaches (-3, 2) only if the camera turns it
  // back into world units.
  Step(2);
  EXPECT_NEAR(drag_->dragger->transform().position().x, -3, 1e-3f);
  EXPECT_NEAR(drag_->dragger->transform().position().y, 2, 1e-3f);
  EXPECT_EQ(DragOnClick::In(world), drag_);
}

TEST_F(DragTest, AGrabbedObjectIsPulledToThePointerAndFallsWhenLetGo) {
  std::string script = PointerLine(30, {2, -3.5f}, "down");
  // Moves 0.2 left and 0.3 up per frame during frames 31 to 50, ending at (-2, 2.5). The pointer
  // then rests there until frame 140, which gives the spring time to settle.
  for (int i = 1; i <= 20; ++i) script += PointerLine(30 + i, Vec2(2, -3.5f) + Vec2(-4, 6) * (i / 20.0f), "move");
  script += PointerLine(140, {-2, 2.5f}, "up");
  Script(script);
  // Script frames count from 0, so 32 steps play frames 0 to 31: the press and the first move.
  Step(32);
  PhysicsObject& object = *crate->GetComponent<PhysicsObject>();
  EXPECT_TRUE(object.isBeingDragged);
  EXPECT_EQ(drag_->connectedObject.get(), &object);
  EXPECT_EQ(spring->connectedBody.get(), crate->GetComponent<Rigidbody2D>());
  // Plays up to frame 131, still before the release at 140. The crate hangs on a spring with a
  // length of its own, so it is only expected near the pointer.
  Step(100);
  EXPECT_NEAR(CratePos().x, -2, 0.3f);
  EXPECT_NEAR(CratePos().y, 2.5f, 0.3f);

  Step(10);  // released
  EXPECT_EQ(spring->connectedBody.get(), nullptr);
  EXPECT_FALSE(object.isBeingDragged);
  EXPECT_EQ(drag_->connectedObject.get(), &object);  // the last grabbed is remembered
  StepSeconds(2);
  EXPECT_NEAR(CratePos().y, -3.5f, 0.05f);  // back on the floor
  EXPECT_NEAR(CratePos().x, -2, 3);  // it may swing a little on letting go, not fly off
  EXPECT_LT(glm::length(crate->GetComponent<Rigidbody2D>()->velocity()), 0.1f);
}

TEST_F(DragTest, ALetGoAwayFromTheObjectStillReachesIt) {
  // The pointer jumps 8 units left and 7.5 up before letting go, so the release has to go to the
  // object that was pressed, not to whatever lies under the pointer.
  Script(PointerLine(10, {2, -3.5f}, "down") + PointerLine(11, {-6, 4}, "move") + PointerLine(12, {-6, 4}, "up"));
  Step(12);
  // Twelve steps end with frame 11, so the button is still down although the pointer has left the
  // crate; the next step plays the release.
  EXPECT_EQ(pointer->pressed(), crate);
  Step();
  EXPECT_EQ(pointer->pressed(), nullptr);
  EXPECT_FALSE(crate->GetComponent<PhysicsObject>()->isBeingDragged);
  EXPECT_EQ(spring->connectedBody.get(), nullptr);
}

TEST_F(DragTest, APressOnNothingGrabsNothing) {
  Script(PointerLine(10, {-5, 3}, "down"));
  Step(12);
  EXPECT_EQ(pointer->pressed(), nullptr);
  EXPECT_EQ(spring->connectedBody.get(), nullptr);
  EXPECT_EQ(drag_->connectedObject.get(), nullptr);
}

TEST_F(DragTest, GrabbingAnObjectWithoutABodyConnectsNothing) {
  // Has a collider, so the pointer can hit it, but no Rigidbody2D for the spring to hold.
  Entity& sign = world.CreateEntity("Sign");
  sign.transform().SetLocalPosition({-4, 0, 0});
  sign.AddComponent<BoxCollider2D>();
  PhysicsObject& object = sign.AddComponent<PhysicsObject>();
  Script(PointerLine(10, {-4, 0}, "down") + PointerLine(12, {-4, 0}, "up"));
  Step(12);
  EXPECT_EQ(pointer->pressed(), &sign);
  // The object counts as dragged even though the dragger took nothing, so the release has to clear
  // this flag without a connected body.
  EXPECT_TRUE(object.isBeingDragged);
  EXPECT_EQ(spring->connectedBody.get(), nullptr);
  EXPECT_EQ(drag_->connectedObject.get(), nullptr);
  Step(2);
  EXPECT_EQ(spring->connectedBody.get(), nullptr);
  EXPECT_FALSE(object.isBeingDragged);
}

TEST_F(DragTest, TheSpringOfAnIdleDraggerStaysFinite) {
  // A kinematic body on a spring to the world: both sides without mass.
  Script(PointerLine(0, {-3, 2}, "move"));
  StepSeconds(1);
  const Entity& dragger = *drag_->dragger;
  EXPECT_TRUE(std::isfinite(dragger.transform().eulerAngles().z));
  EXPECT_TRUE(std::isfinite(dragger.GetComponent<Rigidbody2D>()->velocity().x));
  // Grabs by a direct call, without a press in the script. If the idle second had left a NaN in
  // the spring or the dragger, it would now pass into the crate's position.
  crate->GetComponent<PhysicsObject>()->OnPointerDown();
  StepSeconds(0.5);
  EXPECT_TRUE(std::isfinite(CratePos().x));
  EXPECT_TRUE(std::isfinite(CratePos().y));
}

}  // namespace
