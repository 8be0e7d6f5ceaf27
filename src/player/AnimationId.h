/*
 * Lists the animation states with fixed values, as enumerators and again as name and number pairs
 * for RIFFRUN_ENUM.
 */
#pragma once
#include "engine/core/Reflection.h"

/// Animation state names; a value plays the state named like its enumerator.
enum class AnimationId : int {
  Idle = 0,
  Walk = 1,
  Jump = 2,
  Fall = 3,
  Attack = 4,
  PlayGuitarSlow = 5,
  PlayGuitarMiddle = 6,
  PlayGuitarFast = 7,
  DoubleJump = 8,
  RunPlayGuitarSlow = 9,
  RunPlayGuitarFast = 10,
  JumpPlayGuitar = 11,
  TouchGround = 12,
  Shoot = 13,
  WallSliding = 14,
};
// A state added or renamed above must be changed here too; AnimatorController plays the state
// whose text EnumName returns.
RIFFRUN_ENUM(AnimationId, {{"Idle", 0}, {"Walk", 1}, {"Jump", 2}, {"Fall", 3}, {"Attack", 4},
                           {"PlayGuitarSlow", 5}, {"PlayGuitarMiddle", 6}, {"PlayGuitarFast", 7},
                           {"DoubleJump", 8}, {"RunPlayGuitarSlow", 9}, {"RunPlayGuitarFast", 10},
                           {"JumpPlayGuitar", 11}, {"TouchGround", 12}, {"Shoot", 13},
                           {"WallSliding", 14}});
