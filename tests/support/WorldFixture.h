#pragma once
// A world stepped by an explicit time, with the engine log captured for assertions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

/// The fixed step of headless runs and of Step(), in seconds.
inline constexpr float kFrame = 1.0f / 60.0f;

class WorldTest : public ::testing::Test {
 protected:
  WorldTest() {
    engine::Log::SetQuiet(true);
    engine::Log::SetSink([this](std::string_view line) { log.emplace_back(line); });
    engine::Random::Seed(1);
  }
  ~WorldTest() override { engine::Log::SetSink({}); }

  /// Runs `n` frames of `dt` seconds.
  void Step(int n = 1, float dt = kFrame) {
    for (int i = 0; i < n; ++i) world.Frame(dt);
  }
  /// Runs frames until `seconds` of game time have passed.
  void StepSeconds(double seconds, float dt = kFrame) {
    const int frames = static_cast<int>(seconds / dt + 0.5);
    Step(frames, dt);
  }
  /// Steps until `done()` holds, at most `limit` frames; the frames it took, or -1.
  template <class Pred>
  int StepUntil(Pred done, int limit = 1200) {
    for (int i = 1; i <= limit; ++i) {
      Step();
      if (done()) return i;
    }
    return -1;
  }
  bool Logged(std::string_view text) const {
    for (const auto& line : log) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  engine::World world;
  std::vector<std::string> log;
};
