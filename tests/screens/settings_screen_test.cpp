// The settings screen: a change of a setting other than the window's leaves the window the command
// line chose (--fullscreen, --size) as it is; the keyboard walks its rows from the top.
#include <gtest/gtest.h>

#include "game/Settings.h"
#include "screens/MenuFixture.h"
#include "screens/SettingsScreen.h"

using namespace engine;

namespace {

class SettingsWindow : public MenuUiTest {
 protected:
  SettingsWindow() : saved_(Settings::Current()) { Settings::Current() = Settings{}; }
  ~SettingsWindow() override { Settings::Current() = saved_; }

 private:
  Settings saved_;
};

TEST_F(SettingsWindow, OnlyTheWindowsOwnSettingsChangeTheWindow) {
  display->SetFullscreen(true);  // as --fullscreen over windowed settings
  SettingsScreen* screen = SettingsScreen::Open();
  ASSERT_NE(screen, nullptr);
  screen->Adjust("music+");
  screen->Toggle("pause");
  EXPECT_TRUE(display->fullscreen()) << "a volume or a flag is no reason to leave fullscreen";
  screen->Toggle("fullscreen");
  EXPECT_TRUE(Settings::Current().fullscreen);
  screen->Toggle("fullscreen");
  EXPECT_FALSE(display->fullscreen()) << "the window's own setting applies at once";
}

TEST_F(SettingsWindow, TheFocusStartsOnTheFirstRowAndWalksDownRowByRow) {
  ASSERT_NE(SettingsScreen::Open(), nullptr);
  Step();
  auto focused = [&] {
    Button* b = ui->focused();
    return b ? b->entity().name() : std::string();
  };
  EXPECT_EQ(focused(), "MusicDown") << "the music volume is the first row";
  // The touch row is left out off the touch build.
  for (const char* row : {"EffectsDown", "Fullscreen", "WindowSize", "Mute", "PauseOnFocusLoss",
                          "DrawWhenUnfocused", "Controls"}) {
    Push("Vertical", -1);
    EXPECT_EQ(focused(), row);
  }
  Push("Horizontal", 1);
  EXPECT_EQ(focused(), "Back") << "beside Controls on the last row";
}

}  // namespace
