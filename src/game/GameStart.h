#pragma once

namespace engine {
class World;
}

/// What the game does once its first scene is up: the player's settings applied (the window's
/// too, unless the command line chose it) and, for a level started directly, its title shown as
/// after a level change.
void OnGameStarted(engine::World& world, bool applyWindowSettings);
