#pragma once
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

/// What a particle does when it meets a collider.
enum class ParticleCollisionAction { Stop, Die };

/// Bursts of sprite particles simulated in world space: each leaves the emitter in a cone with
/// its own speed, lifetime and size, falls under `gravity` and, with `collides`, is traced from
/// its last to its new position against the colliders on `collisionMask`. Every hit is handed to
/// the components on this entity as OnParticleHit(entity hit, point) at the end of the update,
/// and the particle then stops where it hit or dies. All draws come from engine::Random.
class ParticleSystem final : public Renderer {
  RIFFRUN_COMPONENT(ParticleSystem)
 public:
  /// The most particles one system may hold or emit at once.
  static constexpr int kMaxParticles = 100000;
  struct Particle {
    Vec2 position{0, 0};
    Vec2 velocity{0, 0};
    float age = 0;
    float lifetime = 0;
    /// Times the sprite's own size.
    float size = 1;
    int sprite = 0;
    bool stopped = false;
  };

  /// Each particle draws one, picked at random.
  std::vector<Asset<Sprite>> sprites;
  Color color;
  /// Emits `burstCount` particles when the component is created.
  bool playOnCreate = true;
  int burstCount = 30;
  /// Emission beyond this many live particles is dropped.
  int maxParticles = 1000;
  /// Units per second.
  float minSpeed = 2;
  float maxSpeed = 6;
  /// Full angle of the cone, in degrees, centred on EmitDirection(); 360 sprays all around.
  float spread = 60;
  /// Seconds.
  float minLifetime = 1;
  float maxLifetime = 2;
  float minSize = 1;
  float maxSize = 1;
  /// Units per second squared.
  Vec2 gravity{0, -9.81f};
  bool collides = false;
  LayerMask collisionMask{0};
  ParticleCollisionAction collisionAction = ParticleCollisionAction::Die;

  /// Adds up to `count` particles at the emitter now.
  void Emit(int count);
  const std::vector<Particle>& particles() const { return particles_; }
  /// The emitter's world +z axis seen in the plane, the way 3D emitters point; an emitter whose
  /// +z points into the screen (an unrotated one) sprays along its world +y axis instead.
  Vec2 EmitDirection() const;

  void OnCreate() override;
  void OnUpdate() override;
  std::optional<Rect> WorldBounds() const override;
  void Draw(DrawContext& context) const override;
  void Fields(FieldVisitor& v) override;

 private:
  struct Hit {
    Ref<Entity> entity;
    Vec2 point;
  };
  void Simulate(float dt);
  /// Moves one particle by `dt`; false when it has to go.
  bool Advance(Particle& p, float dt);
  void ReportHits();
  const Sprite* SpriteOf(const Particle& p) const;
  Rect AreaOf(const Particle& p, const Sprite& sprite) const;

  std::vector<Particle> particles_;
  std::vector<Hit> hits_;  // reused from frame to frame
};

}  // namespace engine

RIFFRUN_ENUM(engine::ParticleCollisionAction, {{"Stop", 0}, {"Die", 1}});
