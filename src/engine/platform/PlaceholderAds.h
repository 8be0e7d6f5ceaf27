#pragma once
#include <SDL.h>

#include <functional>
#include <string>

#include "engine/core/World.h"
#include "engine/platform/Ads.h"

namespace engine {

/// What the touch build shows where its advertisements will be: every call is logged, the banner
/// is a strip along the bottom of the window, and the full-screen placeholders stay until the player closes them with "Cancel" or a
/// click: the interstitial at once, the rewarded video once it has played, which completes it.
class PlaceholderAds final : public Ads, public System {
 public:
  /// Seconds the rewarded video plays before it can be closed (unscaled time).
  static constexpr double kRewardedSeconds = 5.0;

  explicit PlaceholderAds(World& world) : world_(world) {}

  void Initialize() override;
  void ShowBanner(BannerSize size, BannerPosition position) override;
  void ShowInterstitial() override;
  void ShowRewardedVideo(std::function<void(bool completed)> onFinished) override;

  /// The player closes the full-screen placeholder; a rewarded video that has not played to its
  /// end stays. False when nothing closed.
  bool Close();
  /// The rewarded video has played long enough to be closed.
  bool closable() const;
  bool fullScreenShown() const override { return showing_ != Showing::None; }

  /// Takes the player's "Cancel" or click of this frame for the placeholder.
  void EndFrame() override;
  /// Draws the banner and any full-screen placeholder over the frame.
  void Draw(SDL_Renderer* renderer, int width, int height) const;
  /// Whether Draw draws anything: the banner or a full-screen placeholder is up.
  bool shows() const { return bannerShown_ || showing_ != Showing::None; }

 private:
  enum class Showing { None, Interstitial, Rewarded };
  void Finish(bool completed);

  World& world_;
  bool bannerShown_ = false;
  Showing showing_ = Showing::None;
  double shownAt_ = 0;
  std::uint64_t shownInFrame_ = 0;
  std::function<void(bool)> onFinished_;
};

}  // namespace engine
