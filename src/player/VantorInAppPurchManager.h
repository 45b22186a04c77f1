#pragma once
// The store facade: sells the seven goods through the billing bridge of the build's channel
// (Amazon or Google; none on other channels) and restores purchases made earlier.
//
//   VantorInAppPurchManager::I()->Init();   // each lobby start: first picks and starts the
//                                           // bridge, later asks it for past purchases
//   VantorInAppPurchManager::I()->Purch("7", [](bool ok, const std::string& info) { ... });
//
// Every successful purchase sets PlayerGD::IsBuyRemoveAd (which stops interstitial adverts)
// and enters its good in the ledger of granted goods; the caller credits the goods. A restore
// grants a good only when the ledger does not hold it yet, so a purchase reported again (every
// query reports the purchases still owned) is never credited twice. The ledger is the account
// store's "IAPGrantedGoods": the JSON array of good indices.
//
// Lives on "[GameManager]" (SingleObject). Main thread.
#include <memory>
#include <set>
#include <string>

#include "framework/SingleObject.h"
#include "player/IPurchManager.h"

class VantorInAppPurchManager : public CFramework::SingleObject<VantorInAppPurchManager> {
 public:
  static constexpr const char* kGrantedGoodsKey = "IAPGrantedGoods";

  void Init();
  // Without a bridge nothing happens (the callback never runs).
  void Purch(const std::string& id, PurchCallback callback);
  // Restores good `skuId` (1 to 7) unless the ledger already holds it; other ids do nothing.
  void RePurchase(int skuId);

  // The bridge, or null before the first Init and on channels without billing.
  const std::shared_ptr<IPurchManager>& purchManager() const { return purchManager_; }

  // The ledger of the open account.
  static std::set<int> GrantedGoods();
  static bool IsGranted(int good);

 private:
  static void Grant(int good);

  std::shared_ptr<IPurchManager> purchManager_;
};
