#pragma once
// Which advertising service serves the advert facade's adverts. The facade (AdsSuperManager)
// calls nothing else of a service; GoogleAdsStrategy is the one the build installs.
#include <functional>

class IAdsStrategy {
 public:
  virtual ~IAdsStrategy() = default;

  virtual void Init() = 0;
  // Whether start-up's loading panel may finish early (an interstitial is ready).
  virtual bool ForLoadingInster() = 0;
  virtual bool InterAdIsLoad() = 0;
  virtual void LoadInterAd() = 0;
  // Shows the interstitial; `onInsterClose` runs once it is gone (at once when none is loaded).
  virtual void ShowInterAd(std::function<void()> onInsterClose) = 0;
  virtual bool VideoAdIsLoadOk() = 0;
  virtual void LoadVideoAD(std::function<void()> callback) = 0;
  virtual void LoadVideoAddCallback(bool isOk) = 0;
  // Shows the rewarded video; `callBack(true)` once the reward is earned, nothing otherwise.
  virtual void PlayVideoAD(std::function<void(bool)> callBack) = 0;
};
