#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Rigidbody2D;
}
class BalanceDoll;

/// The ragdoll player's legs and arms: the two foot buttons each kick one leg while held, within
/// a step window, and the arms lose their balance during a kick and find it again afterwards.
/// Publishes the summed speed of the limbs after every frame.
class PlayerDoll : public engine::Component {
  RIFFRUN_COMPONENT(PlayerDoll)
 public:
  /// The summed limb speed of the last frame, for whoever watches the ragdoll move.
  static float totalSpeedDoolStatic;

  engine::Ref<engine::Entity> leftLeg;
  engine::Ref<engine::Entity> rightLeg;
  /// Element 0 is the arm whose force the others follow.
  std::vector<engine::Ref<BalanceDoll>> armsBalance;
  engine::Ref<BalanceDoll> leftLegBalance;
  engine::Ref<BalanceDoll> rightLegBalance;
  engine::Ref<BalanceDoll> leftLegLowerBalance;
  engine::Ref<BalanceDoll> rightLegLowerBalance;
  engine::Ref<engine::Rigidbody2D> leftLegRb;
  engine::Ref<engine::Rigidbody2D> rightLegRb;
  float speed = 1.5f;
  /// Seconds a kicked leg stays slack.
  float stepWait = 1.5f;
  /// Seconds a held button keeps kicking.
  float canMoveTime = 1.5f;
  float maxSpeed = 1.5f;
  /// Growth of `speed` per second while kicking.
  float deltaSpeed = 1.5f;
  bool canMoveRight = true;
  bool canMoveLeft = true;
  bool movingRight = false;
  bool movingLeft = false;
  /// Force given back to a kicked leg per recovery tick.
  float deltaForce = 8;
  /// Force taken from or given to the arms per tick.
  float deltaBalanceHands = 10;
  /// Where a recovering leg stops stiffening; drawn again for every step window.
  float targetForce = 50;
  bool rightButtonPressed = false;
  bool leftButtonPresed = false;
  float totalSpeedDool = 0;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnLateUpdate() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  /// One leg's fields, so that both legs share one kick and one window.
  struct Leg {
    engine::Ref<engine::Rigidbody2D>& body;
    engine::Ref<BalanceDoll>& upper;
    engine::Ref<BalanceDoll>& lower;
    bool& canMove;
    bool& moving;
  };
  Leg LeftLeg() { return {leftLegRb, leftLegBalance, leftLegLowerBalance, canMoveLeft, movingLeft}; }
  Leg RightLeg() { return {rightLegRb, rightLegBalance, rightLegLowerBalance, canMoveRight, movingRight}; }

  void ReadControls();
  void HandleMovement();
  /// A frame with this leg's button held alone: kick while it may, open a window when none is.
  void Step(Leg leg);

  /// One frame's kick and, after `seconds`, that kick's recovery of the leg's stiffness.
  engine::Sequence Move(Leg leg, float seconds);
  /// The step window: kicks are taken for `canMoveTime`, then the arms recover.
  engine::Sequence CanMoveOut(Leg leg);
  engine::Sequence BalanceHands();
  engine::Sequence UnbalanceHands();
};
