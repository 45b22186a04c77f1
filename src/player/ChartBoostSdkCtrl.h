#pragma once
// The interstitial-ads SDK wrapper: makes the SDK object with the application's id and
// signature (automatic caching off) and, when made as a full advert source, loads and shows
// its interstitials and rewarded videos for the default location. This build makes it only as
// an SDK object (isAdser true); the load and show calls are complete but unused.
// The id and signature are never logged. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "foundation/Reflection.h"
#include "framework/SingleObject.h"
#include "vantor/platform/InterstitialAdsSdk.h"

class ChartBoostSdkCtrl : public CFramework::SingleObject<ChartBoostSdkCtrl> {
 public:
  std::shared_ptr<vantor::InterstitialAdsSdk> chartboost;
  std::string appId;
  std::string signatrue;
  // Result of the rewarded video being shown: watched to its end.
  std::function<void(bool)> _playVideoCallback;
  // Result of the rewarded-video load.
  std::function<void(bool)> _loadVideoCallback;
  bool _videoAdIsLoadOk = false;
  bool _hasVideoReward = false;

  // A given `appId` replaces both the id and the signature; none keeps the fields as they are.
  void init(const ClientServerLib::NullableString& appId, const std::string& signatrue, bool isAdser);
  bool CheckSDKIsInit() const;
  bool InterstitialAdIsLoad() const;
  bool VideoAdIsLoad() const;
  void LoadInterstitialAd();
  void ShowInterstitialAd();
  void LoadVideoAd(std::function<void(bool)> callback);
  void ShowVideoAd(std::function<void(bool)> playCallback);
};
