/*
 * Keeps the entities and components of a running game, carries components through their create,
 * enable, start, disable and destroy hooks, and drives the frame. Frame is the spine: fixed steps,
 * pending starts, updates, sequences and late updates, then queued destructions, a pending scene
 * load and compaction. Entities and components sit in flat lists and remember their own index;
 * destroying one leaves a null in its slot, and Compact closes the gaps later. Destroy and
 * LoadSceneAsync only queue work, while DestroyNow and LoadScene act at once.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"

namespace engine {
namespace {
// Worlds form a stack through previous_: a new one covers the current one and its destructor
// uncovers it again. They must therefore be destroyed in reverse order of creation, or current
// ends up at the wrong world.
World* current = nullptr;
}

World::World() : previous_(current) { current = this; }

World::~World() {
  // Everything is marked going first, so nothing torn down later hears of what went before it
  // (a contact ending, say) and reacts.
  const std::vector<Entity*> roots = Roots();
  for (Entity* root : roots) MarkDestroying(*root);
  for (Entity* root : roots) DestroyNow(*root);
  // Systems go after the entities, so that teardown hooks can still reach them, and before current
  // changes, so that World::Current() is this world all the way through.
  systems_.clear();
  current = previous_;
}

World* World::Current() { return current; }

WorldAssets& AssetsOf(World& world) { return world.assets(); }

std::size_t World::NextStateIndex() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

// ---- Entities ----------------------------------------------------------------------------------

void World::RegisterEntity(Entity& e) {
  // An entity's index is its place in both entities_ and owned_. CreateEntity pushes to owned_
  // just before calling this, and the two lists must stay in step for DestroyNow and Compact to
  // handle the right one.
  e.index_ = entities_.size();
  entities_.push_back(&e);
}

Entity& World::CreateEntity(std::string name, Entity* parent) {
  owned_.push_back(std::make_unique<Entity>(*this, std::move(name)));
  Entity& e = *owned_.back();
  RegisterEntity(e);
  if (parent) {
    e.ReplaceParentSilently(parent);
    e.activeInHierarchy_ = parent->activeInHierarchy_;
  }
  return e;
}

Entity* World::Instantiate(const Template& tmpl, Vec3 position, Vec3 eulerDegrees, Entity* parent) {
  return tmpl.Instantiate(*this, position, eulerDegrees, parent);
}

Entity* World::Instantiate(const std::string& path, Vec3 position, Vec3 eulerDegrees, Entity* parent) {
  std::string error;
  std::shared_ptr<Template> tmpl = Template::Load(path, error);
  if (!tmpl) {
    Log::Error(error);
    return nullptr;
  }
  return tmpl->Instantiate(*this, position, eulerDegrees, parent);
}

void World::Destroy(Entity& entity, float delay) {
  if (delay > 0) {
    // Counted on the scaled clock, so the wait stretches in slow motion and stands still at time
    // scale 0. At time 10 a delay of 0.5 stores 10.5, and the entity stays unmarked and visible to
    // lookups until the frame that reaches it.
    delayed_.push_back({clock_.time + delay, Ref<Entity>(entity), {}});
    return;
  }
  // Marked now but freed in ProcessDestructions: lookups and update passes skip the whole tree
  // from here on. A zero or negative delay comes this way.
  MarkDestroying(entity);
  destroyEntities_.push_back(Ref<Entity>(entity));
}

void World::Destroy(Component& component, float delay) {
  if (delay > 0) {
    delayed_.push_back({clock_.time + delay, {}, Ref<Component>(component)});
    return;
  }
  component.destroying_ = true;
  destroyComponents_.push_back(Ref<Component>(component));
}

void World::MarkDestroying(Entity& entity) {
  entity.destroying_ = true;
  for (const auto& c : entity.components_) c->destroying_ = true;
  for (Entity* child : entity.children_) MarkDestroying(*child);
}

void World::DontDestroyOnLoad(Entity& entity) { entity.root().persistentRoot_ = true; }

void World::RunWhileFrozen(Entity& entity) { entity.root().runsWhileFrozenRoot_ = true; }

Entity* World::FindWithTag(std::string_view tag) const {
  for (Entity* e : entities_) {
    if (e && !e->isDestroying() && e->activeInHierarchy() && e->tag() == tag) return e;
  }
  return nullptr;
}

std::vector<Entity*> World::FindAllWithTag(std::string_view tag) const {
  std::vector<Entity*> out;
  for (Entity* e : entities_) {
    if (e && !e->isDestroying() && e->activeInHierarchy() && e->tag() == tag) out.push_back(e);
  }
  return out;
}

Entity* World::FindByPath(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (Entity* e : entities_) {
    if (!e || e->parent() || e->isDestroying() || e->name() != head) continue;
    Entity* found = slash == std::string_view::npos ? e : e->Find(path.substr(slash + 1));
    if (found && found->activeInHierarchy()) return found;
  }
  return nullptr;
}

std::vector<Entity*> World::Roots() const {
  std::vector<Entity*> roots;
  for (Entity* e : entities_) {
    if (e && !e->parent()) roots.push_back(e);
  }
  return roots;
}

// ---- Lifecycle ---------------------------------------------------------------------------------

void World::RunCreate(Component& c) {
  if (c.created_) return;
  // Set before the hook runs, so that a hook which leads back here does not create the component
  // twice. RunEnable and RunDisable flip their flag first for the same reason.
  c.created_ = true;
  c.OnCreate();
}

void World::RunEnable(Component& c) {
  if (c.enabledCalled_ || !c.enabled_ || !c.entity_->activeInHierarchy() || c.isDestroying()) return;
  c.enabledCalled_ = true;
  c.OnEnable();
  // A component switched off and on before its first start is queued twice; RunStarts skips the
  // second entry because started_ is set by then.
  if (!c.started_) pendingStart_.push_back(Ref<Component>(c));
}

void World::RunDisable(Component& c) {
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  c.OnDisable();
}

void World::OnAttached(Component& c) {
  c.index_ = components_.size();
  components_.push_back(&c);
  if (c.entity_->activeInHierarchy()) {
    RunCreate(c);
    RunEnable(c);
  }
}

// For trees built in one go, whose components have not passed through OnAttached; one already in
// components_ would be listed twice and updated twice a frame. Inactive parts of the tree are
// indexed here but get their hooks later, from OnActivated.
void World::Awaken(Entity& root) {
  const std::size_t first = components_.size();
  root.GetComponentsInChildren(components_, true);
  const std::size_t end = components_.size();
  for (std::size_t i = first; i < end; ++i) components_[i]->index_ = i;
  // By index over the tree's own stretch of the list: hooks only add after it, and one
  // destroyed at once leaves its place empty.
  // Creation first for the whole tree, so OnEnable may use what siblings set up in OnCreate.
  for (std::size_t i = first; i < end; ++i) {
    if (Component* c = components_[i]; c && c->entity_->activeInHierarchy()) RunCreate(*c);
  }
  for (std::size_t i = first; i < end; ++i) {
    if (Component* c = components_[i]) RunEnable(*c);
  }
}

// By index: a hook may add components to its entity, which get their hooks as they are added.
void World::OnActivated(Entity& e) {
  for (std::size_t i = 0; i < e.components_.size(); ++i) RunCreate(*e.components_[i]);
  for (std::size_t i = 0; i < e.components_.size(); ++i) RunEnable(*e.components_[i]);
}

void World::OnDeactivated(Entity& e) {
  for (std::size_t i = 0; i < e.components_.size(); ++i) {
    Component& c = *e.components_[i];
    RunDisable(c);
    // Deactivating an entity ends its components' sequences; disabling one component does not.
    sequences_.StopAll(&c);
  }
}

void World::OnComponentEnabled(Component& c, bool enabled) {
  if (enabled) {
    RunEnable(c);
  } else {
    RunDisable(c);
  }
}

void World::RunStarts() {
  // Components that become ready during a start run their own start in this same pass.
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i].get();
    // An entry that is disabled by now is dropped, not kept: started_ is still false, so RunEnable
    // queues it again when it is next enabled.
    if (!c || c->started_ || !c->isActiveAndEnabled() || c->isDestroying()) continue;
    c->started_ = true;
    c->OnStart();
  }
  pendingStart_.clear();
}

// ---- Destruction -------------------------------------------------------------------------------

void World::DestroyNow(Component& c) {
  RunDisable(c);
  sequences_.StopAll(&c);
  if (c.created_) c.OnDestroy();
  // Stopped a second time because OnDestroy may have started a sequence, which would go on with a
  // dead owner.
  sequences_.StopAll(&c);
  if (c.index_ < components_.size() && components_[c.index_] == &c) {
    components_[c.index_] = nullptr;
    needsCompact_ = true;
  }
  auto& list = c.entity_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);
}

void World::DestroyNow(Entity& e) {
  MarkDestroying(e);
  while (!e.children_.empty()) DestroyNow(*e.children_.back());
  while (!e.components_.empty()) DestroyNow(*e.components_.back());
  // Detaching also takes e out of its parent's children_; the child loop in the parent's own
  // DestroyNow ends only because of this.
  e.ReplaceParentSilently(nullptr);
  // Copied first, since e is gone once owned_[i] is reset. The slot is cleared, not erased,
  // because erasing would shift every later entity away from its index_.
  const std::size_t i = e.index_;
  entities_[i] = nullptr;
  owned_[i].reset();
  needsCompact_ = true;
}

void World::ProcessDestructions() {
  for (auto& d : delayed_) {
    if (d.when > clock_.time + 1e-7) continue;
    if (Entity* e = d.entity.get()) Destroy(*e);
    if (Component* c = d.component.get()) Destroy(*c);
    d.when = -1;
  }
  std::erase_if(delayed_, [](const Delayed& d) { return d.when < 0; });
  // Destroy hooks may ask for more destructions; those go too, in this same frame.
  while (!destroyComponents_.empty() || !destroyEntities_.empty()) {
    // Taken into a local list, as hooks run by DestroyNow can push to the member while this loop
    // walks it. The null test drops targets that went earlier in the round.
    auto components = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& ref : components) {
      if (Component* c = ref.get()) DestroyNow(*c);
    }
    auto entities = std::move(destroyEntities_);
    destroyEntities_.clear();
    for (auto& ref : entities) {
      if (Entity* e = ref.get()) DestroyNow(*e);
    }
  }
}

void World::Compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  std::size_t w = 0;
  for (std::size_t r = 0; r < entities_.size(); ++r) {
    if (!entities_[r]) continue;
    entities_[w] = entities_[r];
    owned_[w] = std::move(owned_[r]);
    entities_[w]->index_ = w;
    ++w;
  }
  entities_.resize(w);
  owned_.resize(w);
  w = 0;
  for (std::size_t r = 0; r < components_.size(); ++r) {
    if (!components_[r]) continue;
    components_[w] = components_[r];
    components_[w]->index_ = w;
    ++w;
  }
  components_.resize(w);
}

// ---- Scenes ------------------------------------------------------------------------------------

std::shared_ptr<SceneLoad> World::LoadSceneAsync(const std::string& name) {
  // A later request in the same frame wins; whoever waits on the earlier one still hears it end.
  if (pendingLoad_) supersededLoads_.push_back(std::move(pendingLoad_));
  pendingLoad_ = std::make_shared<SceneLoad>();
  pendingLoad_->scene = name;
  return pendingLoad_;
}

bool World::LoadScene(const std::string& name) {
  std::string error;
  // Read before anything is destroyed, so a scene that cannot be read leaves the present one
  // running.
  std::shared_ptr<const SceneFile> file = SceneFile::Load(name, error);
  if (!file) {
    Log::Error(error);
    return false;
  }
  for (Entity* root : Roots()) {
    if (!root->persistent()) DestroyNow(*root);
  }
  Compact();
  activeScene_ = name;
  file->Instantiate(*this);
  ++sceneLoads_;
  return true;
}

void World::ActivatePendingScene() {
  if (!pendingLoad_) return;
  std::shared_ptr<SceneLoad> load = std::move(pendingLoad_);
  pendingLoad_.reset();
  load->failed = !LoadScene(load->scene);
  load->isDone = true;
  for (auto& earlier : supersededLoads_) {
    // Asking for A and then B in one frame loads only B, and A's record reports B's outcome.
    earlier->failed = load->failed;
    earlier->isDone = true;
  }
  supersededLoads_.clear();
}

// ---- The frame ---------------------------------------------------------------------------------

bool World::Runs(const Component* c) const {
  return c && c->started_ && c->isActiveAndEnabled() && !c->isDestroying() &&
         (!frozen_ || c->entity().runsWhileFrozen());
}

void World::Frame(float unscaledDelta) {
  ++clock_.frameCount;
  clock_.unscaledDeltaTime = unscaledDelta;
  clock_.unscaledTime += unscaledDelta;
  clock_.deltaTime = unscaledDelta * clock_.timeScale;
  clock_.time += clock_.deltaTime;
  frozen_ = clock_.timeScale == 0;
  sequences_.SetClock(clock_.time, clock_.frameCount);

  for (auto& s : systems_) s->BeginFrame();

  fixedAccumulator_ += clock_.deltaTime;
  const double step = clock_.fixedDeltaTime;
  // Takes whole steps out of the time owed and carries the rest over: with a 1/60 s step, a frame
  // of 0.04 s runs two and leaves about 0.0067. The tiny tolerance keeps rounding from putting off
  // a step that is due. A frozen frame adds nothing and what was left is less than a step, so none
  // runs.
  while (fixedAccumulator_ + 1e-9 >= step) {
    fixedAccumulator_ -= step;
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Component* c = components_[i];
      if (c && c->started_ && c->isActiveAndEnabled() && !c->isDestroying()) c->OnFixedUpdate();
    }
    for (auto& s : systems_) s->FixedStep(clock_.fixedDeltaTime);
  }

  // After the fixed steps and before the updates, so a component enabled in a fixed step has its
  // OnStart and first OnUpdate this frame. Starts are not held by a freeze.
  RunStarts();
  {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Component* c = components_[i];
      if (Runs(c)) c->OnUpdate();
    }
  }
  if (frozen_) {
    sequences_.Tick([](const Component* owner) { return owner && owner->entity().runsWhileFrozen(); });
  } else {
    sequences_.Tick();
  }
  {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Component* c = components_[i];
      if (Runs(c)) c->OnLateUpdate();
    }
  }

  ProcessDestructions();
  ActivatePendingScene();
  Compact();
  for (auto& s : systems_) s->EndFrame();
}

void World::Render() {
  for (auto& s : systems_) s->Render();
}

}  // namespace engine
