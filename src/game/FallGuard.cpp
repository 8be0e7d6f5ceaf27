/*
 * Looks every kInterval fixed steps for bodies more than kMargin outside the level, which is
 * measured anew each time from its fixed colliders. A body under a PlayerController dies through
 * it, the Guy takes damage while in play, and other strays are destroyed. InsideLevel offers the
 * same bounds test to other code, with a margin of the caller's choosing.
 */
#include "game/FallGuard.h"

#include <algorithm>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/GameManager.h"
#include "player/GuyController.h"
#include "player/PlayerController.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(FallGuard);

namespace {
struct Bounds {
  Vec2 min;
  Vec2 max;
  bool Contains(Vec2 p, float margin) const {
    return p.x >= min.x - margin && p.x <= max.x + margin && p.y >= min.y - margin && p.y <= max.y + margin;
  }
};

std::optional<Bounds> LevelBounds(World& world) {
  std::optional<Bounds> bounds;
  for (Collider2D* c : world.FindObjectsOfType<Collider2D>()) {
    const Rigidbody2D* body = c->attachedRigidbody();
    // A dynamic body must not count: while falling it would stretch the bounds along with it and
    // never be outside them.
    if (c->entity().persistent() || (body && body->bodyType() == RigidbodyType2D::Dynamic)) continue;
    const Vec3 p = c->transform().position();
    // Only the collider's position enters, not its extent, so a wide floor counts as a single
    // point and the margin has to cover the rest.
    const Vec2 at{p.x, p.y};
    if (!bounds) bounds = Bounds{at, at};
    bounds->min = glm::min(bounds->min, at);
    bounds->max = glm::max(bounds->max, at);
  }
  return bounds;
}
}  // namespace

bool InsideLevel(World& world, Vec2 p, float margin) {
  const std::optional<Bounds> level = LevelBounds(world);
  return !level || level->Contains(p, margin);
}

void FallGuard::OnFixedUpdate() {
  if (++steps_ < kInterval) return;
  steps_ = 0;
  const std::optional<Bounds> level = LevelBounds(world());
  if (!level) return;
  for (Rigidbody2D* body : world().FindObjectsOfType<Rigidbody2D>()) {
    const Vec2 p = body->position();
    // NaN compares false both ways: a body at no position is outside too.
    if (level->Contains(p, kMargin)) continue;
    // Searching the parents lets several bodies share one controller. The `continue` applies even
    // to one already dead, so its bodies are not destroyed as strays below.
    if (auto* doll = body->entity().GetComponentInParent<PlayerController>()) {
      if (!doll->isdied) {
        Log::Info(body->entity().Path() + " fell out of the level and dies");
        doll->Die();
      }
      continue;
    }
    if (auto* guy = body->entity().GetComponent<GuyController>()) {
      // Out of play (a loading screen, a menu) he is left to the game flow.
      if (!guy->playerIsDead && GameManager::instance()->gameState == GameState::InGame) {
        Log::Info(body->entity().Path() + " fell out of the level at (" + std::to_string(p.x) + ", " +
                  std::to_string(p.y) + ") and dies");
        guy->TakeDamage(1);
      }
      continue;
    }
    Log::Info(body->entity().Path() + " fell out of the level at (" + std::to_string(p.x) + ", " +
              std::to_string(p.y) + ") and is removed");
    world().Destroy(body->entity());
  }
}
