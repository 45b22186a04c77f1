/*
 * Gives back what a good bought earlier brings, chosen by its id. Both grants set the remove-ads
 * flag in the player's data and credit coins through PDM, and each ignores the other's ids, so a
 * caller may try both.
 */
#include "shell/PurchaseRestore.h"

#include <algorithm>
#include <cmath>

#include "framework/MessageManger.h"
#include "framework/Util.h"
#include "player/PDM.h"
#include "player/PlayerGD.h"
#include "framework/ProjectMessage.h"

int64_t PurchaseRestore::PackCoins(int skuId) {
  if (skuId < 1 || skuId > static_cast<int>(kPackCoins.size())) return 0;
  return kPackCoins[static_cast<size_t>(skuId - 1)];
}

void PurchaseRestore::RestoryVIP(int iAPGoodsId) {
  if (iAPGoodsId != kVipGood) return;
  PlayerGD& gd = PlayerGD::w();
  gd.IsBuyRemoveAd = true;
  if (auto row = PDM::GetVipConfig(kVipPackLevel)) {
    gd.VipLevel = std::max(gd.VipLevel, row->Level);
    gd.NowVipPoint = std::max(gd.NowVipPoint, row->NeedPoint);
  } else {
    CFramework::Util::LogWarning("VIP restore: no VIP row of level " + std::to_string(kVipPackLevel));
  }
  PDM::ChangeCoin(kVipPackCoins, -1, true);
  CFramework::MessageManger::SendMessage(ProjectMessage::OnVipLevelChange);
}

void PurchaseRestore::RePurchase(int skuId) {
  int64_t coins = PackCoins(skuId);
  if (coins == 0) return;
  PlayerGD::w().IsBuyRemoveAd = true;
  int64_t bonus = 0;
  // The level is read before AddVipPoint below, so the pack's own points cannot raise its bonus.
  // 12000 coins at a BuyChipsMore of 0.5 give 6000 more; without a row the bonus stays 0.
  if (auto row = PDM::GetVipConfig(PlayerGD::r().VipLevel)) {
    // Single precision, as the store list computes its bonus; ties to even.
    bonus = static_cast<int64_t>(std::nearbyint(static_cast<float>(coins) * row->BuyChipsMore));
  }
  PDM::ChangeCoin(coins + bonus, -1, true);
  PDM::AddVipPoint(kPackVipPoints[static_cast<size_t>(skuId - 1)], true);
}
