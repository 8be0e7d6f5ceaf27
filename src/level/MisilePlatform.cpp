#include "level/MisilePlatform.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "level/Carrying.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(MisilePlatform);

void MisilePlatform::Require(Requirements& r) const { r.Need<BoxCollider2D>(); }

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
  // The turn swings a rider about the missile's middle: one on the nose would go down through
  // whatever is under it, and every one would lie on his side, his feet sensors pointing
  // sideways. He stands upright on its upper end instead.
  const Vec3 top = UpperEnd();
  for (Entity* child : entity().children()) {
    if (!child->CompareTag("Player")) continue;
    const Vec3 riderEuler = child->transform().eulerAngles();
    child->transform().SetEulerAngles({0, riderEuler.y, 0});
    child->transform().SetPosition({top.x, top.y, child->transform().position().z});
  }
  direction = Vec2(0, -glm::length(direction));
}

Vec3 MisilePlatform::UpperEnd() const {
  const BoxCollider2D* box = GetComponent<BoxCollider2D>();
  if (!box) return transform().position();
  Vec3 top = transform().TransformPoint({box->offset, 0});
  for (const float x : {-0.5f, 0.5f}) {
    for (const float y : {-0.5f, 0.5f}) {
      top.y = std::max(top.y, transform().TransformPoint({box->offset + box->size * Vec2(x, y), 0}).y);
    }
  }
  return top;
}

void MisilePlatform::Fields(FieldVisitor& v) {
  v("direction", direction);
  v("fall", fall);
}
