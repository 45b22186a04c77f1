#include "player/VantorInAppPurchManager.h"

#include <exception>
#include <vector>

#include "foundation/JsonHelper.h"
#include "framework/AppConst.h"
#include "framework/Util.h"
#include "player/AccountDataManager.h"
#include "player/AmzInAppPurchManager.h"
#include "player/GoogleInAppPurchManager.h"
#include "player/IAPGoods.h"
#include "player/PlayerGD.h"
#include "shell/GameVipUICtrl.h"
#include "shell/PurchaseRestore.h"

using CFramework::AccountDataManager;
using CFramework::GameChannel;
using CFramework::Util;

void VantorInAppPurchManager::Init() {
  if (purchManager_) {
    purchManager_->TryQueryPurchasesInApp();
    return;
  }
  switch (CFramework::AppConst::Channel) {
    case GameChannel::Amazon:
      purchManager_ = std::make_shared<AmzInAppPurchManager>();
      break;
    case GameChannel::Google:
      purchManager_ = std::make_shared<GoogleInAppPurchManager>();
      break;
    default:
      return;
  }
  purchManager_->Init();
}

void VantorInAppPurchManager::Purch(const std::string& id, PurchCallback callback) {
  if (!purchManager_) return;
  std::optional<int> good = IAPGoodsExtention::ParseGoodIndex(id);
  purchManager_->Purch(id, [good, callback](bool ok, const std::string& info) {
    if (ok) {
      PlayerGD::w().IsBuyRemoveAd = true;
      if (good) Grant(*good);
    }
    if (callback) callback(ok, info);
  });
}

void VantorInAppPurchManager::RePurchase(int skuId) {
  if (skuId < IAPGoodsExtention::kFirstGood || skuId > IAPGoodsExtention::kLastGood) {
    Util::LogWarning("restore refused: no good " + std::to_string(skuId));
    return;
  }
  if (IsGranted(skuId)) {
    Util::Log("restore skipped: good " + std::to_string(skuId) + " was granted already");
    return;
  }
  Grant(skuId);
  GameVipUICtrl::RestoryVIP(skuId);
  PurchaseRestore::RePurchase(skuId);
}

std::set<int> VantorInAppPurchManager::GrantedGoods() {
  ClientServerLib::NullableString text = AccountDataManager::GetString(kGrantedGoodsKey, std::nullopt);
  if (!text || text->empty()) return {};
  try {
    return ClientServerLib::JsonHelper::DecodeJosn<std::set<int>>(*text);
  } catch (const std::exception& e) {
    // An unreadable ledger grants nothing more (and is left as it is): better a restore
    // missed than goods credited twice.
    Util::LogError(std::string("the ledger of granted goods is unreadable: ") + e.what());
    std::set<int> all;
    for (int good = IAPGoodsExtention::kFirstGood; good <= IAPGoodsExtention::kLastGood; ++good)
      all.insert(good);
    return all;
  }
}

bool VantorInAppPurchManager::IsGranted(int good) {
  return GrantedGoods().count(good) != 0;
}

void VantorInAppPurchManager::Grant(int good) {
  std::set<int> granted = GrantedGoods();
  if (!granted.insert(good).second) return;
  AccountDataManager::SetString(kGrantedGoodsKey, ClientServerLib::JsonHelper::ToJson(granted), true);
}
