/*
 * Moves a sight over the ragdoll with a physics body, deciding on each update whether to chase its
 * limb or rest. A chase needs a scan with movement seen, or killPlayer, and keeps its limb until
 * the checker touches and Shoot runs. Shoot clears the target, so the next update picks another
 * among the limbs still tagged.
 */
#include "special/AimController.h"

#include <glm/geometric.hpp>

#include "engine/core/Methods.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody2D.h"
#include "player/LayerChecker.h"
#include "player/PlayerController.h"
#include "presentation/AudioManager.h"
#include "special/BalanceDoll.h"
#include "special/PlayerDoll.h"
#include "special/SquidDollController.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(AimController);

void AimController::Require(Requirements& r) const { r.Need<Rigidbody2D>(); }
RIFFRUN_METHOD(AimController, ExecuteKillPlayer);

void AimController::OnStart() { rb = GetComponent<Rigidbody2D>(); }

void AimController::OnUpdate() {
  if (const Entity* limb = playerLimp.get()) {
    // Stays set through a scan once the speed passes 17, so freezing again does not call off the
    // chase; outside a chase it is cleared below in the same update.
    if (!playerMoved && PlayerDoll::totalSpeedDoolStatic > kMovingSpeed) playerMoved = true;
    if ((SquidDollController::isDoingAScanning && playerMoved) || killPlayer) {
      Chase(*limb);
      LayerChecker* checker = playerChecker.get();
      if (checker && checker->isTouching() && !shooting) StartSequence(Shoot());
      return;
    }
    playerMoved = false;
    if (Rigidbody2D* body = rb.get()) body->SetVelocity({0, 0});
    // Outside a chase the sight drifts between limbs: it keeps its target four times in seven.
    if (Random::Range(-3, 4) >= 0) return;
  }
  ChooseTarget();
}

void AimController::Chase(const Entity& limb) {
  Rigidbody2D* body = rb.get();
  if (!body) return;
  const Vec2 from(transform().position());
  const Vec2 to(limb.transform().position());
  // The gap also keeps normalize away from a zero vector. With the limb 3 right and 4 up and a
  // speed of 10, the velocity is (6, 8).
  if (glm::distance(from, to) > kCloseEnough) {
    body->SetVelocity(glm::normalize(to - from) * speed);
  } else {
    body->SetVelocity({0, 0});
  }
}

void AimController::ChooseTarget() {
  const std::vector<Entity*> limbs = world().FindAllWithTag("PlayerLimp");
  playerLimp = limbs.empty() ? nullptr : limbs[static_cast<std::size_t>(Random::Range(0, static_cast<int>(limbs.size())))];
}

Sequence AimController::Shoot() {
  shooting = true;
  if (bloodSplat) {
    if (Entity* blood = world().Instantiate(*bloodSplat, transform().position())) world().Destroy(*blood, kBloodSeconds);
  }
  if (Entity* limb = playerLimp.get()) {
    BalanceDoll* balance = limb->GetComponent<BalanceDoll>();
    if (balance) balance->force = 0;
    if (HingeJoint2D* hinge = limb->GetComponent<HingeJoint2D>()) hinge->Break();
    if (balance) world().Destroy(*balance);
    // Takes the limb out of ChooseTarget's search, so a severed limb is not aimed at again.
    limb->SetTag("Untagged");
  }
  playerLimp = nullptr;
  AudioManager::instance()->PlaySfx(shootSfx);
  if (PlayerController* player = world().FindObjectOfType<PlayerController>()) player->Die();
  // The sight may chase its next limb meanwhile, but OnUpdate starts no other shot until the flag
  // is cleared.
  co_await Wait(kShotSeconds);
  shooting = false;
}

void AimController::Fields(FieldVisitor& v) {
  v("speed", speed);
  v("rb", rb);
  v("playerLimp", playerLimp);
  v("playerMoved", playerMoved);
  v("shootSfx", shootSfx);
  v("playerChecker", playerChecker);
  v("bloodSplat", bloodSplat);
  v("shooting", shooting);
  v("killPlayer", killPlayer);
}
