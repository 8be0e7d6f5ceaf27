/*
 * Builds hinge and spring constraints as Box2D joints. Enabling and disabling pass the component
 * to the world's PhysicsSystem. Create converts world anchors to each body's local space and makes
 * the joint, and Apply copies the fields that may change while it lives. The spring's Create runs
 * Apply itself, whereas the hinge's leaves limits and motor to a later Apply.
 */
#include "engine/physics/Joints.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {
constexpr float kLongestSpring = 100000.0f * b2_lengthUnitsPerMeter;
}  // namespace

RIFFRUN_REGISTER_COMPONENT(HingeJoint2D);
RIFFRUN_REGISTER_COMPONENT(SpringJoint2D);

namespace {
b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }
}  // namespace

void Joint2D::Fields(FieldVisitor& v) {
  v("connectedBody", connectedBody);
  v("anchor", anchor);
  v("connectedAnchor", connectedAnchor);
  v("enableCollision", enableCollision);
}

void Joint2D::OnEnable() { PhysicsSystem::Of(world()).Enable(*this); }
void Joint2D::OnDisable() { PhysicsSystem::Of(world()).Disable(*this); }

void Joint2D::Break() {
  // A joint that is off was already handed back by OnDisable.
  if (isActiveAndEnabled()) PhysicsSystem::Of(world()).Disable(*this);
  world().Destroy(*this);
}

// ---- Hinge -----------------------------------------------------------------------------------

void HingeJoint2D::Fields(FieldVisitor& v) {
  Joint2D::Fields(v);
  v("autoConfigureConnectedAnchor", autoConfigureConnectedAnchor);
  v("useLimits", useLimits);
  v("lowerAngle", lowerAngle);
  v("upperAngle", upperAngle);
  v("useMotor", useMotor);
  v("motorSpeed", motorSpeed);
  v("maxMotorTorque", maxMotorTorque, FieldRange::AtLeast(0));
}

b2Joint* HingeJoint2D::Create(b2World& world, b2Body& a, b2Body& b, Vec2 worldAnchor,
                              Vec2 worldConnectedAnchor) {
  // The connected body goes first in Box2D's terms, so its joint angle is ours relative to it.
  b2RevoluteJointDef def;
  def.bodyA = &b;
  def.bodyB = &a;
  def.localAnchorA = b.GetLocalPoint(B2(worldConnectedAnchor));
  def.localAnchorB = a.GetLocalPoint(B2(worldAnchor));
  // Makes the present pose angle 0. With this body at 50 degrees and the other at 20 the reference
  // is 30; turning this body to 60 then reads as 10.
  def.referenceAngle = a.GetAngle() - b.GetAngle();
  def.collideConnected = enableCollision;
  return world.CreateJoint(&def);
}

void HingeJoint2D::Apply(b2Joint& joint) {
  auto& hinge = static_cast<b2RevoluteJoint&>(joint);
  hinge.EnableLimit(useLimits);
  // Box2D requires lower <= upper, so limits entered as 30 and -10 are sorted into -10 to 30.
  hinge.SetLimits(glm::radians(std::min(lowerAngle, upperAngle)),
                  glm::radians(std::max(lowerAngle, upperAngle)));
  hinge.EnableMotor(useMotor);
  hinge.SetMotorSpeed(glm::radians(motorSpeed));
  hinge.SetMaxMotorTorque(maxMotorTorque);
}

float HingeJoint2D::jointAngle() const {
  // The cast holds because Create makes nothing but revolute joints.
  return isConnected() ? glm::degrees(static_cast<const b2RevoluteJoint*>(joint())->GetJointAngle())
                       : 0.0f;
}

// ---- Spring ----------------------------------------------------------------------------------

void SpringJoint2D::Fields(FieldVisitor& v) {
  Joint2D::Fields(v);
  v("autoConfigureDistance", autoConfigureDistance);
  v("distance", distance);
  v("frequency", frequency, FieldRange::AtLeast(0));
  v("dampingRatio", dampingRatio, FieldRange::AtLeast(0));
}

b2Joint* SpringJoint2D::Create(b2World& world, b2Body& a, b2Body& b, Vec2 worldAnchor,
                               Vec2 worldConnectedAnchor) {
  // Has to come before the length is set, and is stored in the field because Apply reads
  // `distance` again. Each new joint measures afresh.
  if (autoConfigureDistance) distance = glm::distance(worldAnchor, worldConnectedAnchor);
  b2DistanceJointDef def;
  def.bodyA = &a;
  def.bodyB = &b;
  def.localAnchorA = a.GetLocalPoint(B2(worldAnchor));
  def.localAnchorB = b.GetLocalPoint(B2(worldConnectedAnchor));
  // Anchors that coincide would give length 0, so the slop is the floor.
  def.length = std::max(distance, b2_linearSlop);
  def.collideConnected = enableCollision;
  b2Joint* joint = world.CreateJoint(&def);
  Apply(*joint);
  return joint;
}

void SpringJoint2D::Apply(b2Joint& joint) {
  auto& spring = static_cast<b2DistanceJoint&>(joint);
  const float length = std::max(distance, b2_linearSlop);
  spring.SetLength(length);
  if (frequency > 0) {
    // A spring needs room to stretch and squash; equal bounds would make it a rod. The bound
    // stays finite: the solver scales it by the step rate, and an infinite bias against a body
    // pair of no mass (a kinematic body on the world) comes out as NaN.
    spring.SetMaxLength(kLongestSpring);
    spring.SetMinLength(0);
    float stiffness = 0, damping = 0;
    // Stiffness depends on the bodies' masses as well as the frequency. Two bodies of mass 2 act
    // as a mass of 1; at 2 hertz and damping ratio 0.5 that gives a stiffness of about 158 and a
    // damping of about 12.6.
    b2LinearStiffness(stiffness, damping, frequency, dampingRatio, spring.GetBodyA(),
                      spring.GetBodyB());
    spring.SetStiffness(stiffness);
    spring.SetDamping(damping);
  } else {
    spring.SetMinLength(length);
    spring.SetMaxLength(length);
    // Clears what an earlier Apply with a positive frequency left on the live joint.
    spring.SetStiffness(0);
    spring.SetDamping(0);
  }
}

}  // namespace engine
