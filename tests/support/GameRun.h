#pragma once
// Plays the built game headless from a test: each test gets a scratch folder of its own, and a run
// leaves its dump, its log and its data folder there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// What one headless run left behind.
struct GameRun {
  nlohmann::json dump;   ///< discarded (is_discarded()) when the run wrote none
  std::string dumpText;
  std::string log;
  std::filesystem::path data;
};

class GameRunTest : public ::testing::Test {
 protected:
  GameRunTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    scratch = std::filesystem::temp_directory_path() / ("riffrun_run_" + std::to_string(getpid()) + "_" + name);
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
  }
  ~GameRunTest() override {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
  }

  /// Plays `scene` (empty: the build list's first, the menu) for `frames` frames on the input script `script`, with the data folder
  /// "data-<dataTag>" (runs that share a tag share their saves; `tag` by default) and any further
  /// command-line options in `extraArgs`.
  GameRun Play(const std::string& tag, const std::string& scene, int frames, const std::filesystem::path& script,
               std::string dataTag = {}, const std::string& extraArgs = {}) {
    if (dataTag.empty()) dataTag = tag;
    GameRun run;
    run.data = scratch / ("data-" + dataTag);
    const auto dump = scratch / (tag + ".json"), log = scratch / (tag + ".log");
    const std::string command = std::string("'") + RIFFRUN_BINARY + "' --headless" + (scene.empty() ? "" : " --scene " + scene) +
                                " --frames " + std::to_string(frames) + " --input '" + script.string() +
                                "' --dump '" + dump.string() + "' --data-dir '" + run.data.string() +
                                "' --log '" + log.string() + "' " + extraArgs + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    run.dumpText = ReadWholeFile(dump);
    run.log = ReadWholeFile(log);
    run.dump = nlohmann::json::parse(run.dumpText, nullptr, false);
    return run;
  }
  /// Writes `record` (the JSON form of `riffrun save show`) as the save of slot0 in the data
  /// folder "data-<dataTag>", for a run to start from.
  void SeedSave(const std::string& dataTag, const nlohmann::json& record) const {
    const auto slot = scratch / ("data-" + dataTag) / "slot0";
    std::filesystem::create_directories(slot);
    const std::string command = std::string("'") + RIFFRUN_BINARY + "' save write '" + (slot / "game.data").string() +
                                "' '" + record.dump() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  /// Writes `text` to the file `name` in the scratch folder (an input script, a player's file).
  std::filesystem::path WriteScratch(const std::string& name, const std::string& text) const {
    const std::filesystem::path path = scratch / name;
    std::ofstream(path) << text;
    return path;
  }
  /// A script of tests/scripts by file name.
  static std::filesystem::path Script(const std::string& name) {
    return std::filesystem::path(RIFFRUN_TEST_DIR) / "scripts" / name;
  }
  /// `riffrun save show FILE` as JSON (discarded when the tool fails).
  nlohmann::json SaveShow(const std::filesystem::path& file) const {
    const auto out = scratch / "save-show.json";
    const std::string command = std::string("'") + RIFFRUN_BINARY + "' save show '" + file.string() + "' > '" +
                                out.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return nlohmann::json::value_t::discarded;
    return nlohmann::json::parse(ReadWholeFile(out), nullptr, false);
  }
  /// The dumped entity at `path`, or nullptr.
  static const nlohmann::json* Entity(const nlohmann::json& dump, const std::string& path) {
    for (const auto& e : dump["entities"]) {
      if (e["path"] == path) return &e;
    }
    return nullptr;
  }
  /// The first dumped component of `type` on `entity`, or nullptr.
  static const nlohmann::json* Component(const nlohmann::json& entity, const std::string& type) {
    for (const auto& c : entity["components"]) {
      if (c["type"] == type) return &c;
    }
    return nullptr;
  }

  std::filesystem::path scratch;
};
