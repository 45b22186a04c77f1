#pragma once
// The store bridge to the makers' Google Play billing plug-in "com.kestrune.billing.BillingChannel".
//
// A purchase asks the plug-in to Pay the good's product id and waits for the plug-in's answer
// (tag "googleIap": code 1 = purchased, data = the product id). A success runs the waiting
// callback with (true, product id). Any other code fails the waiting callback of that product
// with (false, "buy error:" + product id); an answer that names no waiting product fails every
// waiting one, as the billing service runs one purchase at a time. A purchase answered without
// a waiting request (one made earlier, reported by the query of past purchases) is handed to
// the store facade's restore.
//
// Main thread.
#include <array>
#include <map>
#include <memory>
#include <string>

#include "foundation/Reflection.h"
#include "player/IPurchManager.h"
#include "vantor/platform/PluginBridge.h"

class GoogleInAppPurchManager : public IPurchManager,
                                public std::enable_shared_from_this<GoogleInAppPurchManager> {
 public:
  static constexpr const char* kPluginClassName = "com.kestrune.billing.BillingChannel";
  static constexpr const char* kTag = "googleIap";

  // Index = good index; entry 0 names no product.
  static inline const std::array<std::string, 8> myGoods = {
      "",
      "com.brellix.tarnwick.3600kcoins",
      "com.brellix.tarnwick.1050kcoins",
      "com.brellix.tarnwick.300kcoins",
      "com.brellix.tarnwick.105kcoins",
      "com.brellix.tarnwick.45kcoins",
      "com.brellix.tarnwick.12kcoins",
      "com.brellix.tarnwick.vip",
  };
  // The coin packs' prices in table order.
  static constexpr std::array<int, 6> _goodsCosts = {9999, 4999, 1999, 999, 499, 299};
  // The store's public key the plug-in checks purchases with (base64 of the DER form of an RSA
  // 2048-bit key). A setting of the build: start-up may replace it; it is never logged.
  static inline std::string base64EncodedPublicKey =
      "MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEA7WBpoQWMwa+5OFxSwO2fVa9+1Q943yQj9t31bIYjf+"
      "ecihxUccVOmEWtW7BcDgTB0fII77ftYAzKU+gb/"
      "SZePbIFyDzxUK2sMgevud8yhvhPtovxsdyXDBGqXZgLaGYuoRIEOUYZHmHwYmdUxJi3ncKOoAYFYqgfK2gY7+"
      "azB5cLIMmwcoib8eWl3OQLQfpyRDWyDG18CQO8Vo75MLZ0Rfk1MKre1zBdxqntP8/4WC4CQKAsQUdvN/"
      "Z07JE4J78Rjb5c3svSbH57KqQml8gmTi6txx9ohtRqv9w6520UJe+ZdmGhnj/zyL4qdnAyBXcGRT/"
      "uHFtRKyZycgXtIrYq1QIDAQAB";

  // Registers the answer tag and hands the plug-in the key and the product ids.
  void Init() override;
  void Purch(const std::string& id, PurchCallback callback) override;
  // 0 for every good.
  int GetCost(const std::string& id) override;
  void TryQueryPurchasesInApp() override;

  // A plug-in answer of tag "googleIap": data is the product id, or the JSON text
  // {"productId": ..., "orderId": ...} ("purchaseToken" in place of "orderId" is read too).
  void OnPurchaseCallBack(int code, const std::string& data);
  // The good index of a product id; 0 for "", -1 for an unknown id.
  static int GetSkuId(const std::string& sku);
  // The JSON array of the product ids, in table order.
  static std::string ProductIdsJson();

  size_t WaitingCount() const { return m_AllCallback.size(); }

 private:
  // The plug-in class, made on first use outside the editor; null where it cannot be made.
  vantor::PluginClass* Plugin();

  std::map<std::string, PurchCallback> m_AllCallback;
  std::shared_ptr<vantor::PluginClass> _buyPluginsItem;
  bool pluginTried_ = false;
};
