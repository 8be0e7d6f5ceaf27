#pragma once
#include "engine/core/SceneFile.h"
#include "level/ThrowableObject.h"

/// A thrown burning object: where it lands on the ground it leaves a fire and goes back to its
/// start, ready to be thrown again.
class FireThrowable : public ThrowableObject {
  RIFFRUN_COMPONENT(FireThrowable)
 public:
  /// The fire left on landing, normally an entity with a FireObject.
  engine::Asset<engine::Template> firePrefab;

  void OnTriggerBegin(engine::Entity& other) override;
  void Fields(engine::FieldVisitor& v) override;
};
