/*
 * Runs one Box2D world for an engine World and keeps it in line with the components. Enabling a
 * body or collider only queues it; FlushPending builds the queue at the next step or query.
 * FixedStep pushes component and entity changes into Box2D, steps, writes poses back and then
 * reports contacts. Contact callbacks merely count touches in pairs_ and queue keys in changed_;
 * DeliverContacts turns these into component events outside the step. A collider hangs on the
 * nearest active Rigidbody2D at or above its entity, or on a static body of its own.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Json.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr float kPi = 3.14159265358979f;

b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }
Vec2 V2(b2Vec2 v) { return {v.x, v.y}; }

b2BodyType B2Type(RigidbodyType2D type) {
  switch (type) {
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Static:
      return b2_staticBody;
    case RigidbodyType2D::Dynamic:
      break;
  }
  return b2_dynamicBody;
}

// Brings an angle into -pi to pi, so that angles a full turn apart compare as equal: a difference
// of 350 degrees becomes -10.
float WrapAngle(float radians) { return std::remainder(radians, 2 * kPi); }

// Float round trips through the parent's inverse matrix leave a little noise that must not
// count as a move (a teleport would wake sleeping bodies).
bool Moved(const b2Vec2& p, float angle, const Frame2D& f) {
  // The tolerance grows with the larger coordinate, as float spacing does: 1e-5 near the origin,
  // 0.003 at x = 300.
  const float tolerance = 1e-5f * std::max({1.0f, std::abs(p.x), std::abs(p.y)});
  return std::abs(p.x - f.position.x) > tolerance || std::abs(p.y - f.position.y) > tolerance ||
         std::abs(WrapAngle(angle - f.angle)) > 1e-5f;
}

Vec2 Rotate(Vec2 v, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// Expresses the entity's frame in the body's own axes: two scaled axis columns and an origin. With
// the body at (2, 0) turned 90 degrees and the entity at (2, 1), the offset (0, 1) turns back by
// 90 and the origin is (1, 0). Mirroring is carried as a negative x column.
ShapeFrame Relative(const b2Transform& body, const Frame2D& f) {
  const float bodyAngle = body.q.GetAngle();
  const float d = f.angle - bodyAngle;
  ShapeFrame s;
  s.col0 = Rotate({f.mirrored ? -f.scale.x : f.scale.x, 0}, d);
  s.col1 = Rotate({0, f.scale.y}, d);
  s.origin = Rotate(f.position - V2(body.p), -bodyAngle);
  return s;
}

Vec2 WorldPoint(const Entity& e, Vec2 local) {
  const Vec3 p = e.transform().TransformPoint(Vec3(local, 0));
  return {p.x, p.y};
}

// Counts ancestors: 0 for a root, 2 for a grandchild. WriteBackPoses sorts by it.
int Depth(const Entity& e) {
  int d = 0;
  for (const Entity* p = e.parent(); p; p = p->parent()) ++d;
  return d;
}

}  // namespace

// Reduces a 3D transform to position, angle, positive scale and a mirror flag, the form in which
// bodies and shapes are placed.
Frame2D Frame2D::Of(const Entity& entity) {
  const Transform& t = entity.transform();
  const Vec3& euler = t.localEulerAngles();
  const Vec3& scale = t.localScale();
  Frame2D f;
  // Most bodies are roots facing right or left: no matrix needed.
  if (!entity.parent() && euler.x == 0 && (euler.y == 0 || euler.y == 180) && scale.x > 0 &&
      scale.y > 0) {
    f.position = {t.localPosition().x, t.localPosition().y};
    f.mirrored = euler.y == 180;
    // Seen from behind, a turn runs the other way: euler (0, 180, 30) gives a mirrored frame at
    // -30 degrees. WriteBack applies the same sign change in reverse.
    f.angle = glm::radians(f.mirrored ? -euler.z : euler.z);
    f.scale = {scale.x, scale.y};
    return f;
  }
  const Mat4 m = t.worldMatrix();
  const Vec2 c0(m[0][0], m[0][1]);
  const Vec2 c1(m[1][0], m[1][1]);
  f.position = {m[3][0], m[3][1]};
  f.scale = {glm::length(c0), glm::length(c1)};
  // A negative determinant means the axes are flipped. Columns (-1, 0) and (0, 1) give -1, so
  // mirrored with angle 0; columns (-1, 0) and (0, -1) give +1, a plain half turn.
  f.mirrored = c0.x * c1.y - c0.y * c1.x < 0;
  f.angle = f.mirrored ? std::atan2(-c0.y, -c0.x) : std::atan2(c0.y, c0.x);
  return f;
}

// ---- Box2D callbacks: they only record; components hear of contacts after the step ----------

class PhysicsSystem::Listener final : public b2ContactListener,
                                      public b2ContactFilter,
                                      public b2DestructionListener {
 public:
  explicit Listener(PhysicsSystem& system) : system_(system) {}

  void BeginContact(b2Contact* contact) override { system_.ContactChanged(*contact, true); }
  // Also arrives outside a step, when a fixture is destroyed or a body is disabled or changes
  // type.
  void EndContact(b2Contact* contact) override { system_.ContactChanged(*contact, false); }

  // Stands in for Box2D's category and mask test. It reads the cached layer_, which BuildShapes
  // and ShapeChanged keep current, so a layer change takes effect at the next step.
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    const Collider2D* ca = ColliderOf(a);
    const Collider2D* cb = ColliderOf(b);
    if (!ca || !cb) return true;
    return system_.matrix_.Collides(ca->layer_, cb->layer_) && !system_.IsIgnoring(*ca, *cb);
  }

  // Joints go with a destroyed body; fixtures never do, they are removed before their body.
  void SayGoodbye(b2Joint* joint) override {
    // Without this the Joint2D would keep a dangling pointer once its body is destroyed. Once
    // null, SyncJoints tries to build the joint again. An explicit DestroyJoint makes no such
    // call, so the code that uses it nulls the pointer itself.
    if (auto* j = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer)) j->joint_ = nullptr;
  }
  void SayGoodbye(b2Fixture*) override {}

 private:
  PhysicsSystem& system_;
};

// ---- Setup ---------------------------------------------------------------------------------

PhysicsSystem::PhysicsSystem(World& world)
    : owner_(world),
      world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))),
      listener_(std::make_unique<Listener>(*this)) {
  world_->SetContactListener(listener_.get());
  world_->SetContactFilter(listener_.get());
  world_->SetDestructionListener(listener_.get());
  // A static body at the origin that stands for the world; BuildJoint ties a joint to it when no
  // other body is named.
  b2BodyDef def;
  ground_ = world_->CreateBody(&def);
  // Comes last because it sets gravity on world_ and may refilter its fixtures.
  LoadSettings("physics.json");
}

PhysicsSystem::~PhysicsSystem() {
  // Components outliving the system must not reach into the freed world.
  for (Rigidbody2D* rb : bodies_) {
    rb->body_ = nullptr;
    rb->colliders_.clear();
  }
  for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
    // A collider with several fixtures is met once for each; clearing the same fields again
    // changes nothing.
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      if (Collider2D* c = ColliderOf(f)) {
        c->fixtures_.clear();
        c->ownBody_ = nullptr;
        c->attached_ = nullptr;
      }
    }
  }
  // Only the pointers are dropped here; the Box2D joints are freed together with the world.
  for (Joint2D* j : joints_) j->joint_ = nullptr;
  world_->SetContactListener(nullptr);
  world_->SetDestructionListener(nullptr);
}

// Creates the system on first use, so components need not care whether the world already has one.
PhysicsSystem& PhysicsSystem::Of(World& world) {
  if (auto* s = world.GetSystem<PhysicsSystem>()) return *s;
  return world.AddSystem<PhysicsSystem>(world);
}

// An unreadable or malformed file is logged and leaves the starting gravity and matrix in force; a
// bad 'gravity' field alone still lets the collision matrix load.
void PhysicsSystem::LoadSettings(const std::string& relativePath) {
  std::string error;
  const auto text = Assets::ReadText(relativePath, error);
  if (!text) {
    Log::Error(error);
    return;
  }
  const std::string file = Assets::Path(relativePath);
  const auto j = ParseJson(*text, file, error);
  if (!j) {
    Log::Error(error);
    return;
  }
  if (j->contains("gravity")) {
    const auto& g = (*j)["gravity"];
    if (g.is_array() && g.size() == 2 && g[0].is_number() && g[1].is_number()) {
      SetGravity({g[0].get<float>(), g[1].get<float>()});
    } else {
      Log::Error(file + ": field 'gravity' must be [x, y] in units per second squared");
    }
  }
  SetCollisionMatrix(CollisionMatrix::FromJson(*j, file));
}

Vec2 PhysicsSystem::gravity() const { return V2(world_->GetGravity()); }
void PhysicsSystem::SetGravity(Vec2 gravity) { world_->SetGravity(B2(gravity)); }

// Refilter makes Box2D ask ShouldCollide again for existing contacts and look for new pairs, so
// the change reaches bodies already touching. An equal matrix returns early and spares that work
// on every fixture.
void PhysicsSystem::SetCollisionMatrix(const CollisionMatrix& matrix) {
  if (matrix == matrix_) return;
  matrix_ = matrix;
  for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
  }
}

void PhysicsSystem::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  CollisionMatrix m = matrix_;
  m.Set(layerA, layerB, !ignore);
  SetCollisionMatrix(m);
}

namespace {
// Puts the smaller instance ID first, so (7, 3) and (3, 7) name the same pair whatever order Box2D
// or a caller uses.
std::pair<int, int> KeyOf(const Collider2D& a, const Collider2D& b) {
  const int x = a.GetInstanceID(), y = b.GetInstanceID();
  return x < y ? std::pair{x, y} : std::pair{y, x};
}
}  // namespace

void PhysicsSystem::IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore) {
  if (ignore) {
    ignored_.insert(KeyOf(a, b));
  } else {
    ignored_.erase(KeyOf(a, b));
  }
  // Contacts that already exist were accepted under the old rule and must be filtered again.
  Refilter(a);
  Refilter(b);
}

bool PhysicsSystem::IsIgnoring(const Collider2D& a, const Collider2D& b) const {
  return !ignored_.empty() && ignored_.count(KeyOf(a, b)) > 0;
}

void PhysicsSystem::Refilter(Collider2D& collider) {
  for (b2Fixture* f : collider.fixtures_) f->Refilter();
}

// ---- Registration ----------------------------------------------------------------------------

template <class T>
void PhysicsSystem::Unregister(std::vector<T*>& list, T& item, std::size_t& index) {
  // The index doubles as the registration mark: after removal it is SIZE_MAX, so a second call
  // returns here and does not erase a neighbour.
  if (index >= list.size() || list[index] != &item) return;
  // Order is kept (not swapped) so the step visits bodies the same way on every run.
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  // Items behind the gap moved down by one: removing index 1 of four turns indices 2 and 3 into 1
  // and 2. A collider's index refers to staticColliders_, hence its separate field.
  for (std::size_t i = index; i < list.size(); ++i) {
    if constexpr (std::is_same_v<T, Collider2D>) {
      list[i]->staticIndex_ = i;
    } else {
      list[i]->index_ = i;
    }
  }
  index = SIZE_MAX;
}

void PhysicsSystem::Enable(Rigidbody2D& rb) {
  rb.index_ = bodies_.size();
  bodies_.push_back(&rb);
  rb.pending_ = true;
  // Held as a handle, not a pointer, so a body destroyed before the flush is found to be gone.
  pendingBodies_.emplace_back(rb);
  hasPending_ = true;
  // Colliders below that belonged to another body (or stood alone) now belong to this one.
  std::vector<Collider2D*> colliders;
  rb.entity().GetComponentsInChildren(colliders);
  for (Collider2D* c : colliders) {
    Rigidbody2D* nearest = nullptr;
    for (Entity* e = &c->entity(); e && !nearest; e = e->parent()) {
      auto* r = e->GetComponent<Rigidbody2D>();
      if (r && r->isActiveAndEnabled()) nearest = r;
    }
    // Skips colliders that have a nearer active body and those with no shapes yet; the latter find
    // this body when they are built.
    if (nearest != &rb || (c->fixtures_.empty() && !c->ownBody_)) continue;
    DestroyShapes(*c, true);
    Enable(*c);
  }
}

// Clearing pending_ cancels a build still in the queue. Contacts are delivered only after the body
// is released, so receivers never run halfway through the teardown.
void PhysicsSystem::Disable(Rigidbody2D& rb) {
  rb.pending_ = false;
  Unregister(bodies_, rb, rb.index_);
  if (!rb.body_) return;
  ReleaseBody(rb);
  DeliverContacts();
}

void PhysicsSystem::ReleaseBody(Rigidbody2D& rb) {
  // The colliders move to an ancestor's body or to static bodies of their own at the next flush.
  const auto colliders = rb.colliders_;
  for (Collider2D* c : colliders) {
    DestroyShapes(*c, false);
    if (c->isActiveAndEnabled()) Enable(*c);
  }
  // Comes after the colliders have let go of their fixtures; joints on the body are nulled through
  // SayGoodbye.
  world_->DestroyBody(rb.body_);
  rb.body_ = nullptr;
}

// Enabling twice may queue the collider twice. FlushPending clears pending_ at the first entry and
// skips the second.
void PhysicsSystem::Enable(Collider2D& collider) {
  collider.pending_ = true;
  pendingColliders_.emplace_back(collider);
  hasPending_ = true;
}

void PhysicsSystem::Disable(Collider2D& collider) {
  collider.pending_ = false;
  DestroyShapes(collider, true);
}

// Disable keeps the ignored pairs, so they outlast a disable and enable; this drops each pair that
// names the collider.
void PhysicsSystem::Forget(Collider2D& collider) {
  const int id = collider.GetInstanceID();
  std::erase_if(ignored_, [id](const PairKey& k) { return k.first == id || k.second == id; });
}

// Only lists the joint. SyncJoints builds it at the next step, after the pending bodies exist.
void PhysicsSystem::Enable(Joint2D& joint) {
  joint.index_ = joints_.size();
  joints_.push_back(&joint);
}

void PhysicsSystem::Disable(Joint2D& joint) {
  Unregister(joints_, joint, joint.index_);
  if (joint.joint_) world_->DestroyJoint(joint.joint_);
  joint.joint_ = nullptr;
}

// ---- Building --------------------------------------------------------------------------------

void PhysicsSystem::FlushPending() {
  if (!hasPending_) return;
  hasPending_ = false;
  // Works on a moved-out list, so the member is free to take new entries while this one is walked.
  const auto bodies = std::move(pendingBodies_);
  pendingBodies_.clear();
  // Bodies go before colliders so that a collider finds its body ready.
  for (const auto& ref : bodies) {
    Rigidbody2D* rb = ref.get();
    if (!rb || !rb->pending_) continue;
    rb->pending_ = false;
    if (rb->isActiveAndEnabled() && !rb->body_) BuildBody(*rb);
  }
  const auto colliders = std::move(pendingColliders_);
  pendingColliders_.clear();
  for (const auto& ref : colliders) {
    Collider2D* c = ref.get();
    if (!c || !c->pending_) continue;
    c->pending_ = false;
    // A collider that already has fixtures or a body of its own was built by another route, and
    // building again would double its shapes.
    if (c->isActiveAndEnabled() && c->fixtures_.empty() && !c->ownBody_) BuildShapes(*c);
  }
}

void PhysicsSystem::BuildBody(Rigidbody2D& rb) {
  const Frame2D f = Frame2D::Of(rb.entity());
  b2BodyDef def;
  def.type = B2Type(rb.bodyType_);
  def.position = B2(f.position);
  def.angle = f.angle;
  def.fixedRotation = rb.freezeRotation_;
  def.gravityScale = rb.gravityScale_;
  def.linearDamping = rb.linearDrag_;
  def.angularDamping = rb.angularDrag_;
  def.enabled = rb.simulated_;
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(&rb);
  rb.body_ = world_->CreateBody(&def);
  // The definition above already carries the fields, so nothing is left for ApplyBodyFields to do.
  rb.settingsDirty_ = false;
  ApplyMass(rb);
}

// Needs a collider without shapes: new fixtures are added to fixtures_, not put in place of old
// ones.
void PhysicsSystem::BuildShapes(Collider2D& c) {
  Rigidbody2D* rb = nullptr;
  for (Entity* e = &c.entity(); e && !rb; e = e->parent()) {
    auto* r = e->GetComponent<Rigidbody2D>();
    if (r && r->isActiveAndEnabled()) rb = r;
  }
  if (rb && !rb->body_) BuildBody(*rb);

  const Frame2D f = Frame2D::Of(c.entity());
  b2Body* body = rb ? rb->body_ : nullptr;
  // With no body above it the collider gets a static one at its own pose, so its frame is left
  // with scale and mirroring only.
  if (!body) {
    b2BodyDef def;
    def.position = B2(f.position);
    def.angle = f.angle;
    body = c.ownBody_ = world_->CreateBody(&def);
    c.staticIndex_ = staticColliders_.size();
    staticColliders_.push_back(&c);
  }
  const ShapeFrame frame = Relative(body->GetTransform(), f);
  // Remembers the geometry the shapes are built from; ShapeChanged compares against it at each
  // step.
  c.key_.clear();
  c.ShapeKey(frame, c.key_);
  c.layer_ = c.entity().layer();

  b2FixtureDef def;
  const PhysicsMaterial2D fallback;
  const PhysicsMaterial2D& material = c.sharedMaterial ? *c.sharedMaterial.get() : fallback;
  def.friction = material.friction;
  def.restitution = material.bounciness;
  // Equal density makes each shape weigh by its area, and ApplyMass then scales the sum to the
  // body's mass.
  def.density = 1;
  def.isSensor = c.isTrigger;
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
  // One collider may produce several shapes. CreateFixture clones the shape, so the one passed in
  // need not outlive the call.
  c.BuildShapes(frame, [&](const b2Shape& shape) {
    def.shape = &shape;
    c.fixtures_.push_back(body->CreateFixture(&def));
  });
  if (rb) {
    c.attached_ = rb;
    rb->colliders_.push_back(&c);
    // Adding a fixture with density makes Box2D recompute the mass from the shapes, so the field's
    // total must be set again.
    ApplyMass(*rb);
  }
  // A tilemap's shapes are outlines without an inside, so AddEnclosing has to ask these colliders
  // separately.
  if (dynamic_cast<TilemapCollider2D*>(&c)) hollow_.push_back(&c);
}

// Undoes BuildShapes. Destroying the fixtures records the end of their contacts; callers in the
// middle of larger work pass deliver = false and leave the events to a later DeliverContacts.
void PhysicsSystem::DestroyShapes(Collider2D& c, bool deliver) {
  b2Body* body = c.ownBody_ ? c.ownBody_ : (c.attached_ ? c.attached_->body_ : nullptr);
  if (body) {
    for (b2Fixture* f : c.fixtures_) body->DestroyFixture(f);
  }
  c.fixtures_.clear();
  std::erase(hollow_, &c);
  if (c.ownBody_) {
    world_->DestroyBody(c.ownBody_);
    c.ownBody_ = nullptr;
    Unregister(staticColliders_, c, c.staticIndex_);
  }
  if (Rigidbody2D* rb = c.attached_) {
    std::erase(rb->colliders_, &c);
    c.attached_ = nullptr;
    // Removing fixtures also makes Box2D recompute the mass from what is left.
    if (rb->body_) ApplyMass(*rb);
  }
  if (deliver) DeliverContacts();
}

void PhysicsSystem::ApplyMass(const Rigidbody2D& rb) {
  if (rb.bodyType_ != RigidbodyType2D::Dynamic) return;
  if (!(rb.mass_ > 0)) {
    Log::Error("Rigidbody2D on '" + rb.entity().Path() + "': field 'mass' must be positive");
    return;
  }
  // The shapes give the distribution (centre, inertia); the field gives the total.
  b2MassData md;
  rb.body_->GetMassData(&md);
  // Inertia scales with mass: shapes giving mass 4 and inertia 2 on a body of mass 2 end with
  // inertia 1. A body without shapes may report mass 0, hence the test before the division.
  if (md.mass > 0) md.I *= rb.mass_ / md.mass;
  md.mass = rb.mass_;
  rb.body_->SetMassData(&md);
}

void PhysicsSystem::ApplyBodyFields(const Rigidbody2D& rb) {
  rb.settingsDirty_ = false;
  b2Body& b = *rb.body_;
  // A change of type ends the body's contacts: only a real one is made.
  if (b.GetType() != B2Type(rb.bodyType_)) b.SetType(B2Type(rb.bodyType_));
  if (b.IsFixedRotation() != rb.freezeRotation_) b.SetFixedRotation(rb.freezeRotation_);
  if (b.IsEnabled() != rb.simulated_) b.SetEnabled(rb.simulated_);
  b.SetGravityScale(rb.gravityScale_);
  b.SetLinearDamping(rb.linearDrag_);
  b.SetAngularDamping(rb.angularDrag_);
  // Box2D recomputes the mass data on a change of type or rotation lock; the total is ours.
  ApplyMass(rb);
}

// Leaves joint_ null whenever it cannot build, so SyncJoints tries again at each step;
// reportedMissingBody_ keeps the log to one line.
void PhysicsSystem::BuildJoint(Joint2D& j) {
  auto* own = j.entity().GetComponent<Rigidbody2D>();
  b2Body* a = own && own->isActiveAndEnabled() ? own->body_ : nullptr;
  if (!a) {
    if (!j.reportedMissingBody_ && !own) {
      Log::Error(std::string(j.TypeName()) + " on '" + j.entity().Path() +
                 "' needs a Rigidbody2D on its entity");
    }
    j.reportedMissingBody_ = true;
    return;
  }
  Rigidbody2D* other = j.connectedBody.get();
  // A handle that was set but whose body is gone waits; only an empty one means the world.
  if (!other && !(j.connectedBody == Ref<Rigidbody2D>())) return;
  b2Body* b = other ? other->body_ : ground_;
  // The other body may still be unbuilt, and a joint needs two different bodies.
  if (!b || b == a) return;

  const Vec2 worldAnchor = WorldPoint(j.entity(), j.anchor);
  // Derives the connected anchor from where the joint's own anchor lies now, so the joint starts
  // without pulling. It is a local point of the other entity, or a world point when tied to the
  // world.
  if (j.AutoConnectedAnchor()) {
    if (other) {
      const Vec3 local = other->entity().transform().InverseTransformPoint(Vec3(worldAnchor, 0));
      j.connectedAnchor = {local.x, local.y};
    } else {
      j.connectedAnchor = worldAnchor;
    }
  }
  const Vec2 worldConnected =
      other ? WorldPoint(other->entity(), j.connectedAnchor) : j.connectedAnchor;
  j.joint_ = j.Create(*world_, *a, *b, worldAnchor, worldConnected);
  j.joint_->GetUserData().pointer = reinterpret_cast<std::uintptr_t>(&j);
  // Records what the joint was built with, after the automatic anchor has been filled in;
  // otherwise SyncJoints would see a difference and rebuild it at the next step.
  j.builtWith_ = j.connectedBody;
  j.builtAnchor_ = j.anchor;
  j.builtConnectedAnchor_ = j.connectedAnchor;
  j.builtCollision_ = j.enableCollision;
}

void PhysicsSystem::SyncJoints() {
  for (Joint2D* j : joints_) {
    // Bodies, anchors and the collision flag are set when a joint is created, so a change to any
    // of them means destroying it and building it anew.
    if (j->joint_ && (!(j->connectedBody == j->builtWith_) || j->anchor != j->builtAnchor_ ||
                      j->connectedAnchor != j->builtConnectedAnchor_ ||
                      j->enableCollision != j->builtCollision_)) {
      world_->DestroyJoint(j->joint_);
      j->joint_ = nullptr;
    }
    if (!j->joint_) BuildJoint(*j);
    if (j->joint_) j->Apply(*j->joint_);
  }
}

// ---- The step --------------------------------------------------------------------------------

void PhysicsSystem::Lend(b2Body& body, b2Vec2 linear, float angular) {
  // Adds a velocity for this step only and notes it in lent_, from which FixedStep takes it off
  // again. The raw body pointer requires that no body is destroyed in between.
  body.SetLinearVelocity(body.GetLinearVelocity() + linear);
  body.SetAngularVelocity(body.GetAngularVelocity() + angular);
  lent_.push_back({&body, linear, angular});
}

// The nearest active ancestor with a built body decides: if it is not kinematic the result is
// null, even when a kinematic one sits higher up.
Rigidbody2D* PhysicsSystem::RiddenBody(const Rigidbody2D& rb) const {
  for (const Entity* e = rb.entity().parent(); e; e = e->parent()) {
    auto* r = e->GetComponent<Rigidbody2D>();
    if (r && r->body_ && r->isActiveAndEnabled()) {
      return r->bodyType_ == RigidbodyType2D::Kinematic ? r : nullptr;
    }
  }
  return nullptr;
}

bool PhysicsSystem::ShapeChanged(Collider2D& c, const b2Transform& bodyXf) {
  // A new layer changes only the filtering, so the fixtures stay and are refiltered.
  if (c.entity().layer() != c.layer_) {
    c.layer_ = c.entity().layer();
    Refilter(c);
  }
  keyScratch_.clear();
  c.ShapeKey(Relative(bodyXf, Frame2D::Of(c.entity())), keyScratch_);
  if (keyScratch_.size() != c.key_.size()) return true;
  for (std::size_t i = 0; i < keyScratch_.size(); ++i) {
    const float k = keyScratch_[i];
    // Relative above 1 and absolute below: a key value of 50 may drift by 0.005. This absorbs the
    // rounding left by taking the frame through the body's transform.
    if (std::abs(k - c.key_[i]) > 1e-4f * std::max(1.0f, std::abs(k))) return true;
  }
  return false;
}

void PhysicsSystem::ApplyFieldChanges() {
  for (Rigidbody2D* rb : bodies_) {
    if (rb->body_ && rb->settingsDirty_) ApplyBodyFields(*rb);
  }
}

// Makes the entity's pose win over the body's wherever the two differ. It must run before
// RebuildChangedShapes, or a moved entity would look like a collider shifted on its body.
void PhysicsSystem::PlaceMovedEntities() {
  for (Rigidbody2D* rb : bodies_) {
    if (!rb->body_) continue;
    Transform& t = rb->transform();
    if (rb->bodyType_ == RigidbodyType2D::Static) {
      // Static bodies are placed, never simulated: a move is a move of the entity.
      if (rb->movePosition_) t.SetPosition(Vec3(*rb->movePosition_, t.position().z));
      if (rb->moveRotation_) {
        const Vec3 e = t.eulerAngles();
        t.SetEulerAngles({e.x, e.y, *rb->moveRotation_});
      }
    }
    b2Body& b = *rb->body_;
    const Frame2D f = Frame2D::Of(rb->entity());
    if (Moved(b.GetPosition(), b.GetAngle(), f)) {
      b.SetTransform(B2(f.position), f.angle);
      // Awake, or a body moved by code would pass through whatever sleeps where it arrives.
      b.SetAwake(true);
    }
  }
  // Colliders on a body of their own follow the entity by moving that body; the shapes keep their
  // frame relative to it and need no rebuild.
  for (Collider2D* c : staticColliders_) {
    const Frame2D f = Frame2D::Of(c->entity());
    if (Moved(c->ownBody_->GetPosition(), c->ownBody_->GetAngle(), f)) {
      c->ownBody_->SetTransform(B2(f.position), f.angle);
    }
  }
}

void PhysicsSystem::RebuildChangedShapes() {
  // Checked while every body still sits where its entity is: a body about to be moved by
  // MovePosition or MoveRotation has not changed shape.
  std::vector<Collider2D*> rebuild;
  for (Rigidbody2D* rb : bodies_) {
    if (!rb->body_) continue;
    for (Collider2D* c : rb->colliders_) {
      if (ShapeChanged(*c, rb->body_->GetTransform())) rebuild.push_back(c);
    }
  }
  for (Collider2D* c : staticColliders_) {
    if (ShapeChanged(*c, c->ownBody_->GetTransform())) rebuild.push_back(c);
  }
  // Done after both scans, because rebuilding changes the very lists they walk. Contacts that end
  // here and begin again in the coming step cancel out in DeliverContacts.
  for (Collider2D* c : rebuild) {
    DestroyShapes(*c, false);
    BuildShapes(*c);
  }
}

// A kinematic body gets the velocity that reaches the target in one step, so it pushes what it
// meets; a dynamic one is put there at once.
void PhysicsSystem::ApplyMoves(float dt) {
  for (Rigidbody2D* rb : bodies_) {
    if (!rb->body_) continue;
    b2Body& b = *rb->body_;
    if (rb->bodyType_ == RigidbodyType2D::Kinematic) {
      const b2Vec2 linear =
          rb->movePosition_ ? (1 / dt) * (B2(*rb->movePosition_) - b.GetPosition()) : b2Vec2_zero;
      const float angular =
          rb->moveRotation_
              ? glm::radians(DeltaAngle(glm::degrees(b.GetAngle()), *rb->moveRotation_)) / dt
              : 0.0f;
      if (rb->movePosition_ || rb->moveRotation_) {
        // Lends only the difference. Moving x from 1 to 1.1 in 0.02 s needs 5; a body already at 2
        // is lent 3 and has 2 again after the step.
        Lend(b, linear - b.GetLinearVelocity(),
             rb->moveRotation_ ? angular - b.GetAngularVelocity() : 0);
      }
    } else if (rb->bodyType_ == RigidbodyType2D::Dynamic &&
               (rb->movePosition_ || rb->moveRotation_)) {
      // The part that was not asked for keeps its present value.
      b.SetTransform(rb->movePosition_ ? B2(*rb->movePosition_) : b.GetPosition(),
                     rb->moveRotation_ ? glm::radians(*rb->moveRotation_) : b.GetAngle());
      b.SetAwake(true);
    }
    // A request serves one step. Static bodies had theirs applied in PlaceMovedEntities; a body
    // not yet built was skipped above and keeps its request.
    rb->movePosition_.reset();
    rb->moveRotation_.reset();
  }
}

void PhysicsSystem::CarryRiders() {
  // A body on a moving kinematic parent moves with it and feels only its own motion relative to
  // it, so a frictionless rider is carried and a rough one is not carried twice.
  for (Rigidbody2D* rb : bodies_) {
    if (!rb->body_ || rb->bodyType_ != RigidbodyType2D::Dynamic || !rb->entity().parent()) continue;
    if (Rigidbody2D* carrier = RiddenBody(*rb)) {
      b2Body& k = *carrier->body_;
      // Takes the carrier's velocity at the rider's centre, turning included: a carrier spinning
      // at 1 radian per second moves a rider 2 units off at speed 2. ApplyMoves must have run
      // first, or a carrier driven by MovePosition would not yet have its velocity.
      Lend(*rb->body_, k.GetLinearVelocityFromWorldPoint(rb->body_->GetWorldCenter()),
           rb->freezeRotation_ ? 0.0f : k.GetAngularVelocity());
    }
  }
}

// Copies the body's pose to the entity and keeps its z and its other two euler angles. A turn too
// small to write is still measured against the entity's angle next time, so slow turning adds up
// until it is written.
void PhysicsSystem::WriteBack(Rigidbody2D& rb) {
  const b2Body& b = *rb.body_;
  Transform& t = rb.transform();
  const Frame2D before = Frame2D::Of(rb.entity());
  if (!rb.entity().parent()) {
    const Vec3& p = t.localPosition();
    t.SetLocalPosition({b.GetPosition().x, b.GetPosition().y, p.z});
  } else {
    t.SetPosition({b.GetPosition().x, b.GetPosition().y, t.position().z});
  }
  // Only a real turn is written, so angles that were set exactly stay exact.
  if (rb.freezeRotation_ || std::abs(WrapAngle(b.GetAngle() - before.angle)) <= 1e-6f) return;
  // Reverses the sign Frame2D::Of applied: a mirrored body at -40 degrees is written as z = 40.
  const float degrees = glm::degrees(before.mirrored ? -b.GetAngle() : b.GetAngle());
  const Vec3 e = t.eulerAngles();
  t.SetEulerAngles({e.x, e.y, degrees});
}

void PhysicsSystem::WriteBackPoses() {
  // Parents first, so a child's local pose is taken against where its parent now is.
  std::vector<std::pair<int, Rigidbody2D*>> nested;
  for (Rigidbody2D* rb : bodies_) {
    // Static bodies are left out because there the entity leads and the body follows.
    if (!rb->body_ || rb->bodyType_ == RigidbodyType2D::Static || !rb->body_->IsAwake() ||
        !rb->body_->IsEnabled()) {
      continue;
    }
    if (rb->entity().parent()) {
      nested.emplace_back(Depth(rb->entity()), rb);
    } else {
      WriteBack(*rb);
    }
  }
  // A stable sort keeps registration order within a depth, so the result is the same on every run.
  std::stable_sort(nested.begin(), nested.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  for (const auto& [depth, rb] : nested) WriteBack(*rb);
}

void PhysicsSystem::FixedStep(float dt) {
  // ApplyMoves divides by dt.
  if (dt <= 0) return;
  FlushPending();
  // Before the step, in this order: what code changed on the components reaches Box2D, entities
  // moved by code carry their bodies, shapes that really changed are rebuilt, then the moves
  // asked for the step and the rides on kinematic carriers lend their velocities.
  ApplyFieldChanges();
  PlaceMovedEntities();
  RebuildChangedShapes();
  ApplyMoves(dt);
  CarryRiders();
  SyncJoints();
  world_->Step(dt, kVelocityIterations, kPositionIterations);
  // Taken off before poses are written and contacts delivered, so receivers see a body's own
  // velocity. What the solver changed during the step stays.
  for (const Lent& l : lent_) {
    l.body->SetLinearVelocity(l.body->GetLinearVelocity() - l.linear);
    l.body->SetAngularVelocity(l.body->GetAngularVelocity() - l.angular);
  }
  lent_.clear();
  WriteBackPoses();
  DeliverContacts();
}

// ---- Contacts --------------------------------------------------------------------------------

void PhysicsSystem::ContactChanged(b2Contact& contact, bool begin) {
  // Counts touching fixture pairs for each pair of colliders. A box across two edges of one
  // collider goes 0, 1, 2 and back, and only leaving and reaching 0 matters to the components. It
  // may run inside the step, so it calls no component.
  Collider2D* ca = ColliderOf(contact.GetFixtureA());
  Collider2D* cb = ColliderOf(contact.GetFixtureB());
  if (!ca || !cb) return;
  const bool swap = ca->GetInstanceID() > cb->GetInstanceID();
  const PairKey key = KeyOf(*ca, *cb);
  Pair& p = pairs_[key];
  // Taken afresh at each first touch: a collider may have moved to another body meanwhile.
  if (begin && p.touching == 0 && !p.reported) {
    // Side 0 is the collider with the smaller ID, matching the key, whichever one Box2D calls A.
    Collider2D* sides[2] = {swap ? cb : ca, swap ? ca : cb};
    for (int s = 0; s < 2; ++s) {
      Collider2D& c = *sides[s];
      p.side[s].collider = Ref<Collider2D>(c);
      p.side[s].colliderEntity = Ref<Entity>(c.entity());
      p.side[s].bodyEntity = Ref<Entity>(c.attached_ ? c.attached_->entity() : c.entity());
    }
    // Fixed at first touch, so the end event is of the same kind as the begin even if isTrigger
    // changes in between.
    p.trigger = ca->isTrigger || cb->isTrigger;
  }
  if (begin) {
    if (++p.touching == 1 && !p.reported) {
      b2WorldManifold wm;
      contact.GetWorldManifold(&wm);
      const int n = contact.GetManifold()->pointCount;
      // Sensors have no manifold points; for them the midpoint between the two bodies serves as
      // the point and the normal is zero.
      b2Vec2 point = 0.5f * (contact.GetFixtureA()->GetBody()->GetPosition() +
                             contact.GetFixtureB()->GetBody()->GetPosition());
      if (n > 0) point = n == 2 ? 0.5f * (wm.points[0] + wm.points[1]) : wm.points[0];
      const b2Vec2 va = contact.GetFixtureA()->GetBody()->GetLinearVelocityFromWorldPoint(point);
      const b2Vec2 vb = contact.GetFixtureB()->GetBody()->GetLinearVelocityFromWorldPoint(point);
      // Box2D's normal points from A to B. The sign turns it to run from side 0 to side 1, and the
      // velocity to be that of side 0 less side 1.
      const float sign = swap ? -1.0f : 1.0f;
      p.point = V2(point);
      p.normal = n > 0 ? sign * V2(wm.normal) : Vec2(0, 0);
      p.relativeVelocity = sign * V2(va - vb);
    }
  } else if (p.touching > 0) {
    --p.touching;
  }
  // Queues a key once however often its count changes; DeliverContacts looks only at the final
  // count.
  if (!p.queued) {
    p.queued = true;
    changed_.push_back(key);
  }
}

void PhysicsSystem::DeliverContacts() {
  // A receiver that ends a contact while hearing of another only adds to this same pass.
  if (delivering_) return;
  delivering_ = true;
  // Goes by index because receivers can append to changed_ during the loop, which would invalidate
  // iterators.
  for (std::size_t i = 0; i < changed_.size(); ++i) {
    const PairKey key = changed_[i];
    auto it = pairs_.find(key);
    if (it == pairs_.end()) continue;
    Pair& p = it->second;
    // Cleared before delivery, so a change made by a receiver queues the pair again.
    p.queued = false;
    // Begin and end within one pass (a body changing type, a shape rebuilt) cancel out.
    if (p.touching > 0 && !p.reported) {
      p.reported = true;
      // A copy goes out, since receivers may alter the stored pair; for the same reason it is
      // looked up again afterwards.
      Deliver(Pair(p), true);
    } else if (p.touching == 0 && p.reported) {
      p.reported = false;
      Deliver(Pair(p), false);
    }
    it = pairs_.find(key);
    // Forgets a pair only when it neither touches, awaits an end event, nor stands in the queue
    // again.
    if (it != pairs_.end() && it->second.touching == 0 && !it->second.reported &&
        !it->second.queued) {
      pairs_.erase(it);
    }
  }
  changed_.clear();
  delivering_ = false;
}

// Tells both sides. On each, the collider's entity hears first, then the body's entity if it is
// another one. The end event carries the point and velocity of the first touch.
void PhysicsSystem::Deliver(const Pair& pair, bool begin) {
  for (int s = 0; s < 2; ++s) {
    // Entities are held as handles; if the other one is gone, this side hears nothing.
    Entity* other = pair.side[1 - s].colliderEntity.get();
    if (!other) continue;
    Collision2D collision;
    collision.other = other;
    collision.point = pair.point;
    // Each receiver gets the normal pointing from the other towards itself, and its own velocity
    // less the other's.
    collision.normal = s == 0 ? -pair.normal : pair.normal;
    collision.relativeVelocity = s == 0 ? pair.relativeVelocity : -pair.relativeVelocity;
    Entity* receivers[2] = {pair.side[s].colliderEntity.get(), pair.side[s].bodyEntity.get()};
    if (receivers[1] == receivers[0]) receivers[1] = nullptr;
    for (Entity* r : receivers) {
      if (!r || r->isDestroying() || !r->activeInHierarchy()) continue;
      // A copied list, so a receiver may add components meanwhile. Enabled and destroying are read
      // just before each call, since an earlier receiver may have changed them.
      std::vector<Component*> components;
      for (const auto& c : r->components()) components.push_back(c.get());
      for (Component* c : components) {
        if (!c->enabled() || c->isDestroying()) continue;
        if (pair.trigger) {
          if (begin)
            c->OnTriggerBegin(*other);
          else
            c->OnTriggerEnd(*other);
        } else {
          if (begin)
            c->OnCollisionBegin(collision);
          else
            c->OnCollisionEnd(collision);
        }
      }
    }
  }
}

// ---- Queries ---------------------------------------------------------------------------------

std::optional<RaycastHit2D> PhysicsSystem::Raycast(Vec2 origin, Vec2 direction, float distance,
                                                   LayerMask mask) {
  const float len = glm::length(direction);
  if (!(len > 0) || !(distance > 0)) return std::nullopt;
  FlushPending();
  // An endless ray still needs an end point; this one is far past any level.
  const float reach = std::min(distance, 1e5f);
  // The direction is normalised, so its length does not affect the reach.
  const Vec2 end = origin + direction / len * reach;

  struct Callback final : b2RayCastCallback {
    LayerMask mask;
    std::optional<RaycastHit2D> hit;
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override {
      Collider2D* c = ColliderOf(f);
      // -1 tells Box2D to pass over this fixture and go on.
      if (f->IsSensor() || !c || !mask.Contains(c->entity().layer())) return -1;
      hit = RaycastHit2D{&c->entity(), c, V2(point), V2(normal), 0, fraction};
      // Cuts the ray at this hit, so later reports can only be nearer and the last one stored is
      // the closest.
      return fraction;
    }
  } callback;
  callback.mask = mask;
  world_->RayCast(&callback, B2(origin), B2(end));
  // The fraction refers to the capped ray: an endless ray hitting at 0.00005 of 1e5 units gives a
  // distance of 5.
  if (callback.hit) callback.hit->distance = callback.hit->fraction * reach;
  return callback.hit;
}

namespace {

// Gathers colliders from a broad-phase query in a stable order: by creation, each entity once.
std::vector<Collider2D*> Finish(std::vector<Collider2D*> found, bool firstOnly) {
  // Box2D reports fixtures in the order of its tree, which depends on how things moved; sorting by
  // ID makes the answer repeatable.
  std::sort(found.begin(), found.end(), [](const Collider2D* a, const Collider2D* b) {
    return a->GetInstanceID() < b->GetInstanceID();
  });
  std::vector<Collider2D*> out;
  for (Collider2D* c : found) {
    const bool seen = std::any_of(
        out.begin(), out.end(), [c](const Collider2D* o) { return &o->entity() == &c->entity(); });
    if (!seen) out.push_back(c);
    if (firstOnly && !out.empty()) break;
  }
  return out;
}

bool Accepts(const Collider2D& c, LayerMask mask, bool includeTriggers) {
  return (includeTriggers || !c.isTrigger) && mask.Contains(c.entity().layer());
}

// Box2D offers fixtures whose bounds meet the box, and `test` then decides exactly.
template <class Test>
std::vector<Collider2D*> Query(b2World& world, const b2AABB& box, LayerMask mask,
                               bool includeTriggers, Test test) {
  struct Callback final : b2QueryCallback {
    Test test;
    LayerMask mask;
    bool includeTriggers;
    std::vector<Collider2D*> found;
    explicit Callback(Test t) : test(std::move(t)) {}
    bool ReportFixture(b2Fixture* f) override {
      Collider2D* c = ColliderOf(f);
      // Skips the costly test for another fixture of the collider just found. Repeats that are not
      // adjacent get through and are removed by Finish.
      if (c && Accepts(*c, mask, includeTriggers) && (found.empty() || found.back() != c) &&
          test(*f)) {
        found.push_back(c);
      }
      // Goes on even when the caller wants one result, because the lowest ID is known only after
      // all have been seen.
      return true;
    }
  } callback(std::move(test));
  callback.mask = mask;
  callback.includeTriggers = includeTriggers;
  world.QueryAABB(&callback, box);
  return std::move(callback.found);
}

}  // namespace

std::vector<Collider2D*> PhysicsSystem::Overlap(const b2Shape& shape, const b2Transform& xf,
                                                LayerMask mask, bool includeTriggers,
                                                bool firstOnly) {
  FlushPending();
  b2AABB box;
  shape.ComputeAABB(&box, xf, 0);
  auto found = Query(*world_, box, mask, includeTriggers, [&](b2Fixture& f) {
    const b2Shape* other = f.GetShape();
    // Chain shapes hold one child for each edge, so every child must be tried.
    for (int child = 0; child < other->GetChildCount(); ++child) {
      if (b2TestOverlap(&shape, 0, other, child, xf, f.GetBody()->GetTransform())) return true;
    }
    return false;
  });
  // The centre is enough: a shape that meets no edge lies wholly inside or wholly outside. A
  // collider found both ways is reduced to one by Finish.
  AddEnclosing(V2(box.GetCenter()), mask, includeTriggers, found);
  return Finish(std::move(found), firstOnly);
}

void PhysicsSystem::AddEnclosing(Vec2 point, LayerMask mask, bool includeTriggers,
                                 std::vector<Collider2D*>& found) const {
  // Outlines are hollow: a shape wholly inside solid tiles touches none of their edges.
  for (Collider2D* c : hollow_) {
    if (Accepts(*c, mask, includeTriggers) && c->Encloses(point)) found.push_back(c);
  }
}

std::vector<Collider2D*> PhysicsSystem::OverlapPoint(Vec2 point, LayerMask mask,
                                                     bool includeTriggers, bool firstOnly) {
  FlushPending();
  const b2Vec2 p = B2(point);
  b2AABB box;
  // Gives the point a small box for the broad phase; TestPoint still judges the exact point.
  box.lowerBound = p - b2Vec2(b2_linearSlop, b2_linearSlop);
  box.upperBound = p + b2Vec2(b2_linearSlop, b2_linearSlop);
  auto found =
      Query(*world_, box, mask, includeTriggers, [p](b2Fixture& f) { return f.TestPoint(p); });
  // Edges and chains never contain a point for TestPoint, so solid tiles are found only here.
  AddEnclosing(point, mask, includeTriggers, found);
  return Finish(std::move(found), firstOnly);
}

}  // namespace engine
