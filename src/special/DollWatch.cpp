/*
 * Mirrors the doll into the overlay each late update: her current sprite goes to the portrait, and
 * the words and colour that LookOf picks for her phase go to the label.
 */
#include "special/DollWatch.h"

#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "special/SquidDollController.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(DollWatch);

namespace {
struct PhaseLook {
  const char* words;
  Color color;
};

PhaseLook LookOf(DollPhase phase) {
  switch (phase) {
    case DollPhase::GreenLight:
      return {"Green light: walk", Color{0.49f, 0.88f, 0.48f, 1}};
    case DollPhase::TurningHead:
      return {"She turns: stop!", Color{1, 0.83f, 0.3f, 1}};
    case DollPhase::Scanning:
      return {"Red light: freeze!", Color{1, 0.35f, 0.29f, 1}};
    case DollPhase::TurningAway:
      // Leaves the switch for the return below, which also gives a look to a value outside the
      // enum.
      break;
  }
  return {"She turns away", Color{1, 0.83f, 0.3f, 1}};
}
}  // namespace

void DollWatch::OnLateUpdate() {
  // Searches only while the reference is empty, so a doll created later is still found.
  if (!doll_) doll_ = world().FindObjectOfType<SquidDollController>();
  const SquidDollController* doll = doll_.get();
  if (!doll) return;
  if (Image* picture = portrait.get()) {
    if (const SpriteRenderer* look = doll->sprite.get()) picture->sprite = look->sprite;
  }
  if (Text* words = label.get()) {
    const PhaseLook look = LookOf(doll->phase());
    words->text = look.words;
    words->color = look.color;
  }
}

void DollWatch::Fields(FieldVisitor& v) {
  v("portrait", portrait);
  v("label", label);
}
