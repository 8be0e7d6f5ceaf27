/*
 * Emits, moves and draws sprite particles held by value in one vector. Each update ages and moves
 * them, drops those that are finished, and only then passes the collisions met on the way to the
 * entity's components. Between updates, bounds and drawing derive each particle's rectangle from
 * its position, size and sprite, so nothing about its look is cached. Particles live in world
 * space: moving the emitter affects new ones only.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

RIFFRUN_REGISTER_COMPONENT(ParticleSystem);

namespace {
// Below this the +z axis lies across the view and gives no direction in the plane.
constexpr float kFlatAxis = 1e-3f;
}  // namespace

// Projects the forward axis onto the plane and falls back to the up axis. Unrotated, forward is
// (0,0,1), which projects to (0,0), so the result is (0,1).
Vec2 ParticleSystem::EmitDirection() const {
  const Quat rotation = transform().rotation();
  const Vec3 forward = rotation * Vec3(0, 0, 1);
  const Vec2 inPlane(forward.x, forward.y);
  if (glm::length(inPlane) > kFlatAxis) return glm::normalize(inPlane);
  const Vec3 up = rotation * Vec3(0, 1, 0);
  const Vec2 upInPlane(up.x, up.y);
  return glm::length(upInPlane) > kFlatAxis ? glm::normalize(upInPlane) : Vec2(0, 1);
}

void ParticleSystem::Emit(int count) {
  // Clamped at zero because maxParticles may be lowered below the live count. With 990 of 1000
  // alive, a burst of 30 adds 10.
  const int room = std::max(0, maxParticles - static_cast<int>(particles_.size()));
  const int n = std::min(count, room);
  if (n <= 0) return;
  const Vec2 origin(transform().position());
  const Vec2 axis = EmitDirection();
  const float axisAngle = std::atan2(axis.y, axis.x);
  const int spriteCount = static_cast<int>(sprites.size());
  for (int i = 0; i < n; ++i) {
    Particle p;
    // Half the spread falls on either side of the axis: 60 gives offsets from -30 to 30 degrees.
    const float angle = axisAngle + glm::radians(Random::Range(-spread * 0.5f, spread * 0.5f));
    const float speed = Random::Range(minSpeed, maxSpeed);
    p.position = origin;
    p.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
    p.lifetime = Random::Range(minLifetime, maxLifetime);
    p.size = Random::Range(minSize, maxSize);
    p.sprite = spriteCount > 1 ? Random::Range(0, spriteCount) : 0;
    particles_.push_back(p);
  }
}

void ParticleSystem::OnCreate() {
  if (playOnCreate) Emit(burstCount);
}

void ParticleSystem::OnUpdate() { Simulate(world().clock().deltaTime); }

bool ParticleSystem::Advance(Particle& p, float dt) {
  p.age += dt;
  // Age is checked before the stopped flag, so particles resting on a collider still expire.
  if (p.age >= p.lifetime) return false;
  if (p.stopped) return true;
  // Velocity changes before position: from rest, with gravity -9.81 and dt 0.1, it becomes -0.981
  // and the step is -0.0981.
  p.velocity += gravity * dt;
  const Vec2 step = p.velocity * dt;
  if (collides) {
    const float length = glm::length(step);
    PhysicsSystem* physics = world().GetSystem<PhysicsSystem>();
    // A zero step has no direction to cast along.
    if (physics && length > 0) {
      if (auto hit = physics->Raycast(p.position, step, length, collisionMask)) {
        // Queued rather than reported here, since a receiver calling Emit would grow particles_
        // while Simulate is still walking it.
        hits_.push_back({Ref<Entity>(hit->entity), hit->point});
        if (collisionAction == ParticleCollisionAction::Die) return false;
        p.position = hit->point;
        p.velocity = {0, 0};
        p.stopped = true;
        return true;
      }
    }
  }
  p.position += step;
  return true;
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0 || particles_.empty()) return;
  std::erase_if(particles_, [this, dt](Particle& p) { return !Advance(p, dt); });
  ReportHits();
}

void ParticleSystem::ReportHits() {
  if (hits_.empty()) return;
  // Receivers may add components to this entity (or make splats); they get the list as it was.
  std::vector<Component*> receivers;
  for (const auto& c : entity().components()) receivers.push_back(c.get());
  for (const Hit& hit : hits_) {
    Entity* other = hit.entity.get();
    // The entity may be gone by the time its hit is reported.
    if (!other) continue;
    for (Component* c : receivers) {
      // Checked for every hit, as handling an earlier one may have disabled or begun destroying
      // the receiver.
      if (c->enabled() && !c->isDestroying()) c->OnParticleHit(*other, hit.point);
    }
  }
  hits_.clear();
}

// Null when the list is empty or has shrunk since emission; such particles are still simulated but
// neither drawn nor counted in the bounds.
const Sprite* ParticleSystem::SpriteOf(const Particle& p) const {
  if (p.sprite < 0 || p.sprite >= static_cast<int>(sprites.size())) return nullptr;
  return sprites[static_cast<std::size_t>(p.sprite)].get();
}

Rect ParticleSystem::AreaOf(const Particle& p, const Sprite& sprite) const {
  const Vec2 extent = sprite.size() * p.size;
  // The pivot is a fraction of the extent: position (10,4), extent (1,0.5) and pivot (0.5,0.5)
  // give a minimum of (9.5,3.75).
  const Vec2 min = p.position - sprite.pivot * extent;
  return {min, min + extent};
}

std::optional<Rect> ParticleSystem::WorldBounds() const {
  std::optional<Rect> bounds;
  for (const Particle& p : particles_) {
    const Sprite* sprite = SpriteOf(p);
    if (!sprite) continue;
    const Rect area = AreaOf(p, *sprite);
    // Starting from the first area keeps the world origin out of the bounds; with nothing drawable
    // the result stays empty.
    if (!bounds) {
      bounds = area;
    } else {
      bounds->Encapsulate(area.min);
      bounds->Encapsulate(area.max);
    }
  }
  return bounds;
}

void ParticleSystem::Draw(DrawContext& context) const {
  const float flash = activeMaterial().GetFloat(Material::kFlashAmount);
  for (const Particle& p : particles_) {
    const Sprite* sprite = SpriteOf(p);
    if (!sprite) continue;
    const Rect area = AreaOf(p, *sprite);
    if (!area.Overlaps(context.view)) continue;
    // The piece list is shared through the context, so leftovers would be drawn again with this
    // particle.
    context.pieces.clear();
    BuildSpritePieces(*sprite, SpriteDrawMode::Simple, area, 1.0f / sprite->pixelsPerUnit, {0, 0},
                      context.pieces);
    context.batch.DrawSprite(*sprite, context.pieces, context.worldToScreen, color, flash);
  }
}

void ParticleSystem::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v("sprites", sprites);
  v("color", color);
  v("playOnCreate", playOnCreate);
  v("burstCount", burstCount, FieldRange::Count(ParticleSystem::kMaxParticles));
  v("maxParticles", maxParticles, FieldRange::Count(ParticleSystem::kMaxParticles));
  v("minSpeed", minSpeed);
  v("maxSpeed", maxSpeed);
  v("spread", spread);
  // A lifetime of zero would end a particle in its first step, before it moved.
  v("minLifetime", minLifetime, FieldRange::Above(0));
  v("maxLifetime", maxLifetime, FieldRange::Above(0));
  v("minSize", minSize, FieldRange::AtLeast(0));
  v("maxSize", maxSize, FieldRange::AtLeast(0));
  v("gravity", gravity);
  v("collides", collides);
  v("collisionMask", collisionMask);
  v("collisionAction", collisionAction);
}

}  // namespace engine
