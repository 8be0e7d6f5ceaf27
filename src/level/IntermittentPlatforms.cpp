/*
 * Runs the platforms as a chain of single steps. Cycle hides all children, shows the one at
 * `index`, advances the index and raises `finishRutine`; OnUpdate sees that flag and starts the
 * following step.
 */
#include "level/IntermittentPlatforms.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(IntermittentPlatforms);

int IntermittentPlatforms::StepCount() const {
  // Five children with three entries give 3 steps, so the last two children get hidden but are not
  // shown again.
  return static_cast<int>(std::min(intermittents.size(), entity().children().size()));
}

void IntermittentPlatforms::OnCreate() {
  const std::size_t children = entity().children().size();
  if (intermittents.size() < children || children == 0) {
    Log::Error("IntermittentPlatforms on '" + entity().Path() + "': field 'intermittents' has " +
               std::to_string(intermittents.size()) + " entries for " + std::to_string(children) +
               " children; only the first " + std::to_string(StepCount()) + " take part");
  }
  if (StepCount() == 0) return;
  StartSequence(Cycle());
}

void IntermittentPlatforms::OnUpdate() {
  if (finishRutine) StartSequence(Cycle());
}

Sequence IntermittentPlatforms::Cycle() {
  // Lowered at the start so that OnUpdate doesn't launch another step while this one waits.
  finishRutine = false;
  const int steps = StepCount();
  if (steps == 0) co_return;  // children removed at run time
  if (index >= steps || index < 0) index = 0;
  // Copied because it is read again after a wait, when the list may have changed.
  const IntermittentData entry = intermittents[static_cast<std::size_t>(index)];
  for (Entity* child : entity().children()) child->SetActive(false);
  co_await Wait(entry.activationDelay);
  // Children may have been removed during the delay, so the index is checked against a fresh
  // count.
  if (index < StepCount()) entity().children()[static_cast<std::size_t>(index)]->SetActive(true);
  co_await Wait(entry.activeDuration);
  finishRutine = true;
  // No wait separates this from raising the flag, so the next step finds the index already
  // advanced.
  ++index;
  if (index >= StepCount()) index = 0;
}

void IntermittentPlatforms::Fields(FieldVisitor& v) {
  v("intermittents", intermittents);
  v("index", index);
  v("finishRutine", finishRutine);
}
