#pragma once
// The real menu scene, selector template and dialogs over a scratch data folder, with the
// class-wide counters of the selector and the services at their program-start value. MenuUiTest
// adds a headless 1280x720 screen, the UI and scripted input, for the keyboard.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/input/InputSystem.h"
#include "engine/platform/PlayGames.h"
#include "engine/render/Display.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/GameFixture.h"
#include "game/GamePersistenceSystem.h"
#include "screens/CanvasFade.h"
#include "screens/CharacterSelectorScreen.h"
#include "screens/DialogUI.h"
#include "screens/MainScreen.h"
#include "services/PlayServicesController.h"

class MenuTest : public GameTest {
 protected:
  MenuTest() {
    CharacterSelectorScreen::gameOverCounter = 0;
    PlayServicesController::loginSuccess = false;
    PlayServicesController::top10PlayServices.clear();
    engine::PlayGames::Set(nullptr);
  }
  ~MenuTest() override { engine::PlayGames::Set(nullptr); }

  GamePersistenceSystem& saves() { return *GamePersistenceSystem::instance(); }
  std::string SlotFolder() { return saves().SlotFolder(); }

  /// The menu scene, run for `seconds` so its fade-in has ended.
  MainScreen& OpenMenu(double seconds = 0.5) {
    EXPECT_TRUE(world.LoadScene("MainScreen"));
    MainScreen* menu = world.FindObjectOfType<MainScreen>();
    EXPECT_NE(menu, nullptr);
    StepSeconds(seconds);
    return *menu;
  }

  /// A save in the current slot.
  GameData Save(SceneId scene = SceneId::Level1, int money = 0) {
    GameData data;
    data.currentScene = scene;
    data.playerMoney = money;
    saves().SaveGame(data);
    return data;
  }

  DialogUI* Dialog() const { return world.FindObjectOfType<DialogUI>(); }
  CharacterSelectorScreen* Selector() const { return world.FindObjectOfType<CharacterSelectorScreen>(); }

  static bool Shown(const engine::Ref<engine::Entity>& e) { return e && e->activeSelf(); }
  template <class T>
  static bool Shown(const engine::Ref<T>& c) {
    return c && c->entity().activeInHierarchy();
  }
};

class MenuUiTest : public MenuTest {
 protected:
  MenuUiTest() : input(world.AddSystem<engine::InputSystem>(world, engine::InputSystem::Mode::Scripted)) {
    std::string error;
    display = engine::Display::Open({1280, 720, true, false, ""}, error);
    EXPECT_NE(display, nullptr) << error;
    auto& render = world.AddSystem<engine::RenderSystem>(world, *display);
    ui = &world.AddSystem<engine::UiSystem>(world, render);
    scratch_ =
        std::filesystem::temp_directory_path() / ("riffrun-menus-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(scratch_);
  }
  ~MenuUiTest() override { std::filesystem::remove_all(scratch_); }

  /// Runs `script` (frame numbers counted from the next frame) to its end.
  void Play(const std::string& script, int frames) {
    std::istringstream lines(script);
    std::ostringstream shifted;
    const auto base = world.clock().frameCount;
    for (std::string line; std::getline(lines, line);) {
      std::istringstream fields(line);
      std::uint64_t frame = 0;
      std::string rest;
      fields >> frame;
      std::getline(fields, rest);
      shifted << base + frame << rest << '\n';
    }
    const std::string path = (scratch_ / "input.txt").string();
    std::ofstream(path) << shifted.str();
    const auto error = input.LoadScript(path);
    ASSERT_FALSE(error.has_value()) << *error;
    Step(frames);
  }
  /// One press of a button.
  void Tap(const std::string& button) { Play("0 tap " + button, 2); }
  /// One push of the stick or an arrow: Horizontal or Vertical, -1 or 1.
  void Push(const std::string& axis, int direction) {
    Play("0 axis " + axis + " " + std::to_string(direction) + "\n1 axis " + axis + " 0", 2);
  }
  std::string FocusedLabel() {
    engine::Button* b = ui->focused();
    return b ? b->label() : std::string();
  }

  engine::InputSystem& input;
  std::unique_ptr<engine::Display> display;
  engine::UiSystem* ui = nullptr;

 private:
  std::filesystem::path scratch_;
};
