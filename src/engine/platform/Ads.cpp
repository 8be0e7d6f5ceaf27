#include "engine/platform/Ads.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
/// Calls land in the log only: the desktop has no advertising network, and tests and tools no
/// window. A rewarded video counts as watched at once.
class LoggingAds final : public Ads {
 public:
  void Initialize() override { Log::Info("Ads: initialise"); }
  void ShowBanner(BannerSize, BannerPosition) override { Log::Info("Ads: show smart banner at bottom"); }
  void ShowInterstitial() override { Log::Info("Ads: show interstitial"); }
  void ShowRewardedVideo(std::function<void(bool)> onFinished) override {
    Log::Info("Ads: show rewarded video");
    if (onFinished) onFinished(true);
  }
};

std::shared_ptr<Ads>& Storage() {
  static std::shared_ptr<Ads> ads = std::make_shared<LoggingAds>();
  return ads;
}
}  // namespace

Ads& Ads::Get() { return *Storage(); }
void Ads::Set(std::shared_ptr<Ads> ads) { Storage() = ads ? std::move(ads) : std::make_shared<LoggingAds>(); }

}  // namespace engine
