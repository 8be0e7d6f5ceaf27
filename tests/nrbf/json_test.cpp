/*
 * Pins the JSON form of save records, from save::ToJson to text and back through save::FromJson.
 * Complete records are compared as exact text, so key order, number format and enum names all
 * count. Separate tests follow float bits through the text, show what absent keys leave in a
 * record, and fix the exact wording of the errors for bad input.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "nrbf/SaveJson.h"
#include "nrbf/TestSupport.h"

namespace {

struct JsonCase {
  save::Record record;
  std::string json;
};

class JsonFormTest : public testing::TestWithParam<JsonCase> {};

TEST_P(JsonFormTest, PrintsAndParsesTheSameRecord) {
  // dump() must match to the character, key order included. Parsing goes through the plain
  // nlohmann::json type, which sorts its keys, so reading does not rely on that order.
  EXPECT_EQ(save::ToJson(GetParam().record).dump(), GetParam().json);
  const nrbf::Result<save::Record> parsed = save::FromJson(nlohmann::json::parse(GetParam().json));
  ASSERT_TRUE(parsed) << parsed.error().message;
  EXPECT_EQ(*parsed, GetParam().record);
}

GameData Checkpoint() {
  GameData data;
  data.currentScene = SceneId::Level28;
  // 0.1f must print as 0.1 and not as the longer decimal expansion of the float. 1e-45f is the
  // smallest denormal, where a careless conversion gives 0.
  data.playerLastPosition.emplace(0.1f, -2.5f, 1e-45f);
  data.charactersUnlocked = nrbf_test::ApplyListOps("+3,+19");
  data.characterSelected = 19;
  // The largest finite float, which must not be taken for an overflow on the way back.
  data.timePlaying = 3.4028235e38f;
  data.playerMoney = -12;
  data.deaths = 4;
  return data;
}

GameData UnnamedScene() {
  GameData data;
  // The value 27 has no enumerator, so it is written as a plain number. "Level27" would be refused
  // on reading.
  data.currentScene = static_cast<SceneId>(27);
  return data;
}

INSTANTIATE_TEST_SUITE_P(
    Records, JsonFormTest,
    testing::Values(
        JsonCase{GameData{},
                 R"({"currentScene":"Level1","playerLastPosition":null,"charactersUnlocked":[],"characterSelected":0,)"
                 R"("timePlaying":0.0,"playerMoney":0,"deaths":0})"},
        JsonCase{Checkpoint(),
                 R"({"currentScene":"Level28","playerLastPosition":[0.1,-2.5,1e-45],"charactersUnlocked":[3,19],)"
                 R"("characterSelected":19,"timePlaying":3.4028235e+38,"playerMoney":-12,"deaths":4})"},
        JsonCase{UnnamedScene(),
                 R"({"currentScene":27,"playerLastPosition":null,"charactersUnlocked":[],"characterSelected":0,)"
                 R"("timePlaying":0.0,"playerMoney":0,"deaths":0})"},
        JsonCase{FinalBossStateData{FinalBossId::HeadBoss, true}, R"({"finalBossId":"HeadBoss","dead":true})"},
        JsonCase{FinalBossStateData{static_cast<FinalBossId>(-2), false}, R"({"finalBossId":-2,"dead":false})"}));

// Through text and back, bit for bit, including the float whose shortest text
// reads back as a double that narrows to its neighbour.
TEST(JsonForm, FloatsRoundTripThroughText) {
  // Infinities are in the list although JSON has no number for them; they travel as strings, as
  // NaN does below.
  for (const std::uint32_t bits : {0x00000000u, 0x80000000u, 0x00000001u, 0x00800000u, 0x7f7fffffu, 0xff7fffffu,
                                   0x3dcccccdu, 0x15ae43fdu, 0x95ae43fdu, 0x7f800000u, 0xff800000u}) {
    GameData data;
    data.timePlaying = std::bit_cast<float>(bits);
    const std::string text = save::ToJson(data).dump();
    const nrbf::Result<save::Record> parsed = save::FromJson(nlohmann::json::parse(text));
    ASSERT_TRUE(parsed) << parsed.error().message;
    // Compares bits because -0 and 0 are equal as floats, and a lost sign would go unnoticed.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(std::get<GameData>(*parsed).timePlaying), bits) << text;
  }
  GameData data;
  // NaN gets its own check: the text "NaN" has no room for sign or payload, so the exact bits
  // cannot be expected to return.
  data.timePlaying = std::nanf("");
  EXPECT_EQ(save::ToJson(data)["timePlaying"], "NaN");
  const nrbf::Result<save::Record> parsed = save::FromJson(nlohmann::json::parse(save::ToJson(data).dump()));
  ASSERT_TRUE(parsed);
  EXPECT_TRUE(std::isnan(std::get<GameData>(*parsed).timePlaying));
}

TEST(JsonForm, MissingKeysKeepNewRecordValuesAndListsAreBuiltByAdding) {
  const nrbf::Result<save::Record> parsed =
      save::FromJson(nlohmann::json::parse(R"({"playerMoney": 5, "charactersUnlocked": [1, 2, 3, 4, 5]})"));
  ASSERT_TRUE(parsed) << parsed.error().message;
  const auto& data = std::get<GameData>(*parsed);
  EXPECT_EQ(data.currentScene, SceneId::Level1);
  EXPECT_EQ(data.playerMoney, 5);
  // Five additions grow the array from 0 to 4 and then to 8 slots, and each one raises the version
  // by 1. Both numbers show that the list was filled by adding and not by copying the elements in
  // one go.
  EXPECT_EQ(data.charactersUnlocked.capacity(), 8);
  EXPECT_EQ(data.charactersUnlocked.version(), 5);

  // The key "dead" alone is enough to choose a boss record, and the id that was not given stays
  // None.
  const nrbf::Result<save::Record> boss = save::FromJson(nlohmann::json::parse(R"({"dead": true})"));
  ASSERT_TRUE(boss) << boss.error().message;
  EXPECT_EQ(std::get<FinalBossStateData>(*boss), (FinalBossStateData{FinalBossId::None, true}));
}

struct BadJsonCase {
  std::string json;
  std::string expected;
};

class BadJsonTest : public testing::TestWithParam<BadJsonCase> {};

TEST_P(BadJsonTest, NamesTheKey) {
  const nrbf::Result<save::Record> parsed = save::FromJson(nlohmann::json::parse(GetParam().json));
  ASSERT_FALSE(parsed);
  // Compares the whole message, so the key, the rule and the offending value are all fixed.
  EXPECT_EQ(parsed.error().message, GetParam().expected);
}

// Integer cases sit just outside the range: 2147483648 is one above the maximum and -2147483649
// one below the minimum. 18446744073709551615 is 2^64 - 1, which would pass as -1 if it were cast
// to a signed type first. Names are case-sensitive, so "dracula" fails. With both "dead" and
// "deaths" present the record counts as a boss record, and an object with neither boss key counts
// as progress.
INSTANTIATE_TEST_SUITE_P(
    Errors, BadJsonTest,
    testing::Values(
        BadJsonCase{"[1, 2]", "a record must be a JSON object, not [1,2]"},
        BadJsonCase{R"({"currentScene": "Level27"})", R"("currentScene" names no enumerator: "Level27")"},
        BadJsonCase{R"({"currentScene": 1.5})", R"("currentScene" must be an enumerator name or a number, not 1.5)"},
        BadJsonCase{R"({"finalBossId": "dracula"})", R"("finalBossId" names no enumerator: "dracula")"},
        BadJsonCase{R"({"playerLastPosition": [1, 2]})",
                    R"("playerLastPosition" must be [x, y, z] or null, not [1,2])"},
        BadJsonCase{R"({"playerLastPosition": [1, 2, "x"]})",
                    R"("playerLastPosition" must be a number, "NaN", "Infinity" or "-Infinity", not "x")"},
        BadJsonCase{R"({"timePlaying": 1e39})", R"("timePlaying" is beyond the range of a 32-bit float)"},
        BadJsonCase{R"({"playerMoney": 2147483648})", R"("playerMoney" must be a 32-bit integer, not 2147483648)"},
        BadJsonCase{R"({"deaths": 18446744073709551615})",
                    R"("deaths" must be a 32-bit integer, not 18446744073709551615)"},
        BadJsonCase{R"({"deaths": -2147483649})", R"("deaths" must be a 32-bit integer, not -2147483649)"},
        BadJsonCase{R"({"charactersUnlocked": [1, true]})",
                    R"("charactersUnlocked" must be a 32-bit integer, not true)"},
        BadJsonCase{R"({"charactersUnlocked": 3})", R"("charactersUnlocked" must be an array of integers, not 3)"},
        BadJsonCase{R"({"dead": 1})", R"("dead" must be true or false, not 1)"},
        BadJsonCase{R"({"dead": true, "deaths": 1})", R"("deaths" is not a field of a boss record)"},
        BadJsonCase{R"({"level": 3})", R"("level" is not a field of a progress record)"}));

}  // namespace
