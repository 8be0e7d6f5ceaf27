/*
 * Tests the ray, circle and square sensors of LayerChecker against static boxes put into a physics
 * world. A test builds its boxes with Solid, steps once so that physics has them, then sets up
 * sensors with Sensor and asks isTouching, which answers from the sensor's current transform
 * without a further step. For a ray that call also refreshes the direction and the touched tag, so
 * those are read after it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Assets.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "player/LayerChecker.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

LayerMask Mask(std::initializer_list<const char*> layers) {
  LayerMask mask{0};
  for (const char* name : layers) mask.value |= 1 << Layers::NameToLayer(name);
  return mask;
}

class Sensors : public WorldTest {
 protected:
  Sensors() { world.AddSystem<PhysicsSystem>(world); }

  /// A static box from `min` to `max`.
  Entity& Solid(const std::string& name, const char* layer, const std::string& tag, Vec2 min,
                Vec2 max) {
    Entity& e = world.CreateEntity(name);
    e.SetTag(tag);
    e.SetLayer(Layers::NameToLayer(layer));
    // The box is centred on its entity, so the midpoint places it and the difference is its size:
    // (1, -0.5) to (2, 0.5) becomes a centre of (1.5, 0) and a size of (1, 1).
    e.transform().SetLocalPosition({(min + max) * 0.5f, 0});
    e.AddComponent<BoxCollider2D>().size = max - min;
    return e;
  }
  LayerChecker& Sensor(LayerCheckerType type, Vec2 at, LayerMask mask, Entity* parent = nullptr) {
    Entity& e = world.CreateEntity("Sensor", parent);
    e.transform().SetLocalPosition({at, 0});
    LayerChecker& c = e.AddComponent<LayerChecker>();
    c.layerCheckerType = type;
    c.targetLayerMask = mask;
    return c;
  }
};

TEST_F(Sensors, RayAngleIsMeasuredFromPlusXCounterClockwise) {
  // One target a unit away on each side; only the one the ray points at is on the mask.
  const struct {
    const char* tag;
    Vec2 min, max;
  } targets[] = {{"East", {1, -0.5f}, {2, 0.5f}},
                 {"North", {-0.5f, 1}, {0.5f, 2}},
                 {"West", {-2, -0.5f}, {-1, 0.5f}},
                 {"South", {-0.5f, -2}, {0.5f, -1}}};
  for (const auto& t : targets) Solid(t.tag, "Ground", t.tag, t.min, t.max);
  Step();
  LayerChecker& ray = Sensor(LayerCheckerType::Ray, {0, 0}, Mask({"Ground"}));
  // Reaches half a unit past a target's near face. At 45 degrees the ray ends near (1.06, 1.06),
  // between the East and North boxes, and hits neither.
  ray.distance = 1.5f;
  const struct {
    float angle;
    Vec2 direction;
    const char* hits;
  } cases[] = {{0, {1, 0}, "East"},   {90, {0, 1}, "North"},  {180, {-1, 0}, "West"},
               {270, {0, -1}, "South"}, {-90, {0, -1}, "South"}, {45, {0.7071f, 0.7071f}, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    ray.angle = c.angle;
    EXPECT_EQ(ray.isTouching(), !std::string(c.hits).empty());
    EXPECT_NEAR(ray.direction.x, c.direction.x, 1e-4f);
    EXPECT_NEAR(ray.direction.y, c.direction.y, 1e-4f);
    EXPECT_EQ(ray.GetTouchingObjectTagName(), c.hits);
  }
}

TEST_F(Sensors, CircleOfNoRadiusInsideAColliderTouches) {
  Solid("Rock", "Ground", "Ground", {-1, -1}, {1, 1});
  Step();
  LayerChecker& inside = Sensor(LayerCheckerType::Circle, {0.2f, 0.3f}, Mask({"Ground"}));
  LayerChecker& outside = Sensor(LayerCheckerType::Circle, {1.5f, 0}, Mask({"Ground"}));
  EXPECT_TRUE(inside.isTouching());
  EXPECT_FALSE(outside.isTouching());
}

TEST_F(Sensors, TagNameFollowsTheLastRayQueryOnly) {
  Entity& floor = Solid("Floor", "Ground", "Ground", {-5, -1}, {5, 0});
  Step();
  // The ray runs down from 0.05 to -0.05 and so crosses the floor's top at 0. As a circle of
  // radius 0.01 the same sensor stops 0.04 short of it.
  LayerChecker& foot = Sensor(LayerCheckerType::Ray, {0, 0.05f}, Mask({"Ground"}));
  foot.angle = 270;
  foot.distance = 0.1f;
  ASSERT_TRUE(foot.isTouching());
  EXPECT_EQ(foot.GetTouchingObjectTagName(), "Ground");
  // Kinds switched between reads: the circle's answer leaves the tag of the last ray.
  foot.layerCheckerType = LayerCheckerType::Circle;
  foot.distance = 0.01f;
  EXPECT_FALSE(foot.isTouching());
  EXPECT_EQ(foot.GetTouchingObjectTagName(), "Ground");
  foot.layerCheckerType = LayerCheckerType::Ray;
  foot.distance = 0.1f;
  // The centre goes from -0.5 to -3, so the top drops to -2.5, out of the ray's reach, and a ray
  // that misses clears the tag.
  floor.transform().SetLocalPosition({0, -3, 0});
  Step();
  EXPECT_FALSE(foot.isTouching());
  EXPECT_EQ(foot.GetTouchingObjectTagName(), "");
}

TEST_F(Sensors, TurningHalfAroundMovesEverySensorButTurnsOnlyTheShapes) {
  // A ground target to the right, a platform target to the left.
  Solid("Right", "Ground", "Right", {1, -0.5f}, {2, 0.5f});
  Solid("Left", "Platform", "Left", {-2, -0.5f}, {-1, 0.5f});
  Step();
  Entity& body = world.CreateEntity("Body");
  LayerChecker& ray = Sensor(LayerCheckerType::Ray, {0.5f, 0}, Mask({"Ground", "Platform"}), &body);
  // From 0.5 the ray reaches 2.1, and after the turn, from -0.5, it reaches 1.1, just past the
  // right box's face at 1. Were its direction turned as well, it would meet the left box at -1.
  ray.distance = 1.6f;
  LayerChecker& circle = Sensor(LayerCheckerType::Circle, {1.5f, 0}, Mask({"Platform"}), &body);
  circle.distance = 0.1f;
  LayerChecker& box = Sensor(LayerCheckerType::Square, {1.5f, 0}, Mask({"Platform"}), &body);
  box.size = {0.2f, 0.2f};

  EXPECT_TRUE(ray.isTouching());
  EXPECT_EQ(ray.GetTouchingObjectTagName(), "Right");
  // Both sit inside the right box here, but it is on Ground and their mask holds Platform alone.
  EXPECT_FALSE(circle.isTouching());
  EXPECT_FALSE(box.isTouching());

  body.transform().SetLocalEulerAngles({0, 180, 0});
  // The ray now starts at -0.5 and still points to +x, so it reaches the right target.
  EXPECT_TRUE(ray.isTouching());
  EXPECT_EQ(ray.GetTouchingObjectTagName(), "Right");
  EXPECT_TRUE(circle.isTouching());
  EXPECT_TRUE(box.isTouching());
}

class OffMask : public Sensors, public ::testing::WithParamInterface<LayerCheckerType> {};

TEST_P(OffMask, ColliderOnAnotherLayerIsNeverReported) {
  // The box carries the tag Ground on the Enemy layer, so a sensor that went by the tag would
  // report it.
  Solid("Bat", "Enemy", "Ground", {-1, -1}, {1, 1});
  Step();
  // The ray starts outside the box and points into it; the circle and the box sit inside it.
  const bool ray = GetParam() == LayerCheckerType::Ray;
  LayerChecker& sensor = Sensor(GetParam(), {ray ? -2.0f : 0.0f, 0}, Mask({"Ground", "Platform"}));
  // A ray from -2 over 3 units enters the box at -1, so with the first mask it is the layer alone
  // that keeps it from touching.
  sensor.distance = ray ? 3.0f : 0.5f;
  sensor.size = {0.5f, 0.5f};
  EXPECT_FALSE(sensor.isTouching());
  sensor.targetLayerMask = Mask({"Ground", "Enemy"});
  EXPECT_TRUE(sensor.isTouching()) << "the same query with the layer on the mask";
}

INSTANTIATE_TEST_SUITE_P(Shapes, OffMask,
                         ::testing::Values(LayerCheckerType::Ray, LayerCheckerType::Circle,
                                           LayerCheckerType::Square),
                         [](const auto& p) { return std::string(engine::EnumName(p.param)); });

}  // namespace
