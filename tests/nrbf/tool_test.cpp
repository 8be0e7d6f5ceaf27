/*
 * Runs the save tool inside the test process and checks exit status, output and error text
 * together. The Tool helper captures both streams; one test calls the argv overload instead.
 * Status 0 means done, 1 a file or JSON that was refused, 2 a malformed command line. Written
 * files go into a temporary folder and are checked as bytes, through show or through
 * save::ReadFile.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "nrbf/SaveCodec.h"
#include "nrbf/SaveTool.h"
#include "nrbf/TestSupport.h"

namespace {

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// args starts at "save", with no program name in front.
ToolRun Tool(std::vector<std::string_view> args) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunSaveTool(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(SaveTool, ShowsAFileAsOneJsonLine) {
  const std::string fixture = std::string(RIFFRUN_TEST_DIR) + "/nrbf/fixtures/checkpoint_game.data";
  const ToolRun run = Tool({"save", "show", fixture});
  EXPECT_EQ(run.status, 0) << run.err;
  // The newline sits in an ordinary literal because a raw string would keep the backslash and the
  // n as two characters.
  EXPECT_EQ(run.out, R"({"currentScene":"Level12","playerLastPosition":[20.5,-8.5,0.0],"charactersUnlocked":[3,2],)"
                     R"("characterSelected":3,"timePlaying":123.0,"playerMoney":-40,"deaths":9})"
                     "\n");
  EXPECT_EQ(run.err, "");
}

TEST(SaveTool, WritesWhatItShows) {
  nrbf_test::TempDir dir;
  const std::string path = (dir / "fbsAlienBoss.data").string();
  const ToolRun write = Tool({"save", "write", path, R"({"finalBossId": "AlienBoss", "dead": true})"});
  ASSERT_EQ(write.status, 0) << write.err;
  // Comparing with the codec's own bytes means a mistake shared by write and show cannot cancel
  // out.
  EXPECT_EQ(nrbf_test::ReadBytes(path), save::Encode(FinalBossStateData{FinalBossId::AlienBoss, true}));
  const ToolRun show = Tool({"save", "show", path});
  EXPECT_EQ(show.status, 0) << show.err;
  EXPECT_EQ(show.out, "{\"finalBossId\":\"AlienBoss\",\"dead\":true}\n");
}

TEST(SaveTool, ReportsBadFilesAndBadJsonWithStatus1) {
  nrbf_test::TempDir dir;
  const std::string missing = (dir / "game.data").string();
  const ToolRun show = Tool({"save", "show", missing});
  EXPECT_EQ(show.status, 1);
  EXPECT_EQ(show.out, "");
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(show.err.rfind(missing + ": cannot open", 0), 0u) << show.err;

  // The path named missing now exists. Byte 0 is taken as the record type, which leaves two bytes
  // where the root id needs four, hence the error at offset 1.
  nrbf_test::WriteBytes(missing, {0, 1, 2});
  const ToolRun garbage = Tool({"save", "show", missing});
  EXPECT_EQ(garbage.status, 1);
  EXPECT_NE(garbage.err.find(missing + ": offset 1: data ends while reading header root id"), std::string::npos)
      << garbage.err;

  const ToolRun notJson = Tool({"save", "write", missing, "{deaths: 1}"});
  EXPECT_EQ(notJson.status, 1);
  EXPECT_EQ(notJson.err, "the JSON argument is not valid JSON\n");
  const ToolRun badField = Tool({"save", "write", missing, R"({"deaths": "many"})"});
  EXPECT_EQ(badField.status, 1);
  EXPECT_EQ(badField.err, "the JSON argument: \"deaths\" must be a 32-bit integer, not \"many\"\n");
  EXPECT_EQ(nrbf_test::ReadBytes(missing), (std::vector<std::uint8_t>{0, 1, 2})) << "a refused write leaves the file";

  // The write goes through a temporary file, and a missing folder is not created for it.
  const ToolRun noFolder = Tool({"save", "write", (dir / "nowhere" / "game.data").string(), "{}"});
  EXPECT_EQ(noFolder.status, 1);
  EXPECT_NE(noFolder.err.find("cannot create a temporary file"), std::string::npos) << noFolder.err;

  // Run as root over a device it once replaced the device with a file; a pipe stands for one.
  std::filesystem::create_directory(dir / "special");
  const std::string pipe = (dir / "special" / "game.data").string();
  // Opening a pipe for writing can block until a reader appears, so the file type has to be looked
  // at first.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const ToolRun overPipe = Tool({"save", "write", pipe, "{}"});
  EXPECT_EQ(overPipe.status, 1);
  EXPECT_NE(overPipe.err.find(pipe + ": not a regular file; it is not replaced"), std::string::npos) << overPipe.err;
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

TEST(SaveTool, MalformedCommandLinesGetUsageAndStatus2) {
  // In turn: no verb, no file, an unknown verb, no JSON, one argument too many.
  for (const auto& args : std::vector<std::vector<std::string_view>>{
           {"save"}, {"save", "show"}, {"save", "dump", "x"}, {"save", "write", "x"}, {"save", "show", "a", "b"}}) {
    const ToolRun run = Tool(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("usage: riffrun save show FILE\n", 0), 0u);
  }
}

TEST(SaveTool, ArgvEntryPointTakesTheSameArguments) {
  nrbf_test::TempDir dir;
  // Non-const strings, since argv takes char* and data() must give writable, null-terminated text.
  std::string path = (dir / "game.data").string();
  std::string json = R"({"currentScene": "Level5"})";
  char save[] = "save";
  char write[] = "write";
  char* argv[] = {save, write, path.data(), json.data()};
  ASSERT_EQ(RunSaveTool(4, argv), 0);
  const nrbf::Result<save::Record> record = save::ReadFile(path);
  ASSERT_TRUE(record) << record.error().message;
  EXPECT_EQ(std::get<GameData>(*record).currentScene, SceneId::Level5);
}

}  // namespace
