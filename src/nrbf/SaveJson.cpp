/*
 * Converts save records to JSON and back. Writing visits the record variant and builds an ordered
 * object through the matching overload. Reading picks the record kind from the keys, then walks
 * them over a default-constructed record, checking each value's type and range. The checking
 * helpers throw BadField from any depth, and FromJson catches it at the one place where it becomes
 * an Error, so a half-filled record never leaves this code.
 */
#include "nrbf/SaveJson.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace save {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

OrderedJson FloatToJson(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // The shortest text that reads back as this float, held as the double it
  // denotes. Read as a double and then narrowed, that text can land on the
  // neighbouring float (0x15ae43fd does); those few are kept as their exact double.
  char text[32];
  // to_chars writes no terminator, so its end pointer marks where the zero that strtod needs must
  // go; the shortest form of a float is far below 32 characters, which leaves room for it.
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  *end = '\0';
  const double shortest = std::strtod(text, nullptr);
  // 0.1f gives the text "0.1" and is written as 0.1 instead of 0.10000000149011612. The sign is
  // compared separately because -0.0 == 0.0 holds and would hide a lost minus.
  if (static_cast<float>(shortest) == value && std::signbit(shortest) == std::signbit(value)) return shortest;
  return static_cast<double>(value);
}

template <class Enum>
OrderedJson EnumToJson(Enum value) {
  // Scene value 27 has no name and comes out as the number 27, which EnumOf takes back.
  if (const auto name = NameOf(value)) return std::string(*name);
  return static_cast<std::int32_t>(value);
}

OrderedJson ToJsonOf(const GameData& data) {
  OrderedJson json;
  json["currentScene"] = EnumToJson(data.currentScene);
  if (const auto& position = data.playerLastPosition) {
    // A braced list becomes an array here; it would turn into an object only if every element were
    // itself a pair starting with a string.
    json["playerLastPosition"] = {FloatToJson(position->x), FloatToJson(position->y), FloatToJson(position->z)};
  } else {
    json["playerLastPosition"] = nullptr;
  }
  // Created before the loop so that an empty list is written as [] and not left out.
  json["charactersUnlocked"] = OrderedJson::array();
  for (std::int32_t character : data.charactersUnlocked) json["charactersUnlocked"].push_back(character);
  json["characterSelected"] = data.characterSelected;
  json["timePlaying"] = FloatToJson(data.timePlaying);
  json["playerMoney"] = data.playerMoney;
  json["deaths"] = data.deaths;
  return json;
}

OrderedJson ToJsonOf(const FinalBossStateData& data) {
  OrderedJson json;
  json["finalBossId"] = EnumToJson(data.finalBossId);
  json["dead"] = data.dead;
  return json;
}

// Thrown inside this file only; FromJson turns it into an Error.
struct BadField {
  std::string message;
};

// Being noreturn lets the value-returning helpers end in a call to it without a return statement.
[[noreturn]] void Fail(std::string_view key, const std::string& what) {
  throw BadField{"\"" + std::string(key) + "\" " + what};
}

std::int32_t Int32Of(const Json& value, std::string_view key) {
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  // Unsigned is tested first because is_number_integer is also true for unsigned values, and one
  // above the int64 range would wrap when read as signed. 2147483648 fails here and -2147483648
  // passes below; 1.0 is a floating-point value and matches neither branch.
  if (value.is_number_unsigned()) {
    if (value.get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax)) return value.get<std::int32_t>();
  } else if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number >= kMin && number <= kMax) return static_cast<std::int32_t>(number);
  }
  Fail(key, "must be a 32-bit integer, not " + value.dump());
}

float FloatOf(const Json& value, std::string_view key) {
  if (value.is_number()) {
    const double number = value.get<double>();
    // From here on a double rounds to a float infinity (the largest float plus half its spacing).
    constexpr double kFirstOverflow = 0x1.ffffffp127;
    if (std::fabs(number) >= kFirstOverflow) {
      Fail(key, "is beyond the range of a 32-bit float");
    }
    return static_cast<float>(number);
  }
  // Comparing with a string is false for every other JSON type, so null, true or an array needs no
  // test of its own and reaches Fail.
  if (value == "NaN") return std::numeric_limits<float>::quiet_NaN();
  if (value == "Infinity") return std::numeric_limits<float>::infinity();
  if (value == "-Infinity") return -std::numeric_limits<float>::infinity();
  Fail(key, "must be a number, \"NaN\", \"Infinity\" or \"-Infinity\", not " + value.dump());
}

template <class Enum>
Enum EnumOf(const Json& value, std::string_view key, std::optional<Enum> (*fromName)(std::string_view)) {
  if (value.is_string()) {
    if (const auto parsed = fromName(value.get<std::string>())) return *parsed;
    Fail(key, "names no enumerator: " + value.dump());
  }
  // A number needs no enumerator, only the 32-bit range: 27 is accepted as a SceneId, while 2.5 is
  // refused.
  if (value.is_number_integer()) return static_cast<Enum>(Int32Of(value, key));
  Fail(key, "must be an enumerator name or a number, not " + value.dump());
}

GameData GameDataOf(const Json& json) {
  GameData data;
  for (const auto& [key, value] : json.items()) {
    if (key == "currentScene") {
      data.currentScene = EnumOf<SceneId>(value, key, SceneIdFromName);
    } else if (key == "playerLastPosition") {
      if (value.is_null()) {
        data.playerLastPosition.reset();
      } else if (value.is_array() && value.size() == 3) {
        data.playerLastPosition.emplace(FloatOf(value[0], key), FloatOf(value[1], key), FloatOf(value[2], key));
      } else {
        Fail(key, "must be [x, y, z] or null, not " + value.dump());
      }
    } else if (key == "charactersUnlocked") {
      if (!value.is_array()) Fail(key, "must be an array of integers, not " + value.dump());
      for (const Json& character : value) data.charactersUnlocked.Add(Int32Of(character, key));
    } else if (key == "characterSelected") {
      data.characterSelected = Int32Of(value, key);
    } else if (key == "timePlaying") {
      data.timePlaying = FloatOf(value, key);
    } else if (key == "playerMoney") {
      data.playerMoney = Int32Of(value, key);
    } else if (key == "deaths") {
      data.deaths = Int32Of(value, key);
    } else {
      Fail(key, "is not a field of a progress record");
    }
  }
  return data;
}

FinalBossStateData BossOf(const Json& json) {
  FinalBossStateData data;
  for (const auto& [key, value] : json.items()) {
    if (key == "finalBossId") {
      data.finalBossId = EnumOf<FinalBossId>(value, key, FinalBossIdFromName);
    } else if (key == "dead") {
      if (!value.is_boolean()) Fail(key, "must be true or false, not " + value.dump());
      data.dead = value.get<bool>();
    } else {
      Fail(key, "is not a field of a boss record");
    }
  }
  return data;
}

}  // namespace

OrderedJson ToJson(const Record& record) {
  // The generic lambda picks the ToJsonOf overload by type, so a new record kind without an
  // overload fails to compile.
  return std::visit([](const auto& data) { return ToJsonOf(data); }, record);
}

nrbf::Result<Record> FromJson(const Json& json) {
  if (!json.is_object()) return nrbf::Error{"a record must be a JSON object, not " + json.dump()};
  try {
    // One boss key commits the whole object: {"dead": true, "deaths": 3} fails on "deaths". An
    // empty object becomes a default progress record.
    if (json.contains("finalBossId") || json.contains("dead")) return Record{BossOf(json)};
    return Record{GameDataOf(json)};
  } catch (const BadField& bad) {
    return nrbf::Error{bad.message};
  }
}

}  // namespace save
