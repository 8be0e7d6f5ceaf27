/*
 * Turns the remains into an entity of their own that survives scene loads, scatters the parts and
 * later strips the physics from what is left. Creation limits the number of bodies and detaches
 * this one, and the start hook applies the kicks. When a level change begins, parts and physics
 * go; once the new level is in, the body goes too if the scene differs.
 */
#include "player/PlayerDeadBody.h"

#include "engine/core/Random.h"
#include "engine/core/TemplatePart.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/GameIds.h"
#include "game/SceneHelper.h"
#include "level/SplatParticles.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(PlayerDeadBody);

namespace {
const Vec3 kBurstRotation{-90, 0, 0};
constexpr float kSidewaysMin = -1;
constexpr float kSidewaysMax = 1.5f;
constexpr int kKickMin = 8;
constexpr int kKickEnd = 15;  // exclusive
}  // namespace

void PlayerDeadBody::OnCreate() {
  const std::vector<PlayerDeadBody*> bodies = world().FindObjectsOfType<PlayerDeadBody>();
  bodyCount = static_cast<int>(bodies.size());
  // The limit is not kept by dropping the oldest: with kMaxBodies at 30, the 31st body destroys
  // all the others and stays alone.
  if (bodyCount > kMaxBodies) {
    for (PlayerDeadBody* body : bodies) {
      if (body != this) world().Destroy(body->entity());
    }
  }
  // Detached from its parent, the body is no longer removed along with it.
  entity().SetParent(nullptr);
  if (damagePrefab) {
    Entity* burst = world().Instantiate(*damagePrefab, transform().position(), kBurstRotation);
    if (auto* splats = burst ? PartOf<SplatParticles>(*burst, *damagePrefab, *this, "damagePrefab") : nullptr) {
      splats->SetHolder(entity());
    }
  }
  bodyScene = SceneHelper::instance()->GetCurrentSceneId();
  world().DontDestroyOnLoad(entity());
}

void PlayerDeadBody::OnStart() {
  // The parts are switched on only after this component's creation hook, so they take their
  // kicks here, at most one physics step after the death.
  for (const Ref<Entity>& part : bodyParts) {
    const float sideways = Random::Range(kSidewaysMin, kSidewaysMax);
    // One kick scales both axes: sideways 0.5 with kick 10 gives the impulse (5, 10). The upward
    // part is 8 to 14, so a part is never thrown down.
    const int kick = Random::Range(kKickMin, kKickEnd);
    Rigidbody2D* body = part ? part->GetComponent<Rigidbody2D>() : nullptr;
    if (body) body->AddForce({sideways * static_cast<float>(kick), static_cast<float>(kick)}, ForceMode2D::Impulse);
  }
}

void PlayerDeadBody::OnTriggerBegin(Entity& other) {
  if (onGround || !other.CompareTag("Ground")) return;
  onGround = true;
  // The first ground contact stops this entity and removes its own rigid body; the loose parts
  // keep theirs and go on moving.
  if (Rigidbody2D* body = GetComponent<Rigidbody2D>()) {
    body->SetVelocity({0, 0});
    world().Destroy(*body);
  }
}

void PlayerDeadBody::OnStartLoadNewLevel() {
  // A body that lives through several reloads is stripped only the first time.
  if (componentRemoved) return;
  for (const Ref<Entity>& part : bodyParts) {
    if (Entity* e = part.get()) world().Destroy(*e);
  }
  // The direct children that remain lose their rigid bodies and colliders but are not destroyed
  // themselves.
  for (Entity* child : entity().children()) {
    if (auto* body = child->GetComponent<Rigidbody2D>()) world().Destroy(*body);
    for (Collider2D* collider : child->GetComponents<Collider2D>()) world().Destroy(*collider);
  }
  componentRemoved = true;
}

void PlayerDeadBody::OnLoadNewLevel() {
  if (SceneHelper::instance()->GetCurrentSceneId() != bodyScene) world().Destroy(entity());
}

void PlayerDeadBody::Fields(FieldVisitor& v) {
  v("bodyParts", bodyParts);
  v("damagePrefab", damagePrefab);
  v("bodyCount", bodyCount);
  v("bodyScene", bodyScene);
  v("onGround", onGround);
  v("componentRemoved", componentRemoved);
}
