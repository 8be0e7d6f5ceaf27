#pragma once
// The Guy rides a moving platform as its child, so the physics carries him with it. While he is
// a child he belongs to the platform's scene; setting him down makes him persistent again.

namespace engine {
class Entity;
}

/// Whether the game manager reports normal play, when carrying platforms react.
bool InGame();
void CarryGuy(engine::Entity& carrier, engine::Entity& guy);
/// Only when `carrier` still holds him: after he stepped onto the next platform, the end of the
/// old contact must not pull him off the new one.
void SetDownGuy(engine::Entity& carrier, engine::Entity& guy);
/// Every rider tagged "Player" among the carrier's direct children.
void SetDownRiders(engine::Entity& carrier);
