/*
 * Moves the dragger to the pointer's world position each frame, and hooks or unhooks the spring
 * when a PhysicsObject is pressed or released. Objects reach it through In, which reads the handle
 * that OnCreate fills.
 */
#include "special/DragOnClick.h"

#include "engine/input/Input.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "game/ServiceAccess.h"
#include "special/PhysicsObject.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(DragOnClick);

DragOnClick* DragOnClick::In(World& world) { return service::Handle<DragOnClick>(world).get(); }

void DragOnClick::OnCreate() { service::Handle<DragOnClick>(world()) = this; }

void DragOnClick::OnStart() {
  // Replaces whatever springJoint2D held before, so the spring has to sit on the dragger entity
  // itself.
  if (const Entity* e = dragger.get()) springJoint2D = e->GetComponent<SpringJoint2D>();
}

void DragOnClick::OnUpdate() {
  Entity* e = dragger.get();
  const Camera* camera = orthoCamera.get();
  if (e && camera) e->transform().SetPosition(camera->ScreenToWorldPoint(Input::PointerPosition()));
}

void DragOnClick::ConnectSpringJoint(PhysicsObject& obj) {
  Rigidbody2D* body = obj.GetComponent<Rigidbody2D>();
  SpringJoint2D* spring = springJoint2D.get();
  // Leaves before anything changes, so a failed grab keeps the earlier connection and
  // connectedObject.
  if (!body || !spring) return;
  spring->SetConnectedBody(body);
  connectedObject = &obj;
}

void DragOnClick::ReleaseSpringJoint() {
  if (SpringJoint2D* spring = springJoint2D.get()) spring->SetConnectedBody(nullptr);
}

void DragOnClick::Fields(FieldVisitor& v) {
  v("dragger", dragger);
  v("orthoCamera", orthoCamera);
  v("springJoint2D", springJoint2D);
  v("connectedObject", connectedObject);
}
