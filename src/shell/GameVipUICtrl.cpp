/*
 * Shows the VIP popup and sells the VIP pack. Start and a successful purchase both go through
 * InitUI, which reads the player's record afresh and chooses between the progress view and the top
 * view. A purchase runs in a fixed order: the pack is granted, the popup is redrawn if it still
 * exists, and then OnVipLevelChange is sent, so both the popup and the receivers find the new
 * level in the record.
 */
#include "shell/GameVipUICtrl.h"

#include <algorithm>

#include "framework/MessageManger.h"
#include "framework/UIManager.h"
#include "framework/Util.h"
#include "player/IAPGoods.h"
#include "player/PDM.h"
#include "player/PlayerGD.h"
#include "player/VantorInAppPurchManager.h"
#include "shell/PCF.h"
#include "framework/ProjectMessage.h"
#include "shell/PurchaseRestore.h"
#include "shell/UITypeDefine.h"
#include "uitoolkit/AnimationExtent.h"
#include "uitoolkit/NumberExtention.h"
#include "vantor/anim/Animation.h"
#include "vantor/assets/TypeRegistry.h"

namespace {

// Null when the root, the node at the path or the component on it is missing; the callers test the
// result before use, so a template may lack a part.
template <class T>
T* ComponentAt(vantor::Node* root, const char* path) {
  vantor::Node* n = root ? root->Find(path) : nullptr;
  return n ? n->GetComponent<T>() : nullptr;
}

vantor::Animation* ClipOf(const vantor::Ref<vantor::Node>& node) {
  return node ? node->GetComponent<vantor::Animation>() : nullptr;
}

// The search goes on behind the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty, since an empty string is found at every position.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

void GameVipUICtrl_Base::FindObjs() {
  vantor::Node* root = node();
  _content = root->Find("Content");
  _close = ComponentAt<vantor::Button>(root, "Content/Close");
  _topLevel = root->Find("Content/TopLevel");
  _topLevelIcon = ComponentAt<vantor::Image>(root, "Content/TopLevel/TopLevelIcon");
  _noTopObj = root->Find("Content/NoTopObj");
  _levelUpTip = ComponentAt<vantor::Text>(root, "Content/NoTopObj/LevelUpTip");
  _levelUpNeedPoint = ComponentAt<vantor::Text>(root, "Content/NoTopObj/LevelUpTip/LevelUpNeedPoint");
  _levelProgress = ComponentAt<vantor::Slider>(root, "Content/NoTopObj/LevelProgress");
  _progressText = ComponentAt<vantor::Text>(root, "Content/NoTopObj/LevelProgress/ProgressText");
  _nowLevelIcon = ComponentAt<vantor::Image>(root, "Content/NoTopObj/NowLevel/NowLevelIcon");
  _nextLevelIcon = ComponentAt<vantor::Image>(root, "Content/NoTopObj/NextLevel/NextLevelIcon");
  _buyVip = ComponentAt<vantor::Button>(root, "Content/BuyVip");
}

void GameVipUICtrl_Base::InitUIEvent() {
  if (_close) _close->onClick.AddListener([this] { OnCloseClick(); });
  // The handler is still the empty one of the base class, so the SetValue in InitUI triggers no
  // further work here.
  if (_levelProgress)
    _levelProgress->onValueChanged.AddListener([this](float v) { OnLevelProgressValueChanged(v); });
  if (_buyVip) _buyVip->onClick.AddListener([this] { OnBuyVipClick(); });
}

void GameVipUICtrl::RegisterType() {
  [[maybe_unused]] static const bool registered = [] {
    vantor::TypeRegistry::Register<GameVipUICtrl>("GameVipUICtrl");
    return true;
  }();
}

void GameVipUICtrl::Awake() {
  FindObjs();
  InitUIEvent();
  AnimationExtent::OrderPlay(ClipOf(_content));
  // A first value without the top-level check; InitUI sets the field again from Start.
  nextLevelConfig = PDM::GetVipConfig(PlayerGD::r().VipLevel + 1);
}

void GameVipUICtrl::Start() {
  InitUI();
}

void GameVipUICtrl::InitUI() {
  const PlayerGD& gd = PlayerGD::r();
  const int level = gd.VipLevel;
  // At level 5 this is the row of level 6; at level 6 no row is looked up and the pointer is null.
  nextLevelConfig = level < kTopVipLevel ? PDM::GetVipConfig(level + 1) : nullptr;
  // Without a next row there is nothing to progress toward: show the top view rather than a
  // bar divided by nothing.
  const bool below = nextLevelConfig && nextLevelConfig->NeedPoint > 0;
  if (_noTopObj) _noTopObj->SetActive(below);
  if (_topLevel) _topLevel->SetActive(!below);
  // The pack lifts any player below level 6, whatever the rows in between.
  if (_buyVip) _buyVip->SetInteractable(level < kTopVipLevel);

  if (!below) {
    // The icon is that of the player's own level: a level 4 player without a usable row for level
    // 5 sees the top view with the level 4 icon.
    if (_topLevelIcon) _topLevelIcon->sprite = PCF::LoadVipIcon(level);
    return;
  }
  const auto& next = *nextLevelConfig;
  if (_nowLevelIcon) _nowLevelIcon->sprite = PCF::LoadVipIcon(level);
  if (_nextLevelIcon) _nextLevelIcon->sprite = PCF::LoadVipIcon(level + 1);
  if (_levelProgress) _levelProgress->SetValue(PDM::GetVipProgress());
  if (_progressText) _progressText->text = PDM::GetVipProgressString();
  // With a next level of 3 the text ends in "VIP3!".
  if (_levelUpTip) _levelUpTip->text = Replace(tipLevelUpString, "{0}", std::to_string(next.Level));
  if (_levelUpNeedPoint) {
    // Points may exceed the need while the level has not moved yet: a need of 500 with 620 points
    // gives -120, shown as 0.
    const int64_t left = std::max<int64_t>(0, static_cast<int64_t>(next.NeedPoint) - gd.NowVipPoint);
    _levelUpNeedPoint->text = NumberExtention::ToMoneyStr(left);
  }
}

void GameVipUICtrl::OnCloseClick() {
  if (closing_) return;  // the first press closes; later ones would close it again
  closing_ = true;
  AnimationExtent::ReserverPlay(ClipOf(_content));
  CFramework::UIManager::I()->DelayColse(UITypeDefine::GameVipUI, kCloseSeconds, true, true);
}

void GameVipUICtrl::OnBuyVipClick() {
  // Stops a purchase by a player who is already at the top, even if the level rose after InitUI
  // last set the button.
  if (PlayerGD::r().VipLevel >= kTopVipLevel) return;
  // The store's answer can come after the popup is gone, so the lambda holds a Ref it can test
  // instead of a bare this pointer.
  vantor::Ref<GameVipUICtrl> self(this);
  VantorInAppPurchManager::I()->Purch(
      IAPGoodsExtention::ToGoodId(IAPGoods::VIP), [self](bool ok, const std::string&) {
        if (!ok) return;  // a failed purchase changes nothing
        GrantVipPack();
        if (self) self->InitUI();
        CFramework::MessageManger::SendMessage(ProjectMessage::OnVipLevelChange);
      });
}

void GameVipUICtrl::GrantVipPack() {
  if (auto top = PDM::GetVipConfig(kTopVipLevel)) {
    PlayerGD& gd = PlayerGD::w();
    // The larger value wins: with a need of 10000, a player with 12000 points keeps them and one
    // with 300 is raised to 10000.
    gd.NowVipPoint = std::max(gd.NowVipPoint, top->NeedPoint);
    gd.VipLevel = std::max(gd.VipLevel, top->Level);
  } else {
    CFramework::Util::LogWarning("VIP pack: no VIP row of level " + std::to_string(kTopVipLevel));
  }
  // Its write access schedules the game record's save, which carries the new VIP values.
  PDM::ChangeCoin(buyVipCreditRewards, 0, true);
}

void GameVipUICtrl::RestoryVIP(int iAPGoodsId) {
  PurchaseRestore::RestoryVIP(iAPGoodsId);
}
