/*
 * Keeps the registry of component types and words number ranges for messages. Register fills a
 * list and a name index together, Find reads the index, and All returns a sorted copy of the list.
 */
#include "engine/core/Reflection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {
namespace {
// A local static is built on first use, so registrars running in other files' static initialisers
// find it ready.
std::vector<const TypeInfo*>& Types() {
  static std::vector<const TypeInfo*> types;
  return types;
}
// The keys view each TypeInfo's own name, so a registered TypeInfo must outlive the index.
std::unordered_map<std::string_view, const TypeInfo*>& ByName() {
  static std::unordered_map<std::string_view, const TypeInfo*> byName;
  return byName;
}
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}
}  // namespace

std::string FieldRange::Describe() const {
  const bool low = std::isfinite(min);
  const bool high = std::isfinite(max);
  // An exclusive minimum falls through to the text below: above 0 up to 5 reads "greater than 0
  // and at most 5".
  if (low && high && !minExclusive) return "from " + Number(min) + " to " + Number(max);
  std::string text = low ? (minExclusive ? "greater than " : "at least ") + Number(min) : "";
  if (high) text += (low ? " and at most " : "at most ") + Number(max);
  return text.empty() ? "finite" : text;
}

void TypeRegistry::Register(const TypeInfo* info) {
  if (!ByName().emplace(info->name, info).second) {
    // Scene files name the type: a second class under the same name could never be loaded.
    Log::Error("component type " + info->name + " is registered twice; the first registration is kept");
    return;
  }
  Types().push_back(info);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto it = ByName().find(name);
  return it == ByName().end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  auto all = Types();
  std::sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->name < b->name; });
  return all;
}

}  // namespace engine
