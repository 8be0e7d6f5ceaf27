#pragma once
#include "enemies/bosses/FinalBossBehaviour.h"

namespace HeadBoss {

/// Mostly rains fire; now and then sends chasing fire, which may turn into a spiral of bullets.
class HeadBossController final : public FinalBossBehaviour {
  RIFFRUN_COMPONENT(HeadBossController)
 public:
  void OnFinalBossAwake() override { ExecuteDefaultState(); }
  void OnFinalBossUpdate() override;
};

}  // namespace HeadBoss
