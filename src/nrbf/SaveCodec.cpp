/*
 * Converts the two kinds of save record to and from MS-NRBF streams. Encoding is a straight run of
 * RecordWriter calls with the object ids worked out on the way, so the order of calls in each
 * Encode is the layout of the file. Decoding builds an object graph first; GraphReader then
 * chooses the record from the root's class name and copies the members out by name. A graph of the
 * wrong shape is thrown as Invalid inside and leaves as an Error. ReadFile and WriteFile put the
 * disk at either end.
 */
#include "nrbf/SaveCodec.h"

#include <string>

#include "nrbf/AtomicFile.h"
#include "nrbf/Reader.h"
#include "nrbf/RecordWriter.h"

namespace save {
namespace {

using nrbf::BinaryType;
using nrbf::ClassInfo;
using nrbf::MemberType;
using nrbf::PrimitiveType;

// The ids BinaryFormatter hands out for these graphs: the root is 1, the library
// takes the next id, an inline enum (a value type) the next one negated, and the
// objects referenced later count on from there in order of first reference.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kEnumId = -3;
constexpr std::int32_t kFirstReferencedId = 4;

// Reading compares only this much of the list's class name, so the version and key of the library
// that holds Int32 may differ. Writing uses the full name below.
constexpr std::string_view kListClassPrefix = "System.Collections.Generic.List`1[[System.Int32,";
constexpr std::string_view kListClass =
    "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";

// An enum is stored as a class instance whose one member, value__, holds its number.
ClassInfo EnumInfo(std::string name) {
  return {std::move(name), kLibraryId, {"value__"}, {MemberType::Primitive(PrimitiveType::Int32)}};
}

// Names and types are parallel lists, and Encode must write the member values in this same order:
// the stream does not label the values, so a change here needs the same change there.
const ClassInfo& GameDataInfo() {
  static const ClassInfo info{
      "GameData",
      kLibraryId,
      {"currentScene", "playerLastPosition", "charactersUnlocked", "characterSelected", "timePlaying", "playerMoney",
       "deaths"},
      {MemberType::Class("SceneId", kLibraryId), MemberType::Class("VectorSerializable3", kLibraryId),
       MemberType::SystemClass(std::string(kListClass)), MemberType::Primitive(PrimitiveType::Int32),
       MemberType::Primitive(PrimitiveType::Single), MemberType::Primitive(PrimitiveType::Int32),
       MemberType::Primitive(PrimitiveType::Int32)}};
  return info;
}

const ClassInfo& SceneIdInfo() {
  static const ClassInfo info = EnumInfo("SceneId");
  return info;
}

const ClassInfo& VectorInfo() {
  static const ClassInfo info{
      "VectorSerializable3",
      kLibraryId,
      {"x", "y", "z"},
      {MemberType::Primitive(PrimitiveType::Single), MemberType::Primitive(PrimitiveType::Single),
       MemberType::Primitive(PrimitiveType::Single)}};
  return info;
}

// Having no library id makes RecordWriter choose the system class record, which ends without one.
const ClassInfo& ListInfo() {
  static const ClassInfo info{
      std::string(kListClass),
      std::nullopt,
      {"_items", "_size", "_version"},
      {MemberType::PrimitiveArray(PrimitiveType::Int32), MemberType::Primitive(PrimitiveType::Int32),
       MemberType::Primitive(PrimitiveType::Int32)}};
  return info;
}

const ClassInfo& BossInfo() {
  static const ClassInfo info{
      "FinalBossStateData",
      kLibraryId,
      {"finalBossId", "dead"},
      {MemberType::Class("FinalBossId", kLibraryId), MemberType::Primitive(PrimitiveType::Boolean)}};
  return info;
}

const ClassInfo& FinalBossIdInfo() {
  static const ClassInfo info = EnumInfo("FinalBossId");
  return info;
}

// The library record goes out before the class records that refer to its id.
void Begin(nrbf::RecordWriter& out, std::string_view libraryName) {
  out.Header(kRootId);
  out.Library(kLibraryId, libraryName);
}

// ----- graph -> record -----

// Thrown inside this file only; FromGraph turns it into an Error.
struct Invalid {
  std::string message;
};

// Reads members by name, so any member order and any record form will do. The
// accessors take the path of the object, for messages, and the member's name.
class GraphReader {
 public:
  explicit GraphReader(const nrbf::Graph& graph) : graph_(graph) {}

  Record Root() const {
    // get_if also gives null for a null pointer, so a root that is absent and one that is no class
    // instance end in the same message.
    const auto* root = std::get_if<nrbf::ClassObject>(graph_.Root());
    if (root == nullptr) throw Invalid{"the root object is not a class instance"};
    if (root->name() == "GameData") return ReadGameData(*root);
    if (root->name() == "FinalBossStateData") return ReadBoss(*root);
    throw Invalid{"the root object is of class '" + root->name() + "', neither GameData nor FinalBossStateData"};
  }

 private:
  // Produces messages such as "GameData.deaths is missing". Being noreturn, it lets callers use a
  // pointer straight after their check.
  [[noreturn]] static void Fail(std::string_view path, std::string_view name, const std::string& what) {
    throw Invalid{std::string(path) + "." + std::string(name) + " " + what};
  }

  static const nrbf::Value& Member(const nrbf::ClassObject& object, std::string_view path, std::string_view name) {
    const nrbf::Value* value = object.Member(name);
    if (value == nullptr) Fail(path, name, "is missing");
    return *value;
  }

  // The match is exact: an Int64 is refused where an Int32 is wanted, even if its number would
  // fit. The accessors below depend on this check, since their std::get would otherwise throw
  // something FromGraph does not catch.
  static const nrbf::Primitive& PrimitiveAt(const nrbf::ClassObject& object, std::string_view path,
                                            std::string_view name, PrimitiveType type, std::string_view typeName) {
    const auto* primitive = std::get_if<nrbf::Primitive>(&Member(object, path, name));
    if (primitive == nullptr || primitive->type != type) Fail(path, name, "is not " + std::string(typeName));
    return *primitive;
  }

  static std::int32_t Int32At(const nrbf::ClassObject& object, std::string_view path, std::string_view name) {
    const nrbf::Primitive& value = PrimitiveAt(object, path, name, PrimitiveType::Int32, "an Int32");
    // The graph holds integers as int64; the Int32 tag just checked is the ground for narrowing.
    return static_cast<std::int32_t>(std::get<std::int64_t>(value.value));
  }
  static float SingleAt(const nrbf::ClassObject& object, std::string_view path, std::string_view name) {
    return std::get<float>(PrimitiveAt(object, path, name, PrimitiveType::Single, "a Single").value);
  }
  static bool BooleanAt(const nrbf::ClassObject& object, std::string_view path, std::string_view name) {
    return std::get<bool>(PrimitiveAt(object, path, name, PrimitiveType::Boolean, "a Boolean").value);
  }

  // The object a member refers to; nothing for null.
  const nrbf::Object* TargetAt(const nrbf::ClassObject& object, std::string_view path, std::string_view name) const {
    // Null and a wrong kind of value are kept apart: null is returned for the caller to judge,
    // while a primitive stored directly in the member fails here.
    const nrbf::Value& value = Member(object, path, name);
    if (std::holds_alternative<nrbf::Null>(value)) return nullptr;
    const auto* reference = std::get_if<nrbf::Reference>(&value);
    if (reference == nullptr) Fail(path, name, "is a primitive value, not an object");
    return graph_.Find(reference->id);  // the reader has resolved every reference
  }

  // The class instance a member refers to, of class `className` (or of a class
  // whose name starts so, when `prefix`); nothing for null.
  const nrbf::ClassObject* InstanceAt(const nrbf::ClassObject& object, std::string_view path, std::string_view name,
                                      std::string_view className, bool prefix = false) const {
    // Null passes through before the class is checked, so optional members can call this directly
    // and mandatory ones go through RequiredAt.
    const nrbf::Object* target = TargetAt(object, path, name);
    if (target == nullptr) return nullptr;
    const auto* instance = std::get_if<nrbf::ClassObject>(target);
    if (instance == nullptr) Fail(path, name, "is not a class instance");
    const bool matches = prefix ? instance->name().starts_with(className) : instance->name() == className;
    if (!matches) Fail(path, name, "is of class '" + instance->name() + "', expected " + std::string(className));
    return instance;
  }

  const nrbf::ClassObject& RequiredAt(const nrbf::ClassObject& object, std::string_view path, std::string_view name,
                                      std::string_view className, bool prefix = false) const {
    const nrbf::ClassObject* instance = InstanceAt(object, path, name, className, prefix);
    if (instance == nullptr) Fail(path, name, "is null");
    return *instance;
  }

  // Takes two steps, first to the enum's instance and then to the number inside it. The path grows
  // by the member's name, so a fault in the second step reads "GameData.currentScene.value__ is
  // missing".
  std::int32_t EnumAt(const nrbf::ClassObject& object, std::string_view path, std::string_view name,
                      std::string_view className) const {
    return Int32At(RequiredAt(object, path, name, className), std::string(path) + "." + std::string(name), "value__");
  }

  GameData ReadGameData(const nrbf::ClassObject& root) const {
    constexpr std::string_view path = "GameData";
    GameData data;
    data.currentScene = static_cast<SceneId>(EnumAt(root, path, "currentScene", "SceneId"));
    // A null position is valid and leaves the field empty, matching the null that Encode writes
    // for it. A position of another class, or one lacking a coordinate, still fails the whole
    // read.
    if (const auto* position = InstanceAt(root, path, "playerLastPosition", "VectorSerializable3")) {
      constexpr std::string_view positionPath = "GameData.playerLastPosition";
      data.playerLastPosition.emplace(SingleAt(*position, positionPath, "x"), SingleAt(*position, positionPath, "y"),
                                      SingleAt(*position, positionPath, "z"));
    }
    // A null list is refused, unlike a null position. An empty list is still an instance, with a
    // _size of 0.
    data.charactersUnlocked = ReadList(RequiredAt(root, path, "charactersUnlocked", kListClassPrefix, true));
    data.characterSelected = Int32At(root, path, "characterSelected");
    data.timePlaying = SingleAt(root, path, "timePlaying");
    data.playerMoney = Int32At(root, path, "playerMoney");
    data.deaths = Int32At(root, path, "deaths");
    return data;
  }

  // Keeps the whole backing array and the version, not just the elements in use, so that Encode
  // can write the same slots and counters back.
  IntList ReadList(const nrbf::ClassObject& list) const {
    constexpr std::string_view path = "GameData.charactersUnlocked";
    const nrbf::Object* items = TargetAt(list, path, "_items");
    const auto* array = items == nullptr ? nullptr : std::get_if<nrbf::PrimitiveArray>(items);
    // A null reference, another kind of object, another element type and an array of several
    // dimensions all end in the one message below.
    if (array == nullptr || array->elementType != PrimitiveType::Int32 || array->shape.lengths.size() != 1) {
      Fail(path, "_items", "is not an array of Int32");
    }
    std::vector<std::int32_t> backing;
    backing.reserve(array->elements.size());
    for (const nrbf::Primitive& element : array->elements) {
      backing.push_back(static_cast<std::int32_t>(std::get<std::int64_t>(element.value)));
    }
    const std::int32_t size = Int32At(list, path, "_size");
    // A size equal to the slot count is a full list and passes: with 4 slots, 0 to 4 are accepted,
    // -1 and 5 refused. The sign is tested first because the cast would turn a negative size into
    // a huge one.
    if (size < 0 || static_cast<std::size_t>(size) > backing.size()) {
      Fail(path, "_size",
           "is " + std::to_string(size) + ", outside the " + std::to_string(backing.size()) + " slots of its array");
    }
    return IntList::FromStorage(std::move(backing), size, Int32At(list, path, "_version"));
  }

  FinalBossStateData ReadBoss(const nrbf::ClassObject& root) const {
    constexpr std::string_view path = "FinalBossStateData";
    FinalBossStateData data;
    data.finalBossId = static_cast<FinalBossId>(EnumAt(root, path, "finalBossId", "FinalBossId"));
    data.dead = BooleanAt(root, path, "dead");
    return data;
  }

  // Borrowed, so the graph must outlive the reader.
  const nrbf::Graph& graph_;
};

}  // namespace

// The enum is written in place, inside the root's values, while the position and the list appear
// there only as references. Their own records follow once the root's last value is out, in the
// order they were referenced.
std::vector<std::uint8_t> Encode(const GameData& data, std::string_view libraryName) {
  nrbf::RecordWriter out;
  Begin(out, libraryName);
  out.ClassWithMembersAndTypes(kRootId, GameDataInfo());
  out.ClassWithMembersAndTypes(kEnumId, SceneIdInfo());
  out.RawInt32(static_cast<std::int32_t>(data.currentScene));
  std::int32_t nextId = kFirstReferencedId;
  // Ids are handed out in order of first reference, so an absent position shifts the later ones.
  // With a position it gets 4, the list 5 and the array 6; without one the list gets 4 and the
  // array 5. The 0 is a filler that is never written.
  const std::int32_t positionId = data.playerLastPosition ? nextId++ : 0;
  if (data.playerLastPosition) {
    out.Reference(positionId);
  } else {
    out.Null();
  }
  const std::int32_t listId = nextId++;
  out.Reference(listId);
  out.RawInt32(data.characterSelected);
  out.RawSingle(data.timePlaying);
  out.RawInt32(data.playerMoney);
  out.RawInt32(data.deaths);
  // The root's seven values are complete here, so the records it referred to can start. The
  // condition must agree with the one above, or a reference would be left without its object.
  if (const auto& position = data.playerLastPosition) {
    out.ClassWithMembersAndTypes(positionId, VectorInfo());
    out.RawSingle(position->x);
    out.RawSingle(position->y);
    out.RawSingle(position->z);
  }
  const std::int32_t arrayId = nextId++;
  out.ClassWithMembersAndTypes(listId, ListInfo());
  out.Reference(arrayId);
  // The number of elements in use, which may be less than the array length written below: a list
  // using 2 of 4 slots writes 2 here and 4 there, followed by all 4 values.
  out.RawInt32(data.charactersUnlocked.size());
  out.RawInt32(data.charactersUnlocked.version());
  const std::span<const std::int32_t> storage = data.charactersUnlocked.storage();
  out.ArraySinglePrimitive(arrayId, static_cast<std::int32_t>(storage.size()), PrimitiveType::Int32);
  // Elements of a primitive array are bare values with no record byte between them, and their
  // number must equal the length just written.
  for (std::int32_t value : storage) out.RawInt32(value);
  out.MessageEnd();
  return out.Take();
}

// Nothing here is referenced from elsewhere in the stream, so the root and the inline enum are the
// only objects and no further ids are needed.
std::vector<std::uint8_t> Encode(const FinalBossStateData& data, std::string_view libraryName) {
  nrbf::RecordWriter out;
  Begin(out, libraryName);
  out.ClassWithMembersAndTypes(kRootId, BossInfo());
  out.ClassWithMembersAndTypes(kEnumId, FinalBossIdInfo());
  // This value belongs to the enum's record, which sits inside the root's values; the next one
  // returns to the root and fills `dead`.
  out.RawInt32(static_cast<std::int32_t>(data.finalBossId));
  out.RawBoolean(data.dead);
  out.MessageEnd();
  return out.Take();
}

// Overload resolution picks the Encode for the type held. A type added to Record needs its own
// overload: without one it would convert back to Record and call this function again without end.
std::vector<std::uint8_t> Encode(const Record& record, std::string_view libraryName) {
  return std::visit([&](const auto& data) { return Encode(data, libraryName); }, record);
}

// Turns the exceptions used inside GraphReader into an Error value. The record owns copies of what
// it read, so the graph may be destroyed afterwards.
nrbf::Result<Record> FromGraph(const nrbf::Graph& graph) {
  try {
    return GraphReader(graph).Root();
  } catch (const Invalid& invalid) {
    return nrbf::Error{invalid.message};
  }
}

nrbf::Result<Record> Decode(std::span<const std::uint8_t> bytes) {
  nrbf::Result<nrbf::Graph> graph = nrbf::ReadGraph(bytes);
  if (!graph) return graph.error();
  return FromGraph(*graph);
}

nrbf::Result<Record> ReadFile(const std::filesystem::path& path) {
  nrbf::Result<std::vector<std::uint8_t>> bytes = nrbf::ReadWholeFile(path, kMaxFileBytes);
  if (!bytes) return bytes.error();
  nrbf::Result<Record> record = Decode(*bytes);
  // Decode sees only bytes and cannot name the file, so the path is put in front here; errors from
  // reading the file are passed on as they came.
  if (!record) return nrbf::Error{path.string() + ": " + record.error().message};
  return record;
}

// The record is encoded fully in memory before the file is touched, under the default library
// name.
nrbf::Status WriteFile(const std::filesystem::path& path, const Record& record) {
  return nrbf::ReplaceFileAtomically(path, Encode(record));
}

}  // namespace save
