#pragma once
#include "engine/core/Component.h"
#include "engine/render/Sprite.h"
#include "player/Character.h"

/// One offered character: its look under the ragdoll player, its picture in the character
/// selector and its price.
struct CharacterData {
  Character character = Character::Default;
  /// Activated under the player when this character is selected.
  engine::Ref<engine::Entity> characterObject;
  engine::Asset<engine::Sprite> characterSprite;
  /// Money; 0 or less is free.
  int characterCost = 0;
  /// Not read by any operation.
  bool unlocked = false;

  void Fields(engine::FieldVisitor& v) {
    v("character", character);
    v("characterObject", characterObject);
    v("characterSprite", characterSprite);
    v("characterCost", characterCost);
    v("unlocked", unlocked);
  }
};
