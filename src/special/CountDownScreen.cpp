/*
 * Runs the level's time down every frame, orders the player's death through the AimController once
 * it is used up, and writes the seconds left to a text.
 */
#include "special/CountDownScreen.h"

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "special/AimController.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(CountDownScreen);

void CountDownScreen::UpdateMoney(int money) {
  if (Text* text = playerMoneyText.get()) text->text = "$" + std::to_string(money);
}

void CountDownScreen::OnUpdate() {
  if (time > 0) time -= world().clock().deltaTime;
  if (time <= 0 && !kill) {
    if (AimController* aim = world().FindObjectOfType<AimController>()) aim->ExecuteKillPlayer();
    kill = true;
  }
  // The cast drops the fraction: 119.98 shows as 119, and 0 is already on screen during the last
  // second.
  if (Text* text = countDownText.get()) text->text = std::to_string(static_cast<int>(time));
}

void CountDownScreen::Fields(FieldVisitor& v) {
  v("countDownText", countDownText);
  v("time", time, FieldRange::Between(0, kSeconds));
  v("kill", kill);
  v("playerMoneyText", playerMoneyText);
}
