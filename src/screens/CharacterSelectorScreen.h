#pragma once
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "nrbf/SaveRecords.h"
#include "player/CharacterData.h"

class CanvasFade;
class DialogUI;
namespace engine {
class Image;
class Text;
}  // namespace engine

/// The overlay on which the player browses the characters one at a time, buys one with the money
/// collected in levels and picks the one to play: for browsing (a pick closes it) or for a new
/// game (a pick starts the first level). Every pick and purchase is saved at once. Like the
/// game-over screen it slows the music, counts as a game over, and every third opening brings an
/// advertisement.
class CharacterSelectorScreen : public engine::Component {
  RIFFRUN_COMPONENT(CharacterSelectorScreen)
 public:
  /// The characters in browsing order.
  std::vector<CharacterData> characters;
  CharacterData currentCharacter;
  int currentIndex = 0;
  engine::Ref<engine::Image> characterImage;
  /// The price tag, shown for characters not owned.
  engine::Ref<engine::Entity> billObject;
  engine::Ref<engine::Text> characterCost;
  engine::Ref<engine::Text> dollarsFromPlayer;
  /// A pick starts a new game.
  bool startNewGameOnselect = false;
  /// The close control, hidden for a new game: the menu behind has already let go of the save
  /// and of its own buttons, so the player must pick.
  engine::Ref<engine::Entity> closeButton;
  /// The pick control, beside the close one; alone, it stands in the middle of the pair's place.
  engine::Ref<engine::Entity> selectButton;
  engine::Ref<CanvasFade> canvasFade;
  /// Openings since the last advertisement they brought; class-wide, never saved.
  static int gameOverCounter;
  /// The save being edited; set by LoadData.
  std::optional<GameData> gameData;

  /// Found in the loaded scenes or made from "UI/Screens/CharacterSelectorScreen"; persistent.
  static CharacterSelectorScreen* instance();

  void ShowScreen(bool startNewGameOnselect);
  engine::Sequence _ShowScreen();
  void LoadData();
  void NextCharacter();
  void PrevCharacter();
  void UpdateCharacterInfo();
  void SelectCharacter();
  engine::Sequence StartLoadLevel(SceneId sceneId);
  /// Destroys the screen at once, without a fade.
  void CloseScreen();
  /// The rewarded video ended, watched or not.
  void CompleteMethod(bool completed);

  /// Whether the save holds `data`'s character among the bought ones.
  bool Owned(const CharacterData& data) const;

  void Fields(engine::FieldVisitor& v) override;

 private:
  /// Shows the character at `currentIndex`; false (logged) when there is none.
  bool ShowCurrent();
  void Buy(DialogUI* dialog);
  void FinishPick();
  /// Select where the template puts it beside Close, or in the middle of both when Close is hidden.
  void PlaceSelect(bool alone);

  std::optional<float> selectBesideClose_;  // the template's x of Select, read on the first opening
};


