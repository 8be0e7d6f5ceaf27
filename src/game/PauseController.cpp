#include "game/PauseController.h"

#include "engine/input/Input.h"
#include "engine/input/TouchControls.h"
#include "engine/ui/UiSystem.h"
#include "game/SceneHelper.h"
#include "game/Settings.h"
#include "screens/PauseScreen.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(PauseController);

void PauseController::OnUpdate() {
  // The panel answers Cancel itself while it is open; this one sleeps with the rest of the game.
  // One press does one thing: a Cancel that closed a list in the level is not a pause as well.
  const auto answered = [this] {
    const UiSystem* ui = world().GetSystem<UiSystem>();
    return ui && ui->CancelAnsweredThisFrame();
  };
  const bool cancel = Input::GetButtonDown("Cancel") && !answered();
  const bool asked = cancel || TouchControls::WentDown("Pause") ||
                     (Input::FocusLost() && Settings::Current().pauseOnFocusLoss);
  if (!asked) return;
  // A menu answers Cancel with its own way back, so a refusal logged there would only be noise.
  if (IsLevel(SceneHelper::instance()->GetCurrentSceneId())) PauseScreen::Open();
}
