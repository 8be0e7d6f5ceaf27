// The settings screen over a window the command line chose (--fullscreen, --size): a change of
// another setting leaves the window as it is.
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

}  // namespace
