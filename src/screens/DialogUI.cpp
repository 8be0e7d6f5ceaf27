/*
 * Builds a message box from its template, stores its answers as handlers and fades it in and out.
 * Builder creates the box hidden, the chained setters fill it, and ShowDialog activates the
 * container and starts the fade. A positive or negative click only calls its handler, so that
 * handler must call HideDialog if the box is to go; hiding fades out and then destroys the entity.
 */
#include "screens/DialogUI.h"

#include "engine/core/Log.h"
#include "engine/core/Methods.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "screens/Fading.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(DialogUI);

void DialogUI::Require(Requirements& r) const { r.Need<Canvas>(); }
RIFFRUN_METHOD(DialogUI, OnPositiveButtonClick);
RIFFRUN_METHOD(DialogUI, OnNegativeButtonClick);
RIFFRUN_METHOD(DialogUI, OnCancelButtonClick);
RIFFRUN_METHOD(DialogUI, HideDialog);

namespace {
// Where the box sits in its canvas: the lower-left and upper-right offsets of its rectangle.
constexpr Vec2 kOffsetMin{0, 74.42072f};
constexpr Vec2 kOffsetMax{0, -203.0207f};

void SetActive(const Ref<Entity>& e, bool active) {
  if (Entity* target = e.get()) target->SetActive(active);
}
// For a component the switch falls on its whole entity, not on the component alone.
template <class T>
void SetActive(const Ref<T>& c, bool active) {
  if (T* target = c.get()) target->entity().SetActive(active);
}
void SetText(const Ref<Text>& t, const std::string& value) {
  if (Text* target = t.get()) target->text = value;
}
}  // namespace

DialogUI* DialogUI::Builder() {
  World* world = World::Current();
  if (!world) {
    Log::Error("a dialog asked for with no world");
    return nullptr;
  }
  Entity* e = world->Instantiate("UI/Dialogs/DialogUI");
  if (!e) return nullptr;
  e->transform().SetLocalScale({1, 1, 1});
  if (RectTransform* rect = e->GetComponent<RectTransform>()) {
    // Offsets to size and position: the size spans both offsets, the pivot places it.
    rect->sizeDelta = kOffsetMax - kOffsetMin;
    // Needs the size set just above. Vertically the size is -203.0207 - 74.42072 = -277.44142, so
    // a pivot of 0.5 gives 74.42072 - 138.72071 = -64.29999. Pivot 0 would give kOffsetMin and
    // pivot 1 kOffsetMax.
    rect->anchoredPosition = kOffsetMin + rect->sizeDelta * rect->pivot;
  }
  DialogUI* dialog = e->GetComponent<DialogUI>();
  if (!dialog) {
    Log::Error("template \"UI/Dialogs/DialogUI\" has no DialogUI");
    // Otherwise the new entity would stay in the world with no dialog to close it.
    world->Destroy(*e);
    return nullptr;
  }
  dialog->InitializeComponent();
  return dialog;
}

void DialogUI::InitializeComponent() {
  const auto& children = entity().children();
  // The first child becomes the container whatever the field held before. It is hidden instead of
  // the root entity, and ShowDialog turns it on again.
  container = children.empty() ? nullptr : children.front();
  SetActive(container, false);
  // Escape and the gamepad's back button answer as the cancel control does; the keyboard starts
  // on the safer answer.
  if (Canvas* canvas = GetComponent<Canvas>()) {
    // The canvas keeps this callback, so it holds a Ref and checks it instead of relying on a bare
    // pointer to the dialog.
    Ref<DialogUI> self(this);
    canvas->onCancel = [self] {
      if (DialogUI* dialog = self.get()) dialog->OnCancelButtonClick();
    };
    canvas->firstSelected = negativeButton;
  }
}

DialogUI& DialogUI::SetMessage(const std::string& message) {
  SetText(messageText, message);
  SetActive(positiveButton, false);
  SetActive(negativeButton, false);
  return *this;
}

DialogUI& DialogUI::SetTitle(const std::string& title) {
  SetText(titleText, title);
  return *this;
}

// Also shows the button that SetMessage hid. An empty handler is allowed: the click then does
// nothing.
DialogUI& DialogUI::SetPositiveButton(const std::string& label, Handler handler) {
  handlePositiveClick = std::move(handler);
  SetText(positiveButtonText, label);
  SetActive(positiveButton, true);
  return *this;
}

DialogUI& DialogUI::SetNegativeButton(const std::string& label, Handler handler) {
  handleNegativeClick = std::move(handler);
  SetText(negativeButtonText, label);
  SetActive(negativeButton, true);
  return *this;
}

DialogUI& DialogUI::SetCancelButton(Handler handler) {
  handleCancelClick = std::move(handler);
  return *this;
}

// Only SimpleMessage changes the box; the other types are just stored. Call this after the button
// setters, since they would show their buttons again.
DialogUI& DialogUI::SetDialogType(DialogType type) {
  dialogType = type;
  if (type == DialogType::SimpleMessage) {
    SetActive(cancelButton, false);
    SetActive(titleText, false);
    SetActive(negativeButton, false);
    SetActive(positiveButton, false);
    if (Entity* box = dialogContainer.get()) box->transform().SetLocalScale({0.7f, 0.7f, 1});
  }
  return *this;
}

DialogUI& DialogUI::ShowDialog() {
  SetActive(container, true);
  StartSequence(ExpandDialog());
  return *this;
}

// Returns at once: the box still exists, and can still be clicked, while it fades.
void DialogUI::HideDialog() { StartSequence(_HideDialog()); }

void DialogUI::OnPositiveButtonClick() {
  if (handlePositiveClick) handlePositiveClick();
}

void DialogUI::OnNegativeButtonClick() {
  if (handleNegativeClick) handleNegativeClick();
}

// A cancel handler replaces the hiding, so it has to hide the box itself. Without one, cancel
// closes the box and calls neither of the other handlers.
void DialogUI::OnCancelButtonClick() {
  if (handleCancelClick) {
    handleCancelClick();
  } else {
    StartSequence(_HideDialog());
  }
}

Sequence DialogUI::ExpandDialog() { co_await RunFadeIn(canvasFade.get()); }

Sequence DialogUI::_HideDialog() {
  co_await RunFadeOut(canvasFade.get());
  SetActive(container, false);
  world().Destroy(entity());
}

void DialogUI::Fields(FieldVisitor& v) {
  v("container", container);
  v("dialogType", dialogType);
  v("canvasFade", canvasFade);
  v("messageText", messageText);
  v("titleText", titleText);
  v("dialogContainer", dialogContainer);
  v("cancelButton", cancelButton);
  v("positiveButtonText", positiveButtonText);
  v("negativeButtonText", negativeButtonText);
  v("positiveButton", positiveButton);
  v("negativeButton", negativeButton);
}
