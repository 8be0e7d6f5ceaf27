// libFuzzer target for scene and template files: any text is loaded through the scene loader
// (as a scene when it has "entities", else as a template) and the world runs one frame. Every
// problem must end as a logged error, never as a crash, a hang or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Platform.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetQuiet(true);
  // Whatever the game saves while it runs goes to a scratch folder.
  const auto folder = std::filesystem::temp_directory_path() / ("riffrun-fuzz-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  engine::Platform::SetDataFolder(folder.string());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::World world;
  world.AddSystem<engine::PhysicsSystem>(world);
  world.AddSystem<engine::AudioSystem>(world, engine::AudioBackend::None);
  world.AddSystem<engine::InputSystem>(world, engine::InputSystem::Mode::Scripted);
  std::string error;
  if (text.find("\"entities\"") != std::string::npos) {
    if (const auto scene = engine::SceneFile::Parse(text, "fuzz.json", error)) scene->Instantiate(world);
  } else if (const auto tmpl = engine::Template::Parse(text, "Fuzz", "fuzz.json", error)) {
    world.Instantiate(*tmpl, {0, 0, 0});
  }
  world.Frame(1.0f / 60.0f);
  return 0;
}
