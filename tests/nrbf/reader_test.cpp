/*
 * Builds NRBF streams record by record with RecordWriter and reads them back, so each test
 * controls ids, record kinds and record order. Two tests decode to a GameData through
 * save::Decode; the others inspect the object graph that nrbf::ReadGraph returns, starting from
 * the root or from an id. The writer's calls are the wire order: the header names the root id, a
 * class record is followed by its member values in the order of its member names, and MessageEnd
 * closes the stream. Primitive members whose type the class record declares are written raw,
 * others carry a type tag.
 */
#include "nrbf/Reader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "nrbf/RecordWriter.h"
#include "nrbf/SaveCodec.h"

namespace {

using nrbf::BinaryArrayType;
using nrbf::BinaryType;
using nrbf::ClassInfo;
using nrbf::MemberType;
using nrbf::PrimitiveType;
using nrbf::RecordWriter;

constexpr std::string_view kList =
    "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";

// The last field, the member types, stays empty, so the stream has to say what each value is: a
// type tag before a number, and a reference, a null or a whole record for an object.
ClassInfo Untyped(std::string name, std::optional<std::int32_t> library, std::vector<std::string> members) {
  return {std::move(name), library, std::move(members), {}};
}

ClassInfo VectorInfo(std::int32_t library) {
  const MemberType single = MemberType::Primitive(PrimitiveType::Single);
  return {"VectorSerializable3", library, {"x", "y", "z"}, {single, single, single}};
}

void TypedInt32(RecordWriter& out, std::int32_t value) {
  out.PrimitiveTyped(PrimitiveType::Int32);
  out.RawInt32(value);
}

// Uses ADD_FAILURE because gtest's ASSERT macros need a function returning void. After a decode
// error the caller gets a default GameData and goes on to its own checks; a record of another kind
// makes std::get throw.
GameData Decoded(const std::vector<std::uint8_t>& bytes) {
  const nrbf::Result<save::Record> record = save::Decode(bytes);
  if (!record) {
    ADD_FAILURE() << record.error().message;
    return {};
  }
  return std::get<GameData>(*record);
}

// Members without declared types, in another order, under other ids and another
// library, with every referenced object written after the reference and the
// list's array as a BinaryArray.
TEST(Reader, UntypedMembersWithReferencesBeforeDefinitions) {
  RecordWriter out;
  out.Header(100);
  out.Library(9, "Other.Scripts, Version=3.0.0.0, Culture=neutral, PublicKeyToken=null");
  // Id 100 matches the header, which makes this the root. The seven values below follow this name
  // list, so 5 lands in deaths, 2 in characterSelected, 1.5 in timePlaying and 77 in playerMoney.
  out.ClassWithMembers(100, Untyped("GameData", 9,
                                    {"deaths", "currentScene", "playerLastPosition", "charactersUnlocked",
                                     "characterSelected", "timePlaying", "playerMoney"}));
  TypedInt32(out, 5);
  // Ids -7, 8 and 20 have no object yet. They are defined below in the order 20, 8, -7, so the
  // reader can resolve them only once it has read on.
  out.Reference(-7);
  out.Reference(8);
  out.Reference(20);
  TypedInt32(out, 2);
  out.PrimitiveTyped(PrimitiveType::Single);
  out.RawSingle(1.5f);
  TypedInt32(out, 77);
  out.ClassWithMembers(20, Untyped(std::string(kList), std::nullopt, {"_items", "_size", "_version"}));
  out.Reference(21);
  TypedInt32(out, 2);
  TypedInt32(out, 6);
  // The array has three slots while _size is 2: 11 and 12 are elements, and the trailing 0 is
  // spare capacity that the decoded list must keep.
  const std::int32_t lengths[] = {3};
  out.BinaryArray(21, BinaryArrayType::Single, lengths, {}, MemberType::Primitive(PrimitiveType::Int32));
  for (std::int32_t value : {11, 12, 0}) out.RawInt32(value);
  out.ClassWithMembersAndTypes(8, VectorInfo(9));
  for (float value : {1.0f, 2.0f, 3.0f}) out.RawSingle(value);
  // An enum is an object with the one member value__; its 4 becomes SceneId::Level4.
  out.ClassWithMembers(-7, Untyped("SceneId", 9, {"value__"}));
  TypedInt32(out, 4);
  out.MessageEnd();

  GameData expected;
  expected.currentScene = SceneId::Level4;
  expected.playerLastPosition.emplace(1.0f, 2.0f, 3.0f);
  expected.charactersUnlocked = IntList::FromStorage({11, 12, 0}, 2, 6);
  expected.characterSelected = 2;
  expected.timePlaying = 1.5f;
  expected.playerMoney = 77;
  expected.deaths = 5;
  EXPECT_EQ(Decoded(out.bytes()), expected);
}

// The root need not come first, and a ClassWithId record reuses the metadata of
// an earlier object of the same class. A null-multiple record may stand for a
// single null member.
TEST(Reader, ClassWithIdReusesEarlierMetadata) {
  RecordWriter out;
  out.Header(1);
  out.Library(2, save::kLibraryName);
  // No member of the root refers to object 10. It introduces the vector's member names and types,
  // and its 9.0 values must not turn up in the result.
  out.ClassWithMembersAndTypes(10, VectorInfo(2));
  for (float value : {9.0f, 9.0f, 9.0f}) out.RawSingle(value);
  out.ClassWithMembers(1, Untyped("GameData", 2,
                                  {"currentScene", "playerLastPosition", "charactersUnlocked", "characterSelected",
                                   "timePlaying", "playerMoney", "deaths"}));
  // The scene is written in place as the member's value. Its value__ is declared Int32, so the 29
  // follows without a tag.
  out.ClassWithMembersAndTypes(-3, {"SceneId", 2, {"value__"}, {MemberType::Primitive(PrimitiveType::Int32)}});
  out.RawInt32(29);
  out.Reference(11);
  out.Reference(12);
  TypedInt32(out, 0);
  out.PrimitiveTyped(PrimitiveType::Single);
  out.RawSingle(0.0f);
  TypedInt32(out, 0);
  TypedInt32(out, 0);
  // New id first, then the id whose metadata is borrowed: object 11 takes names and types from
  // object 10, and just the three floats follow.
  out.ClassWithId(11, 10);
  for (float value : {-4.0f, 0.5f, 8.0f}) out.RawSingle(value);
  out.ClassWithMembersAndTypes(
      12, {std::string(kList),
           std::nullopt,
           {"_items", "_size", "_version"},
           {MemberType::PrimitiveArray(PrimitiveType::Int32), MemberType::Primitive(PrimitiveType::Int32),
            MemberType::Primitive(PrimitiveType::Int32)}});
  out.Reference(13);
  out.RawInt32(0);
  out.RawInt32(0);
  out.ArraySinglePrimitive(13, 0, PrimitiveType::Int32);
  out.MessageEnd();

  const GameData data = Decoded(out.bytes());
  EXPECT_EQ(data.currentScene, SceneId::Level29);
  EXPECT_EQ(data.playerLastPosition, VectorSerializable3(-4.0f, 0.5f, 8.0f));

  // The same stream with the position given as a one-null run.
  std::vector<std::uint8_t> nullRun = out.bytes();
  // These two writers hold one record each, with no header, so bytes() gives the exact pattern to
  // look for and its replacement. The reference takes five bytes, one for the record type and four
  // for the id.
  RecordWriter reference;
  reference.Reference(11);
  RecordWriter run;
  run.NullMultiple256(1);
  const auto at = std::search(nullRun.begin(), nullRun.end(), reference.bytes().begin(), reference.bytes().end());
  ASSERT_NE(at, nullRun.end());
  nullRun.erase(at, at + 5);
  nullRun.insert(at, run.bytes().begin(), run.bytes().end());
  // Object 11 is still in the stream, but nothing refers to it, so the position is empty.
  EXPECT_EQ(Decoded(nullRun).playerLastPosition, std::nullopt);
}

TEST(Reader, NullRunsStringsAndSharedReferencesInObjectArrays) {
  RecordWriter out;
  out.Header(1);
  // The ten slots fill up as 3 nulls (0 to 2), a string (3), 2 nulls (4, 5), a reference (6), a
  // null (7), an Int16 (8) and the array itself (9). Each run of nulls counts by its length
  // towards the declared 10.
  out.ArraySingleObject(1, 10);
  out.NullMultiple256(3);
  out.String(2, "guitar");
  out.NullMultiple(2);
  out.Reference(2);
  out.Null();
  out.PrimitiveTyped(PrimitiveType::Int16);
  out.RawByte(0xfe);
  out.RawByte(0xff);
  out.Reference(1);  // the array holds itself: a cycle is a valid graph
  out.MessageEnd();

  const nrbf::Result<nrbf::Graph> read = nrbf::ReadGraph(out.bytes());
  ASSERT_TRUE(read) << read.error().message;
  const nrbf::Graph& graph = *read;
  const auto& array = std::get<nrbf::ObjectArray>(*graph.Root());
  ASSERT_EQ(array.length, 10u);
  for (std::uint64_t i : {0u, 1u, 2u, 4u, 5u, 7u}) EXPECT_TRUE(std::holds_alternative<nrbf::Null>(array.At(i))) << i;
  // The string was written in place in slot 3, yet the slot holds a reference to its id, just as
  // slot 6 does.
  EXPECT_EQ(std::get<nrbf::Reference>(array.At(3)).id, 2);
  EXPECT_EQ(std::get<nrbf::Reference>(array.At(6)).id, 2);
  EXPECT_EQ(std::get<nrbf::StringObject>(*graph.Find(2)).value, "guitar");
  EXPECT_EQ(std::get<std::int64_t>(std::get<nrbf::Primitive>(array.At(8)).value), -2);
  EXPECT_EQ(std::get<nrbf::Reference>(array.At(9)).id, 1);
}

TEST(Reader, BinaryArrayShapes) {
  RecordWriter out;
  out.Header(1);
  out.ArraySingleObject(1, 2);
  out.Reference(2);
  out.Reference(3);
  const std::int32_t grid[] = {2, 3};
  // One lower bound per dimension. They shift the index range but not the element count, which
  // stays 2 * 3 = 6.
  const std::int32_t bounds[] = {1, -1};
  out.BinaryArray(2, BinaryArrayType::RectangularOffset, grid, bounds, MemberType::Primitive(PrimitiveType::Double));
  for (int i = 0; i < 6; ++i) out.RawDouble(i * 0.5);
  const std::int32_t rows[] = {2};
  out.BinaryArray(3, BinaryArrayType::Jagged, rows, {}, MemberType::PrimitiveArray(PrimitiveType::Byte));
  out.ArraySinglePrimitive(4, 2, PrimitiveType::Byte);
  out.RawByte(7);
  out.RawByte(8);
  out.Null();
  out.MessageEnd();

  const nrbf::Result<nrbf::Graph> read = nrbf::ReadGraph(out.bytes());
  ASSERT_TRUE(read) << read.error().message;
  const nrbf::Graph& graph = *read;
  const auto& rectangular = std::get<nrbf::PrimitiveArray>(*graph.Find(2));
  EXPECT_EQ(rectangular.shape.lengths, (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(rectangular.shape.lowerBounds, (std::vector<std::int32_t>{1, -1}));
  ASSERT_EQ(rectangular.elements.size(), 6u);
  // Elements lie in one flat vector, so the last one has index 5 and holds 5 * 0.5 = 2.5.
  EXPECT_EQ(std::get<double>(rectangular.elements[5].value), 2.5);
  const auto& jagged = std::get<nrbf::ObjectArray>(*graph.Find(3));
  EXPECT_EQ(std::get<nrbf::Reference>(jagged.At(0)).id, 4);
  EXPECT_TRUE(std::holds_alternative<nrbf::Null>(jagged.At(1)));
  EXPECT_EQ(std::get<std::uint64_t>(std::get<nrbf::PrimitiveArray>(*graph.Find(4)).elements[1].value), 8u);
}

struct PrimitiveCase {
  PrimitiveType type;
  std::vector<std::uint8_t> raw;
  nrbf::Primitive expected;
};

class PrimitiveTest : public testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveTest, TypedValueDecodes) {
  const PrimitiveCase& c = GetParam();
  RecordWriter out;
  out.Header(1);
  out.ArraySingleObject(1, 1);
  out.PrimitiveTyped(c.type);
  for (std::uint8_t byte : c.raw) out.RawByte(byte);
  out.MessageEnd();
  const nrbf::Result<nrbf::Graph> read = nrbf::ReadGraph(out.bytes());
  ASSERT_TRUE(read) << read.error().message;
  const nrbf::Graph& graph = *read;
  const auto& value = std::get<nrbf::Primitive>(std::get<nrbf::ObjectArray>(*graph.Root()).At(0));
  EXPECT_EQ(value.type, c.type);
  // Variants are equal only if they hold the same alternative, so a Byte stored as int64_t 255
  // would fail.
  EXPECT_EQ(value.value, c.expected.value);
}

nrbf::Primitive P(PrimitiveType type, decltype(nrbf::Primitive::value) value) { return {type, std::move(value)}; }

// Multi-byte numbers are little-endian, and some cases sit at a limit: 00 80 is -32768 as Int16
// but 32768 as UInt16. Char is the UTF-8 bytes of one character; Decimal is text behind a length
// byte, 4 for "-1.5". The DateTime case sets bit 62 to show that the upper bits reach the value
// unmasked.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PrimitiveTest,
    testing::Values(
        PrimitiveCase{PrimitiveType::Boolean, {1}, P(PrimitiveType::Boolean, true)},
        PrimitiveCase{PrimitiveType::Byte, {0xff}, P(PrimitiveType::Byte, std::uint64_t{255})},
        PrimitiveCase{PrimitiveType::SByte, {0xff}, P(PrimitiveType::SByte, std::int64_t{-1})},
        PrimitiveCase{PrimitiveType::Char, {0xc3, 0xa9}, P(PrimitiveType::Char, std::string("\xc3\xa9"))},
        PrimitiveCase{PrimitiveType::Decimal, {4, '-', '1', '.', '5'}, P(PrimitiveType::Decimal, std::string("-1.5"))},
        PrimitiveCase{PrimitiveType::Int16, {0x00, 0x80}, P(PrimitiveType::Int16, std::int64_t{-32768})},
        PrimitiveCase{PrimitiveType::UInt16, {0x00, 0x80}, P(PrimitiveType::UInt16, std::uint64_t{32768})},
        PrimitiveCase{
            PrimitiveType::Int32, {0xff, 0xff, 0xff, 0x7f}, P(PrimitiveType::Int32, std::int64_t{2147483647})},
        PrimitiveCase{
            PrimitiveType::UInt32, {0xff, 0xff, 0xff, 0xff}, P(PrimitiveType::UInt32, std::uint64_t{4294967295u})},
        PrimitiveCase{
            PrimitiveType::Int64, {0, 0, 0, 0, 0, 0, 0, 0x80}, P(PrimitiveType::Int64, std::int64_t{INT64_MIN})},
        PrimitiveCase{PrimitiveType::UInt64, {1, 0, 0, 0, 0, 0, 0, 0}, P(PrimitiveType::UInt64, std::uint64_t{1})},
        PrimitiveCase{PrimitiveType::Single, {0, 0, 0xc0, 0x3f}, P(PrimitiveType::Single, 1.5f)},
        PrimitiveCase{PrimitiveType::Double, {0, 0, 0, 0, 0, 0, 0xf0, 0xbf}, P(PrimitiveType::Double, -1.0)},
        PrimitiveCase{PrimitiveType::TimeSpan, {10, 0, 0, 0, 0, 0, 0, 0}, P(PrimitiveType::TimeSpan, std::int64_t{10})},
        PrimitiveCase{
            PrimitiveType::DateTime, {0, 0, 0, 0, 0, 0, 0, 0x40}, P(PrimitiveType::DateTime, std::int64_t{1} << 62)}));

TEST(Reader, StringMembersAndLibraries) {
  RecordWriter out;
  out.Header(1);
  out.Library(3, "Lib");
  out.ClassWithMembersAndTypes(1, {"Pair",
                                   3,
                                   {"first", "second", "names"},
                                   {MemberType::Of(BinaryType::String), MemberType::Of(BinaryType::String),
                                    MemberType::Of(BinaryType::StringArray)}});
  // String 5 is defined at its first use and then only referred to, as the second member and as
  // slot 0 of the array.
  out.String(5, "strum");
  out.Reference(5);
  out.Reference(6);
  out.ArraySingleString(6, 2);
  out.Reference(5);
  out.String(7, "riff");
  out.MessageEnd();

  const nrbf::Result<nrbf::Graph> read = nrbf::ReadGraph(out.bytes());
  ASSERT_TRUE(read) << read.error().message;
  const nrbf::Graph& graph = *read;
  EXPECT_EQ(graph.libraries.at(3), "Lib");
  const auto& pair = std::get<nrbf::ClassObject>(*graph.Root());
  EXPECT_EQ(pair.name(), "Pair");
  EXPECT_EQ(std::get<nrbf::Reference>(*pair.Member("first")).id, 5);
  EXPECT_EQ(std::get<nrbf::Reference>(*pair.Member("second")).id, 5);
  EXPECT_EQ(pair.Member("third"), nullptr);
  EXPECT_EQ(std::get<nrbf::StringObject>(*graph.Find(7)).value, "riff");
}

}  // namespace
