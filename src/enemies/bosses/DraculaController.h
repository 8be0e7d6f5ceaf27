#pragma once
#include "enemies/bosses/FinalBossBehaviour.h"

namespace DraculaBoss {

/// After each attack, any other of the attacks he carries, at random.
class DraculaController final : public FinalBossBehaviour {
  RIFFRUN_COMPONENT(DraculaController)
 public:
  void OnFinalBossAwake() override { ExecuteDefaultState(); }
  void OnFinalBossUpdate() override {
    if (CurrentStateFinished()) ExecuteRandomStateExecptCurrent();
  }
};

}  // namespace DraculaBoss
