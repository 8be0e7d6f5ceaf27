#pragma once
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

/// A sign that teaches a move: while the Guy is within `range` of it, `panel` shows `text` with
/// each `{Name}` of an axis, button or action replaced by the controls bound to it on the device
/// in use (the keyboard, a gamepad, or the touch controls of a touch build).
class TutorialSign : public engine::Component {
  RIFFRUN_COMPONENT(TutorialSign)
 public:
  std::string text;
  float range = 3;
  /// Inactive while the Guy is away.
  engine::Ref<engine::Entity> panel;
  engine::Ref<engine::Text> label;

  /// `text` with its controls named as the player in front of the game sees them now.
  std::string Expanded() const;

  void OnStart() override;
  void OnUpdate() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  /// Calls `each` with every `{Name}` of `text` and the text before it; the text after the last
  /// one is passed with an empty name. False when a brace is left open: the text from the last
  /// closed one on is then passed as it is.
  template <class Each>
  bool ForEachPart(Each each) const;
};
