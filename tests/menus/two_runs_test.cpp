// The game binary run headless from the menu: a new game played to a checkpoint, then a second
// run on the same data folder that continues it; and an exit from the menu.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string Script(const std::string& name) { return std::string(RIFFRUN_TEST_DIR) + "/scripts/" + name; }

// Parsing runs with exceptions off, so a missing or broken file gives a discarded value instead of
// a throw. Callers check is_discarded before they index into the result.
nlohmann::json ReadJson(const fs::path& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in, nullptr, false);
}

class FromTheMenu : public ::testing::Test {
 protected:
  FromTheMenu() {
    // The process id and test name keep tests running at the same time out of each other's
    // folders.
    scratch = fs::temp_directory_path() / ("riffrun-menu-runs-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier process with the same id would bring in an old save, so it is
    // cleared first.
    fs::remove_all(scratch);
    fs::create_directories(scratch);
  }
  ~FromTheMenu() override {
    std::error_code ec;
    // The error code form keeps a failed removal from throwing out of the destructor, which would
    // end the whole test program.
    fs::remove_all(scratch, ec);
  }

  /// One headless run from the menu on the shared data folder; the dump.
  nlohmann::json Run(const std::string& script, int frames, const std::string& tag) {
    // The tag names the dump and the log, so two runs in one test keep separate output while they
    // share the data folder.
    const fs::path dump = scratch / (tag + ".json");
    const std::string command = std::string("'") + RIFFRUN_BINARY + "' --headless --scene MainScreen --frames " +
                                std::to_string(frames) + " --input '" + Script(script) + "' --dump '" + dump.string() +
                                "' --data-dir '" + data().string() + "' --log '" + (scratch / (tag + ".log")).string() +
                                "' >/dev/null 2>&1";
    // A non-zero result covers both a shell that could not start the game and a game that ended
    // with an error. EXPECT is used because ASSERT cannot return from a function with a result.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadJson(dump);
  }
  /// What `riffrun save show` prints for the slot's save.
  std::string ShowSave() {
    const std::string command =
        std::string("'") + RIFFRUN_BINARY + "' save show '" + (data() / "slot0" / "game.data").string() + "'";
    // pclose closes the pipe and waits for the command. If popen fails, the pointer is null, the
    // deleter is not called and the text stays empty, which the caller sees as a discarded parse.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    char buffer[256];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
    return out;
  }
  fs::path data() const { return scratch / "data"; }

  // The result points into the dump, so the dump must outlive it; null means that no entity has
  // this path.
  static const nlohmann::json* Entity(const nlohmann::json& dump, const std::string& path) {
    for (const auto& e : dump["entities"]) {
      if (e["path"] == path) return &e;
    }
    return nullptr;
  }

  fs::path scratch;
};

TEST_F(FromTheMenu, ANewGameSavedAtTheCheckpointIsContinuedThereNextTime) {
  // This run must come first: it writes the save that the second run continues from.
  const nlohmann::json first = Run("menu_new_game.txt", 520, "first");
  ASSERT_FALSE(first.is_discarded());
  EXPECT_EQ(first["scene"], "Level1");
  const nlohmann::json saved = nlohmann::json::parse(ShowSave(), nullptr, false);
  ASSERT_FALSE(saved.is_discarded()) << "riffrun save show printed no JSON";
  EXPECT_EQ(saved["characterSelected"], 1) << "the second character was picked";
  EXPECT_EQ(saved["currentScene"], "Level1");
  ASSERT_TRUE(saved["playerLastPosition"].is_array()) << "the checkpoint saved the Guy's position";
  const float savedX = saved["playerLastPosition"][0].get<float>();
  EXPECT_GT(savedX, 8.5f) << "past the achievement zone";
  EXPECT_LT(savedX, 11.5f) << "short of the checkpoint";

  const nlohmann::json board = ReadJson(data() / "playgames.json");
  ASSERT_FALSE(board.is_discarded());
  // The ids come from the game's own asset file, so the test follows them when they change.
  const nlohmann::json ids = ReadJson(std::string(RIFFRUN_TEST_DIR) + "/../assets/gpgs.json");
  const std::string leaderboard = ids["leaderboards"][0]["id"];
  const std::string achievement = ids["achievements"][0]["id"];
  // The size is asserted before entry 0 is read.
  ASSERT_EQ(board["leaderboards"][leaderboard].size(), 1u);
  EXPECT_EQ(board["leaderboards"][leaderboard][0]["score"], 5);
  EXPECT_TRUE(board["achievements"][achievement]["unlocked"].get<bool>());

  const nlohmann::json second = Run("menu_continue.txt", 300, "second");
  ASSERT_FALSE(second.is_discarded());
  EXPECT_EQ(second["scene"], "Level1");
  const nlohmann::json* guy = Entity(second, "Guy");
  ASSERT_NE(guy, nullptr);
  EXPECT_NEAR((*guy)["position"][0].get<float>(), savedX, 0.01f);
  EXPECT_NEAR((*guy)["position"][1].get<float>(), saved["playerLastPosition"][1].get<float>(), 0.05f);
  // Whole documents are compared, so a change to any saved field during the second run fails here.
  EXPECT_EQ(nlohmann::json::parse(ShowSave(), nullptr, false), saved) << "continuing saves nothing new";
}

TEST_F(FromTheMenu, ExitAnsweredYesEndsTheRunAtOnce) {
  // The frame count is far above what the exit needs. Ending below frame 100 shows that the menu's
  // answer stopped the run and not the limit, and the dump is still written.
  const nlohmann::json dump = Run("menu_exit.txt", 100000, "exit");
  ASSERT_FALSE(dump.is_discarded());
  EXPECT_LT(dump["frame"].get<int>(), 100);
  EXPECT_EQ(dump["scene"], "MainScreen");
  EXPECT_FALSE(fs::exists(data() / "slot0" / "game.data")) << "quitting saves nothing";
}

}  // namespace
