#pragma once
#include "engine/core/Component.h"

namespace engine {
class Text;
}

/// The special levels' overlay: a countdown that, at zero, has the sight kill the player, and the
/// player's money.
class CountDownScreen : public engine::Component {
  RIFFRUN_COMPONENT(CountDownScreen)
 public:
  static constexpr float kSeconds = 120;

  engine::Ref<engine::Text> countDownText;
  /// Seconds left.
  float time = 0;
  /// The kill has been ordered.
  bool kill = false;
  engine::Ref<engine::Text> playerMoneyText;

  void UpdateMoney(int money);

  void OnStart() override { time = kSeconds; }
  void OnUpdate() override;
  void Fields(engine::FieldVisitor& v) override;
};
