/*
 * Wraps the adverts SDK object and turns its events into two flags and two stored callbacks. init
 * creates the object and, for a full advert source, attaches the handlers; the load and show calls
 * do nothing until the SDK reports that it is initialized. A rewarded video sets the ready flag
 * when cached and clears it when shown, and its result reaches the caller when it closes.
 */
#include "player/ChartBoostSdkCtrl.h"

#include "vantor/core/Debug.h"
#include "vantor/core/Object.h"

namespace {

constexpr const char* kLocation = vantor::InterstitialAdsSdk::kDefaultLocation;

template <typename F, typename... A>
void Call(const F& callback, A... args) {
  // Runs a copy, so a callback may call LoadVideoAd or ShowVideoAd and replace the stored function
  // without destroying the one still running.
  F copy = callback;
  if (copy) copy(args...);
}

}  // namespace

void ChartBoostSdkCtrl::init(const ClientServerLib::NullableString& id, const std::string& sig,
                             bool isAdser) {
  if (id) {
    appId = *id;
    signatrue = sig;
  }
  // The id is a setting that stays out of the log; only whether one is set is told.
  vantor::Debug::Log(std::string("Init Id: ") + (appId.empty() ? "(none)" : "(set)"));
  chartboost = vantor::InterstitialAdsSdk::CreateWithAppId(appId, signatrue);
  chartboost->SetAutoCacheAds(false);
  // As an SDK object only, it gets no handlers, so initialization starts no loads from here.
  if (isAdser) return;
  vantor::Ref<ChartBoostSdkCtrl> self(this);
  chartboost->didCloseInterstitial = [](const std::string&) {};
  // Completion only notes the reward; the close handler reports it. A video closed before
  // completion therefore reports false.
  chartboost->didCompleteRewardedVideo = [self](const std::string&, int) {
    if (self) self->_hasVideoReward = true;
  };
  chartboost->didCacheRewardedVideo = [self](const std::string&) {
    if (!self) return;
    vantor::Debug::Log("have a video Load success");
    self->_videoAdIsLoadOk = true;
    Call(self->_loadVideoCallback, true);
  };
  chartboost->didFailToLoadRewardedVideo = [self](const std::string&, const std::string&) {
    if (self) Call(self->_loadVideoCallback, false);
  };
  chartboost->didCloseRewardedVideo = [self](const std::string&) {
    if (self) Call(self->_playVideoCallback, self->_hasVideoReward);
  };
  chartboost->didInitialize = [self](bool initialized) {
    // The first loads start here because both load calls return early before initialization.
    if (!self || !initialized) return;
    self->LoadInterstitialAd();
    self->LoadVideoAd(nullptr);
  };
  vantor::Debug::Log("init chartboost finish");
}

bool ChartBoostSdkCtrl::CheckSDKIsInit() const {
  return chartboost && chartboost->IsInitialized();
}

bool ChartBoostSdkCtrl::InterstitialAdIsLoad() const {
  return CheckSDKIsInit() && chartboost->HasInterstitial(kLocation);
}

bool ChartBoostSdkCtrl::VideoAdIsLoad() const {
  return CheckSDKIsInit() && _videoAdIsLoadOk;
}

void ChartBoostSdkCtrl::LoadInterstitialAd() {
  if (!CheckSDKIsInit() || chartboost->HasInterstitial(kLocation)) return;
  chartboost->CacheInterstitial(kLocation);
  vantor::Debug::Log("load chartBoost interstitialAd");
}

void ChartBoostSdkCtrl::ShowInterstitialAd() {
  if (!CheckSDKIsInit()) return;
  chartboost->ShowInterstitial(kLocation);
  vantor::Debug::Log("Show chartBoost interstitialAd");
}

void ChartBoostSdkCtrl::LoadVideoAd(std::function<void(bool)> callback) {
  _loadVideoCallback = std::move(callback);
  if (!CheckSDKIsInit() || chartboost->HasRewardedVideo(kLocation)) return;
  chartboost->CacheRewardedVideo(kLocation);
  vantor::Debug::Log("load chartBoost videoAd");
}

void ChartBoostSdkCtrl::ShowVideoAd(std::function<void(bool)> playCallback) {
  if (!CheckSDKIsInit()) return;
  _playVideoCallback = std::move(playCallback);
  // Both flags are reset before showing: the cached video is being used up, and a reward left from
  // the previous video would make an unfinished one count as watched.
  _videoAdIsLoadOk = false;
  _hasVideoReward = false;
  chartboost->ShowRewardedVideo(kLocation);
}
