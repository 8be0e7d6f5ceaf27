/*
 * Turns the two foot buttons into kicks during play and sums the limbs' speeds in the late update.
 * ReadControls latches the buttons, HandleMovement picks a leg, and Step starts the sequences that
 * work on it. Those sequences act through the force of the BalanceDolls, where 0 leaves a limb
 * limp. Several can run at once and share speed, targetForce and the limb forces, so a change made
 * by one reaches the others that are still waiting.
 */
#include "special/PlayerDoll.h"

#include <glm/geometric.hpp>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/TouchControls.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/GameManager.h"
#include "special/BalanceDoll.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(PlayerDoll);

float PlayerDoll::totalSpeedDoolStatic = 0;

namespace {

constexpr float kKickStrength = 1000;
constexpr float kRecoveryTick = 0.2f;
constexpr float kHandsTick = 0.1f;
constexpr float kHandsBalanced = 150;

Rigidbody2D* BodyOf(const Ref<BalanceDoll>& balance) {
  const BalanceDoll* b = balance.get();
  return b ? b->rigidbody2D.get() : nullptr;
}

}  // namespace

// The total is static and outlives the component, so a new ragdoll must not start with the last
// one's speed.
void PlayerDoll::OnCreate() { totalSpeedDoolStatic = 0; }

// On a touch build the foot buttons are the ragdoll's only controls; the desktop has keys for
// them, which a hint names.
void PlayerDoll::OnEnable() {
  TouchControls::SetFootButtonsVisible(GameManager::instance()->TouchBuild());
}
void PlayerDoll::OnDisable() { TouchControls::SetFootButtonsVisible(false); }

void PlayerDoll::OnStart() {
  if (const Entity* leg = leftLeg.get()) leftLegRb = leg->GetComponent<Rigidbody2D>();
  if (const Entity* leg = rightLeg.get()) rightLegRb = leg->GetComponent<Rigidbody2D>();
}

void PlayerDoll::OnUpdate() {
  if (!GameManager::instance()->InGameState()) return;
  ReadControls();
  HandleMovement();
}

void PlayerDoll::ReadControls() {
  if (TouchControls::IsPressed("rightButton")) rightButtonPressed = true;
  if (TouchControls::IsPressed("leftButton")) leftButtonPresed = true;
  // Releases are read after presses, so a release wins when both are reported in one frame.
  if (TouchControls::WentUp("rightButton")) rightButtonPressed = false;
  if (TouchControls::WentUp("leftButton")) leftButtonPresed = false;
}

// With both buttons held no branch applies: no kick starts and the canMove flags keep their
// values.
void PlayerDoll::HandleMovement() {
  if (rightButtonPressed && !leftButtonPresed) {
    Step(RightLeg());
  } else if (leftButtonPresed && !rightButtonPressed) {
    Step(LeftLeg());
  } else if (!rightButtonPressed && !leftButtonPresed) {
    canMoveRight = true;
    canMoveLeft = true;
  }
}

// Each frame that passes the canMove test starts a Move of its own. Once a window has closed,
// canMove stays false until HandleMovement sees both buttons up; a button still held opens further
// windows, but without kicks.
void PlayerDoll::Step(Leg leg) {
  if (leg.canMove) {
    StartSequence(UnbalanceHands());
    StartSequence(Move(leg, stepWait));
  }
  if (!leg.moving) StartSequence(CanMoveOut(leg));
}

Sequence PlayerDoll::Move(Leg leg, float seconds) {
  const float dt = world().clock().deltaTime;
  speed += deltaSpeed * dt;
  if (speed >= maxSpeed) speed = maxSpeed;
  if (Rigidbody2D* body = leg.body.get()) {
    // Both legs kick up and forward: left and right name the leg, not the way.
    const float push = speed * kKickStrength * dt;
    // At speed 1.5 and 60 fps, push is 1.5 * 1000 / 60 = 25 on each axis, a kick at 45 degrees.
    body->AddForce(Vec2(0, 1) * push);
    body->AddForce(Vec2(1, 0) * push);
  }
  if (BalanceDoll* upper = leg.upper.get()) upper->force = 0;
  if (BalanceDoll* lower = leg.lower.get()) lower->force = 0;
  co_await Wait(seconds);
  // The upper part alone decides when to stop. With deltaForce 8 and targetForce 50, one sequence
  // on its own goes 8, 16 and so on to 56, seven additions; overlapping kicks add to the same
  // force and get there sooner.
  for (;;) {
    BalanceDoll* upper = leg.upper.get();
    if (!upper || upper->force >= targetForce) co_return;
    upper->force += deltaForce;
    if (BalanceDoll* lower = leg.lower.get()) lower->force += deltaForce;
    co_await Wait(kRecoveryTick);
  }
}

// Leg holds references, so writes through this copy reach the component's own flags, also after
// the wait.
Sequence PlayerDoll::CanMoveOut(Leg leg) {
  targetForce = static_cast<float>(Random::Range(0, 60));
  speed = 0;
  leg.moving = true;
  co_await Wait(canMoveTime);
  leg.canMove = false;
  leg.moving = false;
  // The moving flag is already down here, so a new window can open while the arms recover.
  co_await BalanceHands();
}

Sequence PlayerDoll::UnbalanceHands() {
  if (armsBalance.empty() || !armsBalance[0]) co_return;
  float f = armsBalance[0]->force;
  while (f > 0) {
    f -= deltaBalanceHands + Random::Range(-0.1f, 0.1f);
    for (const Ref<BalanceDoll>& arm : armsBalance) {
      if (BalanceDoll* a = arm.get()) {
        // The jitter can take the value below zero, so it is clamped there.
        const float shaken = f + Random::Range(-0.1f, 0.1f);
        a->force = shaken > 0 ? shaken : 0;
      }
    }
    co_await Wait(kHandsTick);
  }
}

Sequence PlayerDoll::BalanceHands() {
  if (armsBalance.empty() || !armsBalance[0]) co_return;
  float f = armsBalance[0]->force;
  // Arms at 0 take 15 ticks of 10 to reach 150; a start at 145 ends at 155.
  while (f < kHandsBalanced) {
    f += deltaBalanceHands;
    for (const Ref<BalanceDoll>& arm : armsBalance) {
      if (BalanceDoll* a = arm.get()) a->force = f;
    }
    co_await Wait(kHandsTick);
  }
}

void PlayerDoll::OnLateUpdate() {
  float total = 0;
  const auto add = [&total](const Ref<BalanceDoll>& balance) {
    // Adds lengths, not vectors, so limbs moving at 3 in opposite directions count as 6 and do not
    // cancel out.
    if (const Rigidbody2D* body = BodyOf(balance)) total += glm::length(body->velocity());
  };
  for (const Ref<BalanceDoll>& arm : armsBalance) add(arm);
  add(leftLegBalance);
  add(rightLegBalance);
  add(leftLegLowerBalance);
  add(rightLegLowerBalance);
  totalSpeedDool = total;
  totalSpeedDoolStatic = totalSpeedDool;
}

void PlayerDoll::Fields(FieldVisitor& v) {
  v("leftLeg", leftLeg);
  v("rightLeg", rightLeg);
  v("armsBalance", armsBalance);
  v("leftLegBalance", leftLegBalance);
  v("rightLegBalance", rightLegBalance);
  v("leftLegLowerBalance", leftLegLowerBalance);
  v("rightLegLowerBalance", rightLegLowerBalance);
  v("leftLegRb", leftLegRb);
  v("rightLegRb", rightLegRb);
  v("speed", speed);
  v("stepWait", stepWait);
  v("canMoveTime", canMoveTime);
  v("maxSpeed", maxSpeed);
  v("deltaSpeed", deltaSpeed);
  v("canMoveRight", canMoveRight);
  v("canMoveLeft", canMoveLeft);
  v("movingRight", movingRight);
  v("movingLeft", movingLeft);
  v("deltaForce", deltaForce, FieldRange::Above(0));
  v("deltaBalanceHands", deltaBalanceHands, FieldRange::Above(0));
  v("targetForce", targetForce);
  v("rightButtonPressed", rightButtonPressed);
  v("leftButtonPresed", leftButtonPresed);
  v("totalSpeedDool", totalSpeedDool);
}
