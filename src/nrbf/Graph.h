#pragma once

// A decoded MS-NRBF stream as a generic object graph: every object the stream
// defines, by object id, with member values that are primitives, nulls or
// references to other objects. Inline records become objects too, so a value
// never owns another object and cycles need no special care.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "nrbf/Format.h"

namespace nrbf {

/// One primitive value. Signed kinds (SByte, Int16..Int64, TimeSpan, DateTime)
/// hold an int64, unsigned kinds (Byte, UInt16..UInt64) a uint64, Char and
/// Decimal their text (UTF-8), Boolean a bool, Single a float, Double a double.
struct Primitive {
  PrimitiveType type = PrimitiveType::Int32;
  std::variant<bool, std::int64_t, std::uint64_t, float, double, std::string> value;
};

struct Null {
  bool operator==(const Null&) const = default;
};
struct Reference {
  std::int32_t id = 0;
};
using Value = std::variant<Null, Primitive, Reference>;

struct ClassObject {
  std::shared_ptr<const ClassInfo> info;
  /// One per member of `info`, in member order.
  std::vector<Value> values;

  const std::string& name() const { return info->name; }

  /// The value of the member of that name, or nothing.
  const Value* Member(std::string_view memberName) const;
};

struct StringObject {
  std::string value;
};

struct ArrayShape {
  BinaryArrayType type = BinaryArrayType::Single;
  std::vector<std::int32_t> lengths;
  std::vector<std::int32_t> lowerBounds;  // empty unless an Offset form
};

/// An array of primitives, stored densely.
struct PrimitiveArray {
  ArrayShape shape;
  PrimitiveType elementType = PrimitiveType::Int32;
  std::vector<Primitive> elements;
};

/// An array of strings, objects or nested arrays. Runs of nulls cost nothing:
/// only the non-null elements are stored, by ascending index.
struct ObjectArray {
  ArrayShape shape;
  MemberType elementType;
  std::uint64_t length = 0;
  std::vector<std::pair<std::uint64_t, Value>> nonNull;

  /// The element at `index`; null for one that is not stored.
  const Value& At(std::uint64_t index) const;
};

using Object = std::variant<ClassObject, StringObject, PrimitiveArray, ObjectArray>;

struct Graph {
  std::int32_t rootId = 0;
  std::map<std::int32_t, std::string> libraries;
  std::unordered_map<std::int32_t, Object> objects;

  const Object* Find(std::int32_t id) const;
  const Object* Root() const { return Find(rootId); }
};

}  // namespace nrbf
