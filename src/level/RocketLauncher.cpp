/*
 * Runs a repeating firing sequence: wait, play the shoot animation and sound, launch a missile,
 * wait again. OnCreate() starts Shoot(), which calls Fire() once a round; Fire() creates the
 * missile and hands its MisilePlatform the velocity from MissileVelocity(). The fields are read as
 * each step comes, so a change made during a wait counts from the next step that uses them.
 */
#include "level/RocketLauncher.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/TemplatePart.h"
#include "engine/core/World.h"
#include "level/MisilePlatform.h"
#include "player/AnimatorController.h"
#include "presentation/AudioManager.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(RocketLauncher);

namespace {
// The shoot animation plays this long before the missile leaves the barrel.
constexpr double kShootAnimation = 0.35;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kFacingLeft = 180.0f;
}  // namespace

void RocketLauncher::OnCreate() {
  if (!misileObject) Log::Error("RocketLauncher on '" + entity().Path() + "': field 'misileObject' is not set; it fires nothing");
  StartSequence(Shoot());
}

Sequence RocketLauncher::Shoot() {
  co_await Wait(shootRate);
  // Tested only at the top of a round, so clearing it during the shoot animation still lets that
  // missile go.
  while (active) {
    if (AnimatorController* animator = animatorController.get()) animator->PlayAnimation(AnimationId::Shoot);
    AudioManager::instance()->PlaySfx(shootSfx);
    co_await Wait(kShootAnimation);
    // Fetched again instead of being kept across the wait, during which the animator may have
    // gone.
    if (AnimatorController* animator = animatorController.get()) animator->PlayAnimation(AnimationId::Idle);
    Fire();
    co_await Wait(shootRate);
  }
}

void RocketLauncher::Fire() {
  if (!misileObject) return;
  const Entity* from = pivot.get();
  const Vec3 position = (from ? from->transform() : transform()).position();
  Entity* missile = world().Instantiate(*misileObject, position, transform().eulerAngles());
  if (!missile) return;
  // A missile without a MisilePlatform stays where it was created.
  if (auto* platform = PartOf<MisilePlatform>(*missile, *misileObject, *this, "misileObject")) {
    platform->SetDirection(MissileVelocity());
  }
}

Vec2 RocketLauncher::MissileVelocity() const {
  const Vec3 euler = transform().eulerAngles();
  const float z = euler.z * kRadiansPerDegree;
  const Vec2 v = Vec2(std::cos(z), std::sin(z)) * force;
  // Only a y of exactly 180 reverses the shot: with force 12 and z 0, (12, 0) becomes (-12, 0).
  return euler.y == kFacingLeft ? -v : v;
}

void RocketLauncher::Fields(FieldVisitor& v) {
  v("active", active);
  v("shootRate", shootRate, FieldRange::Above(0));
  v("force", force);
  v("misileObject", misileObject);
  v("pivot", pivot);
  v("animatorController", animatorController);
  v("shootSfx", shootSfx);
}
