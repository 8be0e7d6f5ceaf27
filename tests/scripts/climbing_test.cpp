// Level12's shaft on the touch build: its replay, played on the touch controls, shows the
// climbing buttons while the Guy goes up the shaft and takes them away once he is out on top.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "support/GameRun.h"

namespace {

class TouchClimb : public GameRunTest {
 protected:
  /// level12.txt with the keys it presses turned into the touch controls that do the same.
  std::filesystem::path TouchScript() {
    std::string text = ReadWholeFile(Script("level12.txt"));
    text = std::regex_replace(text, std::regex("axis Horizontal"), "touch DPad");
    text = std::regex_replace(text, std::regex("tap (Jump|Fire1)"), "touch $1 tap");
    const auto path = scratch / "touch.txt";
    std::ofstream(path) << text;
    return path;
  }
};

TEST_F(TouchClimb, TheButtonsShowWhileTheGuyIsInTheShaftOnly) {
  const auto script = TouchScript();
  struct Moment {
    int frame;
    const char* where;
    bool shown;
  };
  for (const Moment& m : {Moment{840, "at the foot of the low wall", false}, Moment{1000, "halfway up the shaft", true},
                          Moment{1120, "near its top", true}, Moment{1260, "out on the belfry", false}}) {
    SCOPED_TRACE(m.where);
    const GameRun run = Play("touch" + std::to_string(m.frame), "Level12", m.frame, script, {}, "--platform android");
    ASSERT_TRUE(run.dump.is_object());
    const nlohmann::json* up = Entity(run.dump, "Joysticks/Up");
    const nlohmann::json* down = Entity(run.dump, "Joysticks/Down");
    ASSERT_NE(up, nullptr) << "the touch build has its overlay";
    ASSERT_NE(down, nullptr);
    EXPECT_EQ((*up)["active"], m.shown);
    EXPECT_EQ((*down)["active"], m.shown);
    EXPECT_EQ((*Component(*Entity(run.dump, "GameManager"), "GameManager"))["deaths"], 0);
  }
}

}  // namespace
