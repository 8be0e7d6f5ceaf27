#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/LiveList.h"

namespace engine {

class Button;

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
  /// On a canvas inside another one: laid out in its parent's rect but drawn (and hit) by its
  /// own `sortingOrder`, over later siblings of the outer canvas (a dropdown's open list).
  bool overrideSorting = false;
  /// Takes the keyboard's focus first when this canvas comes up; the first button in it when
  /// unset or not pressable.
  Ref<Button> firstSelected;
  /// What "Cancel" (Escape, the gamepad's back) does while this canvas has the focus: presses
  /// this button; `onCancel` instead when code sets it.
  Ref<Button> cancelButton;
  std::function<void()> onCancel;

  /// Screen pixels per canvas unit on a screen of `screen` pixels.
  float ScaleFor(Vec2 screen) const;

  void Fields(FieldVisitor& v) override;

 protected:
  // Listed in its world, so the UI finds its canvases without walking every entity.
  void JoinLists() override;

 private:
  friend class UiSystem;
  LiveSlot<Canvas> live_;
  // Where the focus was when another canvas took it, to give it back.
  Ref<Button> lastFocused_;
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
