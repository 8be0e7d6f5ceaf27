#pragma once
#include "engine/core/Component.h"

namespace engine {

/// The root of a screen-space UI, drawn over every camera. Its children lay out in canvas units:
/// the canvas is `referenceResolution` big when the screen is, and otherwise scales with the
/// screen's height (`matchWidthOrHeight` = 1), its width (0) or a blend of the two, so a
/// 1280x720 layout fills any 16:9 screen and keeps its height on wider ones.
class Canvas : public Component {
  RIFFRUN_COMPONENT(Canvas)
 public:
  Vec2 referenceResolution{1280, 720};
  float matchWidthOrHeight = 1;
  /// Higher orders draw on top of lower ones and receive the pointer first.
  int sortingOrder = 0;

  /// Screen pixels per canvas unit on a screen of `screen` pixels.
  float ScaleFor(Vec2 screen) const;

  void Fields(FieldVisitor& v) override;
};

/// Fades and locks a UI subtree: `alpha` multiplies every graphic below it (groups nest by
/// multiplying), a group that is not `interactable` disables the buttons below it, and one that
/// does not `blocksRaycasts` lets the pointer pass through its subtree.
class CanvasGroup : public Component {
  RIFFRUN_COMPONENT(CanvasGroup)
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;

  void Fields(FieldVisitor& v) override;
};

}  // namespace engine
