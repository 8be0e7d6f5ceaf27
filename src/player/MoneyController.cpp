#include "player/MoneyController.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "player/PlayerController.h"
#include "presentation/AudioManager.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(MoneyController);

void MoneyController::Require(Requirements& r) const { r.Need<Rigidbody2D>(); }

void MoneyController::OnCreate() { createdAt_ = world().clock().time; }

void MoneyController::OnStart() { rb = GetComponent<Rigidbody2D>(); }

void MoneyController::OnUpdate() {
  // A slow bob: a full swing up and down takes about 31 seconds.
  const double t = world().clock().time - createdAt_;
  if (Rigidbody2D* body = rb.get()) body->SetVelocity({0, static_cast<float>(0.3 * std::cos(0.2 * t))});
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
