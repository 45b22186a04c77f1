#pragma once
// The store facade: sells the seven goods through the billing bridge of the build's channel
// (Amazon or Google; none on other channels) and restores purchases made earlier.
//
//   VantorInAppPurchManager::I()->Init();   // each lobby start: first picks and starts the
//                                           // bridge, later asks it for past purchases
//   VantorInAppPurchManager::I()->Purch("7", [](bool ok, const std::string& info) { ... });
//
// Every successful purchase sets PlayerGD::IsBuyRemoveAd (which stops interstitial adverts)
// and enters the purchase in the ledger of granted purchases; the caller credits the goods. The
// ledger keeps each purchase by the id the store reports for it (order id, purchase token,
// receipt id), so a pack bought twice is credited twice, and a purchase reported again (every
// query reports the purchases still owned) is never credited twice. A purchase the store
// names no id for is kept as "good:<n>", once per good. The ledger is the account store's
// "IAPGrantedPurchases" (a JSON array of those ids); the per-good ledger of earlier versions,
// "IAPGrantedGoods" (a JSON array of good indices), still reads: a good it holds counts as
// granted for one reported purchase.
//
// Two hooks the shell sets at start-up: `SetConfirm` asks the player before every purchase
// (the sandbox billing of the desktop says no money is taken), `SetUnavailableNotice` tells
// the player when the build sells nothing (channel None).
//
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "framework/SingleObject.h"
#include "player/IPurchManager.h"

class VantorInAppPurchManager : public CFramework::SingleObject<VantorInAppPurchManager> {
 public:
  static constexpr const char* kGrantedGoodsKey = "IAPGrantedGoods";
  static constexpr const char* kGrantedPurchasesKey = "IAPGrantedPurchases";
  static constexpr const char* kUnavailable = "Purchases are not available in this build";

  using Answer = std::function<void(bool yes)>;
  using Confirm = std::function<void(const std::string& id, Answer answer)>;
  static void SetConfirm(Confirm confirm);
  static void SetUnavailableNotice(std::function<void()> notice);
  // What a restored purchase grants beyond its ledger entry (the VIP level and the pack's
  // coins, which the shell's store panels own), handed over at start-up.
  static void SetRestoreGrant(std::function<void(int skuId)> grant);

  void Init();
  // Without a bridge: the notice, and the callback fails with kUnavailable. A purchase the
  // player does not confirm fails with "cancelled" and asks the store for nothing.
  void Purch(const std::string& id, PurchCallback callback);
  // Restores good `skuId` (1 to 7) unless the ledger already holds the purchase; other ids do
  // nothing. Without an id, at most once per good.
  void RePurchase(int skuId, const std::string& purchaseId = "");

  // The bridge, or null before the first Init and on channels without billing.
  const std::shared_ptr<IPurchManager>& purchManager() const { return purchManager_; }

  // The ledgers of the open account: the earlier per-good one and the one by purchase.
  static std::set<int> GrantedGoods();
  static std::set<std::string> GrantedPurchases();
  static bool IsGranted(int good);

 private:
  // The per-good ledger, or none when it cannot be read.
  static std::optional<std::set<int>> ReadGrantedGoods();
  // The ledger's key of a purchase.
  static std::string LedgerKey(int good, const std::string& purchaseId);
  // Enters a purchase; false when it must not be credited: a purchase id there already, or (a
  // restore) a report of a good already granted.
  static bool Grant(int good, const std::string& purchaseId, bool restore);
  void Buy(const std::string& id, PurchCallback callback);

  std::shared_ptr<IPurchManager> purchManager_;
};
