/*
 * Decodes a .NET Remoting Binary Format byte span into a Graph, or into an Error that says where
 * decoding stopped. Parsing is one forward pass: a record's type byte picks the method that reads
 * it, and class members or array elements may hold further records inline, which recurse through
 * ReadItem and come back as references by id. After the end record, a second pass checks what
 * could not be known earlier, such as references to objects defined later. Failures are thrown as
 * ParseFailure and caught in ReadGraph, so a failed read yields no partial graph.
 */
#include "nrbf/Reader.h"

#include <bit>
#include <limits>
#include <new>
#include <string>
#include <utility>

namespace nrbf {
namespace {

// Thrown inside the parser only; ReadGraph turns it into an Error.
struct ParseFailure {
  std::string message;
};

// A value read in a member or element position. `nulls` is the number of
// positions a null-multiple record covers, and 0 for every other record.
struct Item {
  Value value;
  std::uint64_t nulls = 0;
};

// Where the parser is in the object graph, for error messages.
struct Frame {
  std::string_view className;  // empty for an array element
  std::string_view member;
  std::int32_t arrayId = 0;
  std::uint64_t index = 0;
};

// .NET arrays cannot hold more elements than this.
constexpr std::uint64_t kMaxArrayElements = std::numeric_limits<std::int32_t>::max();

// Holds the state of a single read. Run moves the graph out at the end and a failure leaves the
// state half-updated, so each read needs a new Parser.
class Parser {
 public:
  Parser(std::span<const std::uint8_t> bytes, const ReadLimits& limits) : bytes_(bytes), limits_(limits) {}

  Graph Run() {
    ReadHeader();
    while (true) {
      // The offset of the type byte, taken before it is read, stands for the whole record in
      // messages and in offsets_.
      const std::size_t at = pos_;
      const auto type = static_cast<RecordType>(ReadByte("record type"));
      if (type == RecordType::MessageEnd) break;
      if (type == RecordType::BinaryLibrary) {
        ReadLibrary();
        continue;
      }
      // Only records that define an object may stand here. A reference or a null has meaning only
      // where a member or element expects a value.
      if (!IsObjectRecord(type)) FailAt(at, Describe(type) + " cannot stand at the top level");
      ReadObjectRecord(type, at);
    }
    if (pos_ != bytes_.size()) {
      FailAt(pos_, std::to_string(bytes_.size() - pos_) + " bytes follow the MessageEnd record");
    }
    // Has to wait until the last record is read, because a reference may name an object that
    // appears later in the stream.
    Validate();
    return std::move(graph_);
  }

 private:
  // ----- failures -----

  [[noreturn]] void FailAt(std::size_t offset, const std::string& what) const {
    // Inside nested values the message starts like "offset 42 (Order.items > array 7[3]): ",
    // outermost frame first. A check that should name its position must therefore fail before its
    // frame is popped.
    std::string message = "offset " + std::to_string(offset);
    if (!frames_.empty()) message += " (" + Path() + ")";
    throw ParseFailure{message + ": " + what};
  }

  std::string Path() const {
    std::string path;
    for (const Frame& frame : frames_) {
      if (!path.empty()) path += " > ";
      if (frame.className.empty()) {
        path += "array " + std::to_string(frame.arrayId) + "[" + std::to_string(frame.index) + "]";
      } else {
        path += std::string(frame.className) + "." + std::string(frame.member);
      }
    }
    return path;
  }

  static std::string Describe(RecordType type) {
    const std::string_view name = Name(type);
    // Name gives the same fallback text for all values outside the enumeration, so the number is
    // added to tell them apart.
    if (name == "unknown") return "a record of unknown type " + std::to_string(static_cast<int>(type));
    return "a " + std::string(name) + " record";
  }

  // ----- raw reads -----

  std::size_t Remaining() const { return bytes_.size() - pos_; }

  void Need(std::size_t count, std::string_view what) const {
    // pos_ stays at or below the end, so Remaining cannot wrap. Comparing with it also avoids the
    // overflow that pos_ + count could have.
    if (count > Remaining()) {
      FailAt(pos_, "data ends while reading " + std::string(what) + " (" + std::to_string(count) + " bytes needed, " +
                       std::to_string(Remaining()) + " left)");
    }
  }

  // Builds the value by shifting, so the result does not depend on the host's byte order: the
  // bytes 2C 01 give 44 + 1 * 256 = 300. The size must not exceed 8, or the shift would be wider
  // than the 64-bit value.
  std::uint64_t ReadLittleEndian(std::size_t size, std::string_view what) {
    Need(size, what);
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value |= std::uint64_t{bytes_[pos_ + i]} << (8 * i);
    pos_ += size;
    return value;
  }

  std::uint8_t ReadByte(std::string_view what) { return static_cast<std::uint8_t>(ReadLittleEndian(1, what)); }
  std::int32_t ReadInt32(std::string_view what) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ReadLittleEndian(4, what)));
  }

  // Counts are signed in the stream. Refusing negative ones here lets callers cast the result to
  // an unsigned type without getting a huge number.
  std::int32_t ReadCount(std::string_view what) {
    const std::size_t at = pos_;
    const std::int32_t count = ReadInt32(what);
    if (count < 0) FailAt(at, std::string(what) + " is negative (" + std::to_string(count) + ")");
    return count;
  }

  // A count of items that each take at least `minItemSize` bytes must fit the rest of the stream.
  void CheckFits(std::size_t at, std::uint64_t count, std::size_t minItemSize, std::string_view what) const {
    // Dividing avoids the overflow that count * minItemSize could have, but minItemSize must not
    // be 0. With 10 bytes left and items of 4 bytes, a count of 2 passes and 3 fails. Callers
    // check before they reserve, so a corrupt count cannot ask for a huge allocation.
    if (count > Remaining() / minItemSize) {
      FailAt(at, std::string(what) + " " + std::to_string(count) + " exceeds what the remaining " +
                     std::to_string(Remaining()) + " bytes can hold");
    }
  }

  // The length comes first, in groups of 7 bits with the lowest group first, and the high bit of a
  // byte says that another follows. AC 02 gives 0x2C + (2 << 7) = 300. The fifth byte sits at
  // shift 28 and may be at most 7, which caps the length at 2^31 - 1 and also rules out a sixth
  // byte. The text is copied as bytes, without checking its encoding.
  std::string ReadString(std::string_view what) {
    const std::size_t at = pos_;
    std::uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
      const std::uint8_t byte = ReadByte(what);
      if (shift == 28 && byte > 0x07) FailAt(at, "length of " + std::string(what) + " exceeds 2^31 - 1");
      length |= std::uint32_t{byte & 0x7Fu} << shift;
      if ((byte & 0x80) == 0) break;
    }
    if (length > Remaining()) {
      FailAt(at, "length of " + std::string(what) + " " + std::to_string(length) + " exceeds what the remaining " +
                     std::to_string(Remaining()) + " bytes can hold");
    }
    std::string text(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    return text;
  }

  PrimitiveType ReadPrimitiveType(std::string_view what) {
    const std::size_t at = pos_;
    const std::uint8_t type = ReadByte(what);
    // Checked before the cast, so the code that receives the type sees only values with a raw
    // form.
    if (!IsRawPrimitive(type))
      FailAt(at, "invalid primitive type " + std::to_string(type) + " in " + std::string(what));
    return static_cast<PrimitiveType>(type);
  }

  Primitive ReadPrimitive(PrimitiveType type) {
    Primitive p{type, {}};
    const std::size_t at = pos_;
    switch (type) {
      case PrimitiveType::Boolean: {
        const std::uint8_t byte = ReadByte("Boolean");
        if (byte > 1) FailAt(at, "Boolean byte is " + std::to_string(byte) + ", not 0 or 1");
        p.value = byte == 1;
        break;
      }
      case PrimitiveType::Byte:
      case PrimitiveType::UInt16:
      case PrimitiveType::UInt32:
      case PrimitiveType::UInt64:
        p.value = ReadLittleEndian(FixedSize(type), "unsigned integer");
        break;
      case PrimitiveType::SByte:
      case PrimitiveType::Int16:
      case PrimitiveType::Int32:
      case PrimitiveType::Int64:
      case PrimitiveType::TimeSpan:
      case PrimitiveType::DateTime: {
        const std::size_t size = FixedSize(type);
        std::uint64_t raw = ReadLittleEndian(size, "signed integer");
        // An SByte of FE arrives as 254. Its top bit, 254 >> 7, is 1, so all bits above the low 8
        // are set and the result is -2. Eight-byte values already fill the word, and shifting by
        // 64 would be undefined.
        if (size < 8 && (raw >> (8 * size - 1)) != 0) raw |= ~std::uint64_t{0} << (8 * size);  // sign-extend
        p.value = static_cast<std::int64_t>(raw);
        break;
      }
      case PrimitiveType::Single:
        p.value = std::bit_cast<float>(static_cast<std::uint32_t>(ReadLittleEndian(4, "Single")));
        break;
      case PrimitiveType::Double:
        p.value = std::bit_cast<double>(ReadLittleEndian(8, "Double"));
        break;
      case PrimitiveType::Char: {
        // A Char has no length prefix, so its first byte tells its size: C3 >> 5 is 6, which means
        // 2 bytes. At the end of the data the lead is taken as 0, giving size 1, so that Need
        // reports the missing byte.
        const std::uint8_t lead = bytes_.size() > pos_ ? bytes_[pos_] : 0;
        const std::size_t size = lead < 0x80           ? 1
                                 : (lead >> 5) == 0x6  ? 2
                                 : (lead >> 4) == 0xE  ? 3
                                 : (lead >> 3) == 0x1E ? 4
                                                       : 0;
        // Bytes 80 to BF, which only continue a character, end up here, as do F8 and above.
        if (size == 0) FailAt(at, "Char does not start with a UTF-8 lead byte");
        Need(size, "Char");
        p.value = std::string(reinterpret_cast<const char*>(bytes_.data() + pos_), size);
        pos_ += size;
        break;
      }
      case PrimitiveType::Decimal:
        p.value = ReadString("Decimal");
        break;
      case PrimitiveType::Null:
      case PrimitiveType::String:
        FailAt(at, "primitive type " + std::to_string(static_cast<int>(type)) + " cannot be written raw");
    }
    return p;
  }

  // ----- records -----

  void ReadHeader() {
    const std::size_t at = pos_;
    if (ReadByte("record type") != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
      FailAt(at, "the stream does not start with a SerializedStreamHeader record");
    }
    graph_.rootId = ReadInt32("header root id");
    // Read only to move past it; the graph does not keep the header id.
    ReadInt32("header id");
    const std::size_t versionAt = pos_;
    const std::int32_t major = ReadInt32("header major version");
    const std::int32_t minor = ReadInt32("header minor version");
    if (major != 1 || minor != 0) {
      FailAt(versionAt, "format version " + std::to_string(major) + "." + std::to_string(minor) + " is not 1.0");
    }
  }

  void ReadLibrary() {
    const std::size_t at = pos_;
    const std::int32_t id = ReadInt32("library id");
    std::string name = ReadString("library name");
    // Libraries have a map of their own, so a library id may equal an object id without a clash.
    if (!graph_.libraries.emplace(id, std::move(name)).second) {
      FailAt(at, "library id " + std::to_string(id) + " is defined twice");
    }
  }

  // Must list the same types as the switch in ReadObjectRecord. A type added only here would pass
  // this test and then fail there as not defining an object.
  static bool IsObjectRecord(RecordType type) {
    switch (type) {
      case RecordType::ClassWithId:
      case RecordType::SystemClassWithMembers:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes:
      case RecordType::BinaryObjectString:
      case RecordType::BinaryArray:
      case RecordType::ArraySinglePrimitive:
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString:
        return true;
      default:
        return false;
    }
  }

  // Reads a record that defines an object (its type byte already read) and returns the object's id.
  std::int32_t ReadObjectRecord(RecordType type, std::size_t at) {
    switch (type) {
      case RecordType::ClassWithId:
        return ReadClassWithId(at);
      case RecordType::SystemClassWithMembers:
        // The four full class records share one layout. They differ only in whether member types
        // follow the names and whether a library id ends the metadata.
        return ReadClass(at, /*hasTypes=*/false, /*hasLibrary=*/false);
      case RecordType::ClassWithMembers:
        return ReadClass(at, false, true);
      case RecordType::SystemClassWithMembersAndTypes:
        return ReadClass(at, true, false);
      case RecordType::ClassWithMembersAndTypes:
        return ReadClass(at, true, true);
      case RecordType::BinaryObjectString: {
        const std::int32_t id = ReadInt32("string object id");
        Define(at, id, StringObject{ReadString("string value")});
        return id;
      }
      case RecordType::ArraySinglePrimitive:
        return ReadArraySinglePrimitive(at);
      case RecordType::ArraySingleObject:
        // Object and string arrays are laid out alike. Only the element type differs, and
        // CheckValue later uses it to test the elements.
        return ReadArraySingleObject(at, MemberType::Of(BinaryType::Object));
      case RecordType::ArraySingleString:
        return ReadArraySingleObject(at, MemberType::Of(BinaryType::String));
      case RecordType::BinaryArray:
        return ReadBinaryArray(at);
      default:
        FailAt(at, Describe(type) + " does not define an object");
    }
  }

  // Every object enters the graph through here, which keeps ids unique across all object kinds and
  // gives each object an entry in offsets_ for messages from the final checks.
  void Define(std::size_t at, std::int32_t id, Object object) {
    if (!graph_.objects.emplace(id, std::move(object)).second) {
      FailAt(at, "object id " + std::to_string(id) + " is defined twice");
    }
    offsets_.emplace(id, at);
  }

  void CheckLibrary(std::size_t at, std::int32_t libraryId) const {
    if (!graph_.libraries.contains(libraryId)) {
      FailAt(at, "library id " + std::to_string(libraryId) + " has no BinaryLibrary record before it");
    }
  }

  // Reads only what follows the kind byte, since a class record stores its kind bytes apart from
  // this info. Kinds without extra info consume nothing.
  MemberType ReadMemberTypeInfo(std::uint8_t kind) {
    const std::size_t at = pos_;
    MemberType type = MemberType::Of(static_cast<BinaryType>(kind));
    switch (type.kind) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        type.primitive = ReadPrimitiveType("member type info");
        break;
      case BinaryType::SystemClass:
        type.className = ReadString("member class name");
        break;
      case BinaryType::Class:
        type.className = ReadString("member class name");
        type.libraryId = ReadInt32("member class library id");
        break;
      case BinaryType::String:
      case BinaryType::Object:
      case BinaryType::ObjectArray:
      case BinaryType::StringArray:
        break;
      default:
        FailAt(at, "invalid binary type " + std::to_string(kind));
    }
    return type;
  }

  std::int32_t ReadClass(std::size_t at, bool hasTypes, bool hasLibrary) {
    auto info = std::make_shared<ClassInfo>();
    const std::int32_t id = ReadInt32("object id");
    info->name = ReadString("class name");
    const std::size_t countAt = pos_;
    const std::int32_t count = ReadCount("member count");
    // Each member takes at least one byte for the length of its name, and one more for its kind
    // when types are declared.
    CheckFits(countAt, static_cast<std::uint64_t>(count), hasTypes ? 2 : 1, "member count");
    info->memberNames.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) info->memberNames.push_back(ReadString("member name"));
    if (hasTypes) {
      std::vector<std::uint8_t> kinds;
      kinds.reserve(static_cast<std::size_t>(count));
      // All kind bytes come first and then the extra info in the same order, hence two passes. For
      // an Int32 member followed by a string member the bytes are 00 01 and then 08.
      for (std::int32_t i = 0; i < count; ++i) {
        const std::size_t kindAt = pos_;
        const std::uint8_t kind = ReadByte("binary type");
        if (kind > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
          FailAt(kindAt, "invalid binary type " + std::to_string(kind) + " for member " +
                             info->memberNames[static_cast<std::size_t>(i)]);
        }
        kinds.push_back(kind);
      }
      info->memberTypes.reserve(kinds.size());
      for (std::uint8_t kind : kinds) info->memberTypes.push_back(ReadMemberTypeInfo(kind));
    }
    if (hasLibrary) {
      const std::size_t libraryAt = pos_;
      info->libraryId = ReadInt32("library id");
      // The class's own library must already be defined at this point. Libraries named by member
      // types may come later and are checked in Validate.
      CheckLibrary(libraryAt, *info->libraryId);
    }
    // Registered before the values are read, so that a nested ClassWithId can reuse this metadata,
    // as when a list node holds the next node inline.
    metadata_[id] = info;
    ReadClassValues(at, id, std::move(info));
    return id;
  }

  std::int32_t ReadClassWithId(std::size_t at) {
    const std::int32_t id = ReadInt32("object id");
    const std::size_t metadataAt = pos_;
    const std::int32_t metadataId = ReadInt32("metadata id");
    auto it = metadata_.find(metadataId);
    if (it == metadata_.end()) {
      FailAt(metadataAt, "ClassWithId refers to metadata id " + std::to_string(metadataId) +
                             ", which no earlier class record defined");
    }
    std::shared_ptr<const ClassInfo> info = it->second;
    // The new id is registered too, so a later ClassWithId may name either this object or the one
    // that first carried the metadata.
    metadata_.emplace(id, info);
    ReadClassValues(at, id, std::move(info));
    return id;
  }

  void ReadClassValues(std::size_t at, std::int32_t id, std::shared_ptr<const ClassInfo> info) {
    // Define first so that the object's id is taken before nested records can claim it.
    Define(at, id, ClassObject{info, {}});
    std::vector<Value> values;
    const std::size_t count = info->memberNames.size();
    values.reserve(count);
    // Counts filled positions rather than records, because one null run can fill several members
    // at once.
    while (values.size() < count) {
      const std::size_t i = values.size();
      frames_.push_back({info->name, info->memberNames[i]});
      // Without declared types each value carries its own record type byte. Only a member declared
      // Primitive is written raw, with no such byte.
      const MemberType* type = info->memberTypes.empty() ? nullptr : &info->memberTypes[i];
      if (type != nullptr && type->kind == BinaryType::Primitive) {
        values.emplace_back(ReadPrimitive(type->primitive));
      } else {
        const std::size_t itemAt = pos_;
        Item item = ReadItem();
        // Compared with the positions left, before resize, so a run cannot make the object hold
        // more values than it has members.
        if (item.nulls > count - i)
          FailAt(itemAt, "a run of " + std::to_string(item.nulls) + " nulls overruns the members");
        if (item.nulls == 0) {
          values.push_back(std::move(item.value));
        } else {
          // New slots default to Null, the first alternative of Value. At i = 2, a run of 3 grows
          // the vector to 5 and fills members 2 to 4.
          values.resize(i + item.nulls);
        }
      }
      frames_.pop_back();
    }
    std::get<ClassObject>(graph_.objects.at(id)).values = std::move(values);
  }

  // A value in a member or element position that is not a raw primitive.
  Item ReadItem() {
    // Library records may stand in front of a value. They fill no position, so the loop takes them
    // in and reads on until a value turns up.
    while (true) {
      const std::size_t at = pos_;
      const auto type = static_cast<RecordType>(ReadByte("record type"));
      switch (type) {
        case RecordType::BinaryLibrary:
          ReadLibrary();
          continue;
        case RecordType::MemberPrimitiveTyped:
          return {ReadPrimitive(ReadPrimitiveType("MemberPrimitiveTyped")), 0};
        case RecordType::MemberReference:
          return {Reference{ReadInt32("reference id")}, 0};
        case RecordType::ObjectNull:
          // A single null is an ordinary value with nulls left at 0; callers then advance by one
          // position.
          return {Null{}, 0};
        case RecordType::ObjectNullMultiple256: {
          const std::uint8_t count = ReadByte("null count");
          // A zero must not get through: callers read nulls == 0 as one ordinary value and would
          // fill a position the stream never gave.
          if (count == 0) FailAt(at, "a run of 0 nulls");
          return {Null{}, count};
        }
        case RecordType::ObjectNullMultiple: {
          const std::int32_t count = ReadCount("null count");
          if (count == 0) FailAt(at, "a run of 0 nulls");
          return {Null{}, static_cast<std::uint64_t>(count)};
        }
        default:
          if (!IsObjectRecord(type)) FailAt(at, Describe(type) + " cannot stand for a value");
          // Each inline record adds a level of recursion on the call stack, which this limit
          // bounds. Top-level records are not counted, so with maxDepth 2 the third level of
          // nesting fails. The decrement is skipped when a read throws, which does not matter
          // because the parser is then given up.
          if (++depth_ > limits_.maxDepth) FailAt(at, "records nest deeper than " + std::to_string(limits_.maxDepth));
          const std::int32_t id = ReadObjectRecord(type, at);
          --depth_;
          return {Reference{id}, 0};
      }
    }
  }

  std::int32_t ReadArraySinglePrimitive(std::size_t at) {
    const std::int32_t id = ReadInt32("array object id");
    const std::size_t lengthAt = pos_;
    const std::int32_t length = ReadCount("array length");
    const PrimitiveType type = ReadPrimitiveType("array element type");
    ReadPrimitiveElements(at, id, lengthAt, ArrayShape{BinaryArrayType::Single, {length}, {}}, type,
                          static_cast<std::uint64_t>(length));
    return id;
  }

  void ReadPrimitiveElements(std::size_t at, std::int32_t id, std::size_t lengthAt, ArrayShape shape,
                             PrimitiveType type, std::uint64_t length) {
    // FixedSize is 0 for Char and Decimal. Raising it to 1 avoids dividing by zero and is still a
    // true minimum, as both take at least one byte. The check also keeps the reserve below in
    // proportion to the input.
    CheckFits(lengthAt, length, std::max<std::size_t>(FixedSize(type), 1), "array length");
    PrimitiveArray array{std::move(shape), type, {}};
    array.elements.reserve(static_cast<std::size_t>(length));
    for (std::uint64_t i = 0; i < length; ++i) {
      frames_.push_back({{}, {}, id, i});
      array.elements.push_back(ReadPrimitive(type));
      frames_.pop_back();
    }
    // Raw primitives contain no nested records that could claim the id, so the array can be
    // defined once it is complete.
    Define(at, id, std::move(array));
  }

  std::int32_t ReadArraySingleObject(std::size_t at, MemberType elementType) {
    const std::int32_t id = ReadInt32("array object id");
    const std::int32_t length = ReadCount("array length");
    ReadObjectElements(at, id, ArrayShape{BinaryArrayType::Single, {length}, {}}, std::move(elementType),
                       static_cast<std::uint64_t>(length));
    return id;
  }

  void ReadObjectElements(std::size_t at, std::int32_t id, ArrayShape shape, MemberType elementType,
                          std::uint64_t length) {
    // Defined before its elements, so nested records cannot take the id. The length is not
    // compared with the bytes left, because a null run of a few bytes can cover millions of
    // elements; for the same reason nothing is reserved.
    Define(at, id, ObjectArray{std::move(shape), std::move(elementType), length, {}});
    std::vector<std::pair<std::uint64_t, Value>> nonNull;
    for (std::uint64_t i = 0; i < length;) {
      frames_.push_back({{}, {}, id, i});
      const std::size_t itemAt = pos_;
      Item item = ReadItem();
      // Runs before the frame is popped, so the message names the element where the run began.
      if (item.nulls > length - i)
        FailAt(itemAt, "a run of " + std::to_string(item.nulls) + " nulls overruns the array");
      frames_.pop_back();
      if (item.nulls > 0) {
        // At index 3, a run of 4 moves on to index 7 and stores nothing.
        i += item.nulls;
        continue;
      }
      // Single nulls are left out as well, since At answers Null for an index that is not stored.
      // The index only grows, so the list ends up sorted as At's binary search needs.
      if (!std::holds_alternative<Null>(item.value)) nonNull.emplace_back(i, std::move(item.value));
      ++i;
    }
    std::get<ObjectArray>(graph_.objects.at(id)).nonNull = std::move(nonNull);
  }

  std::int32_t ReadBinaryArray(std::size_t at) {
    const std::int32_t id = ReadInt32("array object id");
    const std::size_t typeAt = pos_;
    const std::uint8_t arrayType = ReadByte("binary array type");
    if (arrayType > static_cast<std::uint8_t>(BinaryArrayType::RectangularOffset)) {
      FailAt(typeAt, "invalid binary array type " + std::to_string(arrayType));
    }
    ArrayShape shape{static_cast<BinaryArrayType>(arrayType), {}, {}};
    const std::size_t rankAt = pos_;
    const std::int32_t rank = ReadCount("array rank");
    if (rank == 0) FailAt(rankAt, "array rank is 0");
    const bool rectangular =
        shape.type == BinaryArrayType::Rectangular || shape.type == BinaryArrayType::RectangularOffset;
    // Only rectangular arrays have several dimensions; a jagged array is a one-dimensional array
    // whose elements are arrays.
    if (!rectangular && rank != 1) FailAt(rankAt, "a single or jagged array has rank " + std::to_string(rank));
    // Each dimension takes at least the 4 bytes of its length, which bounds the loops below.
    CheckFits(rankAt, static_cast<std::uint64_t>(rank), 4, "array rank");
    const std::size_t lengthsAt = pos_;
    // The limit is tested after each factor. Both factors are then at most 2^31 - 1, so the
    // product stays below 2^62 and cannot wrap. Lengths 2 and 3 give 6 elements, read as one flat
    // sequence; a zero length gives none.
    std::uint64_t total = 1;
    for (std::int32_t i = 0; i < rank; ++i) {
      shape.lengths.push_back(ReadCount("array length"));
      total *= static_cast<std::uint64_t>(shape.lengths.back());
      if (total > kMaxArrayElements) FailAt(lengthsAt, "array has more than 2^31 - 1 elements");
    }
    if (HasLowerBounds(shape.type)) {
      for (std::int32_t i = 0; i < rank; ++i) shape.lowerBounds.push_back(ReadInt32("array lower bound"));
    }
    const std::size_t kindAt = pos_;
    const std::uint8_t kind = ReadByte("array element binary type");
    if (kind > static_cast<std::uint8_t>(BinaryType::PrimitiveArray))
      FailAt(kindAt, "invalid binary type " + std::to_string(kind));
    MemberType elementType = ReadMemberTypeInfo(kind);
    // Primitive elements are stored raw with no record bytes, so they need the dense reader. It
    // follows that an ObjectArray never has the element type Primitive.
    if (elementType.kind == BinaryType::Primitive) {
      ReadPrimitiveElements(at, id, lengthsAt, std::move(shape), elementType.primitive, total);
    } else {
      ReadObjectElements(at, id, std::move(shape), std::move(elementType), total);
    }
    return id;
  }

  // ----- whole-graph checks -----

  void Validate() {
    if (graph_.Root() == nullptr) {
      throw ParseFailure{"root object " + std::to_string(graph_.rootId) + " named by the header is not in the stream"};
    }
    // The map has no stream order, so when several objects are at fault, the one reported need not
    // be the first in the stream.
    for (const auto& [id, object] : graph_.objects) {
      if (const auto* instance = std::get_if<ClassObject>(&object)) {
        const ClassInfo& info = *instance->info;
        for (std::size_t i = 0; i < instance->values.size(); ++i) {
          // When types were declared there is one per member, and values has one entry per member
          // too, so the same index fits both.
          const MemberType* type = info.memberTypes.empty() ? nullptr : &info.memberTypes[i];
          CheckValue({id, &info, i}, type, instance->values[i]);
        }
        for (const MemberType& type : info.memberTypes) {
          if (type.kind == BinaryType::Class) CheckMemberLibrary(id, info.name, type);
        }
      } else if (const auto* array = std::get_if<ObjectArray>(&object)) {
        for (const auto& [index, value] : array->nonNull) {
          CheckValue({id, nullptr, index}, &array->elementType, value);
        }
      }
    }
  }

  void CheckMemberLibrary(std::int32_t id, const std::string& className, const MemberType& type) const {
    if (!graph_.libraries.contains(type.libraryId)) {
      FailObject(id, className,
                 "member class " + type.className + " names library id " + std::to_string(type.libraryId) +
                     ", which the stream does not define");
    }
  }

  // A member of a class instance, or an element of an array when `info` is null;
  // its text is built only for a message.
  struct Field {
    std::int32_t id;
    const ClassInfo* info;
    std::uint64_t index;

    std::string Text() const {
      if (info == nullptr) return "element " + std::to_string(index);
      return info->name + "." + info->memberNames[static_cast<std::size_t>(index)];
    }
  };

  [[noreturn]] void FailObject(const Field& field, const std::string& what) const {
    FailObject(field.id, field.Text(), what);
  }

  [[noreturn]] void FailObject(std::int32_t id, const std::string& field, const std::string& what) const {
    // Parsing has finished, so the place is given by the record's start instead of pos_. Define
    // stored an offset for each object, so the lookup succeeds.
    throw ParseFailure{"record at offset " + std::to_string(offsets_.at(id)) + " (object " + std::to_string(id) + ", " +
                       field + "): " + what};
  }

  static std::string_view KindName(const Object& object) {
    // The numbers follow the order of alternatives in Object, so reordering that variant means
    // changing this switch.
    switch (object.index()) {
      case 0:
        return "a class instance";
      case 1:
        return "a string";
      case 2:
        return "a primitive array";
      default:
        return "an object array";
    }
  }

  static std::string_view KindName(BinaryType kind) {
    switch (kind) {
      case BinaryType::Primitive:
        return "a primitive";
      case BinaryType::String:
        return "a string";
      case BinaryType::Object:
        return "an object";
      case BinaryType::SystemClass:
        return "a system class";
      case BinaryType::Class:
        return "a class";
      case BinaryType::ObjectArray:
        return "an object array";
      case BinaryType::StringArray:
        return "a string array";
      case BinaryType::PrimitiveArray:
        return "a primitive array";
    }
    return "an unknown kind";
  }

  // Checks first that a reference leads to an object, which applies even without a declared type.
  // Only then is the value compared with the declared kind, where Object accepts everything and a
  // null fits every kind.
  void CheckValue(const Field& field, const MemberType* type, const Value& value) const {
    const Object* target = nullptr;
    if (const auto* reference = std::get_if<Reference>(&value)) {
      target = graph_.Find(reference->id);
      if (target == nullptr) {
        FailObject(field, "refers to object " + std::to_string(reference->id) + ", which the stream does not define");
      }
    }
    if (type == nullptr || type->kind == BinaryType::Object || std::holds_alternative<Null>(value)) return;
    if (type->kind == BinaryType::Primitive) return;  // read raw, so it has the declared type
    bool fits = false;
    // With no target the value is a typed primitive, which fits none of the kinds left at this
    // point.
    if (target != nullptr) {
      switch (type->kind) {
        case BinaryType::String:
          fits = std::holds_alternative<StringObject>(*target);
          break;
        case BinaryType::SystemClass:
        // Any class instance fits either class kind; the class names are not compared.
        case BinaryType::Class:
          fits = std::holds_alternative<ClassObject>(*target);
          break;
        case BinaryType::ObjectArray:
          // Accepts string arrays too, since they are also held as ObjectArray. The StringArray
          // case below is the stricter one and looks at the element type.
          fits = std::holds_alternative<ObjectArray>(*target);
          break;
        case BinaryType::StringArray: {
          const auto* array = std::get_if<ObjectArray>(target);
          fits = array != nullptr && array->elementType.kind == BinaryType::String;
          break;
        }
        case BinaryType::PrimitiveArray: {
          const auto* array = std::get_if<PrimitiveArray>(target);
          fits = array != nullptr && array->elementType == type->primitive;
          break;
        }
        default:
          break;
      }
    }
    if (!fits) {
      std::string found = target != nullptr ? std::string(KindName(*target)) : "a primitive value";
      // Without this addition, a Byte array in a member declared as an Int32 array would be
      // reported as "declared as a primitive array but holds a primitive array".
      const bool otherElements =
          target != nullptr &&
          ((type->kind == BinaryType::PrimitiveArray && std::holds_alternative<PrimitiveArray>(*target)) ||
           (type->kind == BinaryType::StringArray && std::holds_alternative<ObjectArray>(*target)));
      if (otherElements) found += " of another element type";
      FailObject(field, "declared as " + std::string(KindName(type->kind)) + " but holds " + found);
    }
  }

  // A view, not a copy, so the caller's bytes must stay alive until Run returns. The graph copies
  // the text it keeps.
  std::span<const std::uint8_t> bytes_;
  ReadLimits limits_;
  // Offset of the next unread byte. It moves forward only after a bounds check, so it never
  // exceeds bytes_.size().
  std::size_t pos_ = 0;
  std::size_t depth_ = 0;
  Graph graph_;
  // Class metadata by the id of an object that carries it. Instances share the ClassInfo, so it
  // must not change once registered.
  std::unordered_map<std::int32_t, std::shared_ptr<const ClassInfo>> metadata_;
  // Where each object's record starts, kept for the checks that run after parsing.
  std::unordered_map<std::int32_t, std::size_t> offsets_;
  // The chain of members and elements being read, outermost first. Its string views point into
  // ClassInfo objects, which the readers up the call stack keep alive.
  std::vector<Frame> frames_;
};

}  // namespace

// Turns parse failures and failed allocations into an Error, so callers need not catch either of
// them. The Parser is a temporary, so nothing carries over from one read to the next.
Result<Graph> ReadGraph(std::span<const std::uint8_t> bytes, const ReadLimits& limits) {
  try {
    return Parser(bytes, limits).Run();
  } catch (const ParseFailure& failure) {
    return Error{failure.message};
  } catch (const std::bad_alloc&) {
    return Error{"out of memory while reading " + std::to_string(bytes.size()) + " bytes"};
  }
}

}  // namespace nrbf
