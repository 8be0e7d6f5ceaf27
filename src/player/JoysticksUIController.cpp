#include "player/JoysticksUIController.h"

#include "engine/core/Methods.h"
#include "engine/core/World.h"
#include "engine/input/TouchControls.h"
#include "game/ServiceAccess.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(JoysticksUIController);
RIFFRUN_METHOD(JoysticksUIController, ShowControls);
RIFFRUN_METHOD(JoysticksUIController, StartClimbing);
RIFFRUN_METHOD(JoysticksUIController, EndClimbing);
RIFFRUN_METHOD(JoysticksUIController, EndClimbingLater);


JoysticksUIController* JoysticksUIController::instance() {
  return service::Registered<JoysticksUIController>("UI/Screens/Joysticks");
}

// The accessor registers this overlay when no live one is registered (it finds this one), and
// passes over one that is going away this frame, so a replacement made meanwhile stays.
void JoysticksUIController::OnCreate() {
  if (instance() != this) world().Destroy(entity());
}

void JoysticksUIController::ShowControls() {
  showingControls = true;
  TouchControls::SetVisible(true);
}

void JoysticksUIController::OnDestroy() {
  if (showingControls) TouchControls::SetVisible(false);
}

namespace {
void SetActive(const Ref<Entity>& e, bool active) {
  if (Entity* button = e.get()) button->SetActive(active);
}
}  // namespace

void JoysticksUIController::StartClimbing() {
  SetActive(upButton, true);
  SetActive(downButton, true);
}

void JoysticksUIController::EndClimbing() {
  SetActive(upButton, false);
  SetActive(downButton, false);
}

Sequence JoysticksUIController::_EndClimbing() {
  co_await Wait(2);
  EndClimbing();
}

void JoysticksUIController::EndClimbingLater() { StartSequence(_EndClimbing()); }

void JoysticksUIController::Fields(FieldVisitor& v) {
  v("showingControls", showingControls);
  v("upButton", upButton);
  v("downButton", downButton);
}
