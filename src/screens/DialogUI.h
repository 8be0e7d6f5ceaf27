#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"

class CanvasFade;
namespace engine {
class Button;
class Text;
}  // namespace engine

enum class DialogType : int { YesNo = 0, Alert = 1, SimpleMessage = 2 };
RIFFRUN_ENUM(DialogType, {{"YesNo", 0}, {"Alert", 1}, {"SimpleMessage", 2}});

/// A modal message box built anew from its template for every question and configured in a chain:
///   DialogUI::Builder()->SetMessage("Quit?").SetPositiveButton("Ok", quit).ShowDialog();
class DialogUI : public engine::Component {
  RIFFRUN_COMPONENT(DialogUI)
 public:
  using Handler = std::function<void()>;

  engine::Ref<engine::Entity> container;
  DialogType dialogType = DialogType::YesNo;
  engine::Ref<CanvasFade> canvasFade;
  engine::Ref<engine::Text> messageText;
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Entity> dialogContainer;
  engine::Ref<engine::Entity> cancelButton;
  engine::Ref<engine::Text> positiveButtonText;
  engine::Ref<engine::Text> negativeButtonText;
  engine::Ref<engine::Button> positiveButton;
  engine::Ref<engine::Button> negativeButton;
  Handler handlePositiveClick;
  Handler handleNegativeClick;
  Handler handleCancelClick;

  /// A fresh, still hidden dialog from "UI/Dialogs/DialogUI"; nullptr when the template is broken.
  static DialogUI* Builder();
  void InitializeComponent();

  /// Hides both buttons: set the message before the buttons.
  DialogUI& SetMessage(const std::string& message);
  DialogUI& SetTitle(const std::string& title);
  DialogUI& SetPositiveButton(const std::string& label, Handler handler);
  DialogUI& SetNegativeButton(const std::string& label, Handler handler);
  DialogUI& SetCancelButton(Handler handler);
  DialogUI& SetDialogType(DialogType type);
  DialogUI& ShowDialog();
  void HideDialog();

  void OnPositiveButtonClick();
  void OnNegativeButtonClick();
  void OnCancelButtonClick();

  void Fields(engine::FieldVisitor& v) override;

  void Require(engine::Requirements& r) const override;

 private:
  engine::Sequence ExpandDialog();
  engine::Sequence _HideDialog();
};
