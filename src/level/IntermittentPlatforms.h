#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "level/IntermittentData.h"

/// Shows its child platforms one at a time, around the children in order and forever: every
/// child hidden for an entry's delay, then that entry's child shown for its duration.
class IntermittentPlatforms : public engine::Component {
  RIFFRUN_COMPONENT(IntermittentPlatforms)
 public:
  /// Entry i times child i.
  std::vector<IntermittentData> intermittents;
  int index = 0;
  /// A step has ended and the next may start.
  bool finishRutine = false;

  void OnCreate() override;
  void OnUpdate() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Sequence Cycle();
  /// Children that have an entry: a shorter list cycles over what it has.
  int StepCount() const;
};
