#include "level/MisilePlatform.h"

#include <glm/geometric.hpp>

#include "engine/core/World.h"
#include "level/Carrying.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(MisilePlatform);

namespace {
constexpr double kDiveDelay = 0.2;
constexpr float kNoseDown = -90.0f;
}  // namespace

void MisilePlatform::OnUpdate() {
  const Vec2 step = direction * world().clock().deltaTime;
  transform().Translate({step.x, step.y, 0});
}

void MisilePlatform::OnCollisionBegin(const Collision2D& collision) {
  if (!collision.other || !collision.other->CompareTag("Player") || !InGame()) return;
  // Each landing carries him again; only the first one starts the dive.
  CarryGuy(entity(), *collision.other);
  if (fall) return;
  fall = true;
  StartSequence(Dive());
}

void MisilePlatform::OnCollisionEnd(const Collision2D& collision) {
  if (collision.other && collision.other->CompareTag("Player") && InGame()) SetDownGuy(entity(), *collision.other);
}

void MisilePlatform::OnStartLoadNewLevel() { SetDownRiders(entity()); }

void MisilePlatform::OnDisable() { SetDownRiders(entity()); }

Sequence MisilePlatform::Dive() {
  co_await Wait(kDiveDelay);
  const Vec3 euler = transform().eulerAngles();
  transform().SetEulerAngles({0, euler.y, kNoseDown});
  // A rider turned with the missile would lie on his side, his feet sensors pointing sideways.
  for (Entity* child : entity().children()) {
    if (!child->CompareTag("Player")) continue;
    const Vec3 riderEuler = child->transform().eulerAngles();
    child->transform().SetEulerAngles({0, riderEuler.y, 0});
  }
  direction = Vec2(0, -glm::length(direction));
}

void MisilePlatform::Fields(FieldVisitor& v) {
  v("direction", direction);
  v("fall", fall);
}
