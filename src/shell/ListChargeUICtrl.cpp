/*
 * Sells the coin packs, with a button's position in the select list as the one key to the coin,
 * VIP point and product tables. Show opens the panel. Awake then finds the nodes and binds the
 * close button, and Start gives each pack button its index and sets the remove-ads tip. A tap goes
 * through OnBuyButtonClick to the store, whose answer comes back later: to BuyCallback while the
 * panel lives, straight to the static GrantPack once it is gone. Both ways credit the pack in
 * GrantPack, so amounts and messages are the same.
 */
#include "shell/ListChargeUICtrl.h"

#include "shell/TipUIManagerCtrl.h"
#include "uitoolkit/NumberExtention.h"

#include "shell/FreeBounsCtrl.h"

#include <cmath>
#include <limits>
#include <utility>

#include "framework/MessageManger.h"
#include "framework/SchudleManger.h"
#include "framework/UIManager.h"
#include "framework/Util.h"
#include "player/PDM.h"
#include "player/PlayerGD.h"
#include "player/VantorInAppPurchManager.h"
#include "framework/ProjectMessage.h"
#include "shell/PurchaseRestore.h"
#include "shell/UITypeDefine.h"
#include "uitoolkit/AnimationExtent.h"
#include "vantor/anim/Animation.h"
#include "vantor/assets/TypeRegistry.h"

using CFramework::Util;

namespace {

// The restore and the panel must credit the same packs.
constexpr bool SamePacks() {
  for (size_t i = 0; i < ListChargeUICtrl::CoinCountList.size(); ++i) {
    if (ListChargeUICtrl::CoinCountList[i] != PurchaseRestore::kPackCoins[i]) return false;
    if (ListChargeUICtrl::vipPoints[i] != PurchaseRestore::kPackVipPoints[i]) return false;
  }
  return true;
}
// Changing a pack in one table but not in the other stops the build here.
static_assert(SamePacks(), "the store list and the purchase restore disagree on the coin packs");

// An index outside the table gives 0 instead of reading past the array. OnBuyButtonClick relies on
// that 0 to tell that a button has no pack, so no real pack may have the value 0.
int32_t Entry(const std::array<int32_t, 6>& table, int i) {
  if (i < 0 || i >= static_cast<int>(table.size())) return 0;
  return table[static_cast<size_t>(i)];
}

vantor::Animation* ContentClip(const vantor::Ref<vantor::Node>& content) {
  return content ? content->GetComponent<vantor::Animation>() : nullptr;
}

}  // namespace

void ListChargeUICtrl_Base::FindObjs() {
  _content = node()->Find("Content");
  _selectList = node()->Find("Content/SelectList");
  _removeAdTip = node()->Find("Content/RemoveAdTip");
  vantor::Node* close = node()->Find("Content/Close");
  _close = close ? close->GetComponent<vantor::Button>() : nullptr;
}

void ListChargeUICtrl_Base::InitUIEvent() {
  if (_close) _close->onClick.AddListener([this] { OnCloseClick(); }, this);
}

int32_t ListChargeUICtrl::IndexToCointCount(int i) {
  return Entry(CoinCountList, i);
}

int32_t ListChargeUICtrl::IndexToVipPointCount(int i) {
  return Entry(vipPoints, i);
}

int32_t ListChargeUICtrl::IndexToDiamonCount(int i) const {
  return Entry(DiamonCountList, i);
}

// For coins (type 1) this is i + 1, so packs 0 to 5 become "1" to "6". For type 2 it starts at i +
// 7, so pack 0 would become "7", which is why other types are turned away before the store is
// asked.
std::string ListChargeUICtrl::ProductId(int i, int chargeType) {
  return std::to_string(i + chargeType * 6 - 5);
}

// Halves go to the even neighbour: a base of 30 at a rate of 0.75 gives 22.5 and so 22, while a
// rate of 0.25 gives 7.5 and so 8.
int32_t ListChargeUICtrl::VipExtra(int32_t base) {
  auto row = PDM::GetVipConfig(PlayerGD::r().VipLevel);
  if (!row) return 0;
  // Single precision, halves to even (the default rounding mode).
  float extra = std::nearbyint(static_cast<float>(base) * row->BuyChipsMore);
  // A rate that is not a number, infinite, zero or negative adds nothing, so the extra can't lower
  // what the player paid for.
  if (!std::isfinite(extra) || extra <= 0) return 0;
  // Checked before the cast, because converting a float beyond the int32_t range is undefined.
  // Taking base off the limit also keeps base + extra in GrantPack from overflowing.
  if (extra >= static_cast<float>(std::numeric_limits<int32_t>::max() - base)) {
    Util::LogError("store list: the VIP extra of " + std::to_string(base) + " is out of range");
    return 0;
  }
  return static_cast<int32_t>(extra);
}

void ListChargeUICtrl::RegisterType() {
  [[maybe_unused]] static const bool registered = [] {
    vantor::TypeRegistry::Register<ListChargeUICtrl>("ListChargeUICtrl")
        .Field("ChargeType", &ListChargeUICtrl::ChargeType);
    return true;
  }();
  // The free-credits button, when it is used as a store button, opens this popup.
  if (!FreeBounsCtrl::OpenStoreList) FreeBounsCtrl::OpenStoreList = [] { Show(nullptr); };
}

void ListChargeUICtrl::Show(BuyFinish buyCallBack) {
  RegisterType();
  CFramework::UIManager::I()->OpenUI(UITypeDefine::GameChargeUI,
                                     CFramework::UIComponentType::Of<ListChargeUICtrl>(),
                                     [buyCallBack = std::move(buyCallBack)](vantor::Node* panel) {
                                       auto* ctrl = panel ? panel->GetComponent<ListChargeUICtrl>() : nullptr;
                                       // Set at each opening, so Show(nullptr) also clears a
                                       // handler that an earlier opening left on the panel.
                                       if (ctrl) ctrl->onBuyFinish = buyCallBack;
                                     });
}

void ListChargeUICtrl::RePurchase(int skuId) {
  PurchaseRestore::RePurchase(skuId);
}

// FindObjs has to come first: InitUIEvent binds the _close it found, and the opening clip sits on
// its _content.
void ListChargeUICtrl::Awake() {
  FindObjs();
  InitUIEvent();
  AnimationExtent::OrderPlay(ContentClip(_content));
}

void ListChargeUICtrl::Start() {
  InitUI();
}

void ListChargeUICtrl::InitUI() {
  if (_selectList) {
    const auto& packs = _selectList->children();
    for (size_t i = 0; i < packs.size(); ++i) {
      vantor::Button* button = packs[i] ? packs[i]->GetComponent<vantor::Button>() : nullptr;
      if (!button) continue;
      // The index counts all children, including those skipped for having no Button. A plain
      // picture placed first in the template would make the first button sell pack 1 instead of
      // pack 0.
      int index = static_cast<int>(i);
      vantor::Ref<vantor::Button> ref(button);
      button->onClick.AddListener(
          [this, ref, index] {
            if (ref) OnBuyButtonClick(ref.Get(), index);
          },
          this);
    }
  }
  CheckRemoveAd();
}

void ListChargeUICtrl::CheckRemoveAd() {
  if (_removeAdTip) _removeAdTip->SetActive(!PlayerGD::r().IsBuyRemoveAd);
}

void ListChargeUICtrl::OnBuyButtonClick(vantor::Button* button, int selectIndex) {
  if (button) {
    // Disabled and scheduled for re-enabling before the checks below, so that a tap which ends in
    // one of the early returns also gets its button back after 0.5 s.
    button->SetInteractable(false);
    vantor::Ref<vantor::Button> ref(button);
    // Usable again whatever the purchase does; a button gone with its panel is skipped.
    CFramework::SchudleManger::I()->Schudle(
        [ref] {
          if (ref) ref->SetInteractable(true);
        },
        kReEnableSeconds);
  }
  if (ChargeType != CoinType) {
    // The catalogue has coin packs (1 to 6) and the VIP pack (7) only: the formula's ids for
    // diamond packs would buy the VIP pack or nothing.
    Util::LogError("store list: no store products for charge type " + std::to_string(ChargeType));
    return;
  }
  if (IndexToCointCount(selectIndex) == 0) {
    // A button past the six packs would buy good 7 (the VIP pack) and credit nothing.
    Util::LogError("store list: pack " + std::to_string(selectIndex) + " is not on sale");
    return;
  }
  VantorInAppPurchManager* store = VantorInAppPurchManager::I();
  if (!store) return;
  vantor::Ref<ListChargeUICtrl> self(this);
  // Copied now because the answer may arrive when the panel, and ChargeType with it, no longer
  // exists.
  int chargeType = ChargeType;
  store->Purch(ProductId(selectIndex, chargeType),
               [self, chargeType, selectIndex](bool ok, const std::string& info) {
                 if (self) {
                   self->BuyCallback(ok, info, selectIndex);
                   return;
                 }
                 // The popup closed while the store was busy: the pack is paid for, credit it.
                 if (!ok) {
                   Util::LogWarning(info);
                   return;
                 }
                 // The handler is null here since onBuyFinish went away with the panel. The flag
                 // is then set by hand, as BuyRemoveAd needs a living panel for its tip.
                 GrantPack(chargeType, selectIndex, info, nullptr);
                 if (!PlayerGD::r().IsBuyRemoveAd) PlayerGD::w().IsBuyRemoveAd = true;
               });
}

// The text has two uses: on failure it is only logged, on success it is passed down as the good id
// that PlayerChargeSuccess carries.
void ListChargeUICtrl::BuyCallback(bool isOk, const std::string& id, int selectIndex) {
  if (!isOk) {
    Util::LogWarning(id);
    return;
  }
  if (ChargeType == CoinType) {
    BuyCoin(selectIndex, id);
  } else if (ChargeType == DimaonType) {
    BuyDiamon(selectIndex, id);
  }
  BuyRemoveAd();
}

// Static, so that it works without a panel. Balance and VIP points change before anyone is told,
// so the handler and the message's listeners read the new values. Example: pack 2 at a VIP rate of
// 0.1 credits 300000 + 30000 = 330000 coins and adds 2000 VIP points.
int32_t ListChargeUICtrl::GrantPack(int chargeType, int i, const std::string& goodId,
                                    const BuyFinish& finish) {
  bool coins = chargeType == CoinType;
  int32_t base = coins ? IndexToCointCount(i) : Entry(DiamonCountList, i);
  int32_t amount = base + VipExtra(base);
  bool credited = coins ? PDM::ChangeCoin(amount, 0, true) : PDM::ChangeDiamon(amount, 0, true);
  if (!credited) {
    Util::LogError("store list: pack " + std::to_string(i) + " (" + std::to_string(amount) +
                   ") could not be credited");
    // The handler and the caller then see 0 instead of an amount the player did not get. The VIP
    // points and the message still follow.
    amount = 0;
  }
  PDM::AddVipPoint(IndexToVipPointCount(i), true);
  if (finish) finish(chargeType, amount);
  CFramework::MessageManger::SendMessage(ProjectMessage::PlayerChargeSuccess, goodId);
  return amount;
}

void ListChargeUICtrl::BuyCoin(int id, const std::string& goodId) {
  GrantPack(CoinType, id, goodId, onBuyFinish);
}

void ListChargeUICtrl::BuyDiamon(int id, const std::string& goodId) {
  GrantPack(DimaonType, id, goodId, onBuyFinish);
}

// Runs after a successful purchase of whichever pack. The tip is hidden here directly because
// CheckRemoveAd otherwise runs only from InitUI.
void ListChargeUICtrl::BuyRemoveAd() {
  if (!PlayerGD::r().IsBuyRemoveAd) PlayerGD::w().IsBuyRemoveAd = true;
  if (_removeAdTip) _removeAdTip->SetActive(false);
}

void ListChargeUICtrl::OnCloseClick() {
  // The panel stays up while it closes, so a second tap would otherwise replay the clip and ask
  // for another close.
  if (closing_) return;
  closing_ = true;
  AnimationExtent::ReserverPlay(ContentClip(_content));
  // The delay leaves the reversed clip 0.5 s to play before the panel goes.
  CFramework::UIManager::I()->DelayColse(UITypeDefine::GameChargeUI, kCloseSeconds, true, true);
}
