/*
 * Tests the message dialog made by DialogUI::Builder: its chained setters, the handlers behind its
 * buttons and how it leaves. The fixture supplies a hidden dialog, which a test configures, shows
 * and steps through its fade. The order of the setters counts, since SetMessage hides the positive
 * and negative buttons and setting a button shows it again. A click runs the stored handler and
 * does not close the dialog by itself; cancel without a handler fades it out and destroys it, as
 * HideDialog does.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/GameFixture.h"
#include "screens/CanvasFade.h"
#include "screens/DialogUI.h"

using namespace engine;

namespace {

class Dialog : public GameTest {
 protected:
  Dialog() : dialog(DialogUI::Builder()) {}

  bool Visible(const Ref<Button>& b) const { return b->entity().activeSelf(); }
  bool Visible(const Ref<Text>& t) const { return t->entity().activeSelf(); }
  bool Visible(const Ref<Entity>& e) const { return e->activeSelf(); }
  float Alpha() const { return dialog->canvasFade->canvasGroup->alpha; }
  /// Shows the dialog and steps until it has faded in.
  void ShowFully() {
    // The limit of 60 frames stops the wait if the alpha never reaches 1; the test then goes on
    // with a dialog not fully shown.
    dialog->ShowDialog();
    StepUntil([&] { return Alpha() == 1; }, 60);
  }

  DialogUI* dialog;
  // Counted by the handlers, so that a test can tell one call from two.
  int positive = 0, negative = 0, cancel = 0;
};

TEST_F(Dialog, EachBuildMakesANewHiddenDialogFromTheTemplate) {
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->entity().name(), "DialogUI");
  ASSERT_NE(dialog->container.get(), nullptr);
  EXPECT_EQ(dialog->container.get(), dialog->entity().children().front());
  // Hidden means that the container, the first child, is inactive; the dialog's entity itself
  // exists from the start.
  EXPECT_FALSE(dialog->container->activeSelf());
  EXPECT_EQ(dialog->entity().transform().localScale(), Vec3(1, 1, 1));
  // The first dialog still exists here, and Builder must not hand it back.
  DialogUI* another = DialogUI::Builder();
  ASSERT_NE(another, nullptr);
  EXPECT_NE(another, dialog);
}

TEST_F(Dialog, TheChainConfiguresOneDialogAndItsButtonsCallTheirHandlers) {
  DialogUI& chained = dialog->SetMessage("Start a new game?")
                          .SetTitle("New game")
                          .SetPositiveButton("Yes", [&] { ++positive; })
                          .SetNegativeButton("No", [&] { ++negative; })
                          .SetCancelButton([&] { ++cancel; })
                          .SetDialogType(DialogType::Alert)
                          .ShowDialog();
  EXPECT_EQ(&chained, dialog);
  EXPECT_EQ(dialog->messageText->text, "Start a new game?");
  EXPECT_EQ(dialog->titleText->text, "New game");
  EXPECT_EQ(dialog->positiveButtonText->text, "Yes");
  EXPECT_EQ(dialog->negativeButtonText->text, "No");
  EXPECT_EQ(dialog->dialogType, DialogType::Alert);
  EXPECT_TRUE(dialog->container->activeSelf());
  EXPECT_TRUE(Visible(dialog->positiveButton) && Visible(dialog->negativeButton));
  EXPECT_TRUE(Visible(dialog->cancelButton) && Visible(dialog->titleText));

  // More than one frame, so the dialog fades in rather than appearing at once.
  EXPECT_GT(StepUntil([&] { return Alpha() == 1; }, 60), 1);
  // Pressed as the player would: the template binds the buttons to the dialog.
  dialog->positiveButton->Click();
  dialog->negativeButton->Click();
  // Two presses must give two calls: the first neither uses up the handler nor closes the dialog.
  dialog->negativeButton->Click();
  dialog->cancelButton->GetComponent<Button>()->Click();
  EXPECT_EQ(positive, 1);
  EXPECT_EQ(negative, 2);
  EXPECT_EQ(cancel, 1);
  Step(30);
  EXPECT_FALSE(dialog->isDestroying()) << "the handlers decide when it goes";
}

TEST_F(Dialog, TheMessageHidesButtonsSetBeforeIt) {
  struct Case {
    bool positiveFirst, negativeFirst, positiveAfter, negativeAfter;
  };
  // In {true, false, false, true}, Ok is set before the message and ends hidden, while No is set
  // after it and shows. With all four true the later calls win and both show.
  for (const Case& c : {Case{true, true, false, false}, Case{true, false, false, true},
                        Case{false, false, true, false}, Case{true, true, true, true}}) {
    DialogUI* d = DialogUI::Builder();
    if (c.positiveFirst) d->SetPositiveButton("Ok", [] {});
    if (c.negativeFirst) d->SetNegativeButton("No", [] {});
    d->SetMessage("message");
    if (c.positiveAfter) d->SetPositiveButton("Ok", [] {});
    if (c.negativeAfter) d->SetNegativeButton("No", [] {});
    d->ShowDialog();
    EXPECT_EQ(Visible(d->positiveButton), c.positiveAfter);
    EXPECT_EQ(Visible(d->negativeButton), c.negativeAfter);
    EXPECT_TRUE(Visible(d->messageText));
  }
}

TEST_F(Dialog, AMessageAloneShowsTitleAndCancelButNoButtons) {
  dialog->SetMessage("Saved").ShowDialog();
  EXPECT_FALSE(Visible(dialog->positiveButton));
  EXPECT_FALSE(Visible(dialog->negativeButton));
  EXPECT_TRUE(Visible(dialog->titleText));
  EXPECT_TRUE(Visible(dialog->cancelButton));
}

TEST_F(Dialog, AButtonWithoutAHandlerDoesNothing) {
  dialog->SetMessage("Nothing bound").SetPositiveButton("Ok", nullptr).ShowDialog();
  ShowFully();
  dialog->positiveButton->Click();
  // Called directly because the message hid this button. Ok was given a null handler and this one
  // none at all; neither may close the dialog.
  dialog->OnNegativeButtonClick();
  Step(60);
  EXPECT_FALSE(dialog->isDestroying());
  EXPECT_TRUE(dialog->container->activeSelf());
  EXPECT_EQ(Alpha(), 1);
}

TEST_F(Dialog, CancelRunsItsHandlerInsteadOfClosing) {
  dialog->SetMessage("Buy it?").SetCancelButton([&] { ++cancel; });
  ShowFully();
  dialog->OnCancelButtonClick();
  Step(60);
  EXPECT_EQ(cancel, 1);
  EXPECT_FALSE(dialog->isDestroying());
  EXPECT_EQ(Alpha(), 1);
}

TEST_F(Dialog, CancelWithoutAHandlerFadesTheDialogOutAndDestroysIt) {
  dialog->SetMessage("Not enough money");
  ShowFully();
  // The Ref turns null once the dialog is destroyed. The raw pointer does not change, so it must
  // not be used after that.
  const Ref<DialogUI> ref(dialog);
  dialog->OnCancelButtonClick();
  EXPECT_TRUE(Logged("_FadeOut"));
  EXPECT_GT(StepUntil([&] { return ref.get() == nullptr; }, 60), 5);
}

TEST_F(Dialog, AHandlerThatHidesTheDialogClosesIt) {
  const Ref<DialogUI> ref(dialog);
  // The lambda captures ref by reference, so ref must live for as long as the button can be
  // clicked.
  dialog->SetMessage("Quit?").SetPositiveButton("Yes", [&] { ref->HideDialog(); });
  ShowFully();
  dialog->positiveButton->Click();
  // Three frames in, the fade-out has begun but not ended: the dialog exists, its container is
  // active and the alpha is below 1.
  Step(3);
  ASSERT_NE(ref.get(), nullptr) << "it fades out first";
  EXPECT_LT(Alpha(), 1);
  EXPECT_TRUE(dialog->container->activeSelf());
  EXPECT_GT(StepUntil([&] { return ref.get() == nullptr; }, 60), 0);
}

TEST_F(Dialog, ASimpleMessageHidesTheControlsAndShrinksTheBox) {
  // The buttons are set after the message, which alone would leave them visible, so it is the
  // type, set last, that hides them.
  dialog->SetTitle("Title")
      .SetMessage("Thank you")
      .SetPositiveButton("Ok", [] {})
      .SetNegativeButton("No", [] {})
      .SetDialogType(DialogType::SimpleMessage)
      .ShowDialog();
  EXPECT_FALSE(Visible(dialog->cancelButton));
  EXPECT_FALSE(Visible(dialog->titleText));
  EXPECT_FALSE(Visible(dialog->positiveButton));
  EXPECT_FALSE(Visible(dialog->negativeButton));
  EXPECT_TRUE(Visible(dialog->messageText));
  // The box shrinks to 0.7 in x and y; z stays 1.
  EXPECT_EQ(dialog->dialogContainer->transform().localScale(), Vec3(0.7f, 0.7f, 1));
}

TEST_F(Dialog, TheOtherTypesChangeNothingElse) {
  // These two types are stored but, unlike SimpleMessage, leave the controls visible and the box
  // at full scale.
  for (DialogType type : {DialogType::YesNo, DialogType::Alert}) {
    DialogUI* d = DialogUI::Builder();
    d->SetMessage("m").SetPositiveButton("Ok", [] {}).SetDialogType(type).ShowDialog();
    EXPECT_EQ(d->dialogType, type);
    EXPECT_TRUE(Visible(d->cancelButton));
    EXPECT_TRUE(Visible(d->titleText));
    EXPECT_TRUE(Visible(d->positiveButton));
    EXPECT_EQ(d->dialogContainer->transform().localScale(), Vec3(1, 1, 1));
  }
}

}  // namespace
