#pragma once
// Methods that buttons and events call, bound by name in scene files:
//   "onClick": {"ref": "Menu", "component": "MainScreen", "method": "StartNewGame"}
//   "onClick": [{"ref": "Menu", "component": "SceneHelper", "method": "LoadScene", "arg": "Level3"}]
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {

class Component;

/// The argument a binding carries, if any.
using MethodArg = std::variant<std::monostate, bool, int, float, std::string>;

class MethodRegistry {
 public:
  using Fn = std::function<void(Component&, const MethodArg&)>;
  static void Register(std::string type, std::string method, Fn fn);
  /// The method `method` of component class `type`, or nullptr.
  static const Fn* Find(std::string_view type, std::string_view method);
};

/// One bound call.
struct MethodCall {
  Ref<Component> target;
  std::string method;
  MethodArg arg;
  /// Calls the method when the target still exists; false when it is gone or unknown.
  bool Invoke() const;
};

/// A list of bound calls, invoked in order (a button's onClick).
class Event {
 public:
  void Invoke() const;
  void Add(MethodCall call) { calls_.push_back(std::move(call)); }
  /// Calls `fn` too, after the bound calls; for code that listens to a widget.
  void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  std::vector<MethodCall>& calls() { return calls_; }

 private:
  std::vector<MethodCall> calls_;
  std::vector<std::function<void()>> listeners_;
};

template <class T>
struct MethodRegistrar {
  MethodRegistrar(const char* method, void (T::*fn)()) {
    MethodRegistry::Register(T::StaticTypeName(), method,
                             [fn](Component& c, const MethodArg&) { (static_cast<T&>(c).*fn)(); });
  }
  template <class A>
  MethodRegistrar(const char* method, void (T::*fn)(A)) {
    using Arg = std::decay_t<A>;
    MethodRegistry::Register(T::StaticTypeName(), method, [fn](Component& c, const MethodArg& arg) {
      if constexpr (std::is_enum_v<Arg>) {
        if (const int* i = std::get_if<int>(&arg)) (static_cast<T&>(c).*fn)(static_cast<Arg>(*i));
      } else if (const Arg* a = std::get_if<Arg>(&arg)) {
        (static_cast<T&>(c).*fn)(*a);
      }
    });
  }
};

}  // namespace engine

/// In a .cpp file: makes `Type::Method` callable from scene bindings. One argument at most, of
/// type bool, int, float, std::string or an enumeration (passed as int).
#define RIFFRUN_METHOD(Type, Method) \
  static const ::engine::MethodRegistrar<Type> riffrunMethod_##Type##_##Method(#Method, &Type::Method)
