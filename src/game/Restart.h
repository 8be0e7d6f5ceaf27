#pragma once
#include <optional>

#include "engine/core/Sequence.h"
#include "nrbf/SaveRecords.h"

/// The restart after a game over, shared by the game-over screen and the level screen: reads the
/// save (or starts Level1 at (-15, 0)), restores the music pitch, resumes play and loads the
/// saved level, or the current one when the manager restarts in the same scene or the scene is a
/// special level. Returns the record it acted on.
GameData RestartFromSave();

/// Once the restarted level has loaded: a moment later the Guy goes to the save's position,
/// unless the manager restarts in the same scene.
engine::Sequence MoveGuyToSave(std::optional<GameData> data);

/// Play suspended as by a game over (music slowed down, state GameOver), without a death: the
/// character selector's entry, which would otherwise count one for every New Game.
void SuspendPlay();
/// The game-over entry of a screen: play suspended, one more death counted.
void EnterGameOver();
