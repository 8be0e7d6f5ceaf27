// The shafts climbed by wall jumps on the touch build: each level's replay, played on the touch
// controls, shows the climbing buttons while the Guy goes up the shaft and takes them away once he
// is out on top.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/GameRun.h"

namespace {

struct Moment {
  int frame;
  const char* where;
  bool shown;
};

struct Shaft {
  const char* scene;
  const char* script;  ///< under tests/scripts; it must not include another
  std::vector<Moment> moments;
};
void PrintTo(const Shaft& s, std::ostream* os) { *os << s.scene; }

class TouchClimb : public GameRunTest, public ::testing::WithParamInterface<Shaft> {
 protected:
  /// The replay with the keys it presses turned into the touch controls that do the same.
  std::filesystem::path TouchScript() {
    std::string text = ReadWholeFile(Script(GetParam().script));
    text = std::regex_replace(text, std::regex("axis Horizontal"), "touch DPad");
    text = std::regex_replace(text, std::regex("tap (Jump|Fire1)"), "touch $1 tap");
    text = std::regex_replace(text, std::regex("(press|release) Jump"), "touch Jump $1");
    const auto path = scratch / "touch.txt";
    std::ofstream(path) << text;
    return path;
  }
};

TEST_P(TouchClimb, TheButtonsShowWhileTheGuyIsInTheShaftOnly) {
  const Shaft& shaft = GetParam();
  const auto script = TouchScript();
  for (const Moment& m : shaft.moments) {
    SCOPED_TRACE(m.where);
    const GameRun run = Play("touch" + std::to_string(m.frame), shaft.scene, m.frame, script, {}, "--platform android");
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

INSTANTIATE_TEST_SUITE_P(
    Castle, TouchClimb,
    ::testing::Values(Shaft{"Level12", "level12.txt",
                            {{840, "at the foot of the low wall", false},
                             {1000, "halfway up the shaft", true},
                             {1120, "near its top", true},
                             {1260, "out on the belfry", false}}},
                      // The approach in the boss replay climbs the keep long before the fight.
                      Shaft{"Level20", "boss_dracula.txt",
                            {{2560, "over the checkpoint at the keep's foot", false},
                             {2700, "halfway up the keep's face", true},
                             {2780, "near its top", true},
                             {2850, "out on the battlements", false}}}),
    [](const ::testing::TestParamInfo<Shaft>& p) { return std::string(p.param.scene); });

}  // namespace
