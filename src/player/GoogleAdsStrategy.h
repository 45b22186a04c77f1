#pragma once
// The strategy over the ads SDK controller (GoogleAdMobController): interstitials and rewarded
// videos of the ads SDK. It also makes the interstitial-ads SDK object at Init. The loaded
// state of both kinds is read from the controller every time; nothing is copied.
//
// Close callbacks: every ShowInterAd that asks the controller to show keeps its callback until
// the SDK reports an interstitial closed, and the report runs all that wait, so a second
// ShowInterAd never drops the first one's callback. Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "player/IAdsStrategy.h"

class GoogleAdsStrategy : public IAdsStrategy, public std::enable_shared_from_this<GoogleAdsStrategy> {
 public:
  // Makes the interstitial-ads SDK object and starts the ads SDK controller (which loads one
  // advert of each kind when the SDK is ready), then listens for the interstitial's close.
  // The strategy must be held by a shared_ptr.
  void Init() override;
  bool ForLoadingInster() override { return InterAdIsLoad(); }
  bool InterAdIsLoad() override;
  void LoadInterAd() override;
  void ShowInterAd(std::function<void()> onCloseInsterAds) override;
  // Runs and forgets every waiting close callback.
  void OnInsterCloseEvent();
  bool VideoAdIsLoadOk() override;
  // Asks for a video and calls `callback` at once, before the video has loaded.
  void LoadVideoAD(std::function<void()> callback) override;
  void LoadVideoAddCallback(bool) override {}
  // Shows a loaded video; the reward reaches `callBack(true)` 0.5 s after the SDK reports it.
  // Without a loaded video, or for a video closed early, nothing is called.
  void PlayVideoAD(std::function<void(bool)> callBack) override;
  bool BanLoad() const { return false; }

  size_t PendingCloseCount() const { return onCloseInsterAds.size(); }

 private:
  std::vector<std::function<void()>> onCloseInsterAds;
};
