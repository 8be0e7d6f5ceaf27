#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/LiveList.h"
#include "engine/core/Sequence.h"

namespace engine {

class Template;

/// An engine module that takes part in the frame (physics, rendering, audio, input).
class System {
 public:
  virtual ~System() = default;
  /// Before anything else in the frame: devices, scripted input.
  virtual void BeginFrame() {}
  /// One fixed step of `dt` seconds, after every component's OnFixedUpdate.
  virtual void FixedStep(float /*dt*/) {}
  /// After destructions and scene activation at the end of the frame.
  virtual void EndFrame() {}
  /// Draws the frame; the application decides whether a frame is drawn.
  virtual void Render() {}
};

/// An asynchronous scene load: done once the new scene is active.
struct SceneLoad {
  std::string scene;
  bool isDone = false;
  bool failed = false;
};

/// Scaled and unscaled clocks of the world, in seconds.
struct Clock {
  double time = 0;          ///< scaled game time since the start
  double unscaledTime = 0;
  float deltaTime = 0;      ///< scaled duration of this frame
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 1.0f / 60.0f;
  std::uint64_t frameCount = 0;
};

/// Owns every entity and runs the frame. One world is current at a time; the game's static
/// accessors (`GameManager::instance()` and the like) reach it through World::Current().
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The current world, or nullptr when there is none (before the first or after the last).
  static World* Current();

  // ---- Entities ----
  Entity& CreateEntity(std::string name = "Entity", Entity* parent = nullptr);
  /// Creates the template's tree at `position` with `eulerDegrees`; OnCreate runs at once.
  Entity* Instantiate(const Template& tmpl, Vec3 position = {}, Vec3 eulerDegrees = {},
                      Entity* parent = nullptr);
  /// Instantiates the template at resource path `path` ("Game/GameManager").
  Entity* Instantiate(const std::string& path, Vec3 position = {}, Vec3 eulerDegrees = {},
                      Entity* parent = nullptr);
  /// Takes effect at the end of the frame, or at the end of the frame `delay` seconds later.
  void Destroy(Entity& entity, float delay = 0);
  void Destroy(Component& component, float delay = 0);
  void DontDestroyOnLoad(Entity& entity);
  /// Marks the entity's tree as one that keeps running at time scale 0 (see Frame).
  void RunWhileFrozen(Entity& entity);

  // ---- Lookups over live entities (inactive ones only when asked) ----
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Entity* e : entities_) {
      if (!e || e->isDestroying() || (!includeInactive && !e->activeInHierarchy())) continue;
      if (T* t = e->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Entity* e : entities_) {
      if (!e || e->isDestroying() || (!includeInactive && !e->activeInHierarchy())) continue;
      for (const auto& c : e->components()) {
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
      }
    }
    return out;
  }
  Entity* FindWithTag(std::string_view tag) const;
  std::vector<Entity*> FindAllWithTag(std::string_view tag) const;
  /// An active entity by path from its root ("Canvas/Title"), or nullptr.
  Entity* FindByPath(std::string_view path) const;
  /// Calls `fn` on every component of an active entity that implements I.
  template <class I, class Fn>
  void Broadcast(Fn&& fn) {
    for (I* receiver : FindObjectsOfType<I>()) fn(*receiver);
  }
  /// Every live entity in creation order (nullptr for those gone this frame).
  const std::vector<Entity*>& entities() const { return entities_; }
  std::vector<Entity*> Roots() const;

  /// This world's one value of type T, made on first use: what a class keeps per world rather
  /// than for the whole run (a live list, the handle of a one-of-a-kind component).
  template <class T>
  T& State() {
    const std::size_t index = StateIndex<T>();
    if (index >= state_.size()) state_.resize(index + 1);
    std::unique_ptr<StateBase>& slot = state_[index];
    if (!slot) slot = std::make_unique<StateOf<T>>();
    return static_cast<StateOf<T>&>(*slot).value;
  }
  /// This world's live objects of class T that joined it (cameras, renderers, canvases).
  template <class T>
  LiveList<T>& Live() {
    return State<LiveList<T>>();
  }

  /// The assets this world may change (physics materials); the rest are shared by the run.
  WorldAssets& assets() { return assets_; }

  // ---- Time ----
  const Clock& clock() const { return clock_; }
  /// A change takes effect from the next frame on.
  void SetTimeScale(float scale) { clock_.timeScale = scale; }
  /// The time scale was 0 when this frame began: the game stands still.
  bool frozen() const { return frozen_; }
  SequenceRunner& sequences() { return sequences_; }

  // ---- Frame ----
  /// Runs one frame of `unscaledDelta` seconds. At time scale 0 the world is frozen: no fixed
  /// step, and only the components and sequences of trees marked RunWhileFrozen run, so that a
  /// pause holds every frame-counted step as well as the timed ones.
  void Frame(float unscaledDelta);
  void Render();

  // ---- Systems ----
  /// A world holds one system of each kind: asking for a second returns the first, so that
  /// everything registered with it stays in one place.
  template <class T, class... Args>
  T& AddSystem(Args&&... args) {
    if (T* existing = GetSystem<T>()) return *existing;
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *s;
    systemIndex_[std::type_index(typeid(T))] = s.get();
    systems_.push_back(std::move(s));
    return ref;
  }
  template <class T>
  T* GetSystem() const {
    auto it = systemIndex_.find(std::type_index(typeid(T)));
    return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // ---- Scenes ----
  void SetBuildList(std::vector<std::string> scenes) { buildList_ = std::move(scenes); }
  const std::vector<std::string>& buildList() const { return buildList_; }
  const std::string& activeScene() const { return activeScene_; }
  /// Scenes loaded so far; it changes when a load ends, even one of the scene already active.
  std::uint64_t sceneLoads() const { return sceneLoads_; }
  /// Replaces every non-persistent entity with the scene at the end of this frame.
  std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
  /// Loads at once (program start, tests). False when the scene cannot be read.
  bool LoadScene(const std::string& name);

  // ---- Called by entities and components ----
  void OnAttached(Component& c);
  void OnActivated(Entity& e);
  void OnDeactivated(Entity& e);
  void OnComponentEnabled(Component& c, bool enabled);
  /// Runs creation hooks for a freshly built tree (after all references are wired).
  void Awaken(Entity& root);

  /// True the first time this world is told of `fault` only, so that a fault met on every
  /// frame is logged once.
  bool FirstReport(const std::string& fault) { return reported_.insert(fault).second; }

  /// Entities built from templates so far in this frame; instantiation bounds it.
  std::size_t& instantiatedThisFrame() {
    if (instantiatedFrame_ != clock_.frameCount) {
      instantiatedFrame_ = clock_.frameCount;
      instantiated_ = 0;
    }
    return instantiated_;
  }

 private:
  void RunCreate(Component& c);
  void RunEnable(Component& c);
  void RunDisable(Component& c);
  void RunStarts();
  /// Takes its update this frame: started, active, not going, and not held by a freeze.
  bool Runs(const Component* c) const;
  void MarkDestroying(Entity& entity);
  void DestroyNow(Entity& entity);
  void DestroyNow(Component& component);
  void ProcessDestructions();
  void ActivatePendingScene();
  void Compact();
  void RegisterEntity(Entity& e);

  Clock clock_;
  std::size_t instantiated_ = 0;
  std::uint64_t instantiatedFrame_ = 0;
  double fixedAccumulator_ = 0;
  bool frozen_ = false;
  SequenceRunner sequences_;
  WorldAssets assets_;
  struct StateBase {
    virtual ~StateBase() = default;
  };
  template <class T>
  struct StateOf final : StateBase {
    T value;
  };
  // A number per kind of state, the same in every world: every renderer joins a list as it is
  // built, and hashing a type's name for each cost more than the rest of joining.
  static std::size_t NextStateIndex();
  template <class T>
  static std::size_t StateIndex() {
    static const std::size_t index = NextStateIndex();
    return index;
  }
  // Before the entities, so that every live list outlives the components in it.
  std::vector<std::unique_ptr<StateBase>> state_;
  std::vector<std::unique_ptr<Entity>> owned_;
  std::vector<Entity*> entities_;
  std::vector<Component*> components_;
  std::vector<Ref<Component>> pendingStart_;
  struct Delayed {
    double when;
    Ref<Entity> entity;
    Ref<Component> component;
  };
  std::vector<Delayed> delayed_;
  std::vector<Ref<Entity>> destroyEntities_;
  std::vector<Ref<Component>> destroyComponents_;
  bool needsCompact_ = false;
  std::vector<std::unique_ptr<System>> systems_;
  std::unordered_map<std::type_index, System*> systemIndex_;
  std::vector<std::string> buildList_;
  std::string activeScene_;
  std::uint64_t sceneLoads_ = 0;
  std::shared_ptr<SceneLoad> pendingLoad_;
  std::vector<std::shared_ptr<SceneLoad>> supersededLoads_;
  World* previous_ = nullptr;
  std::unordered_set<std::string> reported_;
};

}  // namespace engine
