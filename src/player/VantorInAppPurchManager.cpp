/*
 * Sells goods through the store bridge chosen by channel, and keeps a ledger so that a purchase
 * reported again under the same id is not credited twice. Purch asks the confirm hook if one is
 * set, then Buy hands the id to the bridge; the bridge's reply and RePurchase both go through
 * Grant, which decides and records. The ledgers are JSON texts in the account store, one of
 * purchase keys and an older one of good numbers. Init has to run first, since purchases are
 * refused while there is no bridge.
 */
#include "player/VantorInAppPurchManager.h"

#include <exception>
#include <memory>
#include <vector>

#include "foundation/JsonHelper.h"
#include "framework/AppConst.h"
#include "framework/Util.h"
#include "player/AccountDataManager.h"
#include "player/AmzInAppPurchManager.h"
#include "player/GoogleInAppPurchManager.h"
#include "player/IAPGoods.h"
#include "player/PlayerGD.h"

using CFramework::AccountDataManager;
using CFramework::GameChannel;
using CFramework::Util;

void VantorInAppPurchManager::Init() {
  // A repeated call keeps the bridge and has it query purchases instead of starting it anew.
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
    // Other channels get no bridge: purchManager_ stays null and Purch answers with kUnavailable.
    default:
      return;
  }
  purchManager_->Init();
}

namespace {

// Functions handed over through the setters and shared by all managers. Without confirm a purchase
// starts at once; without unavailable a refusal is just logged and passed to the callback.
struct Hooks {
  VantorInAppPurchManager::Confirm confirm;
  std::function<void()> unavailable;
  std::function<void(int)> restoreGrant;
};

Hooks& TheHooks() {
  static Hooks hooks;
  return hooks;
}

}  // namespace

void VantorInAppPurchManager::SetConfirm(Confirm confirm) {
  TheHooks().confirm = std::move(confirm);
}

void VantorInAppPurchManager::SetUnavailableNotice(std::function<void()> notice) {
  TheHooks().unavailable = std::move(notice);
}

void VantorInAppPurchManager::SetRestoreGrant(std::function<void(int skuId)> grant) {
  TheHooks().restoreGrant = std::move(grant);
}

void VantorInAppPurchManager::Purch(const std::string& id, PurchCallback callback) {
  if (!purchManager_) {
    // A buy button never does nothing: the player hears why.
    Util::LogWarning(std::string("purchase of ") + id + " refused: " + kUnavailable);
    if (auto& notice = TheHooks().unavailable) notice();
    if (callback) callback(false, kUnavailable);
    return;
  }
  if (auto& confirm = TheHooks().confirm) {
    // The answer may come after this object is gone, so the reference is tested before Buy is
    // called on it.
    vantor::Ref<VantorInAppPurchManager> self(this);
    confirm(id, [self, id, callback](bool yes) {
      if (!yes) {
        if (callback) callback(false, "cancelled");
        return;
      }
      if (self) {
        self->Buy(id, callback);
      } else if (callback) {
        callback(false, "the store has closed");
      }
    });
    return;
  }
  Buy(id, std::move(callback));
}

void VantorInAppPurchManager::Buy(const std::string& id, PurchCallback callback) {
  std::optional<int> good = IAPGoodsExtention::ParseGoodIndex(id);
  // Held weakly, as the bridge receives this handler and a strong pointer could keep the bridge
  // alive through its own callback.
  std::weak_ptr<IPurchManager> bridge = purchManager_;
  purchManager_->Purch(id, [good, callback, bridge](bool ok, const std::string& info) {
    if (ok && good) {
      const auto reporter = bridge.lock();
      // A bridge that is gone leaves the id empty, and Grant then files the purchase by its good
      // number alone.
      const std::string purchaseId = reporter ? reporter->ReportedPurchaseId() : std::string();
      if (!Grant(*good, purchaseId, false)) {
        // The store reported a purchase that was credited already: nothing more to credit.
        Util::LogWarning("purchase " + purchaseId + " was reported again; it was credited already");
        if (callback) callback(false, "credited already");
        return;
      }
    }
    if (ok) PlayerGD::w().IsBuyRemoveAd = true;
    if (callback) callback(ok, info);
  });
}

void VantorInAppPurchManager::RePurchase(int skuId, const std::string& purchaseId) {
  if (skuId < IAPGoodsExtention::kFirstGood || skuId > IAPGoodsExtention::kLastGood) {
    Util::LogWarning("restore refused: no good " + std::to_string(skuId));
    return;
  }
  if (!Grant(skuId, purchaseId, true)) {
    Util::Log("restore skipped: good " + std::to_string(skuId) + " was granted already");
    return;
  }
  if (const auto& grant = TheHooks().restoreGrant) {
    grant(skuId);
  } else {
    Util::LogError("restore of good " + std::to_string(skuId) + ": nothing grants it (no store panels handed over)");
  }
}

// An empty set means that nothing is recorded, nullopt that the text could not be read. Callers
// depend on the difference: Grant refuses a restore on nullopt.
std::optional<std::set<int>> VantorInAppPurchManager::ReadGrantedGoods() {
  ClientServerLib::NullableString text = AccountDataManager::GetString(kGrantedGoodsKey, std::nullopt);
  if (!text || text->empty()) return std::set<int>{};
  try {
    return ClientServerLib::JsonHelper::DecodeJosn<std::set<int>>(*text);
  } catch (const std::exception& e) {
    Util::LogError(std::string("the ledger of granted goods is unreadable: ") + e.what());
    return std::nullopt;
  }
}

std::set<int> VantorInAppPurchManager::GrantedGoods() {
  if (std::optional<std::set<int>> goods = ReadGrantedGoods()) return *goods;
  // An unreadable ledger grants nothing more (and is left as it is): better a restore missed
  // than goods credited twice.
  std::set<int> all;
  for (int good = IAPGoodsExtention::kFirstGood; good <= IAPGoodsExtention::kLastGood; ++good) all.insert(good);
  return all;
}

std::set<std::string> VantorInAppPurchManager::GrantedPurchases() {
  ClientServerLib::NullableString text = AccountDataManager::GetString(kGrantedPurchasesKey, std::nullopt);
  if (!text || text->empty()) return {};
  try {
    return ClientServerLib::JsonHelper::DecodeJosn<std::set<std::string>>(*text);
  } catch (const std::exception& e) {
    Util::LogError(std::string("the ledger of granted purchases is unreadable: ") + e.what());
    // Passed on so that an unreadable ledger is not taken for an empty one; IsGranted then answers
    // true, and Grant refuses restores but not new purchases.
    throw;
  }
}

bool VantorInAppPurchManager::IsGranted(int good) {
  if (GrantedGoods().count(good) != 0) return true;
  try {
    // Grant files this key with every credit it records, so a good bought under a purchase id is
    // found too.
    return GrantedPurchases().count(LedgerKey(good, "")) != 0;
  } catch (const std::exception&) {
    return true;
  }
}

// Good 3 without an id gives "good:3"; with an id, the id alone is the key.
std::string VantorInAppPurchManager::LedgerKey(int good, const std::string& purchaseId) {
  return purchaseId.empty() ? "good:" + std::to_string(good) : purchaseId;
}

bool VantorInAppPurchManager::Grant(int good, const std::string& purchaseId, bool restore) {
  std::set<std::string> purchases;
  try {
    purchases = GrantedPurchases();
  } catch (const std::exception&) {
    // Unreadable (and left as it is): a restore credits nothing more rather than twice; a
    // purchase the player has just made is still credited.
    return !restore;
  }
  std::optional<std::set<int>> goods = ReadGrantedGoods();
  // Stops before anything is written. It also guarantees that goods holds a value further down,
  // where only restores arrive.
  if (!goods && restore) return false;
  const std::string key = LedgerKey(good, purchaseId);
  const bool known = purchases.count(key) != 0;
  // A new purchase without an id passes even when its key is known, since the same good may be
  // bought again. Buying good 3 with id "abc" records "abc" and "good:3"; a second report of "abc"
  // is refused, and so is a restore of good 3 without an id.
  if (known && (restore || !purchaseId.empty())) return false;
  purchases.insert(key);
  // A report that names no purchase cannot be told from this one: it is taken to be this one.
  purchases.insert(LedgerKey(good, ""));
  AccountDataManager::SetString(kGrantedPurchasesKey, ClientServerLib::JsonHelper::ToJson(purchases), true);
  if (!restore) return true;
  // The per-good ledger of earlier versions: the good it holds was credited for one purchase
  // that had no id then; the first report of that good now is taken to be that one.
  if (goods->erase(good) == 0) return true;
  AccountDataManager::SetString(kGrantedGoodsKey,
                                goods->empty() ? std::string() : ClientServerLib::JsonHelper::ToJson(*goods), true);
  return false;
}
