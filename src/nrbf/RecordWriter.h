#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "nrbf/Format.h"

namespace nrbf {

/// Appends MS-NRBF records to a byte buffer, one call per record or raw value.
/// It writes what it is told: keeping ids unique and member values in step with
/// the metadata is the caller's job, which is what lets tests build any stream.
class RecordWriter {
 public:
  void Header(std::int32_t rootId, std::int32_t headerId = -1);
  void Library(std::int32_t libraryId, std::string_view name);
  /// ClassWithMembersAndTypes when `info.libraryId` is set, otherwise
  /// SystemClassWithMembersAndTypes; `info.memberTypes` must have one entry per member.
  void ClassWithMembersAndTypes(std::int32_t objectId, const ClassInfo& info);
  /// ClassWithMembers or SystemClassWithMembers likewise; member types are not written.
  void ClassWithMembers(std::int32_t objectId, const ClassInfo& info);
  void ClassWithId(std::int32_t objectId, std::int32_t metadataId);
  void String(std::int32_t objectId, std::string_view value);
  void Reference(std::int32_t idRef);
  void Null();
  void NullMultiple256(std::uint8_t count);
  void NullMultiple(std::int32_t count);
  /// MemberPrimitiveTyped: the type byte, then the value as Raw* writes it.
  void PrimitiveTyped(PrimitiveType type);
  /// ArraySinglePrimitive header; the `length` raw values follow.
  void ArraySinglePrimitive(std::int32_t objectId, std::int32_t length, PrimitiveType type);
  void ArraySingleObject(std::int32_t objectId, std::int32_t length);
  void ArraySingleString(std::int32_t objectId, std::int32_t length);
  /// BinaryArray header; lower bounds are written only for the Offset forms.
  void BinaryArray(std::int32_t objectId, BinaryArrayType type, std::span<const std::int32_t> lengths,
                   std::span<const std::int32_t> lowerBounds, const MemberType& elementType);
  void MessageEnd();

  void RawBoolean(bool value);
  void RawByte(std::uint8_t value);
  void RawInt32(std::int32_t value);
  void RawSingle(float value);
  void RawDouble(double value);
  void RawString(std::string_view value);  // LengthPrefixedString

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  void Record(RecordType type) { RawByte(static_cast<std::uint8_t>(type)); }
  void ClassInfoBody(std::int32_t objectId, const ClassInfo& info);
  void TypeInfo(const MemberType& type);
  void LittleEndian(std::uint64_t value, int size);

  std::vector<std::uint8_t> bytes_;
};

}  // namespace nrbf
