/*
 * Shows a boss's name and remaining health from the start of the fight until its death. The
 * canvas's enabled flag is the only record of being shown: StartBossFight sets it, and
 * OnLateUpdate resizes the fill while it is set and clears it once the boss is dead or gone.
 */
#include "screens/BossHealthBar.h"

#include <algorithm>

#include "enemies/bosses/FinalBossBehaviour.h"
#include "engine/core/Entity.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(BossHealthBar);

void BossHealthBar::Require(Requirements& r) const { r.Need<Canvas>(); }

void BossHealthBar::OnCreate() {
  boss_ = entity().GetComponentInParent<FinalBossBehaviour>();
  // The placed width has to be read here, before OnLateUpdate starts overwriting sizeDelta.x.
  if (RectTransform* bar = fill.get(); bar && fullWidth <= 0) fullWidth = bar->sizeDelta.x;
  Show(false);
}

float BossHealthBar::Share() const {
  const FinalBossBehaviour* boss = boss_.get();
  if (!boss || boss->fullHealth <= 0) return 0;
  // 30 of 120 health gives 0.25, so a fill 400 wide shrinks to 100; the clamp keeps health below
  // zero from giving a negative width.
  return std::clamp(static_cast<float>(boss->health) / static_cast<float>(boss->fullHealth), 0.0f, 1.0f);
}

bool BossHealthBar::Shown() const {
  const Canvas* canvas = GetComponent<Canvas>();
  return canvas && canvas->enabled();
}

void BossHealthBar::Show(bool shown) {
  if (Canvas* canvas = GetComponent<Canvas>()) canvas->SetEnabled(shown);
}

void BossHealthBar::StartBossFight() {
  const FinalBossBehaviour* boss = boss_.get();
  if (!boss || boss->enemyIsDead) return;
  if (Text* name = nameText.get()) name->text = boss->bossName.empty() ? boss->entity().name() : boss->bossName;
  Show(true);
}

void BossHealthBar::OnLateUpdate() {
  if (!Shown()) return;
  const FinalBossBehaviour* boss = boss_.get();
  if (!boss || boss->enemyIsDead) {
    Show(false);
    return;
  }
  if (RectTransform* bar = fill.get()) bar->sizeDelta.x = fullWidth * Share();
}

void BossHealthBar::Fields(FieldVisitor& v) {
  v("nameText", nameText);
  v("fill", fill);
  v("fullWidth", fullWidth);
}
