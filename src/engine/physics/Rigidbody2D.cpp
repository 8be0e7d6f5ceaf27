#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

RIFFRUN_REGISTER_COMPONENT(Rigidbody2D);

namespace {
b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }
}  // namespace

void Rigidbody2D::Fields(FieldVisitor& v) {
  v("bodyType", bodyType_);
  v("mass", mass_, FieldRange::Above(0));
  v("gravityScale", gravityScale_);
  v("linearDrag", linearDrag_, FieldRange::AtLeast(0));
  v("angularDrag", angularDrag_, FieldRange::AtLeast(0));
  v("freezeRotation", freezeRotation_);
  v("simulated", simulated_);
  // A visitor may have written any of them.
  settingsDirty_ = true;
}

void Rigidbody2D::OnEnable() { PhysicsSystem::Of(world()).Enable(*this); }
void Rigidbody2D::OnDisable() { PhysicsSystem::Of(world()).Disable(*this); }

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

void Rigidbody2D::SetVelocity(Vec2 v) {
  if (b2Body* b = Body()) b->SetLinearVelocity(B2(v));
}

float Rigidbody2D::angularVelocity() const {
  const b2Body* b = Body();
  return b ? glm::degrees(b->GetAngularVelocity()) : 0.0f;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  if (b2Body* b = Body()) b->SetAngularVelocity(glm::radians(degreesPerSecond));
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  if (b2Body* b = Body())
    AddForceAtPosition(force, {b->GetWorldCenter().x, b->GetWorldCenter().y}, mode);
}

void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode) {
  b2Body* b = Body();
  if (!b) return;
  if (mode == ForceMode2D::Impulse) {
    b->ApplyLinearImpulse(B2(force), B2(worldPoint), true);
  } else {
    b->ApplyForce(B2(force), B2(worldPoint), true);
  }
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  b2Body* b = Body();
  if (!b) return;
  if (mode == ForceMode2D::Impulse) {
    b->ApplyAngularImpulse(torque, true);
  } else {
    b->ApplyTorque(torque, true);
  }
}

void Rigidbody2D::MovePosition(Vec2 position) { movePosition_ = position; }
void Rigidbody2D::MoveRotation(float angleDegrees) { moveRotation_ = angleDegrees; }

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
    if (c && mask.Contains(c->entity().layer())) return true;
  }
  return false;
}

bool Rigidbody2D::IsAwake() const {
  const b2Body* b = Body();
  return b && b->IsAwake();
}

void Rigidbody2D::Sleep() {
  if (b2Body* b = Body()) b->SetAwake(false);
}

void Rigidbody2D::WakeUp() {
  if (b2Body* b = Body()) b->SetAwake(true);
}

}  // namespace engine
