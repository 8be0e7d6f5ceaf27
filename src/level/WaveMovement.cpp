/*
 * Sets local y to a sine of the time since creation, so the motion starts at the parent's origin
 * going up when speed and amplitude are positive.
 */
#include "level/WaveMovement.h"

#include <cmath>

#include "engine/core/World.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(WaveMovement);

void WaveMovement::OnCreate() { startTime_ = world().clock().time; }

void WaveMovement::OnUpdate() {
  const double t = world().clock().time - startTime_;
  transform().SetLocalPosition({0, static_cast<float>(std::sin(t * speed)) * amplitude, 0});
}

void WaveMovement::Fields(FieldVisitor& v) {
  v("speed", speed);
  v("amplitude", amplitude);
}
