/*
 * Gives each player look a fixed number, as an enumerator and again as a name and number pair for
 * RIFFRUN_ENUM.
 */
#pragma once
#include "engine/core/Reflection.h"

/// The looks the ragdoll player can wear; the save stores them as these integer values.
enum class Character : int {
  Default = 0,
  Astroman = 1,
  Arabe = 2,
  Boy = 3,
  Tester = 4,
  Batman = 5,
  Lily = 6,
  Jess = 7,
  Queen = 8,
  Boss = 9,
  Tromp = 10,
  Ninja = 11,
  Android = 12,
  Rocketman = 13,
  Santa = 14,
  Skeleton = 15,
  Explorer = 16,
  Driver = 17,
  Icy = 18,
  Spidey = 19,
};

// Must match the enumerators above pair by pair. Renumbering would change what existing saves
// mean: a stored 4 is Tester.
RIFFRUN_ENUM(Character, {{"Default", 0},   {"Astroman", 1},  {"Arabe", 2},    {"Boy", 3},        {"Tester", 4},
                         {"Batman", 5},    {"Lily", 6},      {"Jess", 7},     {"Queen", 8},      {"Boss", 9},
                         {"Tromp", 10},    {"Ninja", 11},    {"Android", 12}, {"Rocketman", 13}, {"Santa", 14},
                         {"Skeleton", 15}, {"Explorer", 16}, {"Driver", 17},  {"Icy", 18},       {"Spidey", 19}});
