#pragma once
#include <functional>
#include <memory>

namespace engine {

/// The advertising service. The desktop has none: its calls are only logged. The touch build
/// stands in placeholders in the game's own window, where a phone build plugs in a real
/// mediation package behind the same calls.
class Ads {
 public:
  enum class BannerSize { Smart };
  enum class BannerPosition { Bottom };

  virtual ~Ads() = default;
  virtual void Initialize() = 0;
  virtual void ShowBanner(BannerSize size, BannerPosition position) = 0;
  virtual void ShowInterstitial() = 0;
  /// `onFinished(completed)` is called once the video is closed.
  virtual void ShowRewardedVideo(std::function<void(bool completed)> onFinished) = 0;
  /// A full-screen advertisement is up and takes the player's input.
  virtual bool fullScreenShown() const { return false; }

  /// The service in use; never null (the logger unless one was set).
  static Ads& Get();
  static void Set(std::shared_ptr<Ads> ads);
};

}  // namespace engine
