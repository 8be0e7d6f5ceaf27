#pragma once
// Field reflection. A component lists its fields once:
//
//   void Fields(FieldVisitor& v) override {
//     v("speed", speed);
//     v("target", target);        // Ref<Entity> or Ref<SomeComponent>
//     v("sprite", sprite);        // Asset<Sprite>
//   }
//
// and that one list loads scene files, writes the state dump and serves the checker.
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/WorldAssets.h"

namespace engine {

class Component;
class Entity;
class Event;
class FieldVisitor;
class World;

/// A set of physics layers as bits; scene files write it as a list of layer names.
struct LayerMask {
  int value = 0;
  bool Contains(int layer) const { return (value >> layer) & 1; }
};

// ---- Number ranges -------------------------------------------------------------------------

/// The values a number field accepts, declared beside the field where it has limits of its own:
///   v("fps", fps, FieldRange::Above(0));
/// A float field without one takes any finite value; an int field any value its type holds.
struct FieldRange {
  double min = -std::numeric_limits<double>::infinity();
  double max = std::numeric_limits<double>::infinity();
  bool minExclusive = false;  // the value must be greater than `min`, not equal to it

  static constexpr FieldRange AtLeast(double low) { return {low}; }
  /// Greater than `low`: rates, lifetimes and sizes for which zero makes no sense.
  static constexpr FieldRange Above(double low) { return {low, std::numeric_limits<double>::infinity(), true}; }
  static constexpr FieldRange Between(double low, double high) { return {low, high}; }
  /// How many of something may be asked for: from none up to `most`.
  static constexpr FieldRange Count(double most) { return {0, most}; }

  bool Contains(double v) const { return (minExclusive ? v > min : v >= min) && v <= max; }
  /// "greater than 0", "from 0 to 1000"...
  std::string Describe() const;
};

// ---- Enumerations --------------------------------------------------------------------------

struct EnumInfo {
  std::string typeName;
  std::vector<std::pair<std::string, int>> values;

  /// The enumerator named `name` (case-sensitive), if any.
  std::optional<int> Parse(std::string_view name) const;
  /// The enumerator name of `value`, or its decimal text when it has none.
  std::string Name(int value) const;
};

/// Specialise through RIFFRUN_ENUM to make an enumeration usable as a field.
template <class E>
struct EnumTraits;

template <class E>
concept ReflectedEnum = std::is_enum_v<E> && requires { EnumTraits<E>::Info(); };

template <ReflectedEnum E>
std::string EnumName(E value) {
  return EnumTraits<E>::Info().Name(static_cast<int>(value));
}
template <ReflectedEnum E>
std::optional<E> EnumParse(std::string_view name) {
  auto v = EnumTraits<E>::Info().Parse(name);
  if (!v) return std::nullopt;
  return static_cast<E>(*v);
}

// ---- Assets --------------------------------------------------------------------------------

/// Something loaded by path from the assets folder ("sprites/guy.png#idle_0", "audio/jump.wav",
/// a template's resource path). Loaders are registered per type by the module that owns it.
class AssetBase {
 public:
  virtual ~AssetBase() = default;
  const std::string& path() const {
    static const std::string none;
    return path_ ? *path_ : none;
  }
  /// Loads `path` for `world`; an empty path clears the asset. On failure returns the reason.
  virtual std::optional<std::string> Assign(const std::string& path, World& world) = 0;
  /// A copy holding the same loaded value.
  virtual std::unique_ptr<AssetBase> Clone() const = 0;
  /// Takes over the value of a copy of the same kind, made in any world; a kind that worlds
  /// keep apart is `world`'s own instance of the same path.
  virtual void CopyFrom(const AssetBase& other, World& world) = 0;

 protected:
  // Into the loaded record the derived asset keeps alive.
  const std::string* path_ = nullptr;
};

template <class T>
struct AssetLoader {
  using Fn = std::function<std::shared_ptr<T>(const std::string& path, std::string& error)>;
  /// Set by the module that owns T; returns nullptr and sets `error` when loading fails.
  static Fn& load() {
    static Fn fn;
    return fn;
  }
  /// Set by the module when the game changes assets of kind T as it plays (physics materials):
  /// each world then loads instances of its own. Other kinds are loaded once for the run and
  /// never changed, so every world shares them.
  static bool& perWorld() {
    static bool kept = false;
    return kept;
  }
};

/// The instances `world` keeps of the kinds that worlds keep apart.
WorldAssets& AssetsOf(World& world);

template <class T>
class Asset final : public AssetBase {
 public:
  Asset() = default;
  explicit Asset(std::shared_ptr<T> value, std::string path = {}) {
    if (value || !path.empty()) {
      Hold(std::make_shared<const LoadedAsset<T>>(LoadedAsset<T>{std::move(path), std::move(value)}));
    }
  }
  // Written out so that a moved-from asset is empty rather than pointing into the record it gave up.
  Asset(const Asset& other) : AssetBase() { Hold(other.loaded_); }
  Asset(Asset&& other) noexcept { Take(other); }
  Asset& operator=(Asset other) noexcept {
    Take(other);
    return *this;
  }
  std::optional<std::string> Assign(const std::string& path, World& world) override {
    // `path` may be this asset's own: it is read before the asset lets go of it.
    if (path.empty()) {
      Hold(nullptr);
      return std::nullopt;
    }
    // One instance per path, so that what names it shares it: the world's own for a kind the
    // game changes, otherwise the run's.
    static std::unordered_map<std::string, std::shared_ptr<const LoadedAsset<T>>> run;
    WorldAssets* own = AssetLoader<T>::perWorld() ? &AssetsOf(world) : nullptr;
    std::shared_ptr<const LoadedAsset<T>> found;
    if (own) {
      found = own->Find<T>(path);
    } else if (auto it = run.find(path); it != run.end()) {
      found = ForTheRun(it->second);
    }
    if (found) {
      Hold(std::move(found));
      return std::nullopt;
    }
    std::optional<std::string> failure;
    std::shared_ptr<T> value;
    if (auto& load = AssetLoader<T>::load(); !load) {
      failure = "no loader for this kind of asset";
    } else {
      std::string error;
      value = load(path, error);
      if (!value) failure = error.empty() ? "cannot load \"" + path + "\"" : error;
    }
    // A failed load keeps its path, for the dump and the checker, but is not shared.
    Hold(std::make_shared<const LoadedAsset<T>>(LoadedAsset<T>{path, std::move(value)}));
    if (failure) return failure;
    if (own) {
      own->Keep(loaded_);
    } else {
      run.emplace(path, loaded_);
      Hold(ForTheRun(loaded_));
    }
    return std::nullopt;
  }
  std::unique_ptr<AssetBase> Clone() const override { return std::make_unique<Asset<T>>(*this); }
  void CopyFrom(const AssetBase& other, World& world) override {
    RIFFRUN_ASSERT(dynamic_cast<const Asset<T>*>(&other));
    const auto& same = static_cast<const Asset<T>&>(other);
    if (same.value_ && AssetLoader<T>::perWorld()) {
      // It loaded once from this path, so it loads again; the error was reported then.
      (void)Assign(same.path(), world);
      return;
    }
    Hold(same.loaded_);
  }
  T* get() const { return value_; }
  T* operator->() const { return value_; }
  T& operator*() const { return *value_; }
  explicit operator bool() const { return value_ != nullptr; }
  const std::shared_ptr<T>& shared() const {
    static const std::shared_ptr<T> none;
    return loaded_ ? loaded_->value : none;
  }

 private:
  void Hold(std::shared_ptr<const LoadedAsset<T>> loaded) {
    loaded_ = std::move(loaded);
    path_ = loaded_ ? &loaded_->path : nullptr;
    value_ = loaded_ ? loaded_->value.get() : nullptr;
  }
  // The run's cache keeps what it holds until the program ends: copies of such a record need
  // no count of their own, and a template's instances copy them by the thousand.
  static std::shared_ptr<const LoadedAsset<T>> ForTheRun(const std::shared_ptr<const LoadedAsset<T>>& kept) {
    return std::shared_ptr<const LoadedAsset<T>>(std::shared_ptr<const LoadedAsset<T>>(), kept.get());
  }
  void Take(Asset& other) noexcept {
    Hold(std::move(other.loaded_));
    other.Hold(nullptr);
  }

  std::shared_ptr<const LoadedAsset<T>> loaded_;
  T* value_ = nullptr;  // loaded_'s, read on every draw without going through it
};

// ---- References --------------------------------------------------------------------------

/// Type-erased access to a Ref<Entity> or Ref<SomeComponent> field.
class RefAccess {
 public:
  virtual ~RefAccess() = default;
  /// Empty for Ref<Entity>; otherwise the component class the reference needs.
  virtual bool Accepts(Component& c) const = 0;
  virtual bool IsEntityRef() const = 0;
  virtual void SetEntity(Entity* e) = 0;
  virtual void SetComponent(Component* c) = 0;
  virtual Object* Target() const = 0;
};

// ---- Lists and structs ------------------------------------------------------------------------

class ListAccess {
 public:
  virtual ~ListAccess() = default;
  virtual std::size_t Size() const = 0;
  virtual void Resize(std::size_t n) = 0;
  /// Visits element `i` under the field name "".
  virtual void VisitElement(FieldVisitor& v, std::size_t i) = 0;
};

/// A plain record used as a field (or a list element) declares its members the same way.
template <class T>
concept ReflectedStruct = requires(T t, FieldVisitor& v) { t.Fields(v); } &&
                          !std::is_base_of_v<Component, T>;

// ---- The visitor ---------------------------------------------------------------------------

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  virtual void Visit(std::string_view name, bool& v) = 0;
  virtual void Visit(std::string_view name, int& v, const FieldRange& range) = 0;
  virtual void Visit(std::string_view name, float& v, const FieldRange& range) = 0;
  virtual void Visit(std::string_view name, std::string& v) = 0;
  virtual void Visit(std::string_view name, Vec2& v) = 0;
  virtual void Visit(std::string_view name, Vec3& v) = 0;
  virtual void Visit(std::string_view name, Color& v) = 0;
  virtual void Visit(std::string_view name, LayerMask& v) = 0;
  virtual void VisitEnum(std::string_view name, int& v, const EnumInfo& info) = 0;
  virtual void VisitAsset(std::string_view name, AssetBase& asset) = 0;
  virtual void VisitRef(std::string_view name, RefAccess& ref) = 0;
  virtual void VisitList(std::string_view name, ListAccess& list) = 0;
  /// Bound method calls ("onClick").
  virtual void VisitEvent(std::string_view name, Event& event) = 0;
  /// A nested record: `fields` visits its members with this visitor.
  virtual void VisitStruct(std::string_view name, const std::function<void(FieldVisitor&)>& fields) = 0;

  void operator()(std::string_view name, bool& v) { Visit(name, v); }
  void operator()(std::string_view name, int& v, const FieldRange& range = {}) { Visit(name, v, range); }
  void operator()(std::string_view name, float& v, const FieldRange& range = {}) { Visit(name, v, range); }
  void operator()(std::string_view name, std::string& v) { Visit(name, v); }
  void operator()(std::string_view name, Vec2& v) { Visit(name, v); }
  void operator()(std::string_view name, Vec3& v) { Visit(name, v); }
  void operator()(std::string_view name, Color& v) { Visit(name, v); }
  void operator()(std::string_view name, LayerMask& v) { Visit(name, v); }
  void operator()(std::string_view name, AssetBase& a) { VisitAsset(name, a); }
  void operator()(std::string_view name, Event& e) { VisitEvent(name, e); }

  template <ReflectedEnum E>
  void operator()(std::string_view name, E& v) {
    int i = static_cast<int>(v);
    VisitEnum(name, i, EnumTraits<E>::Info());
    v = static_cast<E>(i);
  }

  template <class T>
  void operator()(std::string_view name, Ref<T>& ref);

  template <ReflectedStruct S>
  void operator()(std::string_view name, S& s) {
    VisitStruct(name, [&s](FieldVisitor& v) { s.Fields(v); });
  }

  template <class T>
  void operator()(std::string_view name, std::vector<T>& list);
};

template <class T>
class TypedRefAccess final : public RefAccess {
 public:
  explicit TypedRefAccess(Ref<T>& ref) : ref_(ref) {}
  bool Accepts(Component& c) const override {
    if constexpr (std::is_same_v<T, Entity>) {
      (void)c;
      return false;
    } else {
      return dynamic_cast<T*>(&c) != nullptr;
    }
  }
  bool IsEntityRef() const override { return std::is_same_v<T, Entity>; }
  void SetEntity(Entity* e) override {
    if constexpr (std::is_same_v<T, Entity>) ref_ = Ref<Entity>(e);
    else (void)e;
  }
  void SetComponent(Component* c) override {
    if constexpr (!std::is_same_v<T, Entity>) ref_ = Ref<T>(c ? dynamic_cast<T*>(c) : nullptr);
    else (void)c;
  }
  Object* Target() const override { return ref_.get(); }

 private:
  Ref<T>& ref_;
};

template <class T>
void FieldVisitor::operator()(std::string_view name, Ref<T>& ref) {
  TypedRefAccess<T> access(ref);
  VisitRef(name, access);
}

template <class T>
class VectorAccess final : public ListAccess {
 public:
  explicit VectorAccess(std::vector<T>& v) : v_(v) {}
  std::size_t Size() const override { return v_.size(); }
  void Resize(std::size_t n) override { v_.resize(n); }
  void VisitElement(FieldVisitor& visitor, std::size_t i) override { visitor("", v_[i]); }

 private:
  std::vector<T>& v_;
};

template <class T>
void FieldVisitor::operator()(std::string_view name, std::vector<T>& list) {
  VectorAccess<T> access(list);
  VisitList(name, access);
}

// ---- Component types ------------------------------------------------------------------------

struct TypeInfo {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
};

class TypeRegistry {
 public:
  static void Register(const TypeInfo* info);
  /// The component class registered under `name`, or nullptr.
  static const TypeInfo* Find(std::string_view name);
  static std::vector<const TypeInfo*> All();
};

/// Registers a component class under its own name from a static initialiser.
template <class T>
struct ComponentRegistrar {
  explicit ComponentRegistrar(const char* name) {
    static const TypeInfo info{name, [] { return std::unique_ptr<Component>(new T()); }};
    TypeRegistry::Register(&info);
  }
};

}  // namespace engine

/// In the class body: declares the type-name hook.
#define RIFFRUN_COMPONENT(Type)                                   \
 public:                                                          \
  static constexpr const char* StaticTypeName() { return #Type; } \
  const char* TypeName() const override { return #Type; }         \
                                                                  \
 private:

/// In one .cpp file at namespace scope: makes the class loadable from scene files by name.
#define RIFFRUN_REGISTER_COMPONENT(Type) \
  static const ::engine::ComponentRegistrar<Type> riffrunRegistrar_##Type(Type::StaticTypeName())

/// At global scope, after the enumeration: makes it a reflected field type.
///   RIFFRUN_ENUM(SceneId, {{"MainScreen", 0}, {"Level1", 1}})
#define RIFFRUN_ENUM(Type, ...)                                         \
  template <>                                                            \
  struct engine::EnumTraits<Type> {                                      \
    static const ::engine::EnumInfo& Info() {                            \
      static const ::engine::EnumInfo info{#Type, __VA_ARGS__};          \
      return info;                                                       \
    }                                                                    \
  }
