#pragma once
// The ads SDK controller: holds at most one interstitial and one rewarded video of the ads
// SDK, loads and shows them, and passes on the interstitial's close and the video's earned
// reward. The advert facade's strategy works through it.
//
//   GoogleAdMobController::I()->Init(interUnitId, videoUnitId, true);   // loads one of each when ready
//   GoogleAdMobController::I()->OnAdClosedEvent = [] { ... };
//   if (GoogleAdMobController::I()->currentIntersIsLoadOk())
//   GoogleAdMobController::I()->ShowInterstitialAd();
//
// An advert on screen is never dropped before the SDK reports it closed: a request for a new
// one while it shows keeps the shown one until its close (so the close event and a video's
// reward still arrive) and holds the new one beside it. Unit ids are not logged. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/SingleObject.h"
#include "vantor/platform/AdsSdk.h"

class GoogleAdMobController : public CFramework::SingleObject<GoogleAdMobController> {
 public:
  // Raised when the interstitial being shown closes.
  std::function<void()> OnAdClosedEvent;
  std::shared_ptr<vantor::InterstitialAd> interstitialAd;
  std::shared_ptr<vantor::RewardedAd> rewardedAd;
  std::string interstitialAdUnitId;
  std::string rewardedAdAdUnitId;
  // The handler of the rewarded video being shown; kept after use.
  std::function<void(bool)> m_CurrentWatchVidoCallback;
  // Write the load logs (to the engine log directly).
  bool openLog = true;

  // Keeps the unit ids and starts the SDK; once it reports ready, one interstitial and one
  // rewarded video are requested.
  void Init(const std::string& idInters, const std::string& idVideo, bool openLog);
  // Drops the held interstitial (whatever its state) and requests a new one.
  void RequestInterstitial();
  // Shows the held interstitial when it is loaded.
  void ShowInterstitialAd();
  void DestroyInterstitialAd();
  bool currentIntersIsLoadOk() const;
  // Requests a rewarded video unless a loaded one is held.
  void LoadRewardedAd();
  // Shows the held video when it is loaded; `_loadVideoCallback(true)` when the reward is earned.
  void ShowRewardedAd(std::function<void(bool)> _loadVideoCallback);
  bool currentVidoAdIsLoadOk() const;
  vantor::AdRequest CreateAdRequest() const { return vantor::AdRequest{}; }

  void OnDestroy() override;

 private:
  void LoadLog(const std::string& message) const;
  void OnInterstitialClosed(const std::shared_ptr<vantor::InterstitialAd>& ad);
  void OnVideoClosed(const std::shared_ptr<vantor::RewardedAd>& ad);

  bool interstitialShowing_ = false;
  bool videoShowing_ = false;
  // Adverts still on screen whose successors were requested meanwhile.
  std::vector<std::shared_ptr<vantor::InterstitialAd>> shownInterstitials_;
  std::vector<std::shared_ptr<vantor::RewardedAd>> shownVideos_;
};
