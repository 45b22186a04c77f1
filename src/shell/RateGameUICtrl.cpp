/*
 * Runs the rating prompt as a small state machine driven by button and focus events. The player's
 * GameRateSate holds the lasting answer, while the private flags hold what this one prompt has
 * done so far. Awake connects the buttons, Start grows the content, and CloseUI is the common end
 * of both answers.
 */
#include "shell/RateGameUICtrl.h"

#include "framework/AppConst.h"
#include "framework/UIManager.h"
#include "framework/Util.h"
#include "player/PDM.h"
#include "player/PlayerGD.h"
#include "shell/LobbyPanelTools.h"
#include "framework/ProjectDefine.h"
#include "shell/UITypeDefine.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/platform/Application.h"
#include "vantor/tween/TweenShortcuts.h"

void RateGameUICtrl_Base::FindObjs() {
  _content = node()->Find("Content");
  _no = LobbyPanelTools::ButtonAt(node(), "Content/No");
  _yes = LobbyPanelTools::ButtonAt(node(), "Content/Yes");
}

void RateGameUICtrl_Base::InitUIEvent() {
  if (_no) _no->onClick.AddListener([this] { OnNoClick(); }, this);
  if (_yes) _yes->onClick.AddListener([this] { OnYesClick(); }, this);
}

void RateGameUICtrl::RegisterType() {
  [[maybe_unused]] static const bool registered = [] {
    vantor::TypeRegistry::Register<RateGameUICtrl>("RateGameUICtrl");
    return true;
  }();
}

void RateGameUICtrl::Awake() {
  FindObjs();
  InitUIEvent();
}

void RateGameUICtrl::Start() {
  if (!_content) return;
  _content->SetLocalScale(vantor::Vector3(0, 0, 0));
  vantor::DOScale(_content.Get(), 1.0f, kScaleSeconds).SetEase(vantor::Ease::OutBack);
}

void RateGameUICtrl::OnNoClick() {
  if (closing_) return;
  PlayerGD::w().GameRateSate = kDeclined;
  // An earlier Yes whose store page failed to open can have left the reward due; declining
  // withdraws it.
  rewardDue_ = false;
  CloseUI();
}

void RateGameUICtrl::OnYesClick() {
  if (closing_ || storeOpened_) return;
  if (!answeredYes_) {
    answeredYes_ = true;
    // Only the answer that makes the player a rater earns the coins.
    rewardDue_ = PlayerGD::r().GameRateSate != kRated;
    // Written after the comparison above, which would otherwise find kRated every time and leave
    // no reward due.
    PlayerGD::w().GameRateSate = kRated;
  }
  // A failure leaves storeOpened_ false, so a later Yes tries the page again, while answeredYes_
  // keeps the reward decision from being made anew.
  storeOpened_ = vantor::Application::OpenURL(ProjectDefine::AppMarkAppUrl);
  if (!storeOpened_) CFramework::Util::LogWarning("rating: the store page could not be opened");
}

void RateGameUICtrl::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus || closing_ || !answeredYes_ || PlayerGD::r().GameRateSate != kRated) return;
  if (rewardDue_) {
    // Cleared before the credit, so a failed credit is logged and not tried again.
    rewardDue_ = false;
    if (!PDM::ChangeCoin(CFramework::GameConfig::RateGameReward, 0, true)) {
      CFramework::Util::LogError("rating: the reward could not be credited");
    }
  }
  CloseUI();
}

void RateGameUICtrl::CloseUI() {
  if (closing_) return;
  closing_ = true;
  if (_content) vantor::DOScale(_content.Get(), 0.0f, kScaleSeconds);
  CFramework::UIManager::I()->DelayColse(UITypeDefine::GameRateUI, kCloseSeconds, true, true);
}
