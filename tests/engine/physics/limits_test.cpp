// Values Box2D would stop the program on, handed to the public physics calls: each is refused
// with one log line and the body goes on as if the call had not been made.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "engine/physics/PhysicsFixture.h"

using namespace engine;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct RefusedCase {
  const char* name;
  // Receives the entity, not the body, so that a case can also go through its transform.
  std::function<void(Entity& body)> call;
  // Matched as a part of the log line, so a case may give just the call with its printed arguments
  // or go on into the reason.
  std::string expected;
};

class RefusedCalls : public PhysicsTest, public ::testing::WithParamInterface<RefusedCase> {};

// Runs two equal boxes 5 apart and makes the bad call on one of them. Gravity, ground and start
// velocity act on both alike, so any difference left at the end must come from the call.
TEST_P(RefusedCalls, LogOnceAndChangeNothing) {
  const RefusedCase& c = GetParam();
  Ground();
  Entity& refused = Box("Refused", {0, 3}, {1, 1});
  Entity& control = Box("Control", {5, 3}, {1, 1});
  // The boxes have to be moving, or a velocity set to zero or a drag that got through would hardly
  // show.
  refused.GetComponent<Rigidbody2D>()->SetVelocity({1, 2});
  control.GetComponent<Rigidbody2D>()->SetVelocity({1, 2});
  Step();
  // Drops what the setup may have logged, so the counts below cover only the call and the steps
  // after it.
  log.clear();
  c.call(refused);
  // Thirty steps give a bad value time to spread from velocity into position, and a message
  // repeated at every step time to show up.
  Step(30);
  int lines = 0;
  for (const auto& line : log) lines += line.find(c.expected) != std::string::npos;
  EXPECT_EQ(lines, 1) << ::testing::PrintToString(log);
  // The first count finds the expected line; this one rejects any other line beside it.
  EXPECT_EQ(log.size(), 1u) << ::testing::PrintToString(log);
  // Both bodies fell the same way: the refused call changed nothing.
  const Rigidbody2D& a = *refused.GetComponent<Rigidbody2D>();
  const Rigidbody2D& b = *control.GetComponent<Rigidbody2D>();
  // The control started 5 further right. Positions and velocities get a tolerance because equal
  // motion rounds differently at another x.
  EXPECT_NEAR(a.position().x + 5, b.position().x, 1e-4f);
  EXPECT_NEAR(a.position().y, b.position().y, 1e-4f);
  EXPECT_NEAR(a.velocity().x, b.velocity().x, 1e-4f);
  EXPECT_NEAR(a.velocity().y, b.velocity().y, 1e-4f);
  EXPECT_NEAR(a.rotation(), b.rotation(), 1e-4f);
  // Mass and drags are settings that stepping does not integrate, so they must match exactly.
  EXPECT_EQ(a.mass(), b.mass());
  EXPECT_EQ(a.linearDrag(), b.linearDrag());
  EXPECT_EQ(a.angularDrag(), b.angularDrag());
}

// The lambdas below have no fixture object to call on, hence a free function. It dereferences
// unchecked: the entity must have a Rigidbody2D.
Rigidbody2D& Body(Entity& e) { return *e.GetComponent<Rigidbody2D>(); }

// The values are refused for three reasons: not finite, finite but beyond the world's bounds, or
// out of range for the field, such as a mass of 0 or a drag of -1. A check for finiteness alone
// would let 1e30 through, as it is an ordinary float. Expected texts use the short printed form,
// so -2.1e6f appears as -2.1e+06.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCalls,
    ::testing::Values(
        RefusedCase{"NaNVelocity", [](Entity& e) { Body(e).SetVelocity({kNaN, 0}); },
                    "Refused: Rigidbody2D.SetVelocity(nan, 0) refused"},
        RefusedCase{"InfiniteSpin", [](Entity& e) { Body(e).SetAngularVelocity(kInf); }, "SetAngularVelocity(inf)"},
        RefusedCase{"HugeForce", [](Entity& e) { Body(e).AddForce({1e30f, 0}); }, "AddForce(1e+30, 0)"},
        RefusedCase{"ForceFarAway", [](Entity& e) { Body(e).AddForceAtPosition({1, 0}, {0, -2.1e6f}); },
                    "AddForceAtPosition(0, -2.1e+06) refused: not finite or beyond the world's bounds"},
        RefusedCase{"NaNTorque", [](Entity& e) { Body(e).AddTorque(kNaN, ForceMode2D::Impulse); }, "AddTorque(nan)"},
        RefusedCase{"MoveOutOfTheWorld", [](Entity& e) { Body(e).MovePosition({0, 1e8f}); }, "MovePosition(0, 1e+08)"},
        RefusedCase{"InfiniteRotation", [](Entity& e) { Body(e).MoveRotation(-kInf); }, "MoveRotation(-inf)"},
        RefusedCase{"NegativeAngularDrag", [](Entity& e) { Body(e).SetAngularDrag(-1); },
                    "SetAngularDrag(-1) refused: the value must be finite and at least 0"},
        RefusedCase{"NaNLinearDrag", [](Entity& e) { Body(e).SetLinearDrag(kNaN); }, "SetLinearDrag(nan)"},
        RefusedCase{"NoMass", [](Entity& e) { Body(e).SetMass(0); }, "SetMass(0) refused"},
        RefusedCase{"NaNGravityScale", [](Entity& e) { Body(e).SetGravityScale(kNaN); }, "SetGravityScale(nan)"},
        RefusedCase{"NaNPosition", [](Entity& e) { e.transform().SetPosition({kNaN, 0, 0}); },
                    "entity 'Refused': Transform.SetPosition(nan, 0, 0) refused: not finite"},
        RefusedCase{"InfiniteAngle", [](Entity& e) { e.transform().SetLocalEulerAngles({0, 0, kInf}); },
                    "Transform.SetLocalEulerAngles(0, 0, inf)"}),
    [](const auto& p) { return std::string(p.param.name); });

struct QueryCase {
  const char* name;
  // Reduces the different results to one bool: a ray has a value, an overlap returns a pointer
  // that is not null.
  std::function<bool()> query;  // true when it found something
  std::string expected;
};

class RefusedQueries : public PhysicsTest, public ::testing::WithParamInterface<QueryCase> {};

// A query answers at once, so the log is checked right after it with no step in between.
TEST_P(RefusedQueries, LogOnceAndFindNothing) {
  const QueryCase& c = GetParam();
  Ground();
  Step();
  log.clear();
  EXPECT_FALSE(c.query());
  // Stops the test on an empty log, since log[0] below would then read past the end.
  ASSERT_EQ(log.size(), 1u) << ::testing::PrintToString(log);
  EXPECT_NE(log[0].find(c.expected), std::string::npos) << log[0];
}

// In RayRoundedToNothing, floats near 9e4 are 1/128 = 0.0078 apart, so 9e4 - 1e-4 rounds back to
// 9e4 and start and end are the same point. That start is still inside the bounds, so it is the
// length check that has to refuse the ray.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedQueries,
    ::testing::Values(
        // The Guy's foot ray five hours into a fall below the menu.
        QueryCase{"RayFromFarBelow", [] { return Physics2D::Raycast({0, -2.1e6f}, {0, -1}, 0.1f).has_value(); },
                  "Physics2D: Raycast(0, -2.1e+06, 0, -1, 0.1) refused: not finite or beyond the world's bounds"},
        // Within the bounds but so far out that a short ray rounds to no length at all.
        QueryCase{"RayRoundedToNothing", [] { return Physics2D::Raycast({0, 9e4f}, {0, -1}, 1e-4f).has_value(); },
                  "refused: a ray of no length"},
        QueryCase{"RayWithoutDirection", [] { return Physics2D::Raycast({0, 1}, {0, 0}, 5).has_value(); },
                  "a ray of no length"},
        QueryCase{"RayFromNaN", [] { return Physics2D::Raycast({kNaN, 1}, {0, -1}, 5).has_value(); },
                  "Raycast(nan, 1"},
        QueryCase{"CircleAtInfinity", [] { return Physics2D::OverlapCircle({kInf, 0}, 1) != nullptr; },
                  "OverlapCircle(inf, 0)"},
        QueryCase{"BoxFarAway", [] { return Physics2D::OverlapBox({0, -1e7f}, {1, 1}, 0) != nullptr; },
                  "OverlapBox(0, -1e+07)"},
        QueryCase{"PointNaN", [] { return Physics2D::OverlapPoint({0, kNaN}) != nullptr; }, "OverlapPoint(0, nan)"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsTest, ARayAtTheEdgeOfTheWorldStillHits) {
  Box("Far", {0, -9.9e4f}, {4, 1}, RigidbodyType2D::Static);
  Step();
  // The ray runs from -98000 down to -99000, and the box's top is at -98999.5, so it hits just
  // before its end. Coordinates of this size must be accepted without a log line.
  const auto hit = Physics2D::Raycast({0, -9.8e4f}, {0, -1}, 1e3f);
  ASSERT_TRUE(hit);
  EXPECT_TRUE(log.empty()) << ::testing::PrintToString(log);
}

}  // namespace
