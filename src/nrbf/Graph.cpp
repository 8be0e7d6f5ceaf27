/*
 * Looks up members by name, array elements by index and objects by id, giving a null pointer or a
 * Null value when nothing matches.
 */
#include "nrbf/Graph.h"

#include <algorithm>

namespace nrbf {

const Value* ClassObject::Member(std::string_view memberName) const {
  for (std::size_t i = 0; i < info->memberNames.size() && i < values.size(); ++i) {
    if (info->memberNames[i] == memberName) return &values[i];
  }
  return nullptr;
}

const Value& ObjectArray::At(std::uint64_t index) const {
  static const Value kNull = Null{};
  // A binary search, so nonNull must be sorted by index. With entries 2 and 5, index 3 lands on 5
  // and yields Null.
  auto it = std::lower_bound(nonNull.begin(), nonNull.end(), index,
                             [](const auto& element, std::uint64_t i) { return element.first < i; });
  if (it != nonNull.end() && it->first == index) return it->second;
  return kNull;
}

const Object* Graph::Find(std::int32_t id) const {
  auto it = objects.find(id);
  return it == objects.end() ? nullptr : &it->second;
}

}  // namespace nrbf
