#pragma once
#include "engine/core/Component.h"

namespace engine {
class Camera;
class SpringJoint2D;
}  // namespace engine
class PhysicsObject;

/// The sandbox's elastic grab: a dragger entity follows the pointer and its spring pulls the
/// grabbed object after it.
class DragOnClick : public engine::Component {
  RIFFRUN_COMPONENT(DragOnClick)
 public:
  engine::Ref<engine::Entity> dragger;
  engine::Ref<engine::Camera> orthoCamera;
  engine::Ref<engine::SpringJoint2D> springJoint2D;
  /// The object last grabbed.
  engine::Ref<PhysicsObject> connectedObject;

  /// Hooks `obj`'s body to the spring; an object without a body is not grabbed.
  void ConnectSpringJoint(PhysicsObject& obj);
  /// Lets go of whatever the spring holds.
  void ReleaseSpringJoint();

  /// The last one created in `world`.
  static DragOnClick* In(engine::World& world);

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void Fields(engine::FieldVisitor& v) override;
};
