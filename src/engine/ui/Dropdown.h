#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/LiveList.h"
#include "engine/core/Methods.h"
#include "engine/render/Sprite.h"

namespace engine {

class Button;
class Text;

/// A button that opens a list of options below itself and shows the chosen one. Its entity
/// carries the Button that opens and closes the list; the list is built when it opens, one button
/// per option, drawn over everything else of its canvas. A pick, a click elsewhere, "Cancel" or a
/// second click on the dropdown closes it.
class Dropdown : public Component {
  RIFFRUN_COMPONENT(Dropdown)
 public:
  std::vector<std::string> options;
  /// The chosen option's index.
  int value = 0;
  /// Shows the chosen option's text.
  Ref<Text> captionText;
  /// Height of one option in the open list, canvas units.
  float itemHeight = 36;
  float fontSize = 22;
  Color textColor{0.17f, 0.11f, 0.05f, 1};
  /// The open list's panel and each option's face (sliced); plain colours when unset.
  Asset<Sprite> listSprite;
  Asset<Sprite> itemSprite;
  /// Runs after the value changed by a pick or SetValue; listeners read `value`.
  Event onValueChanged;

  void Show();
  void Hide();
  void Toggle();
  bool isOpen() const { return static_cast<bool>(list_); }
  /// The open list's entity; nullptr while closed.
  Entity* list() const { return list_.get(); }
  /// Chooses option `index`, clamped into the options; runs onValueChanged when it changed.
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  /// Replaces the options; the value is clamped into the new ones.
  void SetOptions(std::vector<std::string> newOptions);
  /// The button that opens it, or one of its open options.
  bool Owns(const Button* button) const;

  void OnCreate() override;
  void OnDisable() override { Hide(); }
  void Fields(FieldVisitor& v) override;
  void Require(Requirements& r) const override;

 protected:
  void JoinLists() override;

 private:
  LiveSlot<Dropdown> live_;
  int Clamped(int index) const;
  void RefreshShownValue();
  Ref<Entity> list_;
};

}  // namespace engine
