/*
 * Drives one run of the game from parsed options to process exit status. Run calls Open,
 * LoadFirstScene and RunLoop in that order, and each relies on what the one before left in State:
 * Open makes the display and, through BuildWorld, the world and the input pointer, which the later
 * two dereference unchecked. Each pass of the loop takes in SDL events, steps the world, then
 * draws and captures if due. A quit flag shared across the file lets Quit, the window's close
 * event and the input system end the loop.
 */
#include "engine/app/Application.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <cstdio>
#include <thread>

#include "engine/app/BuildList.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Assets.h"
#include "engine/core/Dump.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchControls.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/DesktopPlayGames.h"
#include "engine/platform/PlaceholderAds.h"
#include "engine/platform/Platform.h"
#include "engine/render/Display.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// Outside State because Quit is static and has no Application to reach. Nothing clears it once it
// is set.
bool quitRequested = false;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr float kLongestFrame = 0.1f;  // a stall is not allowed to throw the physics far
// While no one sees the window the world runs at this pace, without drawing, so that music
// streams and timers go on at almost no cost.
constexpr int kUnseenWaitMs = 100;

}  // namespace

// Left alone, members are destroyed last to first, which would take the display before the world;
// the destructor resets them by hand to get the opposite order.
struct Application::State {
  AppOptions options;
  std::unique_ptr<World> world;
  std::unique_ptr<Display> display;
  // Borrowed from the world, which holds the system; it must not be used after the world is reset.
  InputSystem* input = nullptr;
};

Application::Application(AppOptions options) : state_(std::make_unique<State>()) {
  state_->options = std::move(options);
}

Application::~Application() {
  // The services the world's systems stand in for go back to their stand-alone versions first.
  Ads::Set(nullptr);
  PlayGames::Set(nullptr);
  // The world goes before the display its textures and systems belong to.
  state_->world.reset();
  state_->display.reset();
  // Also reached when Open failed before or during SDL_Init, which SDL permits.
  SDL_Quit();
}

void Application::Quit() {
  Log::Info("quit asked");
  quitRequested = true;
}

int Application::Run(const std::function<void(World&)>& onStarted) {
  if (const int status = Open(); status != 0) return status;
  if (!LoadFirstScene(onStarted)) return 1;
  int status = RunLoop();
  // A failed screenshot does not skip the dump, nor a failed dump the closing of the log; each
  // only makes the status 1.
  if (!state_->options.dump.empty() && !WriteDump(*state_->world, state_->options.dump)) status = 1;
  if (!Log::CloseFile()) status = 1;
  return status;
}

int Application::Open() {
  const AppOptions& o = state_->options;
  // The log opens first so that messages from the later steps can reach it; its own failure has to
  // go to stderr. Status 2 is shared with an unreadable input script, while SDL, build list and
  // display failures give 1.
  if (!o.log.empty() && !Log::OpenFile(o.log)) {
    std::fprintf(stderr, "%s: cannot open the log file\n", o.log.c_str());
    return 2;
  }
  // The data folder and the platform must be settled before BuildWorld, which loads the player's
  // bindings from that folder and asks for the current platform to decide on advertisements.
  if (!o.dataDir.empty()) Platform::SetDataFolder(o.dataDir);
  if (o.platform == "android") Platform::Override(RuntimePlatform::Android);
  // An explicit seed wins, even a 0. Without one, a headless run gets 0 and so repeats, while a
  // windowed run differs each time.
  Random::Seed(o.seed.value_or(o.headless ? 0 : static_cast<std::uint64_t>(SDL_GetPerformanceCounter())));

  const Uint32 subsystems = o.headless ? SDL_INIT_EVENTS : SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;
  if (SDL_Init(subsystems) != 0) {
    Log::Error(std::string("SDL: ") + SDL_GetError());
    return 1;
  }
  Log::Info("assets from " + Assets::Root());
  std::string error;
  auto scenes = ReadBuildList(error);
  if (!scenes) {
    Log::Error(error);
    return 1;
  }
  const RendererChoice renderer = o.renderer == "gpu"        ? RendererChoice::Gpu
                                  : o.renderer == "software" ? RendererChoice::Software
                                                             : RendererChoice::Auto;
  state_->display = Display::Open({o.width, o.height, o.headless, o.fullscreen, "Riffrun", renderer}, error);
  if (!state_->display) {
    Log::Error(error);
    return 1;
  }
  return BuildWorld(*scenes);
}

bool Application::LoadFirstScene(const std::function<void(World&)>& onStarted) {
  World& world = *state_->world;
  const std::string& scene = state_->options.scene;
  // front() needs a non-empty list, which holds because ReadBuildList refuses an empty one and
  // Open then stops.
  const std::string first = scene.empty() ? world.buildList().front() : scene;
  if (!world.LoadScene(first)) return false;
  Log::Info("scene " + first);
  if (onStarted) onStarted(world);
  return true;
}

World& Application::world() { return *state_->world; }

int Application::BuildWorld(const std::vector<std::string>& scenes) {
  const AppOptions& o = state_->options;
  Display& display = *state_->display;
  state_->world = std::make_unique<World>();
  World& world = *state_->world;
  world.SetBuildList(scenes);

  // Live devices are read only in a windowed run without a script: a script takes over even with a
  // window, and a headless run is scripted even with nothing to play.
  auto& input = world.AddSystem<InputSystem>(world, o.inputScript.empty() && !o.headless
                                                        ? InputSystem::Mode::Live
                                                        : InputSystem::Mode::Scripted);
  state_->input = &input;
  input.LoadPlayerBindings(Platform::DataFolder());
  if (!o.inputScript.empty()) {
    if (auto scriptError = input.LoadScript(o.inputScript)) {
      std::fprintf(stderr, "%s\n", scriptError->c_str());
      return 2;
    }
  }
  // The order of the AddSystem calls is the order of work in a frame, so moving one changes which
  // systems see the results of which.
  world.AddSystem<PhysicsSystem>(world);
  world.AddSystem<AudioSystem>(world, o.headless ? AudioBackend::None : AudioBackend::Device);
  // The desktop has no advertising network: the logger stands in. The touch build shows where
  // its advertisements will be.
  std::shared_ptr<PlaceholderAds> ads;
  if (Platform::Current() == RuntimePlatform::Android) {
    // The world owns the system, so the shared pointer gets a deleter that does nothing. It
    // therefore keeps nothing alive, which is why the destructor clears the services before it
    // resets the world.
    ads = std::shared_ptr<PlaceholderAds>(&world.AddSystem<PlaceholderAds>(world), [](PlaceholderAds*) {});
  }
  Ads::Set(ads);
  PlayGames::Set(
      std::shared_ptr<DesktopPlayGames>(&world.AddSystem<DesktopPlayGames>(world), [](DesktopPlayGames*) {}));
  auto& render = world.AddSystem<RenderSystem>(world, display);
  auto& ui = world.AddSystem<UiSystem>(world, render);
  if (ads) ui.inputBlocked = [ads] { return ads->fullScreenShown(); };
  TouchControls::SetScreenSize(display.width(), display.height());
  render.AddOverlay([](SDL_Renderer* r, int w, int h) { TouchControls::Draw(r, w, h); }, &TouchControls::Shows);
  if (ads) render.AddOverlay([ads](SDL_Renderer* r, int w, int h) { ads->Draw(r, w, h); }, [ads] { return ads->shows(); });
  // A window shows the last frame until another looks different; headless frames are drawn
  // only for screenshots anyway.
  render.SetSkipUnchangedFrames(!display.headless());

  // These two handlers are how input reaches the UI, set once both systems exist. They hold ui by
  // reference, so they must not be called after the world is gone.
  input.clickHandler = [&ui](const std::string& label) {
    Button* button = ui.FindButtonByLabel(label);
    if (button) button->Click();
    return button != nullptr;
  };
  input.pointerHandler = [&ui](Vec2 position, PointerPhase phase) {
    if (phase == PointerPhase::Move) {
      ui.PointerMove(position);
    } else {
      ui.PointerEvent(position, phase == PointerPhase::Down);
    }
  };
  return 0;
}

int Application::RunLoop() {
  const AppOptions& o = state_->options;
  World& world = *state_->world;
  Display& display = *state_->display;
  InputSystem& input = *state_->input;
  RenderSystem& render = *world.GetSystem<RenderSystem>();
  const std::vector<Screenshot>& shots = o.screenshots;
  auto previous = std::chrono::steady_clock::now();
  int status = 0;
  std::string scene = world.activeScene();
  // Frames count from 0: with --frames 60 the passes are 0 to 59, so a screenshot asked for frame
  // 60 is not taken, and --frames 0 runs no pass at all.
  for (std::uint64_t frame = 0; !quitRequested && (!o.frames || frame < *o.frames); ++frame) {
    bool seen = true;
    if (!o.headless) {
      seen = display.shown() && (input.focused() || render.drawWhenUnfocused());
      auto handle = [&input](const SDL_Event& event) {
        if (event.type == SDL_QUIT) quitRequested = true;
        input.HandleEvent(event);
      };
      SDL_Event event;
      // This wait paces the unseen loop to about ten passes a second. It removes the event it
      // returns from the queue, so that one is handled here before the rest are polled. Its 100 ms
      // equal kLongestFrame; a longer wait would have its time step cut and the world would fall
      // behind the clock.
      if (!seen && SDL_WaitEventTimeout(&event, kUnseenWaitMs)) handle(event);
      while (SDL_PollEvent(&event)) handle(event);
    }
    // Headless runs step by exactly 1/60 s however long a pass takes, so they do not depend on the
    // machine's speed. With a window, a stall of 0.25 s steps the world by 0.1 s, and the other
    // 0.15 s is dropped, since previous moves to the real time.
    float dt = static_cast<float>(kFrameSeconds);
    if (!o.headless) {
      const auto now = std::chrono::steady_clock::now();
      dt = std::min(kLongestFrame, std::chrono::duration<float>(now - previous).count());
      previous = now;
    }
    world.Frame(dt);
    // The pass is not cut short: it still draws and captures before the loop condition ends the
    // run.
    if (input.closeAsked()) quitRequested = true;
    if (world.activeScene() != scene) {
      // Replays measure a level by the frame its successor arrives in.
      scene = world.activeScene();
      Log::Info("scene " + scene + " at frame " + std::to_string(frame));
    }
    if (Input::GetButtonDown("Fullscreen")) render.ToggleFullscreen();

    const bool shotDue = std::any_of(shots.begin(), shots.end(), [&](const Screenshot& s) { return s.frame == frame; });
    // A due screenshot forces a draw even when headless or unseen, so that the capture below has
    // this frame to write.
    if ((!o.headless && seen) || shotDue) world.Render();
    for (const Screenshot& s : shots) {
      if (s.frame == frame && !display.Screenshot(s.path)) {
        Log::Error(s.path + ": cannot write the screenshot");
        status = 1;
      }
    }
    // previous is when this frame's step began, so the sleep covers only what is left: after 5 ms
    // of work, about 11.7 ms. A frame that overran does not sleep. An unseen window is paced by
    // the event wait instead.
    if (!o.headless && seen && (!display.vsync() || !render.stats().shown)) {
      // No vsync, or no frame presented to wait for it: sleep to a 60 Hz cap rather than spin.
      const auto next = previous + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(kFrameSeconds));
      std::this_thread::sleep_until(next);
    }
  }
  return status;
}

}  // namespace engine
