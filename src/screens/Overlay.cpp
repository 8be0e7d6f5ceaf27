#include "screens/Overlay.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(Overlay);

void Overlay::Require(Requirements& r) const { r.Need<Canvas>(); }

bool Overlay::IsUp() const {
  if (!isActiveAndEnabled() || isDestroying()) return false;
  const CanvasGroup* group = GetComponent<CanvasGroup>();
  return !group || group->alpha > 0 || upWhileTransparent;
}

bool Overlay::Outranked() const {
  for (const Overlay* other : world().FindObjectsOfType<Overlay>()) {
    if (other != this && other->rank > rank && other->IsUp()) return true;
  }
  return false;
}

// Late in each frame, so the fades of the frame have set every group's alpha, and at once when it
// comes up: one shown in the middle of a frame (a sign's panel as the Guy walks up) would
// otherwise draw that frame over a higher one.
void Overlay::ShowUnlessOutranked() {
  if (Canvas* canvas = GetComponent<Canvas>()) canvas->SetEnabled(!Outranked());
}

void Overlay::Fields(FieldVisitor& v) {
  v("rank", rank);
  v("upWhileTransparent", upWhileTransparent);
}
