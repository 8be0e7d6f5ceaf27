#include "screens/CanvasFade.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Methods.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(CanvasFade);

void CanvasFade::Require(Requirements& r) const { r.Need<CanvasGroup>(); }
RIFFRUN_METHOD(CanvasFade, FadeIn);
RIFFRUN_METHOD(CanvasFade, FadeOut);

void CanvasFade::OnCreate() { canvasGroup = GetComponent<CanvasGroup>(); }

void CanvasFade::TakeGroup() {
  if (!canvasGroup) canvasGroup = GetComponent<CanvasGroup>();
}

// A step that does not divide 1 overshoots on the last pass; a group's alpha stays in 0..1.
void CanvasFade::SetAlpha(float alpha) {
  if (CanvasGroup* group = canvasGroup.get()) group->alpha = std::clamp(alpha, 0.0f, 1.0f);
}

void CanvasFade::FadeIn() {
  TakeGroup();
  StartSequence(_FadeIn());
}

void CanvasFade::FadeOut() {
  TakeGroup();
  StartSequence(_FadeOut());
}

// The loops count on their own working value, so another writer of the alpha neither shortens
// nor lengthens a running fade. They step once a frame: waiting out the last frame's duration
// instead would skip frames whenever a short frame follows a long one.
Sequence CanvasFade::_FadeIn() {
  SetAlpha(0);
  float a = 0;
  while (a < 1) {
    a += fadeSpeed;
    SetAlpha(a);
    co_await NextFrame();
  }
  SetAlpha(1);
}

Sequence CanvasFade::_FadeOut() {
  Log::Info("_FadeOut");
  SetAlpha(1);
  float a = 1;
  while (a > 0) {
    a -= fadeSpeed;
    SetAlpha(a);
    co_await NextFrame();
  }
  SetAlpha(0);
}

void CanvasFade::Fields(FieldVisitor& v) {
  v("canvasGroup", canvasGroup);
  v("fadeSpeed", fadeSpeed, FieldRange::Above(0));
}
