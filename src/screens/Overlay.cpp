#include "screens/Overlay.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(Overlay);

bool Overlay::IsUp() const {
  if (!isActiveAndEnabled() || isDestroying()) return false;
  const CanvasGroup* group = GetComponent<CanvasGroup>();
  return !group || group->alpha > 0;
}

bool Overlay::Outranked() const {
  for (const Overlay* other : world().FindObjectsOfType<Overlay>()) {
    if (other != this && other->rank > rank && other->IsUp()) return true;
  }
  return false;
}

// Late, so the fades of this frame have set every group's alpha.
void Overlay::OnLateUpdate() {
  if (Canvas* canvas = GetComponent<Canvas>()) canvas->SetEnabled(!Outranked());
}

void Overlay::Fields(FieldVisitor& v) { v("rank", rank); }
