/*
 * Stands in for an ad service with a banner flag and at most one full-screen placeholder, stamped
 * with its start time and frame. The show calls set that state, EndFrame turns a later press into
 * Close, and Close goes through Finish, which clears the state and then tells the rewarded video's
 * callback. Draw reads the same state without changing it. Times come from the unscaled clock, so
 * slowing or pausing game time does not hold the video back.
 */
#include "engine/platform/PlaceholderAds.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace engine {

void PlaceholderAds::Initialize() { Log::Info("Ads: initialise"); }

// Size and position are ignored: Draw has one place for the strip.
void PlaceholderAds::ShowBanner(BannerSize, BannerPosition) {
  Log::Info("Ads: show smart banner at bottom");
  bannerShown_ = true;
}

void PlaceholderAds::ShowInterstitial() {
  Log::Info("Ads: show interstitial");
  // A placeholder still up is ended as not completed first, so a waiting rewarded callback hears
  // false instead of being dropped.
  if (showing_ != Showing::None) Finish(false);
  showing_ = Showing::Interstitial;
  shownAt_ = world_.clock().unscaledTime;
  shownInFrame_ = world_.clock().frameCount;
}

void PlaceholderAds::ShowRewardedVideo(std::function<void(bool)> onFinished) {
  Log::Info("Ads: show rewarded video");
  if (showing_ != Showing::None) Finish(false);
  showing_ = Showing::Rewarded;
  shownAt_ = world_.clock().unscaledTime;
  shownInFrame_ = world_.clock().frameCount;
  onFinished_ = std::move(onFinished);
}

// A video shown at 12.0 can be closed from 17.0 on; the tiny addend keeps rounding in the
// subtraction from costing an extra frame.
bool PlaceholderAds::closable() const {
  return showing_ == Showing::Interstitial ||
         (showing_ == Showing::Rewarded && world_.clock().unscaledTime - shownAt_ + 1e-9 >= kRewardedSeconds);
}

bool PlaceholderAds::Close() {
  if (showing_ == Showing::None) return false;
  if (!closable()) {
    Log::Info("Ads: the rewarded video is still playing");
    return false;
  }
  Log::Info(std::string("Ads: the player closes the ") +
            (showing_ == Showing::Rewarded ? "rewarded video" : "interstitial"));
  Finish(true);
  return true;
}

void PlaceholderAds::Finish(bool completed) {
  Log::Info(std::string("Ads: ") + (showing_ == Showing::Rewarded ? "rewarded video" : "interstitial") +
            (completed ? " finished" : " replaced before it finished"));
  // Cleared after the log line, which still reads it, and before the callback, so an ad started
  // there finds nothing up to replace.
  showing_ = Showing::None;
  // The callback may show another ad, so it is taken out before the call.
  auto callback = std::move(onFinished_);
  // A moved-from std::function may still hold something, so it is emptied explicitly.
  onFinished_ = nullptr;
  if (callback) callback(completed);
}

void PlaceholderAds::EndFrame() {
  // At the end of the frame, so the press that closes it is not taken by the UI under it as well
  // (the UI ignores input while the placeholder is up); the press that brought it up does not
  // close it.
  if (showing_ == Showing::None || world_.clock().frameCount == shownInFrame_) return;
  if (Input::GetButtonDown("Cancel") || Input::PointerDown()) Close();
}

void PlaceholderAds::Draw(SDL_Renderer* renderer, int width, int height) const {
  if (bannerShown_) {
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
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    if (showing_ == Showing::Rewarded) {
      // The video's progress, so the player sees when it can be closed.
      const double done = std::min(1.0, (world_.clock().unscaledTime - shownAt_) / kRewardedSeconds);
      // The bar grows with the played share: in a box 800 wide, 2.5 of 5 seconds fill 384 of 768
      // pixels.
      const SDL_Rect bar{box.x + 16, box.y + box.h - 32, static_cast<int>((box.w - 32) * done), 12};
      SDL_RenderFillRect(renderer, &bar);
    }
    if (closable()) {
      // A close cross in the corner.
      const int s = std::max(16, box.h / 12);
      const int x = box.x + box.w - s - 12;
      const int y = box.y + 12;
      // Three copies of each diagonal, one pixel apart, make the stroke thicker.
      for (int t = -1; t <= 1; ++t) {
        SDL_RenderDrawLine(renderer, x + t, y, x + s + t, y + s);
        SDL_RenderDrawLine(renderer, x + s + t, y, x + t, y + s);
      }
    }
  }
}

}  // namespace engine
