/*
 * Builds the hint from the current bindings every frame, so a rebinding or a change of device
 * shows without any event, and switches its own entity off on a touch build.
 */
#include "special/FootKeysHint.h"

#include "engine/core/Entity.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(FootKeysHint);

std::string FootKeysHint::Describe() {
  const InputSystem* input = InputSystem::Current();
  // Without an input system the result is empty, which blanks the label.
  if (!input) return {};
  const auto named = [&](const char* action) {
    const std::string bound = DescribeBinding(input->bindings(), action, input->deviceInUse());
    return bound.empty() ? std::string("(unbound)") : bound;
  };
  return "Left foot: " + named("leftButton") + "   Right foot: " + named("rightButton");
}

void FootKeysHint::OnStart() {
  if (GameManager::instance()->TouchBuild()) entity().SetActive(false);
}

// The device can change mid-level: a gamepad picked up shows its shoulder buttons.
void FootKeysHint::OnUpdate() {
  Text* text = label.get();
  if (!text) return;
  std::string now = Describe();
  // The text is assigned only when the wording differs.
  if (now != text->text) text->text = std::move(now);
}

void FootKeysHint::Fields(FieldVisitor& v) { v("label", label); }
