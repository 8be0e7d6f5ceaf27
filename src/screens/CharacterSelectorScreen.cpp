/*
 * Lets the player browse, buy and pick a character, working on a copy of the save held in
 * gameData. ShowScreen loads that copy and fades the screen in after a delay, or after a video.
 * The browsing methods move currentIndex and copy the entry into currentCharacter, which the
 * display, the price check and the purchase all read. A pick ends in FinishPick, which writes the
 * save and then either closes the screen or starts the first level.
 */
#include "screens/CharacterSelectorScreen.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Methods.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GamePersistenceSystem.h"
#include "game/Restart.h"
#include "game/SceneHelper.h"
#include "game/ServiceAccess.h"
#include "presentation/AudioManager.h"
#include "screens/AdCounter.h"
#include "screens/CanvasFade.h"
#include "screens/DialogUI.h"
#include "screens/Fading.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(CharacterSelectorScreen);
RIFFRUN_METHOD(CharacterSelectorScreen, NextCharacter);
RIFFRUN_METHOD(CharacterSelectorScreen, PrevCharacter);
RIFFRUN_METHOD(CharacterSelectorScreen, SelectCharacter);
RIFFRUN_METHOD(CharacterSelectorScreen, CloseScreen);

int CharacterSelectorScreen::gameOverCounter = 0;

namespace {
// The tint of a character not owned yet, 162 of 255 on each colour channel.
constexpr float kNotOwnedGrey = 162.0f / 255.0f;
}  // namespace

CharacterSelectorScreen* CharacterSelectorScreen::instance() {
  return service::Registered<CharacterSelectorScreen>("UI/Screens/CharacterSelectorScreen");
}

void CharacterSelectorScreen::ShowScreen(bool startNewGame) {
  startNewGameOnselect = startNewGame;
  if (Entity* close = closeButton.get()) close->SetActive(!startNewGame);
  PlaceSelect(startNewGame);
  LoadData();
  SuspendPlay();
  StartSequence(_ShowScreen());
}

void CharacterSelectorScreen::PlaceSelect(bool alone) {
  const Entity* closeEntity = closeButton.get();
  const Entity* selectEntity = selectButton.get();
  RectTransform* select = selectEntity ? selectEntity->GetComponent<RectTransform>() : nullptr;
  const RectTransform* close = closeEntity ? closeEntity->GetComponent<RectTransform>() : nullptr;
  if (!select || !close) return;
  // Read once, because later openings would find the moved value: with Select at -100 and Close at
  // 100 the middle is 0, and averaging again from there would give 50.
  if (!selectBesideClose_) selectBesideClose_ = select->anchoredPosition.x;
  select->anchoredPosition.x = alone ? (*selectBesideClose_ + close->anchoredPosition.x) / 2 : *selectBesideClose_;
}

Sequence CharacterSelectorScreen::_ShowScreen() {
  co_await Wait(1);
  // The video may end after the screen is destroyed, so the callback holds a Ref and checks it
  // instead of capturing `this`.
  Ref<CharacterSelectorScreen> self(this);
  const bool waitsForVideo = ShowAdvertisementOnThirdShow(gameOverCounter, [self](bool completed) {
    if (CharacterSelectorScreen* screen = self.get()) screen->CompleteMethod(completed);
  });
  // CompleteMethod does the fade-in once the video ends; going on here would start it behind the
  // video.
  if (waitsForVideo) co_return;
  if (CanvasFade* fade = canvasFade.get()) fade->FadeIn();
}

void CharacterSelectorScreen::CompleteMethod(bool) {
  if (CanvasFade* fade = canvasFade.get()) fade->FadeIn();
}

// On a bad index, which includes index 0 of an empty list, currentCharacter and the display keep
// what they had.
bool CharacterSelectorScreen::ShowCurrent() {
  if (currentIndex < 0 || currentIndex >= static_cast<int>(characters.size())) {
    Log::Error(entity().Path() + ": CharacterSelectorScreen field 'characters' has no entry " +
               std::to_string(currentIndex));
    return false;
  }
  currentCharacter = characters[static_cast<std::size_t>(currentIndex)];
  UpdateCharacterInfo();
  return true;
}

void CharacterSelectorScreen::LoadData() {
  GamePersistenceSystem* persistence = GamePersistenceSystem::instance();
  gameData = persistence->LoadGame();
  // Without a save to load, a default one is written at once, so the rest of the screen has a
  // record to edit.
  if (!gameData) {
    gameData = GameData();
    persistence->SaveGame(*gameData);
  }
  // Browsing opens at the selected character; if the list lacks it, currentIndex stays as it was.
  for (std::size_t i = 0; i < characters.size(); ++i) {
    if (static_cast<int>(characters[i].character) == gameData->characterSelected) {
      currentIndex = static_cast<int>(i);
      break;
    }
  }
  if (Text* money = dollarsFromPlayer.get()) money->text = "you have $" + std::to_string(gameData->playerMoney);
  ShowCurrent();
}

void CharacterSelectorScreen::NextCharacter() {
  // Browsing stops at the ends instead of wrapping. The cast matters for an empty list: the signed
  // limit is -1, while an unsigned 0 - 1 would be huge and let the index grow.
  if (currentIndex < static_cast<int>(characters.size()) - 1) ++currentIndex;
  ShowCurrent();
}

void CharacterSelectorScreen::PrevCharacter() {
  if (currentIndex > 0) --currentIndex;
  ShowCurrent();
}

// False until LoadData has run. Only Buy adds to charactersUnlocked here, so picking a free
// character does not make it owned and its "Free" tag stays.
bool CharacterSelectorScreen::Owned(const CharacterData& data) const {
  return gameData && gameData->charactersUnlocked.Contains(static_cast<std::int32_t>(data.character));
}

// There are three looks: an owned character has no tag and full colour, a free one not owned shows
// "Free" in full colour, and one costing 500 shows "X $500" in grey. The bill object is visible in
// both cases that are not owned.
void CharacterSelectorScreen::UpdateCharacterInfo() {
  Image* image = characterImage.get();
  if (image) image->sprite = currentCharacter.characterSprite;
  const bool owned = Owned(currentCharacter);
  // A free character is there to take: its tag says so, and it is not greyed like one for sale.
  const bool free = currentCharacter.characterCost <= 0;
  if (Text* cost = characterCost.get()) {
    cost->entity().SetActive(!owned);
    if (!owned) cost->text = free ? "Free" : "X $" + std::to_string(currentCharacter.characterCost);
  }
  if (Entity* bill = billObject.get()) bill->SetActive(!owned);
  const bool grey = !owned && !free;
  if (image) image->color = grey ? Color{kNotOwnedGrey, kNotOwnedGrey, kNotOwnedGrey, 1} : Color{1, 1, 1, 1};
}

// An owned or free character is picked straight away; one for sale first goes through a dialog.
// Having exactly the price is enough: 300 against a cost of 300 reaches the purchase question.
void CharacterSelectorScreen::SelectCharacter() {
  if (!gameData) return;
  if (currentCharacter.characterCost > 0 && !Owned(currentCharacter)) {
    DialogUI* dialog = DialogUI::Builder();
    if (!dialog) return;
    if (gameData->playerMoney < currentCharacter.characterCost) {
      dialog->SetMessage("You Dont Have Enough Money").SetTitle("Error").ShowDialog();
      return;
    }
    // The buttons are pressed long after this method returns, so they hold Refs to the screen and
    // the dialog, either of which may be gone by then.
    Ref<CharacterSelectorScreen> self(this);
    Ref<DialogUI> box(dialog);
    dialog->SetMessage("Are you sure that you want to buy this character?")
        .SetTitle("Error")
        .SetPositiveButton("Ok",
                           [self, box] {
                             if (CharacterSelectorScreen* screen = self.get()) screen->Buy(box.get());
                           })
        .SetNegativeButton("Cancel",
                           [box] {
                             if (DialogUI* d = box.get()) d->HideDialog();
                           })
        .ShowDialog();
    return;
  }
  gameData->characterSelected = static_cast<std::int32_t>(currentCharacter.character);
  FinishPick();
}

// Relies on SelectCharacter having checked that gameData is set and the money suffices. Money,
// ownership and selection all change before FinishPick, so a single save records the whole
// purchase.
void CharacterSelectorScreen::Buy(DialogUI* dialog) {
  // The dialog takes presses until it has faded: a second Ok (a double click) buys nothing more.
  if (!Owned(currentCharacter)) {
    gameData->playerMoney -= currentCharacter.characterCost;
    gameData->charactersUnlocked.Add(static_cast<std::int32_t>(currentCharacter.character));
    gameData->characterSelected = static_cast<std::int32_t>(currentCharacter.character);
    FinishPick();
  }
  if (dialog) dialog->HideDialog();
}

void CharacterSelectorScreen::FinishPick() {
  if (startNewGameOnselect) {
    // Set before saving, so the stored game also points at the first level. The screen stays open
    // in this branch because StartLoadLevel still needs it for the fade and closes it at the end.
    gameData->currentScene = SceneId::Level1;
    GamePersistenceSystem::instance()->SaveGame(*gameData);
    StartSequence(StartLoadLevel(gameData->currentScene));
  } else {
    GamePersistenceSystem::instance()->SaveGame(*gameData);
    CloseScreen();
  }
}

// The fade finishes before the scene is replaced. The screen persists across scenes, so loading
// does not remove it and CloseScreen must; it comes last because it destroys the entity this
// sequence runs on.
Sequence CharacterSelectorScreen::StartLoadLevel(SceneId sceneId) {
  co_await Wait(1);
  co_await RunFadeOut(canvasFade.get());
  SceneHelper::instance()->LoadScene(sceneId);
  CloseScreen();
}

void CharacterSelectorScreen::CloseScreen() {
  // Opening slowed the music; a new game or the menu goes on at its own pitch.
  AudioManager::instance()->ChangePitchMusic(1);
  world().Destroy(entity());
}

// gameData and selectBesideClose_ are not listed: the first is reloaded at each opening, the
// second read from the layout on first use.
void CharacterSelectorScreen::Fields(FieldVisitor& v) {
  v("characters", characters);
  v("currentCharacter", currentCharacter);
  v("currentIndex", currentIndex);
  v("characterImage", characterImage);
  v("billObject", billObject);
  v("characterCost", characterCost);
  v("dollarsFromPlayer", dollarsFromPlayer);
  v("startNewGameOnselect", startNewGameOnselect);
  v("closeButton", closeButton);
  v("selectButton", selectButton);
  v("canvasFade", canvasFade);
}
