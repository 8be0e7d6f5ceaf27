// Byte-for-byte agreement with the runtime's own BinaryFormatter, run under
// Mono: the peer program writes each record, reads and rewrites ours, and shows
// what it read.

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "nrbf/SaveCodec.h"
#include "nrbf/SaveJson.h"
#include "nrbf/TestSupport.h"

namespace {

using nrbf_test::ReadBytes;

// With skipReason set, tests are skipped and `dir` stays null. With failure set, they fail. Only
// when both are empty may `exe` be run. The directory is owned here so that the program and the
// files of the tests last as long as the Peer.
struct Peer {
  std::string skipReason;  // empty when the peer program is ready
  std::string failure;     // set when it could not be built
  std::unique_ptr<nrbf_test::TempDir> dir;
  std::filesystem::path exe;
};

bool Have(const char* program) {
  // `command -v` is part of the shell and reports through its exit status whether the program can
  // be found, so nothing is started.
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

Peer BuildPeer() {
  Peer peer;
  // Both are needed: mcs compiles the peer and mono runs it.
  if (!Have("mcs") || !Have("mono")) {
    peer.skipReason = "mcs and mono are not installed (Debian packages mono-mcs and mono-runtime)";
    return peer;
  }
  peer.dir = std::make_unique<nrbf_test::TempDir>();
  // The assembly's display name must be the library name our writer uses.
  peer.exe = *peer.dir / "Assembly-CSharp.exe";
  const std::string source = std::string(RIFFRUN_TEST_DIR) + "/nrbf/peer/NrbfPeer.cs";
  const std::string log = (*peer.dir / "mcs.log").string();
  // Single quotes keep paths with spaces in one piece. Errors are sent to the log after the output
  // is, so both end up in the same file for the message below.
  const std::string command = "mcs -nologo -out:'" + peer.exe.string() + "' '" + source + "' >'" + log + "' 2>&1";
  if (std::system(command.c_str()) != 0) {
    peer.failure = "mcs failed: " + nrbf_test::ReadText(log);
  }
  return peer;
}

class PeerTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Builds once and keeps the result. The check matters when the suite is set up again in one
    // process, as with --gtest_repeat.
    if (!peer_) peer_ = BuildPeer();
  }

  void SetUp() override {
    // A skip or a fatal failure in SetUp keeps the test body from running, so the bodies may use
    // the directory and the program without checking them.
    if (!peer_->skipReason.empty()) GTEST_SKIP() << peer_->skipReason;
    ASSERT_TRUE(peer_->failure.empty()) << peer_->failure;
  }

  // Follows `dir`, which is null for a skipped peer, so this may be called only after SetUp has
  // let the test through.
  static std::filesystem::path Path(const std::string& name) { return *peer_->dir / name; }

  // Runs the lines of `script` in one peer process.
  static void RunBatch(const std::string& script) {
    const std::filesystem::path file = Path("script.txt");
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before mono opens it.
    std::ofstream(file) << script;
    const std::string log = Path("mono.log").string();
    const std::string command = "mono '" + peer_->exe.string() + "' batch '" + file.string() + "' >'" + log + "' 2>&1";
    if (std::system(command.c_str()) != 0) {
      // FAIL returns from the function it stands in, which therefore has to return void.
      FAIL() << "the peer failed:\n" << nrbf_test::ReadText(log);
    }
  }

  static inline std::optional<Peer> peer_;
};

// Floats go to the peer as their bits, since decimal text would lose NaN payloads. 1.0f becomes
// 0x3f800000.
std::string Hex(float value) {
  std::ostringstream text;
  text << "0x" << std::hex << std::bit_cast<std::uint32_t>(value);
  return text.str();
}

float FromBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// `listOps` must describe how `data` got its list. If the two drift apart, the peer builds another
// list and the bytes differ for no fault of the codec.
struct GameCase {
  std::string name;
  GameData data;
  std::string listOps;  // how data.charactersUnlocked was built, for the peer to do the same
};

GameCase Game(std::string name, std::string listOps = "", std::int32_t scene = 1) {
  GameCase c{std::move(name), {}, listOps};
  c.data.currentScene = static_cast<SceneId>(scene);
  // Uses the same text that the peer will receive, which keeps the two lists in step.
  c.data.charactersUnlocked = nrbf_test::ApplyListOps(listOps);
  return c;
}

std::string PeerArgs(const GameCase& c) {
  const GameData& d = c.data;
  std::string args = "scene=" + std::to_string(static_cast<std::int32_t>(d.currentScene));
  // A null position is expressed by leaving out "pos", because any three numbers would mean a
  // position that is set. An empty list is left out in the same way.
  if (d.playerLastPosition) {
    args += " pos=" + Hex(d.playerLastPosition->x) + "," + Hex(d.playerLastPosition->y) + "," +
            Hex(d.playerLastPosition->z);
  }
  if (!c.listOps.empty()) args += " list=" + c.listOps;
  args += " sel=" + std::to_string(d.characterSelected) + " time=" + Hex(d.timePlaying) +
          " money=" + std::to_string(d.playerMoney) + " deaths=" + std::to_string(d.deaths);
  return args;
}

std::vector<GameCase> GameCases() {
  std::vector<GameCase> cases;
  cases.push_back(Game("new record"));
  GameCase position = Game("position set", "+2", 4);
  position.data.playerLastPosition.emplace(12.75f, -3.5f, 0.0f);
  position.data.characterSelected = 2;
  position.data.timePlaying = 61.25f;
  position.data.playerMoney = 340;
  position.data.deaths = 17;
  cases.push_back(position);
  GameCase noPosition = Game("no position", "+1,+6", 9);
  noPosition.data.playerMoney = 5;
  cases.push_back(noPosition);
  // This case and the next each hold one element, but in arrays of different size. Five additions
  // grow the array to 8 slots and four removals leave only 5 without shrinking it, so the streams
  // must differ.
  cases.push_back(Game("one element in an array of 4", "+7"));
  cases.push_back(Game("one element in an array of 8", "+1,+2,+3,+4,+5,-1,-2,-3,-4"));
  cases.push_back(Game("several characters", "+1,+2,+3,+4,+5,+6,+7,+8,+9,+10,+11,+12,+13,+14,+15,+16,+17,+18,+19"));
  // Clearing empties the list but keeps its array, so 7 goes into slots that were used before.
  cases.push_back(Game("cleared and refilled", "+5,+6,c,+7"));
  // 9 is not in the list, so its removal finds nothing, and the list must still come out in the
  // same bytes as on the runtime.
  cases.push_back(Game("a failed removal", "+5,-9"));
  // The lowest value is written as a subtraction because 2147483648 does not fit an int, so
  // -2147483648 would have a wider type.
  for (const std::int32_t money : {-1, -2147483647 - 1, 2147483647}) {
    GameCase c = Game("money " + std::to_string(money));
    c.data.playerMoney = money;
    // ~ turns -1 into 0, the lowest value into the highest and the highest into the lowest.
    c.data.deaths = ~money;  // another extreme, without overflowing on the lowest value
    cases.push_back(c);
  }
  // The first three columns become the position and the last one the time played, so each pattern
  // passes through a nested object or a direct member.
  const std::uint32_t extremes[][4] = {
      {0x7fc00000, 0xffc00001, 0x7f800001, 0x7fc00000},  // NaNs with their payloads
      {0x7f800000, 0xff800000, 0x80000000, 0x7f800000},  // infinities and -0
      {0x7f7fffff, 0xff7fffff, 0x00800000, 0x00000001},  // largest, lowest, smallest normal, smallest denormal
      {0x807fffff, 0x15ae43fd, 0x3dcccccd, 0x80000001},
  };
  for (const auto& bits : extremes) {
    GameCase c = Game("floats " + Hex(FromBits(bits[0])) + "...");
    c.data.playerLastPosition.emplace(FromBits(bits[0]), FromBits(bits[1]), FromBits(bits[2]));
    c.data.timePlaying = FromBits(bits[3]);
    cases.push_back(c);
  }
  // Goes through the numbers without asking which of them have a name, so unnamed values such as
  // 27 are compared as well.
  for (std::int32_t scene = 0; scene <= 30; ++scene) cases.push_back(Game("scene " + std::to_string(scene), "", scene));
  return cases;
}

bool SameFloat(float a, float b) {
  // JSON shows each NaN just as "NaN", so any two count as the same here. Other values compare by
  // bits, which keeps -0 apart from 0. If only b is a NaN, the bits differ and the result is
  // false.
  return std::isnan(a) ? std::isnan(b) : std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// What the peer read from our file, shown in our JSON form, against what we wrote.
void ExpectShown(const std::filesystem::path& json, const GameData& expected) {
  // The last argument of parse turns exceptions off, so broken output from the peer reaches
  // FromJson as a discarded value and shows up as a failed check.
  const nrbf::Result<save::Record> shown =
      save::FromJson(nlohmann::json::parse(nrbf_test::ReadText(json), nullptr, false));
  ASSERT_TRUE(shown) << shown.error().message;
  const auto& got = std::get<GameData>(*shown);
  EXPECT_EQ(got.currentScene, expected.currentScene);
  // An assertion, because the lines below read through both positions when one is expected.
  ASSERT_EQ(got.playerLastPosition.has_value(), expected.playerLastPosition.has_value());
  if (expected.playerLastPosition) {
    EXPECT_TRUE(SameFloat(got.playerLastPosition->x, expected.playerLastPosition->x));
    EXPECT_TRUE(SameFloat(got.playerLastPosition->y, expected.playerLastPosition->y));
    EXPECT_TRUE(SameFloat(got.playerLastPosition->z, expected.playerLastPosition->z));
  }
  // Compares elements only. JSON carries no capacity, so a list that shrank from five elements to
  // [5] has 8 slots in `expected` but 4 when it is rebuilt by adding.
  EXPECT_EQ(std::vector<std::int32_t>(got.charactersUnlocked.begin(), got.charactersUnlocked.end()),
            std::vector<std::int32_t>(expected.charactersUnlocked.begin(), expected.charactersUnlocked.end()));
  EXPECT_EQ(got.characterSelected, expected.characterSelected);
  EXPECT_TRUE(SameFloat(got.timePlaying, expected.timePlaying));
  EXPECT_EQ(got.playerMoney, expected.playerMoney);
  EXPECT_EQ(got.deaths, expected.deaths);
}

// Both directions for each record: the runtime's bytes are ours, and the runtime
// reads ours and writes them back unchanged.
void CheckBothDirections(const std::filesystem::path& theirs, const std::filesystem::path& resaved,
                         const save::Record& record) {
  // One encoding serves as the reference for all three comparisons, so the runtime's file, its
  // rewrite of ours and our own re-encoding must agree exactly.
  const std::vector<std::uint8_t> ours = save::Encode(record);
  EXPECT_EQ(ReadBytes(theirs), ours) << "the runtime wrote other bytes";
  EXPECT_EQ(ReadBytes(resaved), ours) << "the runtime rewrote our file differently";
  const nrbf::Result<save::Record> decoded = save::Decode(ReadBytes(theirs));
  ASSERT_TRUE(decoded) << decoded.error().message;
  // Compares the encodings, not the records, because some cases hold NaNs, which are not equal to
  // themselves and would make equal records look different.
  EXPECT_EQ(save::Encode(*decoded), ours);
}

TEST_F(PeerTest, ProgressRecordsMatchBothWays) {
  const std::vector<GameCase> cases = GameCases();
  std::string script;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string n = std::to_string(i);
    // Our files must be on disk before the batch runs, since "resave" and "show" read them. The
    // index in the file names ties the four files of a case together.
    nrbf_test::WriteBytes(Path("ours" + n), save::Encode(cases[i].data));
    script += "game " + Path("theirs" + n).string() + " " + PeerArgs(cases[i]) + "\n";
    script += "resave " + Path("ours" + n).string() + " " + Path("resaved" + n).string() + "\n";
    script += "show " + Path("ours" + n).string() + " " + Path("shown" + n).string() + "\n";
  }
  // All cases go through one process, which saves starting mono for each of them. The results are
  // checked only after it has ended.
  RunBatch(script);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Adds the name of the case to failures reported from the helpers, whose own lines are the
    // same for every case.
    SCOPED_TRACE(cases[i].name);
    const std::string n = std::to_string(i);
    CheckBothDirections(Path("theirs" + n), Path("resaved" + n), cases[i].data);
    ExpectShown(Path("shown" + n), cases[i].data);
  }
}

TEST_F(PeerTest, BossRecordsMatchBothWays) {
  std::vector<FinalBossStateData> cases;
  for (const std::int32_t id : {0, 1, 2, 3, 7}) {
    for (const bool dead : {false, true}) cases.push_back({static_cast<FinalBossId>(id), dead});
  }
  std::string script;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string n = std::to_string(i);
    // The directory and the file names are shared with the progress test, so these writes replace
    // whatever it left there.
    nrbf_test::WriteBytes(Path("ours" + n), save::Encode(cases[i]));
    script += "boss " + Path("theirs" + n).string() + " id=" + std::to_string(static_cast<int>(cases[i].finalBossId)) +
              " dead=" + (cases[i].dead ? "1" : "0") + "\n";
    script += "resave " + Path("ours" + n).string() + " " + Path("resaved" + n).string() + "\n";
    script += "show " + Path("ours" + n).string() + " " + Path("shown" + n).string() + "\n";
  }
  RunBatch(script);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("boss " + std::to_string(static_cast<int>(cases[i].finalBossId)) +
                 (cases[i].dead ? " dead" : " alive"));
    const std::string n = std::to_string(i);
    CheckBothDirections(Path("theirs" + n), Path("resaved" + n), cases[i]);
    // A boss record has no floats and no list, so the whole JSON can be compared at once.
    // ordered_json keeps the key order, which therefore has to match too.
    EXPECT_EQ(nlohmann::ordered_json::parse(nrbf_test::ReadText(Path("shown" + n)), nullptr, false),
              save::ToJson(cases[i]));
  }
}

}  // namespace
