#pragma once
#include <SDL.h>

#include <functional>
#include <string>

#include "engine/core/World.h"
#include "engine/platform/Ads.h"

namespace engine {

/// Advertising on desktop: every call is logged, the banner is a strip along the bottom of the
/// window, and the full-screen placeholders close by themselves or when the player closes them.
class DesktopAds final : public Ads, public System {
 public:
  /// Seconds a placeholder stays before it closes by itself (unscaled time).
  static constexpr double kInterstitialSeconds = 3.0;
  static constexpr double kRewardedSeconds = 5.0;

  explicit DesktopAds(World& world) : world_(world) {}

  void Initialize() override;
  void ShowBanner(BannerSize size, BannerPosition position) override;
  void ShowInterstitial() override;
  void ShowRewardedVideo(std::function<void(bool completed)> onFinished) override;

  /// The player closes the full-screen placeholder; a rewarded video closed early is not
  /// completed.
  void Close();
  bool bannerShown() const { return bannerShown_; }
  bool fullScreenShown() const { return showing_ != Showing::None; }

  void EndFrame() override;
  /// Draws the banner and any full-screen placeholder over the frame.
  void Draw(SDL_Renderer* renderer, int width, int height) const;

 private:
  enum class Showing { None, Interstitial, Rewarded };
  void Finish(bool completed);

  World& world_;
  bool bannerShown_ = false;
  Showing showing_ = Showing::None;
  double shownAt_ = 0;
  std::function<void(bool)> onFinished_;
};

}  // namespace engine
