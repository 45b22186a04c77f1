#pragma once
// The store list popup (UITypeDefine::GameChargeUI): the six coin packs, largest first. A tap
// on a pack buys it through the store facade; when the store reports success the pack's coins
// plus the VIP extra are credited, its VIP points added, PlayerChargeSuccess sent and the
// remove-ads flag set. A tapped button is unusable for 0.5 s, whatever the outcome.
//
//   ListChargeUICtrl::Show(nullptr);          // opens the popup
//   ListChargeUICtrl::RePurchase(3);          // restore of coin pack 3 (the store facade's)
//
// The VIP extra of a pack is BuyChipsMore of the player's VIP row times the pack's coins, in
// single precision, brought to the nearest integer with halves to even.
//
// A purchase answered after the popup has closed is still credited (without the popup's
// callback): the player has paid for it. Diamond packs (ChargeType 2) have no products in
// the store's catalogue, so such a panel buys nothing; neither does a button past the six
// packs (its id would be the VIP pack's). Main thread.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/ui/Selectable.h"

// Node lookups of the store list's template.
class ListChargeUICtrl_Base : public vantor::Component {
 public:
  vantor::Ref<vantor::Node> _content;
  vantor::Ref<vantor::Node> _selectList;
  vantor::Ref<vantor::Node> _removeAdTip;
  vantor::Ref<vantor::Button> _close;

 protected:
  void FindObjs();
  // Binds the close button to OnCloseClick.
  void InitUIEvent();
  virtual void OnCloseClick() {}
};

class ListChargeUICtrl : public ListChargeUICtrl_Base {
 public:
  // (chargeType, amount credited)
  using BuyFinish = std::function<void(int, int)>;

  static constexpr int CoinType = 1;
  static constexpr int DimaonType = 2;
  static constexpr float kReEnableSeconds = 0.5f;
  static constexpr float kCloseSeconds = 0.5f;

  static constexpr std::array<int32_t, 6> CoinCountList = {3600000, 1050000, 300000, 105000, 45000, 12000};
  static constexpr std::array<int32_t, 6> vipPoints = {10000, 5000, 2000, 1000, 500, 200};
  static constexpr std::array<int32_t, 6> DiamonCountList = {2500, 1100, 300, 120, 60, 30};

  // Which packs the panel sells; the template may set it.
  int ChargeType = CoinType;
  BuyFinish onBuyFinish;

  // The table entries of pack i; 0 outside the table.
  static int32_t IndexToCointCount(int i);
  static int32_t IndexToVipPointCount(int i);
  int32_t IndexToDiamonCount(int i) const;
  // The good index of pack i as text: i + chargeType * 6 - 5.
  static std::string ProductId(int i, int chargeType);
  // The VIP extra of `base` at the player's VIP level (0 without a VIP row).
  static int32_t VipExtra(int32_t base);

  // Opens the popup; once it exists its onBuyFinish is `buyCallBack`.
  static void Show(BuyFinish buyCallBack);
  // Restore of coin pack `skuId` (1 to 6): remove-ads flag, coins plus the VIP extra, VIP
  // points; no callback, no PlayerChargeSuccess. Other ids do nothing.
  static void RePurchase(int skuId);

  // Registers the component for templates and points the machines' short-of-coins hook
  // (QuillmoorGameMain::OpenStoreList) at Show when nothing else holds it.
  static void RegisterType();

  void Awake() override;
  void Start() override;

  void InitUI();
  void OnBuyButtonClick(vantor::Button* button, int selectIndex);
  void BuyCallback(bool isOk, const std::string& id, int selectIndex);
  void BuyCoin(int id, const std::string& goodId);
  void BuyDiamon(int id, const std::string& goodId);
  void BuyRemoveAd();
  void CheckRemoveAd();
  void OnCloseClick() override;

 private:
  // Credits pack i of `chargeType` and announces it; the amount credited (0 when refused).
  static int32_t GrantPack(int chargeType, int i, const std::string& goodId, const BuyFinish& finish);

  bool closing_ = false;
};
