/*
 * Feeds broken or misleading streams to save::Decode and expects an error with a clear message,
 * not a crash, a huge allocation or a made-up record. RecordWriter builds most streams by hand,
 * while Patched alters the bytes of a valid file when only a small part should be wrong. The first
 * table holds streams that break the format or its type declarations, and the second holds mostly
 * sound streams whose objects do not form a save record. The closing tests cut and change whole
 * files byte by byte, and read one enormous but legal array.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

#include "nrbf/Reader.h"
#include "nrbf/RecordWriter.h"
#include "nrbf/SaveCodec.h"
#include "nrbf/TestSupport.h"

namespace {

using nrbf::BinaryArrayType;
using nrbf::BinaryType;
using nrbf::ClassInfo;
using nrbf::MemberType;
using nrbf::PrimitiveType;
using nrbf::RecordWriter;
using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();

Bytes Text(std::string_view text) { return {text.begin(), text.end()}; }

// `bytes` with the `nth` occurrence of `from` replaced by `to`.
Bytes Patched(Bytes bytes, const Bytes& from, const Bytes& to, int nth = 0) {
  // nth counts from 0. EnumOfAnotherClass passes 1 because the first "SceneId" is the member's
  // declared type in the GameData record, and the second is the name of the enum's own class
  // record, which is the one to change.
  auto at = bytes.begin();
  for (int i = 0;; ++i) {
    at = std::search(at, bytes.end(), from.begin(), from.end());
    // Throwing keeps a case from quietly testing an unpatched stream after the encoding has
    // changed.
    if (at == bytes.end()) throw std::invalid_argument("pattern not found");
    if (i == nth) break;
    // Moves on by one byte, not by the length of the pattern, so overlapping matches count too.
    ++at;
  }
  // Erases and then inserts, so `to` may be longer or shorter than `from`. erase returns a fresh
  // position, which the insert needs.
  at = bytes.erase(at, at + static_cast<std::ptrdiff_t>(from.size()));
  bytes.insert(at, to.begin(), to.end());
  return bytes;
}

Bytes NewGame() { return save::Encode(GameData{}); }

// A stream with a header, whatever `body` writes, and a MessageEnd record.
Bytes Stream(const std::function<void(RecordWriter&)>& body, std::int32_t rootId = 1) {
  RecordWriter out;
  // The header takes 17 bytes: a type byte and four Int32 values. That is why the first record of
  // a body is reported at offset 17. The default root id 1 fits bodies that define object 1.
  out.Header(rootId);
  body(out);
  out.MessageEnd();
  return out.Take();
}

ClassInfo OneMember(std::string name, std::vector<MemberType> types = {}) {
  // nullopt stands for no library id, so the stream needs no BinaryLibrary record. Types may stay
  // empty for ClassWithMembers, which does not carry them.
  return {std::move(name), std::nullopt, {"m"}, std::move(types)};
}

struct HostileCase {
  std::string name;
  // A function, so the bytes are built inside the test. An exception from Patched then fails one
  // case instead of ending the program while globals are set up.
  std::function<Bytes()> bytes;
  std::string expected;  // a part of the error message
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HostileCase. Without it, failures would not show the case by its name.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

// GoogleTest accepts only letters, digits and underscores here, and names must be unique within
// one instantiation.
std::string Name(const testing::TestParamInfo<HostileCase>& info) { return info.param.name; }

class HostileTest : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileTest, RefusedWithAClearError) {
  const nrbf::Result<save::Record> record = save::Decode(GetParam().bytes());
  ASSERT_FALSE(record);
  // Looks for a part of the message, so a case need not spell out the offset when that is not its
  // point.
  EXPECT_NE(record.error().message.find(GetParam().expected), std::string::npos) << record.error().message;
}

const HostileCase kStreamCases[] = {
    {"Empty", [] { return Bytes{}; }, "offset 0: data ends while reading record type"},
    {"NotAHeader",
     [] {
       return Bytes{5, 0, 0};
     },
     "does not start with a SerializedStreamHeader"},
    {"Version2",
     [] {
       RecordWriter out;
       out.RawByte(0);
       // Written raw to control the version: root id 1, header id -1, major 2, minor 0. After the
       // type byte and two Int32 values the major version sits at 1 + 4 + 4 = 9, the offset in the
       // message.
       for (std::int32_t v : {1, -1, 2, 0}) out.RawInt32(v);
       return out.Take();
     },
     "offset 9: format version 2.0 is not 1.0"},
    {"StringLongerThanTheFile",
     [] {
       // Strings start with a length in groups of 7 bits, lowest first: 0x40 + (0x04 << 7) + (0x3d
       // << 14) = 64 + 512 + 999424 = 1000000. What remains is "abc" and the MessageEnd byte, 4
       // bytes in all.
       return Patched(Stream([](RecordWriter& out) { out.String(1, "abc"); }), {3, 'a'}, {0xc0, 0x84, 0x3d, 'a'});
     },
     "length of string value 1000000 exceeds what the remaining 4 bytes can hold"},
    {"StringLengthBeyondInt32",
     [] {
       // Five groups of 7 bits with 0x0f on top make 2^32 - 1, which would turn into -1 if it were
       // squeezed into an Int32.
       return Patched(Stream([](RecordWriter& out) { out.String(1, "a"); }), {1, 'a'}, {0xff, 0xff, 0xff, 0xff, 0x0f});
     },
     "length of string value exceeds 2^31 - 1"},
    {"HugeMemberCount",
     [] {
       RecordWriter out;
       out.Header(1);
       out.RawByte(2);
       out.RawInt32(1);
       out.RawString("X");
       // A member count with no names behind it. It has to be measured against the bytes left
       // before anything is reserved for that many members.
       out.RawInt32(kMaxInt);
       return out.Take();
     },
     "member count 2147483647 exceeds what the remaining 0 bytes can hold"},
    {"NegativeMemberCount",
     [] {
       RecordWriter out;
       out.Header(1);
       out.RawByte(2);
       out.RawInt32(1);
       out.RawString("X");
       out.RawInt32(-1);
       return out.Take();
     },
     "member count is negative (-1)"},
    {"HugePrimitiveArray",
     [] { return Stream([](RecordWriter& out) { out.ArraySinglePrimitive(1, kMaxInt, PrimitiveType::Int32); }); },
     "array length 2147483647 exceeds"},
    {"NegativeArrayLength", [] { return Stream([](RecordWriter& out) { out.ArraySingleObject(1, -4); }); },
     "array length is negative (-4)"},
    {"HugeRectangularArray",
     [] {
       // Each length is fine alone, but the product is 2^33, which wraps to 0 in 32 bits. The
       // total must therefore be checked in a wider type or before each multiplication.
       const std::int32_t lengths[] = {65536, 65536, 2};
       return Stream([&](RecordWriter& out) {
         out.BinaryArray(1, BinaryArrayType::Rectangular, lengths, {}, MemberType::Of(BinaryType::Object));
       });
     },
     "array has more than 2^31 - 1 elements"},
    {"HugeRank",
     [] {
       RecordWriter out;
       out.Header(1);
       out.RawByte(7);
       out.RawInt32(1);
       out.RawByte(2);
       // The rank says how many lengths follow, so it needs the same check against the remaining
       // bytes as a count of elements.
       out.RawInt32(kMaxInt);
       return out.Take();
     },
     "array rank 2147483647 exceeds"},
    {"SingleArrayOfRank2",
     [] {
       // Two lengths are written because the writer is given a rank of 2. Only rectangular arrays
       // may have more than one dimension.
       const std::int32_t lengths[] = {1, 1};
       return Stream([&](RecordWriter& out) {
         out.BinaryArray(1, BinaryArrayType::Single, lengths, {}, MemberType::Of(BinaryType::Object));
       });
     },
     "a single or jagged array has rank 2"},
    {"InvalidBinaryArrayType",
     [] {
       const std::int32_t lengths[] = {1};
       return Stream([&](RecordWriter& out) {
         out.BinaryArray(1, static_cast<BinaryArrayType>(9), lengths, {}, MemberType::Of(BinaryType::Object));
       });
     },
     "invalid binary array type 9"},
    {"NullRunOverrunsArray",
     [] {
       return Stream([](RecordWriter& out) {
         out.ArraySingleObject(1, 2);
         // Three nulls for two slots. A run must end within the array that it fills.
         out.NullMultiple(3);
       });
     },
     "a run of 3 nulls overruns the array"},
    {"NullRunOverrunsMembers",
     [] {
       return Stream([](RecordWriter& out) {
         out.ClassWithMembers(1, OneMember("C"));
         // Runs of nulls may fill class members too, and here one member is left while the run
         // claims two.
         out.NullMultiple256(2);
       });
     },
     "(C.m): a run of 2 nulls overruns the members"},
    {"EmptyNullRun",
     [] {
       return Stream([](RecordWriter& out) {
         out.ArraySingleObject(1, 2);
         // A run of 0 fills no slot, so element 0 would still be waiting for its value after the
         // record.
         out.NullMultiple(0);
       });
     },
     "(array 1[0]): a run of 0 nulls"},
    {"UnknownRecordType", [] { return Stream([](RecordWriter& out) { out.RawByte(99); }); },
     "offset 17: a record of unknown type 99 cannot stand at the top level"},
    {"RemotingCall", [] { return Stream([](RecordWriter& out) { out.RawByte(21); }); },
     "a MethodCall record cannot stand at the top level"},
    {"MemberValueIsMessageEnd",
     [] {
       return Stream([](RecordWriter& out) {
         out.ClassWithMembers(1, OneMember("C"));
         out.MessageEnd();
       });
     },
     "(C.m): a MessageEnd record cannot stand for a value"},
    {"DanglingReference",
     [] {
       return Stream([](RecordWriter& out) {
         out.ArraySingleObject(1, 1);
         // References may point forward, as the ones in a save file do, so a missing target shows
         // only once the whole stream has been read.
         out.Reference(5);
       });
     },
     "(object 1, element 0): refers to object 5, which the stream does not define"},
    {"DuplicateObjectId",
     [] {
       return Stream([](RecordWriter& out) {
         out.String(1, "a");
         out.String(1, "b");
       });
     },
     "object id 1 is defined twice"},
    {"DuplicateLibrary",
     [] {
       return Stream([](RecordWriter& out) {
         out.Library(2, "A");
         out.Library(2, "B");
       });
     },
     "library id 2 is defined twice"},
    {"UndefinedLibrary", [] { return Stream([](RecordWriter& out) {
                                out.ClassWithMembers(1, {"C", 7, {}, {}});
                              }); },
     "library id 7 has no BinaryLibrary record before it"},
    {"UndefinedMemberLibrary",
     [] {
       return Stream([](RecordWriter& out) {
         // The class itself has no library. Only the declared type of its member names one, so
         // member types need their own check.
         out.ClassWithMembersAndTypes(1, OneMember("C", {MemberType::Class("D", 4)}));
         out.Null();
       });
     },
     "member class D names library id 4, which the stream does not define"},
    {"ClassWithIdWithoutMetadata", [] { return Stream([](RecordWriter& out) { out.ClassWithId(1, 8); }); },
     "ClassWithId refers to metadata id 8, which no earlier class record defined"},
    {"MissingRoot", [] { return Stream([](RecordWriter& out) { out.String(1, "x"); }, 5); },
     "root object 5 named by the header is not in the stream"},
    {"TrailingBytes",
     [] {
       Bytes bytes = NewGame();
       bytes.push_back(0);
       return bytes;
     },
     "1 bytes follow the MessageEnd record"},
    {"NoMessageEnd",
     [] {
       Bytes bytes = NewGame();
       // MessageEnd is a single byte, so this drops just that record and leaves the rest of the
       // file whole.
       bytes.pop_back();
       return bytes;
     },
     "data ends while reading record type"},
    {"InvalidPrimitiveType",
     [] { return Stream([](RecordWriter& out) { out.ArraySinglePrimitive(1, 1, static_cast<PrimitiveType>(4)); }); },
     "invalid primitive type 4 in array element type"},
    {"TypedString",
     [] {
       return Stream([](RecordWriter& out) {
         out.ArraySingleObject(1, 1);
         // Strings have a record of their own, so type 18 is a known primitive type that is still
         // not allowed here.
         out.PrimitiveTyped(PrimitiveType::String);
       });
     },
     "invalid primitive type 18 in MemberPrimitiveTyped"},
    {"InvalidBinaryType",
     [] {
       return Stream([](RecordWriter& out) {
         out.ClassWithMembersAndTypes(1, OneMember("C", {MemberType::Of(static_cast<BinaryType>(9))}));
       });
     },
     "invalid binary type 9 for member m"},
    {"BooleanOtherThan0Or1",
     [] {
       // The pattern runs from the Int32 of the boss id through the `dead` byte to the MessageEnd
       // byte, 11. This context makes sure that only the Boolean changes, from 1 to 2.
       return Patched(save::Encode(FinalBossStateData{FinalBossId::Dracula, true}), {3, 0, 0, 0, 1, 11},
                      {3, 0, 0, 0, 2, 11});
     },
     "(FinalBossStateData.dead): Boolean byte is 2, not 0 or 1"},
    {"CharWithoutLeadByte",
     [] {
       return Stream([](RecordWriter& out) {
         out.ArraySingleObject(1, 1);
         out.PrimitiveTyped(PrimitiveType::Char);
         // 0xff cannot begin a UTF-8 sequence, so the reader cannot tell how many bytes the Char
         // takes.
         out.RawByte(0xff);
       });
     },
     "Char does not start with a UTF-8 lead byte"},
    {"DeepNesting",
     [] {
       return Stream([](RecordWriter& out) {
         // Each class is the member value of the one before it. The stream stops without filling
         // the last member, which does not matter, because the depth limit is hit long before the
         // end.
         for (int i = 1; i <= 100000; ++i) out.ClassWithMembers(i, OneMember("C"));
       });
     },
     "records nest deeper than 64"},
    {"StringMemberHoldsAClass",
     [] {
       return Stream([](RecordWriter& out) {
         out.ClassWithMembersAndTypes(1, OneMember("C", {MemberType::Of(BinaryType::String)}));
         // The class stands inline as the value of C.m. The record is sound in itself, and only
         // the declared type of the member rules it out.
         out.ClassWithMembers(2, {"D", std::nullopt, {}, {}});
       });
     },
     "(object 1, C.m): declared as a string but holds a class instance"},
    {"ArrayMemberOfAnotherElementType",
     [] {
       return Stream([](RecordWriter& out) {
         out.ClassWithMembersAndTypes(1, OneMember("C", {MemberType::PrimitiveArray(PrimitiveType::Int32)}));
         // Both sides are primitive arrays, so checking the kind of object is not enough and the
         // element type has to match as well.
         out.ArraySinglePrimitive(2, 1, PrimitiveType::Byte);
         out.RawByte(1);
       });
     },
     "(object 1, C.m): declared as a primitive array but holds a primitive array of another element type"},
    {"ClassMemberHoldsAPrimitive",
     [] {
       return Stream([](RecordWriter& out) {
         out.ClassWithMembersAndTypes(1, OneMember("C", {MemberType::SystemClass("D")}));
         out.PrimitiveTyped(PrimitiveType::Byte);
         out.RawByte(1);
       });
     },
     "declared as a system class but holds a primitive value"},
};

INSTANTIATE_TEST_SUITE_P(Streams, HostileTest, testing::ValuesIn(kStreamCases), Name);

// Well-formed streams whose object graph is not a save record.
const HostileCase kRecordCases[] = {
    {"RootOfAnotherClass", [] { return Patched(NewGame(), Text("\x08GameData"), Text("\x08Settings")); },
     "the root object is of class 'Settings', neither GameData nor FinalBossStateData"},
    {"RootIsAString", [] { return Stream([](RecordWriter& out) { out.String(1, "GameData"); }); },
     "the root object is not a class instance"},
    {"PositionRefersToTheRoot",
     [] {
       // 10 is the null for the position and 9 starts a reference, here to object 4, the list. The
       // null becomes a reference to object 1, the root. The target exists and is a class
       // instance, so only its class name gives it away.
       return Patched(NewGame(), {10, 9, 4, 0, 0, 0}, {9, 1, 0, 0, 0, 9, 4, 0, 0, 0});
     },
     "GameData.playerLastPosition is of class 'GameData', expected VectorSerializable3"},
    {"ListItemsReferToTheList",
     [] {
       // Points _items at object 4, the list that contains it, instead of its array, object 5. The
       // type declared for the member stops this loop.
       return Patched(NewGame(), {9, 5, 0, 0, 0}, {9, 4, 0, 0, 0});
     },
     "_items): declared as a primitive array but holds a class instance"},
    {"SizeBeyondTheArray",
     [] {
       // The byte after the reference is the low byte of _size. A size of 1 over an empty array
       // must not lead to a read past its end.
       return Patched(NewGame(), {9, 5, 0, 0, 0, 0}, {9, 5, 0, 0, 0, 1});
     },
     "GameData.charactersUnlocked._size is 1, outside the 0 slots of its array"},
    {"DeathsDeclaredSingle",
     [] {
       // Changes the last type code from 8, Int32, to 11, Single. Both take 4 bytes, so the stream
       // still reads cleanly and the error has to come from the record check.
       return Patched(NewGame(), {8, 11, 8, 8}, {8, 11, 8, 11});
     },
     "GameData.deaths is not an Int32"},
    {"MissingMember", [] { return Patched(NewGame(), Text("deaths"), Text("deathz")); }, "GameData.deaths is missing"},
    {"EnumOfAnotherClass", [] { return Patched(NewGame(), Text("SceneId"), Text("SceneIx"), 1); },
     "GameData.currentScene is of class 'SceneIx', expected SceneId"},
    {"ListIsNull",
     [] {
       // The reference becomes a null, while the two zeros after it already belong to
       // characterSelected and stay. A null position is legal in a record, but a null list is not.
       return Patched(NewGame(), {9, 4, 0, 0, 0, 0, 0}, {10, 0, 0});
     },
     "GameData.charactersUnlocked is null"},
};

INSTANTIATE_TEST_SUITE_P(Records, HostileTest, testing::ValuesIn(kRecordCases), Name);

// One file with a null position and an empty list, one with both filled in, and one boss record,
// so that the tests below pass over nested classes, references and array data.
const Bytes kValidFiles[] = {
    NewGame(),
    save::Encode([] {
      GameData data;
      data.playerLastPosition.emplace(1.0f, 2.0f, 3.0f);
      // The fifth addition grows the array from 4 to 8 slots, so this file also has slots beyond
      // the list's size.
      data.charactersUnlocked = nrbf_test::ApplyListOps("+1,+2,+3,+4,+5");
      return data;
    }()),
    save::Encode(FinalBossStateData{FinalBossId::AlienBoss, true}),
};

TEST(Hostile, EveryTruncationIsRefused) {
  for (const Bytes& file : kValidFiles) {
    // Runs from the empty prefix up to the file without its last byte, the MessageEnd record. The
    // whole file is left out because it is valid.
    for (std::size_t size = 0; size < file.size(); ++size) {
      const nrbf::Result<save::Record> record = save::Decode(std::span(file).first(size));
      ASSERT_FALSE(record) << "prefix of " << size << " bytes";
      EXPECT_EQ(record.error().message.rfind("offset ", 0), 0u) << record.error().message;
    }
  }
}

// Every single-byte change is either refused with a message or yields a record
// that then survives its own round trip.
TEST(Hostile, SingleByteChangesNeverYieldAnUnstableRecord) {
  for (const Bytes& file : kValidFiles) {
    for (std::size_t i = 0; i < file.size(); ++i) {
      // Tries both extremes, a flipped lowest bit and a flipped highest bit, as adding 0x80 wraps
      // within the byte. For 0x0b that gives 0x00, 0xff, 0x0a and 0x8b. The extremes may equal the
      // old value, which does no harm.
      for (const std::uint8_t value : {std::uint8_t{0}, std::uint8_t{0xff}, static_cast<std::uint8_t>(file[i] ^ 1),
                                       static_cast<std::uint8_t>(file[i] + 0x80)}) {
        Bytes changed = file;
        changed[i] = value;
        const nrbf::Result<save::Record> record = save::Decode(changed);
        if (!record) {
          EXPECT_FALSE(record.error().message.empty());
          continue;
        }
        // `again` may differ from `changed`, since a changed library name, for one, is accepted
        // but is not part of the record. Stability is therefore judged from the first re-encoding
        // onwards.
        const Bytes again = save::Encode(*record);
        const nrbf::Result<save::Record> reread = save::Decode(again);
        ASSERT_TRUE(reread) << reread.error().message;
        EXPECT_EQ(save::Encode(*reread), again) << "byte " << i << " = " << int{value};
      }
    }
  }
}

TEST(Hostile, AHugeRunOfNullsCostsNoMemory) {
  const Bytes bytes = Stream([](RecordWriter& out) {
    out.ArraySingleObject(1, kMaxInt);
    // The run covers indices 0 to 2^31 - 3 and the string takes the last slot, so the array is
    // exactly full.
    out.NullMultiple(kMaxInt - 1);
    out.String(2, "last");
  });
  const nrbf::Result<nrbf::Graph> graph = nrbf::ReadGraph(bytes);
  ASSERT_TRUE(graph) << graph.error().message;
  const auto& array = std::get<nrbf::ObjectArray>(*graph->Root());
  EXPECT_EQ(array.length, static_cast<std::uint64_t>(kMaxInt));
  // Only slots that are not null are stored, so the cost follows the records in the stream and not
  // the declared length.
  EXPECT_EQ(array.nonNull.size(), 1u);
  // The string stands inline in the stream, yet the slot holds a reference to its object id, the
  // same form as for a value defined elsewhere.
  EXPECT_EQ(std::get<nrbf::Reference>(array.At(kMaxInt - 1)).id, 2);
}

}  // namespace
