#pragma once
#include "engine/core/Reflection.h"

/// The global state most gameplay reacts to.
enum class GameState : int {
  InMainScreen = 0,  ///< a menu scene
  Loading = 1,       ///< a level change is under way
  InGame = 2,        ///< normal play
  GameOver = 3,      ///< the player died, or a screen suspends play
  RestartingGame = 4,
};
RIFFRUN_ENUM(GameState, {{"InMainScreen", 0}, {"Loading", 1}, {"InGame", 2}, {"GameOver", 3},
                         {"RestartingGame", 4}});

/// Selects keyboard axes or the on-screen touch controls.
enum class PlatformId : int { PC = 0, Android = 1 };
RIFFRUN_ENUM(PlatformId, {{"PC", 0}, {"Android", 1}});

/// Declared for components that want to hear of a restart; the game never calls it.
class IGameStateReporter {
 public:
  virtual ~IGameStateReporter() = default;
  virtual void GameRestarted() = 0;
};
