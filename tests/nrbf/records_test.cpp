/*
 * Checks the in-memory save records: the IntList container, the enum name conversions and the
 * defaults of a new GameData. The list tests turn a short script into calls through ApplyListOps
 * and compare elements, backing array and version counter separately, because a list rebuilt with
 * FromStorage carries all three. The enum tests go from value to name and back by two routes, one
 * that reports an unknown name as nullopt and one that replaces it with a fallback value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nrbf/SaveRecords.h"
#include "nrbf/TestSupport.h"

namespace {

using nrbf_test::ApplyListOps;

std::vector<std::int32_t> Elements(const IntList& list) { return {list.begin(), list.end()}; }
// Unlike Elements, this runs past size() to the full capacity and so shows stale and zero slots.
std::vector<std::int32_t> Storage(const IntList& list) { return {list.storage().begin(), list.storage().end()}; }

// ops is a comma-separated script: +n adds, -n removes the first n, c clears. The version goes up
// by one for each add, clear and successful remove, so "+1,+2,+5,-1" ends at 4.
struct ListCase {
  std::string ops;
  std::vector<std::int32_t> elements;
  std::vector<std::int32_t> storage;  // the backing array: its length is the capacity
  std::int32_t version;
};

// What the runtime's List<int> holds after the same calls (checked against it by the peer tests).
const ListCase kListCases[] = {
    {"", {}, {}, 0},
    {"+7", {7}, {7, 0, 0, 0}, 1},
    {"+1,+2,+3,+4", {1, 2, 3, 4}, {1, 2, 3, 4}, 4},
    {"+1,+2,+3,+4,+5", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 0, 0, 0}, 5},
    {"+1,+2,+5,-1", {2, 5}, {2, 5, 5, 0}, 4},  // the freed slot keeps its stale value
    {"+1,-9", {1}, {1, 0, 0, 0}, 1},           // removing a missing value changes nothing
    {"+1,+2,c,+3", {3}, {3, 2, 0, 0}, 4},      // Clear keeps the array and its values
    {"c", {}, {}, 1},
    {"+1,+1,-1", {1}, {1, 1, 0, 0}, 3},  // Remove takes the first match
};

class IntListTest : public testing::TestWithParam<ListCase> {};

// The array goes from 0 to 4 slots at the first add and doubles to 8 at the fifth.
TEST_P(IntListTest, MatchesTheRuntimeList) {
  const ListCase& c = GetParam();
  const IntList list = ApplyListOps(c.ops);
  EXPECT_EQ(Elements(list), c.elements);
  EXPECT_EQ(Storage(list), c.storage);
  EXPECT_EQ(list.size(), static_cast<std::int32_t>(c.elements.size()));
  EXPECT_EQ(list.capacity(), static_cast<std::int32_t>(c.storage.size()));
  EXPECT_EQ(list.version(), c.version);
}

INSTANTIATE_TEST_SUITE_P(Operations, IntListTest, testing::ValuesIn(kListCases));

TEST(IntList, ContainsAndRemoveReportWhatTheyFound) {
  IntList list = ApplyListOps("+3,+8");
  EXPECT_TRUE(list.Contains(8));
  EXPECT_FALSE(list.Contains(4));
  EXPECT_EQ(list.IndexOf(8), 1);
  EXPECT_FALSE(list.Remove(4));
  // 8 moves down from index 1 to 0, as the check on list[0] shows.
  EXPECT_TRUE(list.Remove(3));
  EXPECT_EQ(Elements(list), std::vector<std::int32_t>{8});
  EXPECT_EQ(list[0], 8);
}

TEST(IntList, FromStorageKeepsEverySlotAndCounter) {
  // The 6 lies beyond size 2, so it is no element but must survive in the storage.
  const IntList list = IntList::FromStorage({4, 9, 6, 0, 0}, 2, 17);
  EXPECT_EQ(Elements(list), (std::vector<std::int32_t>{4, 9}));
  EXPECT_EQ(list.capacity(), 5);
  EXPECT_EQ(list.version(), 17);
  EXPECT_EQ(Storage(list), (std::vector<std::int32_t>{4, 9, 6, 0, 0}));
}

TEST(SceneId, EveryNamedValueRoundTripsThroughItsName) {
  int named = 0;
  // Goes one step beyond both ends, so -1, 31 and the gap at 27 must have no name. Of the 33
  // values tried, 30 remain.
  for (std::int32_t value = -1; value <= 31; ++value) {
    const auto id = static_cast<SceneId>(value);
    const auto name = NameOf(id);
    const bool expected = value == 0 || (value >= 1 && value <= 30 && value != 27);
    ASSERT_EQ(name.has_value(), expected) << value;
    if (!name) continue;
    ++named;
    EXPECT_EQ(*name, value == 0 ? std::string("MainScreen") : "Level" + std::to_string(value));
    EXPECT_EQ(SceneIdFromName(*name), id);
    EXPECT_EQ(ParseSceneId(*name), id);
  }
  EXPECT_EQ(named, 30);
}

TEST(FinalBossId, NamesAndValues) {
  const std::pair<FinalBossId, std::string_view> expected[] = {{FinalBossId::None, "None"},
                                                               {FinalBossId::AlienBoss, "AlienBoss"},
                                                               {FinalBossId::HeadBoss, "HeadBoss"},
                                                               {FinalBossId::Dracula, "Dracula"}};
  for (const auto& [id, name] : expected) {
    EXPECT_EQ(NameOf(id), name);
    EXPECT_EQ(ParseFinalBossId(name), id);
  }
  EXPECT_EQ(NameOf(static_cast<FinalBossId>(4)), std::nullopt);
}

TEST(EnumParse, TextThatNamesNoEnumeratorFallsBack) {
  // Matching is exact: other case, zero padding, a sign or a trailing blank makes the text
  // unknown.
  for (const char* text : {"", "Level27", "level3", "Level03", "Level+3", "Level3 ", "MAINSCREEN", "Level31"}) {
    EXPECT_EQ(SceneIdFromName(text), std::nullopt) << text;
    EXPECT_EQ(ParseSceneId(text), SceneId::MainScreen) << text;
  }
  for (const char* text : {"", "dracula", "Boss", "none"}) {
    EXPECT_EQ(FinalBossIdFromName(text), std::nullopt) << text;
    EXPECT_EQ(ParseFinalBossId(text), FinalBossId::None) << text;
  }
}

TEST(GameData, NewRecordHasTheDocumentedDefaults) {
  const GameData data;
  // A new record starts at Level1, unlike unknown text, which parses to MainScreen.
  EXPECT_EQ(data.currentScene, SceneId::Level1);
  EXPECT_FALSE(data.playerLastPosition.has_value());
  EXPECT_TRUE(data.charactersUnlocked.empty());
  EXPECT_EQ(data.charactersUnlocked.capacity(), 0);
  EXPECT_EQ(data.characterSelected, 0);
  EXPECT_EQ(data.timePlaying, 0.0f);
  EXPECT_EQ(data.playerMoney, 0);
  EXPECT_EQ(data.deaths, 0);
}

}  // namespace
