#pragma once
#include "engine/core/Component.h"

/// Sits on an entity with a renderer and tells `targetReport` when it leaves every camera's view.
class InvisibleReporter : public engine::Component {
  RIFFRUN_COMPONENT(InvisibleReporter)
 public:
  engine::Ref<engine::Entity> targetReport;

  void OnBecameInvisible() override;
  void Fields(engine::FieldVisitor& v) override { v("targetReport", targetReport); }
};
