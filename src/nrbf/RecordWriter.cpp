/*
 * Turns typed calls into the bytes of MS-NRBF records, appended to one growing buffer. Each record
 * method writes its type byte first and then its fields in a fixed order, through the Raw* helpers
 * that reduce values to little-endian bytes. Nothing is patched afterwards, so the order of calls
 * is the order of the stream: after a class or array header the caller writes the values that
 * header announces.
 */
#include "nrbf/RecordWriter.h"

#include <bit>

namespace nrbf {

// Shifts the bytes out lowest first, so the result does not depend on the host's byte order: 300
// in four bytes gives 2C 01 00 00.
void RecordWriter::LittleEndian(std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void RecordWriter::RawBoolean(bool value) { RawByte(value ? 1 : 0); }
void RecordWriter::RawByte(std::uint8_t value) { bytes_.push_back(value); }
void RecordWriter::RawInt32(std::int32_t value) { LittleEndian(static_cast<std::uint32_t>(value), 4); }
// Copies the bit pattern instead of converting the number, so negative zero survives; 1.0f gives
// 00 00 80 3F.
void RecordWriter::RawSingle(float value) { LittleEndian(std::bit_cast<std::uint32_t>(value), 4); }
void RecordWriter::RawDouble(double value) { LittleEndian(std::bit_cast<std::uint64_t>(value), 8); }

// The length counts bytes, not characters, and goes out seven bits at a time, lowest group first,
// with the high bit set while more follow. A length of 300 becomes AC 02. The loop tests at its
// end so that an empty string still gets its single zero byte.
void RecordWriter::RawString(std::string_view value) {
  std::uint32_t length = static_cast<std::uint32_t>(value.size());
  do {
    const auto low = static_cast<std::uint8_t>(length & 0x7F);
    length >>= 7;
    RawByte(length != 0 ? static_cast<std::uint8_t>(low | 0x80) : low);
  } while (length != 0);
  bytes_.insert(bytes_.end(), value.begin(), value.end());
}

void RecordWriter::Header(std::int32_t rootId, std::int32_t headerId) {
  Record(RecordType::SerializedStreamHeader);
  RawInt32(rootId);
  RawInt32(headerId);
  RawInt32(1);
  RawInt32(0);
}

void RecordWriter::Library(std::int32_t libraryId, std::string_view name) {
  Record(RecordType::BinaryLibrary);
  RawInt32(libraryId);
  RawString(name);
}

// The count is taken from the names themselves, so the two cannot disagree in the stream.
void RecordWriter::ClassInfoBody(std::int32_t objectId, const ClassInfo& info) {
  RawInt32(objectId);
  RawString(info.name);
  RawInt32(static_cast<std::int32_t>(info.memberNames.size()));
  for (const std::string& name : info.memberNames) RawString(name);
}

// Writes what the kind byte leaves open. The kinds in the last group are complete in themselves
// and add no bytes.
void RecordWriter::TypeInfo(const MemberType& type) {
  switch (type.kind) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray:
      RawByte(static_cast<std::uint8_t>(type.primitive));
      break;
    case BinaryType::SystemClass:
      RawString(type.className);
      break;
    case BinaryType::Class:
      RawString(type.className);
      RawInt32(type.libraryId);
      break;
    case BinaryType::String:
    case BinaryType::Object:
    case BinaryType::ObjectArray:
    case BinaryType::StringArray:
      break;
  }
}

void RecordWriter::ClassWithMembersAndTypes(std::int32_t objectId, const ClassInfo& info) {
  Record(info.libraryId ? RecordType::ClassWithMembersAndTypes : RecordType::SystemClassWithMembersAndTypes);
  ClassInfoBody(objectId, info);
  // Two passes, because the kind bytes of all members come before any of their details. A Class
  // member followed by a Primitive one gives two kind bytes, then the class name and library id,
  // then the primitive's type byte.
  for (const MemberType& type : info.memberTypes) RawByte(static_cast<std::uint8_t>(type.kind));
  for (const MemberType& type : info.memberTypes) TypeInfo(type);
  if (info.libraryId) RawInt32(*info.libraryId);
}

void RecordWriter::ClassWithMembers(std::int32_t objectId, const ClassInfo& info) {
  Record(info.libraryId ? RecordType::ClassWithMembers : RecordType::SystemClassWithMembers);
  ClassInfoBody(objectId, info);
  if (info.libraryId) RawInt32(*info.libraryId);
}

void RecordWriter::ClassWithId(std::int32_t objectId, std::int32_t metadataId) {
  Record(RecordType::ClassWithId);
  RawInt32(objectId);
  RawInt32(metadataId);
}

void RecordWriter::String(std::int32_t objectId, std::string_view value) {
  Record(RecordType::BinaryObjectString);
  RawInt32(objectId);
  RawString(value);
}

void RecordWriter::Reference(std::int32_t idRef) {
  Record(RecordType::MemberReference);
  RawInt32(idRef);
}

void RecordWriter::Null() { Record(RecordType::ObjectNull); }

void RecordWriter::NullMultiple256(std::uint8_t count) {
  Record(RecordType::ObjectNullMultiple256);
  RawByte(count);
}

void RecordWriter::NullMultiple(std::int32_t count) {
  Record(RecordType::ObjectNullMultiple);
  RawInt32(count);
}

void RecordWriter::PrimitiveTyped(PrimitiveType type) {
  Record(RecordType::MemberPrimitiveTyped);
  RawByte(static_cast<std::uint8_t>(type));
}

void RecordWriter::ArraySinglePrimitive(std::int32_t objectId, std::int32_t length, PrimitiveType type) {
  Record(RecordType::ArraySinglePrimitive);
  RawInt32(objectId);
  RawInt32(length);
  RawByte(static_cast<std::uint8_t>(type));
}

void RecordWriter::ArraySingleObject(std::int32_t objectId, std::int32_t length) {
  Record(RecordType::ArraySingleObject);
  RawInt32(objectId);
  RawInt32(length);
}

void RecordWriter::ArraySingleString(std::int32_t objectId, std::int32_t length) {
  Record(RecordType::ArraySingleString);
  RawInt32(objectId);
  RawInt32(length);
}

void RecordWriter::BinaryArray(std::int32_t objectId, BinaryArrayType type, std::span<const std::int32_t> lengths,
                               std::span<const std::int32_t> lowerBounds, const MemberType& elementType) {
  Record(RecordType::BinaryArray);
  RawInt32(objectId);
  RawByte(static_cast<std::uint8_t>(type));
  RawInt32(static_cast<std::int32_t>(lengths.size()));
  for (std::int32_t length : lengths) RawInt32(length);
  // The stream holds no count of bounds, so for these forms the caller must pass one per entry in
  // `lengths`.
  if (HasLowerBounds(type)) {
    for (std::int32_t bound : lowerBounds) RawInt32(bound);
  }
  RawByte(static_cast<std::uint8_t>(elementType.kind));
  TypeInfo(elementType);
}

void RecordWriter::MessageEnd() { Record(RecordType::MessageEnd); }

}  // namespace nrbf
