/*
 * Logs advertising calls and shows timed placeholders in the game's window. A Show call records
 * what is up and since when; EndFrame ends it once its time has run out, and Close ends it on
 * request. Both go through Finish, which resets the state and reports to the caller, while Draw
 * only reads that state. Times come from the world's unscaled clock.
 */
#include "engine/platform/DesktopAds.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
/// Calls land in the log only, for tests and tools that have no window.
class LoggingAds final : public Ads {
 public:
  void Initialize() override { Log::Info("Ads: initialise"); }
  void ShowBanner(BannerSize, BannerPosition) override { Log::Info("Ads: show smart banner at bottom"); }
  void ShowInterstitial() override { Log::Info("Ads: show interstitial"); }
  void ShowRewardedVideo(std::function<void(bool)> onFinished) override {
    Log::Info("Ads: show rewarded video");
    // Runs inside the call itself, so the caller must be ready for the answer before
    // ShowRewardedVideo returns.
    if (onFinished) onFinished(true);
  }
};

std::shared_ptr<Ads>& Storage() {
  static std::shared_ptr<Ads> ads = std::make_shared<LoggingAds>();
  return ads;
}
}  // namespace

Ads& Ads::Get() { return *Storage(); }
// Null brings back a fresh logger, which keeps Get from dereferencing null. The former service is
// released here, so a reference from Get should not be kept across Set.
void Ads::Set(std::shared_ptr<Ads> ads) { Storage() = ads ? std::move(ads) : std::make_shared<LoggingAds>(); }

void DesktopAds::Initialize() { Log::Info("Ads: initialise"); }

void DesktopAds::ShowBanner(BannerSize, BannerPosition) {
  Log::Info("Ads: show smart banner at bottom");
  bannerShown_ = true;
}

void DesktopAds::ShowInterstitial() {
  Log::Info("Ads: show interstitial");
  // An ad still open is closed as not completed, so a waiting rewarded callback gets its answer.
  // This has to come before the new state is set, because Finish clears it.
  if (showing_ != Showing::None) Finish(false);
  showing_ = Showing::Interstitial;
  shownAt_ = world_.clock().unscaledTime;
}

void DesktopAds::ShowRewardedVideo(std::function<void(bool)> onFinished) {
  Log::Info("Ads: show rewarded video");
  if (showing_ != Showing::None) Finish(false);
  showing_ = Showing::Rewarded;
  shownAt_ = world_.clock().unscaledTime;
  onFinished_ = std::move(onFinished);
}

void DesktopAds::Close() {
  if (showing_ == Showing::None) return;
  const double seconds = showing_ == Showing::Rewarded ? kRewardedSeconds : kInterstitialSeconds;
  // The tiny margin absorbs rounding in the time difference. A rewarded video closed after 4.2 of
  // its 5 seconds reports false.
  Finish(world_.clock().unscaledTime - shownAt_ + 1e-9 >= seconds);
}

void DesktopAds::Finish(bool completed) {
  // The log text depends on showing_, so it is written before the reset.
  Log::Info(std::string("Ads: ") + (showing_ == Showing::Rewarded ? "rewarded video" : "interstitial") +
            (completed ? " finished" : " closed early"));
  showing_ = Showing::None;
  // The callback may show another ad, so it is taken out before the call.
  auto callback = std::move(onFinished_);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly.
  onFinished_ = nullptr;
  if (callback) callback(completed);
}

void DesktopAds::EndFrame() {
  if (showing_ == Showing::None) return;
  const double seconds = showing_ == Showing::Rewarded ? kRewardedSeconds : kInterstitialSeconds;
  if (world_.clock().unscaledTime - shownAt_ + 1e-9 >= seconds) Finish(true);
}

void DesktopAds::Draw(SDL_Renderer* renderer, int width, int height) const {
  if (bannerShown_) {
    // One fourteenth of the window but at least 32 pixels: 51 at height 720, 32 at height 280.
    const int h = std::max(32, height / 14);
    const SDL_Rect strip{0, height - h, width, h};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 24, 24, 32, 255);
    SDL_RenderFillRect(renderer, &strip);
    const SDL_Rect card{width / 2 - 3 * h, height - h + 4, 6 * h, h - 8};
    SDL_SetRenderDrawColor(renderer, 250, 200, 60, 255);
    SDL_RenderFillRect(renderer, &card);
    SDL_SetRenderDrawColor(renderer, 24, 24, 32, 255);
    SDL_RenderDrawRect(renderer, &card);
  }
  if (showing_ != Showing::None) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 220);
    const SDL_Rect all{0, 0, width, height};
    SDL_RenderFillRect(renderer, &all);
    const SDL_Rect box{width / 6, height / 6, width * 2 / 3, height * 2 / 3};
    if (showing_ == Showing::Rewarded) {
      SDL_SetRenderDrawColor(renderer, 60, 140, 220, 255);
    } else {
      SDL_SetRenderDrawColor(renderer, 220, 90, 60, 255);
    }
    SDL_RenderFillRect(renderer, &box);
    // A progress bar so the player sees when the placeholder will go.
    const double seconds = showing_ == Showing::Rewarded ? kRewardedSeconds : kInterstitialSeconds;
    // Capped at 1 so the bar stays inside the box if a frame is drawn after the time is up. At 2.5
    // of 5 seconds it is half full.
    const double done = std::min(1.0, (world_.clock().unscaledTime - shownAt_) / seconds);
    const SDL_Rect bar{box.x + 16, box.y + box.h - 32, static_cast<int>((box.w - 32) * done), 12};
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    SDL_RenderFillRect(renderer, &bar);
  }
}

}  // namespace engine
