/*
 * Hands a component's enable changes and sequence requests to its world, which is told of a flag
 * change only when the value differs.
 */
#include "engine/core/Component.h"

#include "engine/core/World.h"

namespace engine {

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  world().OnComponentEnabled(*this, enabled);
}

SequenceHandle Component::StartSequence(Sequence sequence) {
  return world().sequences().Start(this, std::move(sequence));
}

void Component::StopAllSequences() { world().sequences().StopAll(this); }

}  // namespace engine
