/*
 * Forwards the engine's out-of-view callback to the InvisibleReport on the target entity, logging
 * on the way; an unset target or one without that component ends the call quietly.
 */
#include "enemies/InvisibleReporter.h"

#include "enemies/InvisibleReport.h"
#include "engine/core/Log.h"

RIFFRUN_REGISTER_COMPONENT(InvisibleReporter);

void InvisibleReporter::OnBecameInvisible() {
  engine::Log::Info("OnBecameInvisible " + entity().name());
  engine::Entity* target = targetReport.get();
  if (!target) return;
  InvisibleReport* report = target->GetComponent<InvisibleReport>();
  if (!report) {
    engine::Log::Info("imp null");
    return;
  }
  engine::Log::Info("OnInvisible");
  report->OnInvisible();
}
