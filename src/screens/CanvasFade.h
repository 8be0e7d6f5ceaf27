#pragma once
#include "engine/core/Component.h"

namespace engine {
class CanvasGroup;
}

/// Fades a whole canvas in from transparent or out to transparent, a fixed alpha step per frame.
class CanvasFade : public engine::Component {
  RIFFRUN_COMPONENT(CanvasFade)
 public:
  engine::Ref<engine::CanvasGroup> canvasGroup;
  /// Alpha per frame: a fade takes about 1 / fadeSpeed frames, so it must be above 0.
  float fadeSpeed = 0.05f;

  void FadeIn();
  void FadeOut();
  engine::Sequence _FadeIn();
  engine::Sequence _FadeOut();

  void OnCreate() override;
  void Fields(engine::FieldVisitor& v) override;
  void Require(engine::Requirements& r) const override;

 private:
  void TakeGroup();
  void SetAlpha(float alpha);
};
