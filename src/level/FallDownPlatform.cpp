#include "level/FallDownPlatform.h"

#include "engine/core/World.h"
#include "level/Carrying.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(FallDownPlatform);

namespace {
// Long enough to see the platform give way, short enough that standing still is not safe.
constexpr double kActivationDelay = 0.4;
}  // namespace

void FallDownPlatform::OnCollisionBegin(const Collision2D& collision) {
  if (!collision.other || !collision.other->CompareTag("Player") || active || !InGame()) return;
  StartSequence(Activate());
}

Sequence FallDownPlatform::Activate() {
  co_await Wait(kActivationDelay);
  active = true;
}

void FallDownPlatform::OnUpdate() {
  if (!active) return;
  const float step = world().clock().deltaTime * speed;
  transform().Translate({0, goUp ? step : -step, 0});
}

void FallDownPlatform::Fields(FieldVisitor& v) {
  v("goUp", goUp);
  v("speed", speed);
  v("active", active);
}
