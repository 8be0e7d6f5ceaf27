/*
 * Keeps one table of callables keyed by class and method name, which registrars fill and bound
 * calls search when an event fires.
 */
#include "engine/core/Methods.h"

#include <map>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
std::map<std::pair<std::string, std::string>, MethodRegistry::Fn, std::less<>>& Table() {
  // Built on first use, so registrars running as static initializers in other source files find it
  // ready.
  static std::map<std::pair<std::string, std::string>, MethodRegistry::Fn, std::less<>> table;
  return table;
}
}  // namespace

void MethodRegistry::Register(std::string type, std::string method, Fn fn) {
  // Registering the same pair again replaces the earlier callable.
  Table()[{std::move(type), std::move(method)}] = std::move(fn);
}

const MethodRegistry::Fn* MethodRegistry::Find(std::string_view type, std::string_view method) {
  auto it = Table().find(std::pair<std::string, std::string>(type, method));
  return it == Table().end() ? nullptr : &it->second;
}

bool MethodCall::Invoke() const {
  Component* c = target.get();
  if (!c) return false;
  const MethodRegistry::Fn* fn = MethodRegistry::Find(c->TypeName(), method);
  if (!fn) {
    Log::Error(std::string("no method '") + method + "' on " + c->TypeName());
    return false;
  }
  (*fn)(*c, arg);
  return true;
}

void Event::Invoke() const {
  // Copies, so a call that rebinds the event does not pull the list from under the loop.
  const auto calls = calls_;
  for (const MethodCall& call : calls) call.Invoke();
  // Copied only after the bound calls have run, so a listener that one of them adds is called in
  // this same round.
  const auto listeners = listeners_;
  for (const auto& fn : listeners) fn();
}

}  // namespace engine
