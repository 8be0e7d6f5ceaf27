#pragma once
#include <functional>

/// Every third showing of a screen brings an advertisement: a rewarded video half of the time
/// (the screen waits for its end), an interstitial otherwise. `counter` is the screen's own
/// class-wide count. Returns true when the screen must wait for `onVideoFinished`.
bool ShowAdvertisementOnThirdShow(int& counter, std::function<void(bool completed)> onVideoFinished);
