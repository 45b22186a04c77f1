#pragma once
// Restores of goods bought earlier, which the store facade runs for every purchase the billing
// service reports again (VantorInAppPurchManager::RePurchase, which also keeps each good from
// being restored twice).
//
// These are the restore operations of the VIP panel (GameVipUICtrl.RestoryVIP) and of the store
// list (ListChargeUICtrl.RePurchase). They live here, apart from the panels, so that the store
// works before and without the panels: when the panel classes come, their static RestoryVIP
// and RePurchase forward to these, and the tables below are the store list's.
#include <array>
#include <cstdint>

class PurchaseRestore {
 public:
  // The store list's coin packs 1 to 6: coins, and the VIP points each pack brings.
  static constexpr std::array<int64_t, 6> kPackCoins = {3600000, 1050000, 300000, 105000, 45000, 12000};
  static constexpr std::array<int32_t, 6> kPackVipPoints = {10000, 5000, 2000, 1000, 500, 200};
  // The VIP pack: good 7, the VIP level it grants and its coins.
  static constexpr int kVipGood = 7;
  static constexpr int kVipPackLevel = 6;
  static constexpr int64_t kVipPackCoins = 180000;

  // Good 7 only: sets the remove-ads flag; raises the VIP level and points to those of the VIP
  // row of level 6 (never lowering a higher level or more points); credits 180000 coins
  // (announced at once); sends OnVipLevelChange. Other ids do nothing.
  static void RestoryVIP(int iAPGoodsId);
  // Coin packs 1 to 6: sets the remove-ads flag; credits the pack's coins plus the VIP bonus
  // (coins times BuyChipsMore of the row of the player's VIP level, rounded to the nearest
  // integer) announced at once; adds the pack's VIP points. Other ids do nothing.
  static void RePurchase(int skuId);
  // The pack's coins; 0 outside 1 to 6.
  static int64_t PackCoins(int skuId);
};
