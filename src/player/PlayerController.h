#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "nrbf/SaveRecords.h"
#include "player/CharacterData.h"

/// The ragdoll player of the special levels: wears the selected character, counts the money
/// picked up in the level and reports the ragdoll's death.
class PlayerController : public engine::Component {
  RIFFRUN_COMPONENT(PlayerController)
 public:
  static constexpr int kCoinValue = 20;

  /// Every look the player can wear.
  std::vector<CharacterData> characters;
  Character selectedCharacter = Character::Default;
  /// The progress record read at creation; a new one when there was none.
  GameData gamedata;
  bool isdied = false;
  /// The stored money plus what was picked up here; a portal saves it.
  int playerMoney = 0;

  /// The ragdoll player of the running scene, which makes it a special level; null elsewhere.
  static PlayerController* InPlay();

  void GiveMoney();
  /// Lets the ragdoll collapse and shows the game-over screen; only the first call counts.
  void Die();

  void OnCreate() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  void ShowMoney() const;
  void Dress();
};
