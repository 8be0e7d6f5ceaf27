#include "player/MoneyController.h"

#include <cmath>
#include <numbers>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "player/PlayerController.h"
#include "presentation/AudioManager.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(MoneyController);

namespace {
// It floats up this far above where it was put and back, never lower: a level lays its coins just
// over the ground, where the ragdoll's limbs reach them, and one swinging below would sink into it.
constexpr double kRise = 0.3;
constexpr double kPeriod = 2.5;
constexpr double kW = 2 * std::numbers::pi / kPeriod;
}  // namespace

void MoneyController::Require(Requirements& r) const { r.Need<Rigidbody2D>(); }

void MoneyController::OnCreate() { createdAt_ = world().clock().time; }

void MoneyController::OnStart() { rb = GetComponent<Rigidbody2D>(); }

void MoneyController::OnUpdate() {
  // The speed of a height of kRise / 2 * (1 - cos(kW t)) over its place.
  const double t = world().clock().time - createdAt_;
  if (Rigidbody2D* body = rb.get()) body->SetVelocity({0, static_cast<float>(kRise / 2 * kW * std::sin(kW * t))});
}

void MoneyController::OnCollisionBegin(const Collision2D& collision) {
  if (collision.other) GiveMoney(*collision.other);
}

void MoneyController::GiveMoney(Entity& go) {
  if (!go.CompareTag("PlayerLimp") || giveMoney) return;
  giveMoney = true;
  AudioManager::instance()->PlaySfx(moneySound);
  if (PlayerController* player = world().FindObjectOfType<PlayerController>()) player->GiveMoney();
  world().Destroy(entity());
}

void MoneyController::Fields(FieldVisitor& v) {
  v("moneySound", moneySound);
  v("rb", rb);
  v("giveMoney", giveMoney);
}
