#pragma once
// Sandbox stand-ins for the makers' billing plug-ins: Google Play billing
// ("com.kestrune.billing.BillingChannel") and Amazon in-app purchasing
// ("mirrendal.amziapplugin.AmzIAPMannager"). Purchases complete without money and are kept in
// a ledger of the sandbox device. With `consumePurchases` (the default) every purchase is
// consumed at once, as coin packs are; without it a purchase stays owned, is reported again by
// every query of past purchases, and cannot be bought again while owned.
//
// The outcome of the next purchases can be scripted: `nextOutcomes` is used up first, one per
// purchase, then `outcome` holds. Answers arrive `answerDelayFrames` frames later (2 by default).
//
// Google, static methods:
//   InitGoogleIAP(publicKey, productIdsJson)  the catalogue: a JSON array of product ids
//   Pay(productId)                            answers tag "googleIap" with code 1 (purchased),
//                                             2 (cancelled by the player), 3 (failed; also for
//                                             an unknown product or before InitGoogleIAP) or
//                                             4 (already owned); a purchase's data is the JSON
//                                             text {"productId": id, "orderId": order}, the
//                                             data of any other answer the product id
//   TryQueryPurchasesInApp()                  one code-1 answer per owned purchase
//
// Amazon, static methods:
//   Init() -> bool                            true
//   UpdatePurchas()                           one answer per owned product (request id "")
//   Purchas(sku) -> String                    a new request id; the answer follows
// Amazon answers carry tag "amziap", code 1 (a purchase message) and as data the JSON text
// {"code": c, "requestId": id, "suk": sku} (and "receiptId", the purchase's own id, with a
// purchase) with c = 1 successful, 2 already purchased, 3 failed
// (also a cancel, as the service reports it, and any purchase before Init), 4 unknown sku. An
// empty `catalogue` accepts every sku, the empty one included.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "vantor/platform/PluginBridge.h"

namespace vantor {

enum class SandboxOutcome { Purchase, Fail, Cancel };

struct SandboxPurchase {
  std::string product;
  std::string orderId;
  bool consumed = true;
};

// What both stand-ins share: the knobs and the ledger.
class SandboxStore : public PluginStandIn {
 public:
  void Reset() override;

  // --- knobs ---
  int answerDelayFrames = 2;
  bool consumePurchases = true;
  SandboxOutcome outcome = SandboxOutcome::Purchase;
  std::deque<SandboxOutcome> nextOutcomes;

  // Every completed purchase, in order.
  const std::vector<SandboxPurchase>& Ledger() const { return ledger_; }
  // Products bought and not consumed, in purchase order.
  std::vector<std::string> Owned() const;
  bool IsOwned(const std::string& product) const;
  // Consumes an owned product (the service's consume call); false when it is not owned.
  bool Consume(const std::string& product);
  bool initialised() const { return initialised_; }

 protected:
  SandboxOutcome TakeOutcome();
  // Adds a completed purchase to the ledger and posts the status line.
  void Complete(const std::string& product, const std::string& orderPrefix);

  bool initialised_ = false;
  std::vector<SandboxPurchase> ledger_;
  int orders_ = 0;
};

class GoogleBillingStandIn : public SandboxStore {
 public:
  static constexpr const char* kClassName = "com.kestrune.billing.BillingChannel";
  static constexpr const char* kTag = "googleIap";
  static constexpr int kPurchased = 1;
  static constexpr int kCancelled = 2;
  static constexpr int kFailed = 3;
  static constexpr int kAlreadyOwned = 4;

  static std::shared_ptr<GoogleBillingStandIn> Shared();
  static GoogleBillingStandIn& Get() { return *Shared(); }

  std::string RecordName() const override { return kClassName; }
  void Reset() override;

  const std::string& publicKey() const { return publicKey_; }
  const std::vector<std::string>& catalogue() const { return catalogue_; }

 protected:
  PluginValue Call(const std::string& method, const PluginArgs& args) override;

 private:
  GoogleBillingStandIn() = default;
  void Pay(const std::string& product);
  static std::string PurchaseData(const SandboxPurchase& purchase);

  std::string publicKey_;
  std::vector<std::string> catalogue_;
};

class AmazonIapStandIn : public SandboxStore {
 public:
  static constexpr const char* kClassName = "mirrendal.amziapplugin.AmzIAPMannager";
  static constexpr const char* kTag = "amziap";
  static constexpr int kPurchMessage = 1;
  static constexpr int kSuccessful = 1;
  static constexpr int kAlreadyPurchased = 2;
  static constexpr int kFailed = 3;
  static constexpr int kInvalidSku = 4;

  static std::shared_ptr<AmazonIapStandIn> Shared();
  static AmazonIapStandIn& Get() { return *Shared(); }

  std::string RecordName() const override { return kClassName; }
  void Reset() override;

  // The skus the service knows; empty accepts every sku.
  std::vector<std::string> catalogue;

 protected:
  PluginValue Call(const std::string& method, const PluginArgs& args) override;

 private:
  AmazonIapStandIn() = default;
  std::string Purchas(const std::string& sku);
  void Answer(int code, const std::string& requestId, const std::string& sku, const std::string& receiptId);

  int requests_ = 0;
};

}  // namespace vantor
