#pragma once

/// Hears about a final boss's fight: announced, and won.
class IFinalBossStateReporter {
 public:
  virtual ~IFinalBossStateReporter() = default;
  virtual void StartBossFight() = 0;
  virtual void FinalBossWasKilled() = 0;
};
