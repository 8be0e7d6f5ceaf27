#pragma once
#include "engine/core/Reflection.h"

/// The timing of one child of an IntermittentPlatforms parent.
struct IntermittentData {
  /// Seconds with every child hidden before this entry's child shows.
  float activationDelay = 0;
  /// Seconds this entry's child stays shown.
  float activeDuration = 0;

  void Fields(engine::FieldVisitor& v) {
    v("activationDelay", activationDelay, engine::FieldRange::AtLeast(0));
    v("activeDuration", activeDuration, engine::FieldRange::Above(0));
  }
};
