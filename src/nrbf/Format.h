#pragma once

// The vocabulary of the .NET Remoting Binary Format shared by the reader and
// the writer: record kinds, member kinds and the class metadata a record carries.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nrbf {

enum class RecordType : std::uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
};

/// The kind of a member or array element, as declared in class metadata.
enum class BinaryType : std::uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

enum class BinaryArrayType : std::uint8_t {
  Single = 0,
  Jagged = 1,
  Rectangular = 2,
  SingleOffset = 3,
  JaggedOffset = 4,
  RectangularOffset = 5,
};

/// A member's declared kind with its additional info. `primitive` is used by
/// Primitive and PrimitiveArray, `className` by SystemClass and Class, and
/// `libraryId` by Class only.
struct MemberType {
  BinaryType kind = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::Int32;
  std::string className;
  std::int32_t libraryId = 0;

  static MemberType Primitive(PrimitiveType type) { return {BinaryType::Primitive, type, {}, 0}; }
  static MemberType PrimitiveArray(PrimitiveType type) { return {BinaryType::PrimitiveArray, type, {}, 0}; }
  static MemberType SystemClass(std::string name) { return {BinaryType::SystemClass, {}, std::move(name), 0}; }
  static MemberType Class(std::string name, std::int32_t library) {
    return {BinaryType::Class, {}, std::move(name), library};
  }
  static MemberType Of(BinaryType kind) { return {kind, {}, {}, 0}; }

  bool operator==(const MemberType&) const = default;
};

/// The metadata a class record carries: the class, where it comes from and its
/// members. Records of the same class may share one (ClassWithId).
struct ClassInfo {
  std::string name;
  /// The BinaryLibrary the class comes from, or none for a class of the core library.
  std::optional<std::int32_t> libraryId;
  std::vector<std::string> memberNames;
  /// One per member, or empty when the record declared no member types.
  std::vector<MemberType> memberTypes;
};

/// True for the BinaryArray forms that carry lower bounds.
bool HasLowerBounds(BinaryArrayType type);

/// Size in bytes of a primitive written raw, or 0 for those of variable size
/// (Char, Decimal) and for Null and String, which are never written raw.
std::size_t FixedSize(PrimitiveType type);

/// True for the values PrimitiveTypeEnumeration defines and that may be written raw.
bool IsRawPrimitive(std::uint8_t type);

std::string_view Name(RecordType type);

}  // namespace nrbf
