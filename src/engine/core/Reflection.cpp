#include "engine/core/Reflection.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<const TypeInfo*>& Types() {
  static std::vector<const TypeInfo*> types;
  return types;
}
}  // namespace

void TypeRegistry::Register(const TypeInfo* info) { Types().push_back(info); }

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  for (const TypeInfo* t : Types()) {
    if (t->name == name) return t;
  }
  return nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  auto all = Types();
  std::sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->name < b->name; });
  return all;
}

}  // namespace engine
