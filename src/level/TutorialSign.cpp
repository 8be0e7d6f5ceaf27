#include "level/TutorialSign.h"

#include <cctype>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchControls.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "player/GuyController.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(TutorialSign);

namespace {

/// The controls bound to `name`, named for the device in use; the bare name when none are.
std::string ControlName(std::string_view name) {
  std::string named;
  if (GameManager::instance()->TouchBuild()) {
    // The Guy steers with the d-pad on a touch screen, where the desktop reads Horizontal.
    named = TouchOverlay::Describe(name == "Horizontal" ? TouchOverlay::kDPad : name);
  } else if (const InputSystem* input = InputSystem::Current()) {
    named = DescribeBinding(input->bindings(), name, input->deviceInUse());
  }
  return named.empty() ? std::string(name) : named;
}

/// Whether text put after `written` opens a sentence: the touch controls are named in lower case
/// ("the arrows on the left"), and a sign may start with one.
bool OpensSentence(std::string_view written) {
  const std::size_t last = written.find_last_not_of(' ');
  return last == std::string_view::npos || written[last] == '.' || written[last] == '!' || written[last] == '?';
}

bool IsBound(const Bindings& b, const std::string& name) {
  return b.buttons.contains(name) || b.actions.contains(name) || b.axes.contains(name);
}

}  // namespace

template <class Each>
bool TutorialSign::ForEachPart(Each each) const {
  const std::string_view all(text);
  std::size_t from = 0;
  for (std::size_t open = all.find('{'); open != std::string_view::npos; open = all.find('{', from)) {
    const std::size_t close = all.find('}', open);
    if (close == std::string_view::npos) {
      // Shown as written.
      each(all.substr(from), std::string_view());
      return false;
    }
    each(all.substr(from, open - from), all.substr(open + 1, close - open - 1));
    from = close + 1;
  }
  each(all.substr(from), std::string_view());
  return true;
}

std::string TutorialSign::Expanded() const {
  std::string out;
  ForEachPart([&](std::string_view before, std::string_view name) {
    out += before;
    if (name.empty()) return;
    std::string control = ControlName(name);
    if (OpensSentence(out) && !control.empty()) {
      control[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(control[0])));
    }
    out += control;
  });
  return out;
}

void TutorialSign::OnStart() {
  const InputSystem* input = InputSystem::Current();
  const bool closed = ForEachPart([&](std::string_view, std::string_view name) {
    if (!name.empty() && input && !IsBound(input->bindings(), std::string(name))) {
      Log::Error(entity().Path() + ": TutorialSign field 'text' names no control '" + std::string(name) + "'");
    }
  });
  if (!closed) Log::Error(entity().Path() + ": TutorialSign field 'text' leaves a '{' open");
}

void TutorialSign::OnUpdate() {
  Entity* shown = panel.get();
  if (!shown) return;
  const GuyController* guy = GuyController::instance();
  const bool near = guy && !guy->playerIsDead &&
                    glm::distance(Vec2(guy->transform().position()), Vec2(transform().position())) <= range;
  if (near != shown->activeSelf()) shown->SetActive(near);
  if (Text* t = label.get(); near && t) {
    std::string now = Expanded();
    if (now != t->text) t->text = std::move(now);
  }
}

void TutorialSign::Fields(FieldVisitor& v) {
  v("text", text);
  v("range", range);
  v("panel", panel);
  v("label", label);
}
