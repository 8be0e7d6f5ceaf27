/*
 * Gives game code a checked, degree-based handle on one Box2D body. Settings are kept in fields
 * and marked dirty when they change, while calls about motion go straight to the b2Body that
 * Body() returns. Body() is the meeting point: it has a pending body built and dirty settings
 * applied first, so callers see the effect of earlier setters. Numeric arguments are checked
 * before they are stored or reach Box2D, and a refused one is logged and dropped. Without a body,
 * motion calls do nothing and queries return a fallback.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Limits.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

RIFFRUN_REGISTER_COMPONENT(Rigidbody2D);

namespace {
b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }
}  // namespace

// Writes made through the visitor bypass Change and its comparison, so even a visit that only
// reads causes the settings to be applied again.
void Rigidbody2D::Fields(FieldVisitor& v) {
  v("bodyType", bodyType_);
  v("mass", mass_, kMassRange);
  v("gravityScale", gravityScale_);
  v("linearDrag", linearDrag_, kDragRange);
  v("angularDrag", angularDrag_, kDragRange);
  v("freezeRotation", freezeRotation_);
  v("simulated", simulated_);
  // A visitor may have written any of them.
  settingsDirty_ = true;
}

void Rigidbody2D::OnEnable() { PhysicsSystem::Of(world()).Enable(*this); }
void Rigidbody2D::OnDisable() { PhysicsSystem::Of(world()).Disable(*this); }

// Building comes before applying, because the settings need a body to go to. This can change the
// physics world although the method is const, and it can still return null, so callers check the
// result.
b2Body* Rigidbody2D::Body() const {
  PhysicsSystem& system = PhysicsSystem::Of(world());
  if (!body_ && pending_) system.FlushPending();
  // A type set just before an impulse must already hold when the impulse is applied.
  if (body_ && settingsDirty_) system.ApplyBodyFields(*this);
  return body_;
}

Vec2 Rigidbody2D::velocity() const {
  const b2Body* b = Body();
  return b ? Vec2(b->GetLinearVelocity().x, b->GetLinearVelocity().y) : Vec2(0, 0);
}

// The polarity is the opposite of Refused: true means go ahead. With kMassRange, which lies above
// 0, SetMass(0) is logged and the old mass stays, whereas a drag of 0 passes kDragRange.
bool Rigidbody2D::Accepts(const char* call, float value, const FieldRange& range) const {
  if (std::isfinite(value) && range.Contains(value)) return true;
  physics::Refuse(entity().Path(), call, physics::Text(value), ("the value must be finite and " + range.Describe()).c_str());
  return false;
}

void Rigidbody2D::SetMass(float kilograms) {
  if (Accepts("Rigidbody2D.SetMass", kilograms, kMassRange)) Change(mass_, kilograms);
}
void Rigidbody2D::SetGravityScale(float scale) {
  if (Accepts("Rigidbody2D.SetGravityScale", scale, FieldRange{})) Change(gravityScale_, scale);
}
void Rigidbody2D::SetLinearDrag(float drag) {
  if (Accepts("Rigidbody2D.SetLinearDrag", drag, kDragRange)) Change(linearDrag_, drag);
}
void Rigidbody2D::SetAngularDrag(float drag) {
  if (Accepts("Rigidbody2D.SetAngularDrag", drag, kDragRange)) Change(angularDrag_, drag);
}

// The bound also picks the wording of the log line: positions pass kWorldBound, velocities and
// forces kMagnitudeBound.
bool Rigidbody2D::Refused(const char* call, Vec2 v, float bound) const {
  if (physics::Within(v, bound)) return false;
  return physics::Refuse(entity().Path(), call, physics::Text(v),
                         bound == physics::kWorldBound ? "not finite or beyond the world's bounds" : "not finite or too large");
}

bool Rigidbody2D::Refused(const char* call, float v) const {
  if (physics::Within(v, physics::kMagnitudeBound)) return false;
  return physics::Refuse(entity().Path(), call, physics::Text(v), "not finite or too large");
}

void Rigidbody2D::SetVelocity(Vec2 v) {
  if (Refused("Rigidbody2D.SetVelocity", v, physics::kMagnitudeBound)) return;
  if (b2Body* b = Body()) b->SetLinearVelocity(B2(v));
}

float Rigidbody2D::angularVelocity() const {
  const b2Body* b = Body();
  return b ? glm::degrees(b->GetAngularVelocity()) : 0.0f;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  if (Refused("Rigidbody2D.SetAngularVelocity", degreesPerSecond)) return;
  if (b2Body* b = Body()) b->SetAngularVelocity(glm::radians(degreesPerSecond));
}

// Pushing at the centre of mass gives no torque, so the body gains speed without spin.
void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  if (b2Body* b = Body())
    AddForceAtPosition(force, {b->GetWorldCenter().x, b->GetWorldCenter().y}, mode);
}

void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode) {
  // Checked before the body is fetched, so a bad argument is logged even when there is no body.
  if (Refused("Rigidbody2D.AddForce", force, physics::kMagnitudeBound) ||
      Refused("Rigidbody2D.AddForceAtPosition", worldPoint, physics::kWorldBound)) {
    return;
  }
  b2Body* b = Body();
  if (!b) return;
  if (mode == ForceMode2D::Impulse) {
    // On a dynamic body of 2 kg, an impulse of 6 adds 3 units per second at once. A force of 6 is
    // accumulated instead and, over a step of 0.02 s, adds 0.06. Passing true wakes a sleeping
    // body.
    b->ApplyLinearImpulse(B2(force), B2(worldPoint), true);
  } else {
    b->ApplyForce(B2(force), B2(worldPoint), true);
  }
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (Refused("Rigidbody2D.AddTorque", torque)) return;
  b2Body* b = Body();
  if (!b) return;
  if (mode == ForceMode2D::Impulse) {
    b->ApplyAngularImpulse(torque, true);
  } else {
    b->ApplyTorque(torque, true);
  }
}

// Only records the target for the step to use; a second call before then replaces the first.
void Rigidbody2D::MovePosition(Vec2 position) {
  if (!Refused("Rigidbody2D.MovePosition", position, physics::kWorldBound)) movePosition_ = position;
}
void Rigidbody2D::MoveRotation(float angleDegrees) {
  if (!Refused("Rigidbody2D.MoveRotation", angleDegrees)) moveRotation_ = angleDegrees;
}

Vec2 Rigidbody2D::position() const {
  if (const b2Body* b = Body()) return {b->GetPosition().x, b->GetPosition().y};
  const Vec3 p = transform().position();
  return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
  const b2Body* b = Body();
  return b ? glm::degrees(b->GetAngle()) : 0.0f;
}

bool Rigidbody2D::IsTouching(const Collider2D& collider) const {
  const b2Body* b = Body();
  if (!b) return false;
  for (const b2ContactEdge* e = b->GetContactList(); e; e = e->next) {
    // Box2D also lists contacts whose bounding boxes merely overlap, hence the IsTouching test.
    // The collider may be on either side of the contact.
    if (e->contact->IsTouching() && (ColliderOf(e->contact->GetFixtureA()) == &collider ||
                                     ColliderOf(e->contact->GetFixtureB()) == &collider)) {
      return true;
    }
  }
  return false;
}

bool Rigidbody2D::IsTouchingLayers(LayerMask mask) const {
  const b2Body* b = Body();
  if (!b) return false;
  for (const b2ContactEdge* e = b->GetContactList(); e; e = e->next) {
    if (!e->contact->IsTouching()) continue;
    // The other fixture of the contact is the one not on this body.
    const b2Fixture* f = e->contact->GetFixtureA()->GetBody() == b ? e->contact->GetFixtureB()
                                                                   : e->contact->GetFixtureA();
    const Collider2D* c = ColliderOf(f);
    // The layer is that of the collider's own entity, which may be a child of the body's entity.
    if (c && mask.Contains(c->entity().layer())) return true;
  }
  return false;
}

bool Rigidbody2D::IsAwake() const {
  const b2Body* b = Body();
  return b && b->IsAwake();
}

void Rigidbody2D::Sleep() {
  // Box2D clears velocity and accumulated forces when a body is put to sleep, so WakeUp does not
  // resume the earlier motion.
  if (b2Body* b = Body()) b->SetAwake(false);
}

void Rigidbody2D::WakeUp() {
  if (b2Body* b = Body()) b->SetAwake(true);
}

}  // namespace engine
