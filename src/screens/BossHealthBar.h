#pragma once
#include "engine/core/Component.h"
#include "enemies/bosses/IFinalBossStateReporter.h"

class FinalBossBehaviour;
namespace engine {
class RectTransform;
class Text;
}  // namespace engine

/// The health of the boss it is placed under, across the top of the screen: the boss's name and a
/// bar that falls with every hit. It reads the boss's own health and shows from the announcement
/// of the fight until the boss dies.
class BossHealthBar : public engine::Component, public IFinalBossStateReporter {
  RIFFRUN_COMPONENT(BossHealthBar)
 public:
  engine::Ref<engine::Text> nameText;
  /// Stretched from the left to show the share of health left.
  engine::Ref<engine::RectTransform> fill;
  /// The fill's width at full health, in canvas units; its width as placed when left at 0.
  float fullWidth = 0;

  /// The boss's share of health left, 0 to 1; 0 when there is no boss.
  float Share() const;
  bool Shown() const;

  void StartBossFight() override;
  void FinalBossWasKilled() override {}

  void OnCreate() override;
  void OnLateUpdate() override;
  void Fields(engine::FieldVisitor& v) override;
  void Require(engine::Requirements& r) const override;

 private:
  void Show(bool shown);

  engine::Ref<FinalBossBehaviour> boss_;
};
