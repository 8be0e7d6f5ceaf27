// Advertising as each platform shows it: the desktop only logs the calls, the touch build draws
// its placeholders; both log the same calls, which the screens' ad counters are tested on.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "engine/platform/Ads.h"
#include "support/GameRun.h"

namespace {

struct Rgb {
  int r, g, b;
};

Rgb PixelAt(const std::filesystem::path& png, int x, int y) {
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> loaded(IMG_Load(png.c_str()), SDL_FreeSurface);
  if (!loaded) return {-1, -1, -1};
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> rgb(
      SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB24, 0), SDL_FreeSurface);
  const auto* p = static_cast<const Uint8*>(rgb->pixels) + y * rgb->pitch + x * 3;
  return {p[0], p[1], p[2]};
}

class Advertising : public GameRunTest {};

TEST_F(Advertising, TheDesktopShowsNoBannerTheTouchBuildItsPlaceholder) {
  const auto script = scratch / "none.txt";
  std::ofstream(script) << "# nothing pressed\n";
  struct Case {
    const char* platform;
    bool bannerDrawn;
  };
  for (const Case& c : {Case{"pc", false}, Case{"android", true}}) {
    SCOPED_TRACE(c.platform);
    const auto shot = scratch / (std::string(c.platform) + ".png");
    const GameRun run = Play(c.platform, "MainScreen", 40, script, {},
                             std::string("--platform ") + c.platform + " --screenshot 30:'" + shot.string() + "'");
    EXPECT_NE(run.log.find("Ads: show smart banner at bottom"), std::string::npos) << "the call is logged";
    // The middle of the bottom edge: the banner's yellow card when there is one.
    const Rgb pixel = PixelAt(shot, 640, 700);
    ASSERT_GE(pixel.r, 0) << "no screenshot";
    const bool yellow = pixel.r == 250 && pixel.g == 200 && pixel.b == 60;
    EXPECT_EQ(yellow, c.bannerDrawn);
  }
}

TEST(DesktopAdvertising, ARewardedVideoCompletesAtOnce) {
  engine::Ads::Set(nullptr);
  std::vector<bool> finished;
  engine::Ads::Get().ShowRewardedVideo([&](bool completed) { finished.push_back(completed); });
  EXPECT_EQ(finished, std::vector<bool>{true});
}

}  // namespace
