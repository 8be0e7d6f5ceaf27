// Public engine calls that can be misused refuse with a log line and leave the world as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class Refusals : public WorldTest {
 protected:
  /// Root -> Child -> Grandchild, with the root moved off the origin.
  Refusals() : root(world.CreateEntity("Root")), child(world.CreateEntity("Child", &root)),
               grandchild(world.CreateEntity("Grandchild", &child)) {
    root.transform().SetLocalPosition({2, 3, 0});
  }
  // Members initialise in declaration order, and child's initialiser uses root as grandchild's
  // uses child, so these three must stay in this order.
  Entity& root;
  Entity& child;
  Entity& grandchild;
};

// The four cases cross two choices: a direct child or a deeper descendant as the new parent, and
// keeping the world or the local transform.
struct CycleCase {
  const char* name;
  bool keepWorld;
  bool underGrandchild;
};

class ParentingCycles : public Refusals, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(ParentingCycles, AnEntityIsNeverParentedUnderItsOwnDescendant) {
  Entity& under = GetParam().underGrandchild ? grandchild : child;
  root.SetParent(&under, GetParam().keepWorld);
  // This text is also the start of "Root/Child/Grandchild", so one check serves both choices of
  // parent.
  EXPECT_TRUE(Logged("cannot parent Root under Root/Child")) << "no refusal in the log";
  EXPECT_TRUE(Logged("would make a cycle"));
  EXPECT_EQ(root.parent(), nullptr);
  EXPECT_EQ(child.parent(), &root);
  // Walking up from the grandchild still ends at Root, so no loop was left in the tree.
  EXPECT_EQ(&grandchild.root(), &root);
  EXPECT_EQ(root.transform().position(), Vec3(2, 3, 0));
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Refusals, ParentingCycles,
                         ::testing::Values(CycleCase{"UnderChildKeepingWorld", true, false},
                                           CycleCase{"UnderChildKeepingLocal", false, false},
                                           CycleCase{"UnderGrandchildKeepingWorld", true, true},
                                           CycleCase{"UnderGrandchildKeepingLocal", false, true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Refusals, AnEntityIsNotParentedUnderItselfNorAcrossWorlds) {
  // Refused, so the child keeps the parent it had.
  child.SetParent(&child);
  EXPECT_EQ(child.parent(), &root);
  {
    World other;
    Entity& stranger = other.CreateEntity("Stranger");
    child.SetParent(&stranger);
    EXPECT_TRUE(Logged("cannot parent Root/Child under Stranger: it belongs to another world"));
    EXPECT_EQ(child.parent(), &root);
    // The refusal has to leave both sides alone: the stranger must not list a child that does not
    // point back to it.
    EXPECT_TRUE(stranger.children().empty());
  }
  // A legal move still happens after the refusals.
  grandchild.SetParent(&root);
  EXPECT_EQ(grandchild.parent(), &root);
}

TEST_F(Refusals, NoWorldPositionIsTakenThatAFlatParentCannotHold) {
  // A parent scaled to nothing on an axis (a fire burnt down) maps every point onto a line; the
  // local position a world one would need is not finite there.
  child.transform().SetLocalScale({1, 0, 1});
  grandchild.transform().SetLocalPosition({1, 1, 0});
  // Child stands at (2, 3, 0) with a y scale of 0. Reaching world y 7 would need a local y of (7 -
  // 3) / 0, so the call is refused and the local position stays (1, 1, 0).
  grandchild.transform().SetPosition({4, 7, 0});
  EXPECT_EQ(grandchild.transform().localPosition(), Vec3(1, 1, 0));
  EXPECT_TRUE(Logged("Root/Child/Grandchild': Transform.SetPosition(4, 7, 0) refused"));

  Entity& stray = world.CreateEntity("Stray");
  stray.transform().SetLocalPosition({5, 5, 0});
  // Unlike SetPosition, parenting goes ahead here even though the world position cannot be kept;
  // what must hold is that the local position stays finite.
  stray.SetParent(&child, true);
  EXPECT_EQ(stray.parent(), &child);
  const Vec3 local = stray.transform().localPosition();
  EXPECT_TRUE(std::isfinite(local.x) && std::isfinite(local.y) && std::isfinite(local.z));
}

class RegistrationProbe : public Component {
  RIFFRUN_COMPONENT(RegistrationProbe)
};
RIFFRUN_REGISTER_COMPONENT(RegistrationProbe);

TEST_F(Refusals, ASecondClassUnderATakenNameIsReportedAndTheFirstKept) {
  const TypeInfo* first = TypeRegistry::Find("RegistrationProbe");
  ASSERT_NE(first, nullptr);
  // Static, because Register receives its address and the registry hands out such pointers. Its
  // factory makes nothing, so it could not stand in for the real class.
  static const TypeInfo impostor{"RegistrationProbe", [] { return std::unique_ptr<Component>(); }};
  TypeRegistry::Register(&impostor);
  EXPECT_TRUE(Logged("component type RegistrationProbe is registered twice; the first registration is kept"));
  EXPECT_EQ(TypeRegistry::Find("RegistrationProbe"), first);
  // Find alone would not show an impostor listed beside the first entry, so the full list is
  // counted too.
  int listed = 0;
  for (const TypeInfo* info : TypeRegistry::All()) listed += info->name == "RegistrationProbe" ? 1 : 0;
  EXPECT_EQ(listed, 1);
}

// A plain TEST, since constructing a World makes it the current one and the fixture holds a world.
TEST(NoWorld, CallsThatNeedTheCurrentWorldAnswerWithoutOne) {
  ASSERT_EQ(World::Current(), nullptr);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Physics2D::gravity(), Vec2(0, -9.81f));
  // These two calls have no result to compare; the test asks that they return without a world to
  // act on.
  Physics2D::SetGravity({0, -1});
  Physics2D::IgnoreLayerCollision(1, 2, true);
  {
    World world;
    EXPECT_EQ(World::Current(), &world);
  }
  // Destroying the world clears the pointer, so later callers see null and not a dead world.
  EXPECT_EQ(World::Current(), nullptr);
}

}  // namespace
