#pragma once
#include <box2d/box2d.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/CollisionMatrix.h"
#include "engine/physics/RaycastHit2D.h"

namespace engine {

class Collider2D;
class Joint2D;
class Rigidbody2D;

/// A world pose in 2D with the scale and mirroring of an entity: local p maps to
/// position + R(angle) * (±scale.x p.x, scale.y p.y), minus for a mirrored entity.
struct Frame2D {
  Vec2 position{0, 0};
  float angle = 0;  ///< radians
  Vec2 scale{1, 1};
  bool mirrored = false;
  static Frame2D Of(const Entity& entity);
};

/// The collider a Box2D fixture belongs to.
inline Collider2D* ColliderOf(const b2Fixture* fixture) {
  // Box2D offers user data only through a mutable fixture; reading it changes nothing.
  return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

/// Runs Box2D for one world. Contacts found during a step are buffered and delivered after it
/// to the components of both entities (the collider's and, if another, its body's); contacts
/// that end because code removed a collider (disabled it, destroyed it or its entity) are
/// delivered at once, while both entities still exist. Components find the system through
/// PhysicsSystem::Of, which adds one to a world that has none.
class PhysicsSystem final : public System {
 public:
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;

  static PhysicsSystem& Of(World& world);

  void FixedStep(float dt) override;

  Vec2 gravity() const;
  void SetGravity(Vec2 gravity);
  const CollisionMatrix& collisionMatrix() const { return matrix_; }
  void SetCollisionMatrix(const CollisionMatrix& matrix);
  /// Reads "gravity" and "collisions" from a settings file in the assets folder; problems are
  /// logged naming the file and field. Called with "physics.json" on construction.
  void LoadSettings(const std::string& relativePath);

  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  void IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore = true);
  bool IsIgnoring(const Collider2D& a, const Collider2D& b) const;

  std::optional<RaycastHit2D> Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask);
  /// Colliders overlapping `shape` at `xf`, each entity once, in a stable order.
  std::vector<Collider2D*> Overlap(const b2Shape& shape, const b2Transform& xf, LayerMask mask,
                                   bool includeTriggers, bool firstOnly);
  std::vector<Collider2D*> OverlapPoint(Vec2 point, LayerMask mask, bool includeTriggers,
                                        bool firstOnly);

  /// Builds bodies, shapes and joints created or changed since the last step.
  void FlushPending();
  b2World& box2d() { return *world_; }

  // ---- Called by the components ----
  /// Gives the body the Rigidbody2D's current settings (type, mass, drag...) now.
  void ApplyBodyFields(const Rigidbody2D& rb);
  void Enable(Rigidbody2D& body);
  void Disable(Rigidbody2D& body);
  void Enable(Collider2D& collider);
  void Disable(Collider2D& collider);
  void Forget(Collider2D& collider);
  void Enable(Joint2D& joint);
  void Disable(Joint2D& joint);
  /// Removes a collider's shapes; the ends of its contacts are delivered unless `deliver` is
  /// false (a rebuild within the step, whose contacts begin again).
  void DestroyShapes(Collider2D& collider, bool deliver);

 private:
  class Listener;
  struct Side {
    Ref<Collider2D> collider;
    Ref<Entity> colliderEntity;
    Ref<Entity> bodyEntity;
  };
  struct Pair {
    Side side[2];
    int touching = 0;  // live Box2D contacts between the two colliders
    bool reported = false;
    bool queued = false;
    bool trigger = false;
    Vec2 point{0, 0};
    Vec2 normal{0, 0};            // from side 0 towards side 1
    Vec2 relativeVelocity{0, 0};  // side 0 minus side 1
  };
  using PairKey = std::pair<int, int>;

  void BuildBody(Rigidbody2D& rb);
  void BuildShapes(Collider2D& collider);
  void BuildJoint(Joint2D& joint);
  void ApplyMass(const Rigidbody2D& rb);
  // The phases of a step before Box2D runs, in order.
  void ApplyFieldChanges();
  void PlaceMovedEntities();
  void RebuildChangedShapes();
  void ApplyMoves(float dt);
  void CarryRiders();
  void SyncJoints();
  /// Whether the collider's shapes no longer match its entity; picks up layer changes too.
  bool ShapeChanged(Collider2D& collider, const b2Transform& bodyXf);
  void Lend(b2Body& body, b2Vec2 linear, float angular);
  void WriteBack(Rigidbody2D& rb);
  void WriteBackPoses();
  void ReleaseBody(Rigidbody2D& rb);
  void Refilter(Collider2D& collider);
  void ContactChanged(b2Contact& contact, bool begin);
  void DeliverContacts();
  void Deliver(const Pair& pair, bool begin);
  Rigidbody2D* RiddenBody(const Rigidbody2D& rb) const;
  void AddEnclosing(Vec2 point, LayerMask mask, bool includeTriggers,
                    std::vector<Collider2D*>& found) const;
  template <class T>
  static void Unregister(std::vector<T*>& list, T& item, std::size_t& index);

  World& owner_;
  std::unique_ptr<b2World> world_;
  std::unique_ptr<Listener> listener_;
  b2Body* ground_ = nullptr;  // the world side of joints without a connected body
  CollisionMatrix matrix_;
  std::set<PairKey> ignored_;
  std::vector<Rigidbody2D*> bodies_;
  std::vector<Collider2D*> staticColliders_;
  std::vector<Collider2D*> hollow_;  // colliders whose solid inside has no shape
  std::vector<Joint2D*> joints_;
  std::vector<Ref<Rigidbody2D>> pendingBodies_;
  std::vector<Ref<Collider2D>> pendingColliders_;
  bool hasPending_ = false;
  std::map<PairKey, Pair> pairs_;
  std::vector<PairKey> changed_;
  bool delivering_ = false;
  // Velocity added to a body for one step only (a kinematic move, a ride on a kinematic
  // parent); taken back after the step.
  struct Lent {
    b2Body* body;
    b2Vec2 linear;
    float angular;
  };
  std::vector<Lent> lent_;
  std::vector<float> keyScratch_;
};

}  // namespace engine
