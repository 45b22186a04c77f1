#pragma once
// The one entry through which the screens show adverts: the interstitial between two screens
// and the rewarded video that pays a reward. Which service serves them is the installed
// IAdsStrategy's business (GoogleAdsStrategy).
//
//   AdsSuperManager::I()->Init();                                     // once, at start-up
//   AdsSuperManager::I()->ShowInterAd([] { OpenLobby(); }, [] { ... });
//   if (AdsSuperManager::I()->VideoAdIsLoadOk()) AdsSuperManager::I()->PlayVideoAD([](bool) { Pay(); });
//
// ShowInterAd always runs onWillShow at once, in the call, so the next screen is ready under
// the advert; onEndShow runs 0.1 s after the advert closes, or at once when none is shown.
// While an interstitial is on its way the facade's "Mask" child blocks input; the mask stays
// up while any shown interstitial is pending, and gives up on an SDK that never reports a close
// after AdsSettings::InterAdCloseTimeoutSeconds of real time (then goes on as if it had).
// While the remove-ads flag (PlayerGD::IsBuyRemoveAd) is set no interstitial is requested or
// shown; rewarded videos are not affected.
//
// The facade is a component on an instance of the template "CommonTools/AdsSuperManager" under
// the UI root, made by the first I() of a run and kept for the run. Main thread only.
#include <functional>
#include <memory>

#include "player/IAdsStrategy.h"
#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/core/Routine.h"

class AdsSuperManager : public vantor::Component {
 public:
  static constexpr const char* kTemplatePath = "CommonTools/AdsSuperManager";

  // Master switch: when true no advert of either kind is loaded or played. Nothing sets it.
  static inline bool IsCloseAds = false;

  // The facade, made on first use.
  static AdsSuperManager* I();
  // Init has run in this run of the application.
  static bool isInit();

  // Once per run: installs a GoogleAdsStrategy and runs its Init.
  void Init();
  // The installed strategy; null until Init.
  IAdsStrategy* m_IAdsStrategy() const;

  bool isRemovedAds() const;
  void SetMaskInfo(bool states);
  bool MaskIsShown() const;

  bool InterAdIsLoad();
  // Requests an interstitial unless ads are closed or removed or one is loaded.
  void LoadInterAd();
  void ShowInterAd(std::function<void()> onWillShow, std::function<void()> onEndShow);

  // True in the editor; else the strategy's answer.
  bool VideoAdIsLoadOk();
  void LoadVideoAD(std::function<void()> callback);
  // `callBack(true)` once a video was watched (at once in the editor); nothing otherwise.
  void PlayVideoAD(std::function<void(bool)> callBack);
  void LoadVideoAddCallback(bool isOk);
  bool FixForLoadingInster();
  bool TimeAllow() const { return true; }

  // The "Mask" child, found by name on first use.
  vantor::Node* maskImage();

 private:
  struct InterShow;
  static vantor::Routine ShowAfterDelay(AdsSuperManager* self, std::shared_ptr<InterShow> show);
  static vantor::Routine CloseTimeout(AdsSuperManager* self, std::shared_ptr<InterShow> show);
  static void InterClosed(const std::shared_ptr<InterShow>& show);
  void HoldMask();
  void ReleaseMask();

  vantor::Ref<vantor::Node> maskImage_;
  int maskHolds_ = 0;
};
