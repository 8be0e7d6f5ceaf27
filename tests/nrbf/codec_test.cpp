/*
 * Checks that save records become BinaryFormatter streams and come back without loss, first in
 * memory through save::Encode and save::Decode, then on disk through save::WriteFile and
 * save::ReadFile. Stored fixtures pin the exact bytes, so an encoder and decoder that agree with
 * each other but not with the runtime still fail. Round trips then cover values that have no
 * fixture, such as integer limits, special floats and another library name. The file tests work in
 * temporary directories and also pin how error messages begin.
 */
#include <gtest/gtest.h>

#include <bit>
#include <limits>

#include "nrbf/SaveCodec.h"
#include "nrbf/TestSupport.h"

namespace {

using nrbf_test::ApplyListOps;
using nrbf_test::ReadBytes;

std::vector<std::uint8_t> Fixture(const std::string& name) {
  return ReadBytes(std::filesystem::path(RIFFRUN_TEST_DIR) / "nrbf" / "fixtures" / name);
}

// The record behind fixtures/checkpoint_game.data, written by the runtime's BinaryFormatter.
GameData CheckpointRecord() {
  GameData data;
  data.currentScene = SceneId::Level12;
  data.playerLastPosition.emplace(20.5f, -8.5f, 0.0f);
  // Adds 3, 5 and 2, then removes 5, which leaves 3 and 2. The list is built step by step because
  // its capacity and version come from its history, not from its elements alone.
  data.charactersUnlocked = ApplyListOps("+3,+5,+2,-5");
  data.characterSelected = 3;
  data.timePlaying = 123.0f;
  data.playerMoney = -40;
  data.deaths = 9;
  return data;
}

struct FixtureCase {
  std::string file;
  save::Record record;
};

class FixtureTest : public testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureTest, WritesTheRuntimesBytesAndReadsThemBack) {
  const std::vector<std::uint8_t> expected = Fixture(GetParam().file);
  // Stops on an empty fixture, since the checks below would only give confusing failures against
  // no bytes.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(save::Encode(GetParam().record), expected);
  const nrbf::Result<save::Record> decoded = save::Decode(expected);
  ASSERT_TRUE(decoded) << decoded.error().message;
  EXPECT_EQ(*decoded, GetParam().record);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FixtureTest,
    testing::Values(FixtureCase{"new_game.data", GameData{}}, FixtureCase{"checkpoint_game.data", CheckpointRecord()},
                    FixtureCase{"dracula_dead.data", FinalBossStateData{FinalBossId::Dracula, true}}));

GameData WithScene(SceneId scene, std::string ops, std::int32_t money) {
  GameData data;
  data.currentScene = scene;
  data.charactersUnlocked = ApplyListOps(ops);
  data.playerMoney = money;
  return data;
}

class RoundTripTest : public testing::TestWithParam<save::Record> {};

TEST_P(RoundTripTest, DecodesToTheSameRecordAndReencodesIdentically) {
  const std::vector<std::uint8_t> bytes = save::Encode(GetParam());
  const nrbf::Result<save::Record> decoded = save::Decode(bytes);
  ASSERT_TRUE(decoded) << decoded.error().message;
  EXPECT_EQ(*decoded, GetParam());
  // Comparing bytes as well catches state that shapes the stream but that record equality may not
  // look at.
  EXPECT_EQ(save::Encode(*decoded), bytes);
}

// The casts make enum values by number, such as 27 and -1, which must pass through as plain
// integers. "+4,c" gives a list that was filled and then cleared, as opposed to the untouched one
// in GameData{}.
INSTANTIATE_TEST_SUITE_P(
    Records, RoundTripTest,
    testing::Values(save::Record{GameData{}}, save::Record{CheckpointRecord()},
                    save::Record{WithScene(SceneId::MainScreen, "+1,+2,+3,+4,+5,+6,+7,+8,+9", 0)},
                    save::Record{WithScene(static_cast<SceneId>(27), "+4,c", std::numeric_limits<std::int32_t>::min())},
                    save::Record{
                        WithScene(static_cast<SceneId>(-1), "+1,+2,+5,-1", std::numeric_limits<std::int32_t>::max())},
                    save::Record{FinalBossStateData{}}, save::Record{FinalBossStateData{FinalBossId::HeadBoss, false}},
                    save::Record{FinalBossStateData{static_cast<FinalBossId>(9), true}}));

TEST(Codec, FloatsKeepTheirExactBits) {
  for (const std::uint32_t bits : {0x7fc00000u, 0xffc00001u, 0x7f800000u, 0xff800000u, 0x80000000u, 0x00000001u,
                                   0x7f7fffffu, 0x00800000u, 0x15ae43fdu}) {
    GameData data;
    data.timePlaying = std::bit_cast<float>(bits);
    // Negation flips only the sign bit, so z carries a second pattern: for 0x7f800000 it holds
    // 0xff800000. That is why z is checked against bits ^ 0x80000000 below.
    data.playerLastPosition.emplace(std::bit_cast<float>(bits), 1.0f, -std::bit_cast<float>(bits));
    const nrbf::Result<save::Record> decoded = save::Decode(save::Encode(data));
    ASSERT_TRUE(decoded) << decoded.error().message;
    const auto& back = std::get<GameData>(*decoded);
    // Bits are compared because a NaN is not equal to itself, while -0 is equal to 0.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back.timePlaying), bits);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back.playerLastPosition->x), bits);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back.playerLastPosition->z), bits ^ 0x80000000u);
  }
}

TEST(Codec, AnyLibraryNameIsWrittenAndAccepted) {
  const std::string name = "Riffrun.Scripts, Version=2.1.0.0, Culture=neutral, PublicKeyToken=null";
  const std::vector<std::uint8_t> bytes = save::Encode(CheckpointRecord(), name);
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find(name), std::string::npos);
  // The default name must be gone altogether, so no record may still carry it once a name is
  // passed in.
  EXPECT_EQ(text.find(save::kLibraryName), std::string::npos);
  const nrbf::Result<save::Record> decoded = save::Decode(bytes);
  ASSERT_TRUE(decoded) << decoded.error().message;
  EXPECT_EQ(*decoded, save::Record{CheckpointRecord()});
}

TEST(SaveFiles, WriteThenReadGivesTheRecord) {
  nrbf_test::TempDir dir;
  const save::Record record = CheckpointRecord();
  ASSERT_TRUE(save::WriteFile(dir / "game.data", record));
  EXPECT_EQ(ReadBytes(dir / "game.data"), save::Encode(record));
  const nrbf::Result<save::Record> read = save::ReadFile(dir / "game.data");
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(*read, record);
}

TEST(SaveFiles, ErrorsStartWithThePath) {
  nrbf_test::TempDir dir;
  const nrbf::Result<save::Record> missing = save::ReadFile(dir / "fbsDracula.data");
  ASSERT_FALSE(missing);
  // rfind with position 0 can match only at the very start, so this is a "starts with" test.
  EXPECT_EQ(missing.error().message.rfind((dir / "fbsDracula.data").string() + ": cannot open", 0), 0u)
      << missing.error().message;

  std::vector<std::uint8_t> damaged = Fixture("new_game.data");
  // Half a file still has its header but ends in the middle of the records, so the message gives
  // an offset after the path.
  damaged.resize(damaged.size() / 2);
  nrbf_test::WriteBytes(dir / "game.data", damaged);
  const nrbf::Result<save::Record> truncated = save::ReadFile(dir / "game.data");
  ASSERT_FALSE(truncated);
  EXPECT_EQ(truncated.error().message.rfind((dir / "game.data").string() + ": offset ", 0), 0u)
      << truncated.error().message;

  const nrbf::Result<save::Record> folder = save::ReadFile(dir.path());
  ASSERT_FALSE(folder);
  EXPECT_NE(folder.error().message.find("not a regular file"), std::string::npos) << folder.error().message;
}

}  // namespace
