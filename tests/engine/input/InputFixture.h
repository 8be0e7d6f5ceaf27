#pragma once
// A world with an input system, stepped frame by frame, and helpers to feed it scripts and
// SDL events.
#include <SDL2/SDL_events.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchControls.h"
#include "support/WorldFixture.h"

class InputTest : public WorldTest {
 protected:
  explicit InputTest(engine::InputSystem::Mode mode = engine::InputSystem::Mode::Scripted)
      : input(world.AddSystem<engine::InputSystem>(world, mode)) {}

  ~InputTest() override {
    std::error_code ec;
    std::filesystem::remove_all(scratch_, ec);
  }

  /// A file in this test's own scratch folder.
  std::string WriteFile(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(scratch_);
    const std::string path = (scratch_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  /// Loads `text` as the input script; a parse error fails the test.
  void Script(const std::string& text) {
    const auto error = input.LoadScript(WriteFile("input.script", text));
    ASSERT_FALSE(error.has_value()) << *error;
  }

  /// One character a frame for `frames` frames: D went down, U came up, H held, . idle.
  template <class Held, class Down, class Up>
  std::string Trace(int frames, Held held, Down down, Up up) {
    std::string out;
    for (int i = 0; i < frames; ++i) {
      Step();
      out += down() ? 'D' : up() ? 'U' : held() ? 'H' : '.';
    }
    return out;
  }
  std::string ButtonTrace(const std::string& name, int frames) {
    return Trace(
        frames, [&] { return engine::Input::GetButton(name); },
        [&] { return engine::Input::GetButtonDown(name); },
        [&] { return engine::Input::GetButtonUp(name); });
  }
  std::string TouchTrace(const std::string& name, int frames) {
    return Trace(
        frames, [&] { return engine::TouchControls::IsPressed(name); },
        [&] { return engine::TouchControls::WentDown(name); },
        [&] { return engine::TouchControls::WentUp(name); });
  }

  static SDL_Event Key(SDL_Scancode key, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
  }
  static SDL_Event Mouse(Uint32 type, engine::Vec2 at) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = static_cast<Sint32>(at.x);
      e.motion.y = static_cast<Sint32>(at.y);
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<Sint32>(at.x);
      e.button.y = static_cast<Sint32>(at.y);
    }
    return e;
  }

  engine::InputSystem& input;

 private:
  static std::filesystem::path ScratchFolder() {
    // Parameterised test names hold a '/', which must not become a subfolder.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return std::filesystem::temp_directory_path() /
           ("riffrun_input_" + std::to_string(getpid()) + "_" + name);
  }
  std::filesystem::path scratch_ = ScratchFolder();
};

class LiveInputTest : public InputTest {
 protected:
  LiveInputTest() : InputTest(engine::InputSystem::Mode::Live) {}
};
