#pragma once
#include "enemies/bosses/FinalBossBehaviour.h"

namespace AlienBoss {

/// Cycles its ring of bullets, its wave of fire and its spikes, each most often followed by the
/// next in that order; names each finished attack in the log.
class AlienFinalBossController final : public FinalBossBehaviour {
  RIFFRUN_COMPONENT(AlienFinalBossController)
 public:
  void OnFinalBossAwake() override { ExecuteDefaultState(); }
  void OnFinalBossUpdate() override;

 private:
  /// Three times in four `Likely`, else `Other`.
  template <class Likely, class Other>
  void Follow(const char* finished);
};

}  // namespace AlienBoss
