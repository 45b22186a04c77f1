#pragma once
// A store bridge: the game's side of one billing plug-in.
#include <functional>
#include <string>

// (ok, info): on success the product id (Google) or the good index as text (Amazon); on
// failure a message.
using PurchCallback = std::function<void(bool ok, const std::string& info)>;

class IPurchManager {
 public:
  virtual ~IPurchManager() = default;
  virtual void Init() = 0;
  // `id` is a good index ("1" to "7"). Every purchase that does not succeed calls back with a
  // failure; an id outside 1 to 7 fails at once.
  virtual void Purch(const std::string& id, PurchCallback callback) = 0;
  virtual int GetCost(const std::string& id) = 0;
  // Asks the billing service for past purchases still owned.
  virtual void TryQueryPurchasesInApp() = 0;
  // While a result callback or a restore runs: the store's own id of the purchase it reports
  // (order id, purchase token or receipt id); empty when the store named none.
  virtual std::string ReportedPurchaseId() const { return reporting_; }

 protected:
  std::string reporting_;
};
