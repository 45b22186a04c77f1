/*
 * Keeps one current advert of each kind and routes the SDK's events to the stored handlers. Init
 * starts the SDK, whose ready callback requests both kinds; the show methods act only on a loaded
 * advert. A showing flag per kind decides what a new request does with the current advert: one on
 * screen moves to a list until its close, another is destroyed at once.
 */
#include "player/GoogleAdMobController.h"

#include <algorithm>

#include "vantor/core/Debug.h"
#include "vantor/core/Object.h"

using vantor::AdError;
using vantor::InterstitialAd;
using vantor::RewardedAd;

void GoogleAdMobController::Init(const std::string& idInters, const std::string& idVideo, bool log) {
  interstitialAdUnitId = idInters;
  rewardedAdAdUnitId = idVideo;
  openLog = log;
  vantor::Ref<GoogleAdMobController> self(this);
  vantor::MobileAds::Initialize([self](const vantor::AdInitStatus&) {
    if (!self) return;
    vantor::Debug::Log("Admob Init Back....");
    self->RequestInterstitial();
    self->LoadRewardedAd();
  });
}

void GoogleAdMobController::LoadLog(const std::string& message) const {
  if (openLog) vantor::Debug::Log(message);
}

void GoogleAdMobController::RequestInterstitial() {
  // An advert on screen moves to the list so that its close can still be handled; one that is not
  // showing is destroyed here. The flag then drops to false because from now on it describes the
  // new advert.
  if (interstitialAd) {
    if (interstitialShowing_) {
      shownInterstitials_.push_back(interstitialAd);
    } else {
      interstitialAd->Destroy();
    }
  }
  interstitialShowing_ = false;
  auto ad = InterstitialAd::Create(interstitialAdUnitId);
  vantor::Ref<GoogleAdMobController> self(this);
  // The advert holds its own handlers, so a shared_ptr captured in them would keep it alive for
  // good. The weak one still tells the close handler which advert closed.
  std::weak_ptr<InterstitialAd> weak = ad;
  ad->OnAdLoaded = [self] {
    if (self) self->LoadLog("google 插页加载成功");
  };
  ad->OnAdFailedToLoad = [self](const AdError& error) {
    if (self) self->LoadLog("google 插页加载失败" + error.message);
  };
  ad->OnAdOpening = [] {};
  ad->OnAdClosed = [self, weak] {
    if (self) self->OnInterstitialClosed(weak.lock());
  };
  interstitialAd = ad;
  ad->LoadAd(CreateAdRequest());
}

void GoogleAdMobController::OnInterstitialClosed(const std::shared_ptr<InterstitialAd>& ad) {
  if (!ad) return;
  // The current advert stays held after its close until the next request destroys it; a replaced
  // one is finished with here. The caller's temporary shared_ptr keeps it alive past the erase.
  if (ad == interstitialAd) {
    interstitialShowing_ = false;
  } else {
    std::erase(shownInterstitials_, ad);
    ad->Destroy();
  }
  // The handler is copied so that it may replace OnAdClosedEvent while it runs.
  auto closed = OnAdClosedEvent;
  if (closed) closed();
}

void GoogleAdMobController::ShowInterstitialAd() {
  if (!interstitialAd) {
    vantor::Debug::LogWarning("ShowInterstitialAd: no interstitial is held");
    return;
  }
  if (!interstitialAd->IsLoaded()) return;
  interstitialShowing_ = true;
  interstitialAd->Show();
}

void GoogleAdMobController::DestroyInterstitialAd() {
  if (!interstitialAd) return;
  interstitialAd->Destroy();
  interstitialAd.reset();
  interstitialShowing_ = false;
}

bool GoogleAdMobController::currentIntersIsLoadOk() const {
  return interstitialAd && interstitialAd->IsLoaded();
}

void GoogleAdMobController::LoadRewardedAd() {
  // A video that is still loading or has failed does not count as loaded, so a further call
  // replaces it with a fresh request.
  if (rewardedAd && rewardedAd->IsLoaded()) return;
  if (rewardedAd) {
    if (videoShowing_) {
      shownVideos_.push_back(rewardedAd);
    } else {
      rewardedAd->Destroy();
    }
  }
  videoShowing_ = false;
  auto ad = RewardedAd::Create(rewardedAdAdUnitId);
  LoadLog("google 视频开始加载 ");
  vantor::Ref<GoogleAdMobController> self(this);
  std::weak_ptr<RewardedAd> weak = ad;
  ad->OnAdLoaded = [self] {
    if (self) self->LoadLog("google 视频加载成功:");
  };
  ad->OnAdFailedToLoad = [self](const AdError& error) {
    if (self) self->LoadLog("google 视频加载失败:" + error.message);
  };
  ad->OnAdOpening = [] {};
  // A video that could not be shown is handled like a closed one, so its showing flag does not
  // stay set.
  ad->OnAdFailedToShow = [self, weak](const AdError&) {
    if (self) self->OnVideoClosed(weak.lock());
  };
  ad->OnAdClosed = [self, weak] {
    if (self) self->OnVideoClosed(weak.lock());
  };
  ad->OnUserEarnedReward = [self](const vantor::AdReward&) {
    if (!self) return;
    auto watched = self->m_CurrentWatchVidoCallback;
    if (watched) watched(true);
  };
  rewardedAd = ad;
  ad->LoadAd(CreateAdRequest());
}

void GoogleAdMobController::OnVideoClosed(const std::shared_ptr<RewardedAd>& ad) {
  if (!ad) return;
  if (ad == rewardedAd) {
    videoShowing_ = false;
  } else {
    std::erase(shownVideos_, ad);
    ad->Destroy();
  }
}

void GoogleAdMobController::ShowRewardedAd(std::function<void(bool)> _loadVideoCallback) {
  if (!currentVidoAdIsLoadOk()) return;
  // The handler and the flag are set before Show, so events raised during that call already find
  // them.
  m_CurrentWatchVidoCallback = std::move(_loadVideoCallback);
  videoShowing_ = true;
  rewardedAd->Show();
}

bool GoogleAdMobController::currentVidoAdIsLoadOk() const {
  return rewardedAd && rewardedAd->IsLoaded();
}

void GoogleAdMobController::OnDestroy() {
  if (interstitialAd) interstitialAd->Destroy();
  if (rewardedAd) rewardedAd->Destroy();
  for (auto& ad : shownInterstitials_) ad->Destroy();
  for (auto& ad : shownVideos_) ad->Destroy();
  interstitialAd.reset();
  rewardedAd.reset();
  shownInterstitials_.clear();
  shownVideos_.clear();
  OnAdClosedEvent = nullptr;
  m_CurrentWatchVidoCallback = nullptr;
  SingleObject<GoogleAdMobController>::OnDestroy();
}
