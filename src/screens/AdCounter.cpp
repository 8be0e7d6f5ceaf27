#include "screens/AdCounter.h"

#include "engine/core/Random.h"
#include "engine/platform/Ads.h"

bool ShowAdvertisementOnThirdShow(int& counter, std::function<void(bool)> onVideoFinished) {
  if (++counter != 3) return false;
  counter = 0;
  // Whether an advertisement came up must not change how the level then plays.
  if (engine::Random::RangeAside(-2, 4) >= 1) {
    engine::Ads::Get().ShowRewardedVideo(std::move(onVideoFinished));
    return true;
  }
  engine::Ads::Get().ShowInterstitial();
  return false;
}
