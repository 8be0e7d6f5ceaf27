/*
 * Gives a splat a random look and later settles whether it stays. Initialize picks sprite, turn,
 * tint and size in one go. A trigger or collision contact passed on through Touch then starts
 * StandBy, which waits, probes for ground and either removes the entity or strips its body so that
 * it lies still.
 */
#include "level/BloodSplat.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(BloodSplat);

namespace {
constexpr float kGroundProbeRadius = 0.2f;
constexpr float kQuickWaitMax = 0.32f;
constexpr float kSlowWaitMax = 0.6f;
constexpr float kTurnLimit = 360;
}  // namespace

void BloodSplat::OnCreate() { spriteRenderer = entity().GetComponentInChildren<SpriteRenderer>(); }

void BloodSplat::Initialize(SplatLocation location) {
  // Stored first, because SetProperties reads it to decide on the tint.
  splatLocation = location;
  SetSprite();
  SetRotation();
  SetProperties();
  SetSize();
}

void BloodSplat::SetSprite() {
  SpriteRenderer* renderer = spriteRenderer.get();
  if (sprites.empty() || !renderer) {
    Log::Error("BloodSplat on \"" + entity().Path() + "\": " +
               (sprites.empty() ? "field \"sprites\" is empty" : "no SpriteRenderer to show a splat"));
    return;
  }
  // The integer range leaves out its upper bound, so three sprites give an index of 0, 1 or 2.
  renderer->sprite = sprites[static_cast<std::size_t>(Random::Range(0, static_cast<int>(sprites.size())))];
}

void BloodSplat::SetRotation() { transform().SetEulerAngles({0, 0, Random::Range(-kTurnLimit, kTurnLimit)}); }

// A foreground splat keeps the renderer's own colour and sorting order.
void BloodSplat::SetProperties() {
  if (splatLocation != SplatLocation::Background) return;
  if (SpriteRenderer* renderer = spriteRenderer.get()) {
    renderer->color = backgroundTint;
    renderer->sortingOrder = 0;
  }
}

// Multiplies the scale the entity already has, so a second call compounds the first; from scale 1
// the default limits give 0.8 to 1.5.
void BloodSplat::SetSize() {
  transform().SetLocalScale(transform().localScale() * Random::Range(minSizeMod, maxSizeMode));
}

void BloodSplat::Touch(const Entity& other) {
  if (other.CompareTag("Ground") || other.CompareTag("Spikes")) StartSequence(StandBy());
}

Sequence BloodSplat::StandBy() {
  // One splat in four makes up its mind quickly.
  const bool quick = Random::Range(-2, 2) == 1;
  co_await Wait(quick ? Random::Range(0.0f, kQuickWaitMax) : Random::Range(kQuickWaitMax, kSlowWaitMax));
  // A splat without a body may just have been set down; let the physics see where.
  if (!GetComponent<Rigidbody2D>()) co_await NextFrame();
  Entity* under = Physics2D::OverlapCircle(Vec2(transform().position()), kGroundProbeRadius, groundMask);
  // Spikes start the wait too, but only ground found around the splat's position lets it stay.
  if (!under || !under->CompareTag("Ground")) {
    world().Destroy(entity());
    co_return;
  }
  // A second touch can have its own StandBy running, so a body already on its way out is left
  // alone.
  if (Rigidbody2D* body = GetComponent<Rigidbody2D>(); body && !body->isDestroying()) {
    body->SetVelocity({0, 0});
    world().Destroy(*body);
  }
}

void BloodSplat::Fields(FieldVisitor& v) {
  v("backgroundTint", backgroundTint);
  v("minSizeMod", minSizeMod);
  v("maxSizeMode", maxSizeMode);
  v("sprites", sprites);
  v("splatLocation", splatLocation);
  v("spriteRenderer", spriteRenderer);
  v("groundMask", groundMask);
}
