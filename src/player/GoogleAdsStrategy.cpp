/*
 * Connects the advert interface to the SDK controller singleton. Interstitial callbacks wait in a
 * list that the controller's close event empties, while a video's callback travels with the show
 * request and is paid through the scheduler. Init must run first, as it starts the controller and
 * sets the close event.
 */
#include "player/GoogleAdsStrategy.h"

#include "framework/SchudleManger.h"
#include "player/AdsSettings.h"
#include "player/ChartBoostSdkCtrl.h"
#include "player/GoogleAdMobController.h"
#include "vantor/platform/Application.h"

void GoogleAdsStrategy::Init() {
  ChartBoostSdkCtrl::I()->init(AdsSettings::ChartBoostAppId, AdsSettings::ChartBoostAppSignatrue, true);
  GoogleAdMobController* controller = GoogleAdMobController::I();
  controller->Init(AdsSettings::AdMobInterstitialUnitId, AdsSettings::AdMobRewardedUnitId, true);
  // The controller's event holds only a weak reference, so it does not keep the strategy alive.
  std::weak_ptr<GoogleAdsStrategy> weak = weak_from_this();
  controller->OnAdClosedEvent = [weak] {
    if (auto self = weak.lock()) self->OnInsterCloseEvent();
  };
}

bool GoogleAdsStrategy::InterAdIsLoad() {
  GoogleAdMobController* controller = GoogleAdMobController::I();
  return controller && controller->currentIntersIsLoadOk();
}

void GoogleAdsStrategy::LoadInterAd() {
  if (GoogleAdMobController* controller = GoogleAdMobController::I()) controller->RequestInterstitial();
}

void GoogleAdsStrategy::ShowInterAd(std::function<void()> onCloseInsterAd) {
  if (InterAdIsLoad()) {
    // Queued before the show, so a close reported during that call already finds it.
    onCloseInsterAds.push_back(std::move(onCloseInsterAd));
    GoogleAdMobController::I()->ShowInterstitialAd();
    return;
  }
  if (onCloseInsterAd) onCloseInsterAd();
}

void GoogleAdsStrategy::OnInsterCloseEvent() {
  // The list is emptied before the callbacks run, so one that calls ShowInterAd again waits for
  // the next close instead of joining this round.
  auto waiting = std::move(onCloseInsterAds);
  onCloseInsterAds.clear();
  for (auto& closed : waiting) {
    if (closed) closed();
  }
}

bool GoogleAdsStrategy::VideoAdIsLoadOk() {
  if (vantor::Application::isEditor()) return true;
  GoogleAdMobController* controller = GoogleAdMobController::I();
  return controller && controller->currentVidoAdIsLoadOk();
}

void GoogleAdsStrategy::LoadVideoAD(std::function<void()> callback) {
  if (GoogleAdMobController* controller = GoogleAdMobController::I()) controller->LoadRewardedAd();
  if (callback) callback();
}

void GoogleAdsStrategy::PlayVideoAD(std::function<void(bool)> callBack) {
  GoogleAdMobController* controller = GoogleAdMobController::I();
  if (!controller || !controller->currentVidoAdIsLoadOk()) return;
  controller->ShowRewardedAd([callBack](bool earned) {
    if (!earned || !callBack) return;
    // The delayed call captures its own copy of the callback and needs neither the strategy nor
    // the controller.
    CFramework::SchudleManger::I()->Schudle([callBack] { callBack(true); }, 0.5f);
  });
}
