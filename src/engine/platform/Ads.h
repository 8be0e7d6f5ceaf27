#pragma once
#include <functional>
#include <memory>

namespace engine {

/// The advertising service. Desktop builds use a stand-in that shows placeholders in the game's
/// own window; a phone build plugs in a real mediation package behind the same calls.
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

  /// The service in use; never null once the application has started (tests get a logger).
  static Ads& Get();
  static void Set(std::shared_ptr<Ads> ads);
};

}  // namespace engine
