// Two worlds in one process share nothing that either of them may change.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "support/WorldFixture.h"

using namespace engine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The reference stays usable after the call because the world holds the entity and its component,
// so tests can compare addresses.
template <class T>
T& Add(World& world, const char* name) {
  return world.CreateEntity(name).AddComponent<T>();
}

TEST(Worlds, EachListsOnlyItsOwnCamerasRenderersAndCanvases) {
  World a;
  World b;
  Camera& cameraA = Add<Camera>(a, "Camera");
  SpriteRenderer& spriteA = Add<SpriteRenderer>(a, "Sprite");
  Camera& cameraB = Add<Camera>(b, "Camera");
  Canvas& canvasB = Add<Canvas>(b, "Canvas");

  EXPECT_THAT(a.Live<Camera>().Items(), ElementsAre(&cameraA));
  EXPECT_THAT(b.Live<Camera>().Items(), ElementsAre(&cameraB));
  // A SpriteRenderer is listed under its base class Renderer, which is the type asked for here.
  EXPECT_THAT(a.Live<Renderer>().Items(), ElementsAre(&spriteA));
  EXPECT_THAT(b.Live<Renderer>().Items(), IsEmpty());
  EXPECT_THAT(a.Live<Canvas>().Items(), IsEmpty());
  EXPECT_THAT(b.Live<Canvas>().Items(), ElementsAre(&canvasB));
}

TEST(Worlds, AListKeepsJoiningOrderThroughRemovalsAndOutlivesAnotherWorld) {
  World a;
  Camera& first = Add<Camera>(a, "First");
  Camera& second = Add<Camera>(a, "Second");
  Camera& third = Add<Camera>(a, "Third");
  {
    // This world ends with its own camera still in it, and its teardown must leave the list of `a`
    // alone.
    World b;
    Add<Camera>(b, "Elsewhere");
  }
  a.Destroy(second.entity());
  // A frame runs before the list is read, so the removal has taken effect by then.
  a.Frame(kFrame);
  Camera& fourth = Add<Camera>(a, "Fourth");
  // Fourth goes to the end instead of filling the gap Second left, and First and Third keep their
  // order.
  EXPECT_THAT(a.Live<Camera>().Items(), ElementsAre(&first, &third, &fourth));
}

TEST(Worlds, ATemplateInstanceJoinsTheWorldItIsBuiltIn) {
  std::string error;
  const auto tmpl = Template::Parse(R"({"name": "Lamp", "components": [{"type": "SpriteRenderer"}],
                                        "children": [{"name": "Eye", "components": [{"type": "Camera"}]}]})",
                                    "Probe/Lamp", "Lamp.json", error);
  ASSERT_NE(tmpl, nullptr) << error;
  World a;
  World b;
  // Parsing came before either world existed, so membership can only come from this call.
  Entity* lamp = a.Instantiate(*tmpl);
  ASSERT_NE(lamp, nullptr);
  // Only the instance: not the tree the template was decoded into, nor anything in b.
  EXPECT_THAT(a.Live<Renderer>().Items(), ElementsAre(lamp->GetComponent<SpriteRenderer>()));
  EXPECT_THAT(a.Live<Camera>().Items(), ElementsAre(lamp->Find("Eye")->GetComponent<Camera>()));
  EXPECT_THAT(b.Live<Renderer>().Items(), IsEmpty());
  EXPECT_THAT(b.Live<Camera>().Items(), IsEmpty());
}

// The Guy's grip is a material the game tunes as he plays: a change in one world (a test, say)
// must not reach the next, whether the collider comes from a scene or a template.
TEST(Worlds, EachLoadsItsOwnPhysicsMaterials) {
  constexpr const char* kCrate =
      R"({"name": "Crate", "components": [{"type": "BoxCollider2D", "sharedMaterial": "physics/GuyGrip.json"}]})";
  std::string error;
  const auto tmpl = Template::Parse(kCrate, "Probe/Crate", "Crate.json", error);
  // The same crate text is wrapped in a scene, so both routes name the same material file.
  const auto scene = SceneFile::Parse(std::string(R"({"entities": [)") + kCrate + "]}", "Crates.json", error);
  ASSERT_TRUE(tmpl && scene) << error;
  // Keeps the world together with plain pointers into it, since they are good only while that
  // world lives.
  struct Crates {
    World world;
    PhysicsMaterial2D* fromScene = nullptr;
    PhysicsMaterial2D* fromTemplate = nullptr;
  };
  auto build = [&](Crates& c) {
    scene->Instantiate(c.world);
    // The scene's crate is looked up before the template's is made. Both are called Crate, so
    // afterwards the path would fit two entities.
    c.fromScene = c.world.FindByPath("Crate")->GetComponent<Collider2D>()->sharedMaterial.get();
    c.fromTemplate = c.world.Instantiate(*tmpl)->GetComponent<Collider2D>()->sharedMaterial.get();
  };
  Crates a;
  Crates b;
  build(a);
  build(b);
  ASSERT_TRUE(a.fromScene && b.fromScene);
  EXPECT_EQ(a.fromScene, a.fromTemplate) << "one instance per file within a world";
  EXPECT_EQ(b.fromScene, b.fromTemplate);
  EXPECT_NE(a.fromScene, b.fromScene);

  // The write goes through the shared material itself, so a cache common to both worlds would show
  // 0 in `b` as well.
  a.fromScene->friction = 0;
  EXPECT_FLOAT_EQ(b.fromScene->friction, 1);
  Crates later;
  build(later);
  // `tmpl` was parsed before the change and has been used by `a`, so this also shows that the
  // template carries no changed material over to a later world.
  EXPECT_FLOAT_EQ(later.fromTemplate->friction, 1) << "a world made after the change reads the file";
}

}  // namespace
