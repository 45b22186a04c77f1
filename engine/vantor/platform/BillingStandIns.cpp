/*
 * Simulates two in-app billing services inside the process: a plug-in call is matched by method
 * name, and the result of a purchase is posted for a later frame instead of being returned. Both
 * services follow one path: TakeOutcome picks the scripted result, IsOwned stops a second purchase
 * of an owned product, and Complete writes the ledger entry from which the success answer is
 * built. The ledger is the state they work on: queries read it, and consuming marks an entry
 * without removing it. The initialising call has to come first, because before it purchases fail
 * and queries post nothing.
 */
#include "vantor/platform/BillingStandIns.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "vantor/platform/PlatformStatus.h"

namespace vantor {

// The knobs go back to their defaults along with the ledger, so a test that scripts outcomes has
// to do so after the reset. Order numbers restart too, and ids from before a reset come up again.
void SandboxStore::Reset() {
  answerDelayFrames = 2;
  consumePurchases = true;
  outcome = SandboxOutcome::Purchase;
  nextOutcomes.clear();
  initialised_ = false;
  ledger_.clear();
  orders_ = 0;
}

std::vector<std::string> SandboxStore::Owned() const {
  std::vector<std::string> owned;
  for (const SandboxPurchase& p : ledger_) {
    if (!p.consumed) owned.push_back(p.product);
  }
  return owned;
}

bool SandboxStore::IsOwned(const std::string& product) const {
  return std::any_of(ledger_.begin(), ledger_.end(),
                     [&](const SandboxPurchase& p) { return !p.consumed && p.product == product; });
}

// The entry stays in the ledger as history. Stopping at the first match is enough, since both
// purchase paths check IsOwned before adding, which leaves at most one unconsumed entry per
// product.
bool SandboxStore::Consume(const std::string& product) {
  for (SandboxPurchase& p : ledger_) {
    if (!p.consumed && p.product == product) {
      p.consumed = true;
      return true;
    }
  }
  return false;
}

// With nextOutcomes holding Fail and Cancel and outcome at Purchase, the third and later purchases
// succeed. The fallback is not used up.
SandboxOutcome SandboxStore::TakeOutcome() {
  if (nextOutcomes.empty()) return outcome;
  SandboxOutcome next = nextOutcomes.front();
  nextOutcomes.pop_front();
  return next;
}

void SandboxStore::Complete(const std::string& product, const std::string& orderPrefix) {
  // The counter is raised before use, so the first Google order after a reset ends in "-1". The
  // consumed mark is fixed here, and changing consumePurchases later leaves earlier entries as
  // they were.
  ledger_.push_back({product, orderPrefix + std::to_string(++orders_), consumePurchases});
  PlatformStatus::Post("Sandbox purchase: " + (product.empty() ? std::string("(no product id)") : product));
}

// --- Google ---

std::string GoogleBillingStandIn::PurchaseData(const SandboxPurchase& purchase) {
  // The ordered type keeps productId ahead of orderId in the text; the plain json type would sort
  // the keys by name.
  nlohmann::ordered_json data;
  data["productId"] = purchase.product;
  data["orderId"] = purchase.orderId;
  return data.dump();
}

std::shared_ptr<GoogleBillingStandIn> GoogleBillingStandIn::Shared() {
  // The constructor is private, which rules out make_shared, hence the plain new.
  static std::shared_ptr<GoogleBillingStandIn> shared(new GoogleBillingStandIn());
  return shared;
}

void GoogleBillingStandIn::Reset() {
  SandboxStore::Reset();
  publicKey_.clear();
  catalogue_.clear();
}

PluginValue GoogleBillingStandIn::Call(const std::string& method, const PluginArgs& args) {
  if (method == "InitGoogleIAP") {
    std::string key = PluginString(PluginArg(args, 0));
    // With exceptions turned off, malformed text parses to a discarded value, which is no array
    // and so ends in the same error as valid JSON of another kind.
    nlohmann::json ids = nlohmann::json::parse(PluginString(PluginArg(args, 1)), nullptr, false);
    if (!ids.is_array()) throw PluginError("org.json.JSONException: the product ids are no array");
    std::vector<std::string> products;
    for (const auto& id : ids) {
      if (!id.is_string()) throw PluginError("org.json.JSONException: a product id is no string");
      products.push_back(id.get<std::string>());
    }
    // Members change only after every id has passed, so a rejected call leaves the previous key,
    // catalogue and initialised state in place.
    publicKey_ = std::move(key);
    catalogue_ = std::move(products);
    initialised_ = true;
    return {};
  }
  if (method == "Pay") {
    Pay(PluginString(PluginArg(args, 0)));
    return {};
  }
  if (method == "TryQueryPurchasesInApp") {
    if (!initialised_) return {};
    for (const SandboxPurchase& p : ledger_) {
      if (!p.consumed) PostPluginAnswer(kTag, kPurchased, PurchaseData(p), answerDelayFrames);
    }
    return {};
  }
  throw PluginError("java.lang.NoSuchMethodError: " + std::string(kClassName) + "." + method);
}

void GoogleBillingStandIn::Pay(const std::string& product) {
  bool known = std::find(catalogue_.begin(), catalogue_.end(), product) != catalogue_.end();
  // An unknown product or a call before InitGoogleIAP keeps this code and takes nothing from the
  // scripted outcomes.
  int code = kFailed;
  if (initialised_ && known) {
    switch (TakeOutcome()) {
      case SandboxOutcome::Fail:
        code = kFailed;
        break;
      case SandboxOutcome::Cancel:
        code = kCancelled;
        break;
      case SandboxOutcome::Purchase:
        // Ownership is looked at after the outcome is drawn: trying to buy an owned product still
        // uses up one scripted entry, and a scripted Fail on it reports failed, not already owned.
        if (IsOwned(product)) {
          code = kAlreadyOwned;
        } else {
          Complete(product, "GPA.sandbox-");
          // Complete has just appended this purchase, so back() is its entry. The return skips the
          // common answer below, which carries the bare product id instead of JSON.
          PostPluginAnswer(kTag, kPurchased, PurchaseData(ledger_.back()), answerDelayFrames);
          return;
        }
        break;
    }
  }
  PostPluginAnswer(kTag, code, product, answerDelayFrames);
}

// --- Amazon ---

std::shared_ptr<AmazonIapStandIn> AmazonIapStandIn::Shared() {
  static std::shared_ptr<AmazonIapStandIn> shared(new AmazonIapStandIn());
  return shared;
}

void AmazonIapStandIn::Reset() {
  SandboxStore::Reset();
  catalogue.clear();
  requests_ = 0;
}

PluginValue AmazonIapStandIn::Call(const std::string& method, const PluginArgs& args) {
  if (method == "Init") {
    initialised_ = true;
    return true;
  }
  if (method == "UpdatePurchas") {
    if (!initialised_) return {};
    for (const SandboxPurchase& p : ledger_) {
      if (!p.consumed) Answer(kSuccessful, "", p.product, p.orderId);
    }
    return {};
  }
  if (method == "Purchas") return Purchas(PluginString(PluginArg(args, 0)));
  throw PluginError("java.lang.NoSuchMethodError: " + std::string(kClassName) + "." + method);
}

std::string AmazonIapStandIn::Purchas(const std::string& sku) {
  // Failed calls get a number as well, so the caller can match each answer to the id it was given.
  std::string requestId = "amzn-request-" + std::to_string(++requests_);
  bool known = catalogue.empty() || std::find(catalogue.begin(), catalogue.end(), sku) != catalogue.end();
  int code = kFailed;
  if (!initialised_) {
    code = kFailed;
  } else if (!known) {
    // The order of these branches matters: TakeOutcome runs in the last condition, so a call
    // before Init or with an unknown sku leaves the script untouched. Fail and Cancel both fall
    // through with kFailed.
    code = kInvalidSku;
  } else if (TakeOutcome() == SandboxOutcome::Purchase) {
    if (IsOwned(sku)) {
      code = kAlreadyPurchased;
    } else {
      Complete(sku, "amzn-receipt-");
      Answer(kSuccessful, requestId, sku, ledger_.back().orderId);
      return requestId;
    }
  }
  Answer(code, requestId, sku, "");
  return requestId;
}

void AmazonIapStandIn::Answer(int code, const std::string& requestId, const std::string& sku,
                              const std::string& receiptId) {
  nlohmann::ordered_json purchase;
  purchase["code"] = code;
  purchase["requestId"] = requestId;
  purchase["suk"] = sku;
  if (!receiptId.empty()) purchase["receiptId"] = receiptId;
  // The outer code is the same for each answer; the result of the purchase is the "code" inside
  // the JSON.
  PostPluginAnswer(kTag, kPurchMessage, purchase.dump(), answerDelayFrames);
}

}  // namespace vantor
