/*
 * Turns good indexes into product ids, starts purchases through the billing plug-in and matches
 * its later answers to the callbacks kept by product id. Init subscribes to the answers before it
 * starts the plug-in's billing. Purch stores a callback, and OnPurchaseCallBack removes it and
 * runs it, or passes a success nobody waits for to the store facade. Exceptions from the plug-in
 * are logged here and do not reach the caller.
 */
#include "player/GoogleInAppPurchManager.h"

#include <exception>
#include <vector>

#include "foundation/JsonHelper.h"
#include "framework/Util.h"
#include "player/IAPGoods.h"
#include "player/SDKManager.h"
#include "player/VantorInAppPurchManager.h"
#include "vantor/platform/Application.h"

using CFramework::Util;

vantor::PluginClass* GoogleInAppPurchManager::Plugin() {
  if (!_buyPluginsItem && !pluginTried_ && !vantor::Application::isEditor()) {
    // Set before the attempt, so a constructor that throws is not tried again: later calls get
    // null, and Purch then fails with a message.
    pluginTried_ = true;
    try {
      _buyPluginsItem = std::make_shared<vantor::PluginClass>(kPluginClassName);
    } catch (const std::exception& e) {
      Util::LogException(e);
    }
  }
  return _buyPluginsItem.get();
}

std::string GoogleInAppPurchManager::ProductIdsJson() {
  std::vector<std::string> ids;
  for (const std::string& id : myGoods) {
    if (!id.empty()) ids.push_back(id);
  }
  return ClientServerLib::JsonHelper::ToJson(ids);
}

void GoogleInAppPurchManager::Init() {
  if (SDKManager* sdk = SDKManager::I()) {
    // The event handler holds a weak reference, so the subscription does not keep the bridge alive
    // and an answer after its end is ignored.
    std::weak_ptr<GoogleInAppPurchManager> self = weak_from_this();
    sdk->AddEvent(kTag, [self](int code, const ClientServerLib::NullableString& data) {
      if (auto bridge = self.lock()) bridge->OnPurchaseCallBack(code, data.value_or(""));
    });
  }
  std::string products = ProductIdsJson();
  if (vantor::PluginClass* plugin = Plugin()) {
    try {
      plugin->CallStatic("InitGoogleIAP", {base64EncodedPublicKey, products});
    } catch (const std::exception& e) {
      Util::LogException(e);
    }
  }
}

void GoogleInAppPurchManager::Purch(const std::string& id, PurchCallback callback) {
  std::optional<int> good = IAPGoodsExtention::ParseGoodIndex(id);
  if (!good) {
    Util::LogError("Purch refused: \"" + id + "\" is no good index");
    if (callback) callback(false, "invalid good id: " + id);
    return;
  }
  // The parse admits only 1 to 7, so the index stays inside the eight entries and never hits the
  // empty entry 0. For example "3" gives "com.brellix.tarnwick.300kcoins".
  const std::string& product = myGoods[static_cast<size_t>(*good)];
  Util::Log("skuId: " + product);
  vantor::PluginClass* plugin = Plugin();
  if (!plugin) {
    if (callback) callback(false, "not init vantor iap");
    return;
  }
  // A second purchase of the same product replaces the first one's callback.
  m_AllCallback[product] = callback;
  // The callback is stored before Pay, so an answer that arrives during the call finds it. If the
  // call throws, the entry is taken out again and the caller's own copy reports the failure.
  try {
    plugin->CallStatic("Pay", {product});
  } catch (const std::exception& e) {
    Util::LogException(e);
    m_AllCallback.erase(product);
    if (callback) callback(false, "buy error:" + product);
  }
}

int GoogleInAppPurchManager::GetCost(const std::string&) {
  return 0;
}

void GoogleInAppPurchManager::TryQueryPurchasesInApp() {
  if (vantor::PluginClass* plugin = Plugin()) {
    try {
      plugin->CallStatic("TryQueryPurchasesInApp");
    } catch (const std::exception& e) {
      Util::LogException(e);
    }
  }
}

void GoogleInAppPurchManager::OnPurchaseCallBack(int code, const std::string& data) {
  // The data is the product id, or a JSON object with the product id and the purchase's own
  // id ("orderId", else "purchaseToken").
  std::string skudata = data;
  std::string purchaseId;
  // With {"productId": "com.brellix.tarnwick.vip", "orderId": "A1"} the product becomes the VIP id
  // and the purchase id "A1". An empty or absent "orderId" lets "purchaseToken" serve. Text that
  // does not parse stays whole as the product id.
  if (!data.empty() && data.front() == '{') {
    try {
      ClientServerLib::JsonNode purchase = ClientServerLib::JsonHelper::Parse(data);
      if (purchase.is_object() && purchase.contains("productId") && purchase["productId"].is_string()) {
        skudata = purchase["productId"].get<std::string>();
        for (const char* key : {"orderId", "purchaseToken"}) {
          if (purchase.contains(key) && purchase[key].is_string() && !purchase[key].get<std::string>().empty()) {
            purchaseId = purchase[key].get<std::string>();
            break;
          }
        }
      }
    } catch (const std::exception& e) {
      Util::LogWarning(std::string("a purchase answer that is no JSON object is read as a product id: ") + e.what());
    }
  }
  auto it = m_AllCallback.find(skudata);
  if (code != 1) {
    // The callbacks are moved out and their entries removed before any of them runs, so a callback
    // may start a new purchase without changing the map during the loop or having its new entry
    // wiped.
    std::vector<std::pair<std::string, PurchCallback>> failed;
    if (it != m_AllCallback.end()) {
      failed.emplace_back(it->first, std::move(it->second));
      m_AllCallback.erase(it);
    } else {
      for (auto& [product, callback] : m_AllCallback) failed.emplace_back(product, std::move(callback));
      m_AllCallback.clear();
    }
    Util::LogWarning("purchase failed, code " + std::to_string(code));
    for (auto& [product, callback] : failed) {
      if (callback) callback(false, "buy error:" + product);
    }
    return;
  }
  // Set only around the callback or restore below, so that ReportedPurchaseId can name this
  // purchase while they run; both paths clear it afterwards.
  reporting_ = purchaseId;
  if (it != m_AllCallback.end()) {
    // Removed before the call: a callback that buys the same product again stores a new entry,
    // which a later erase would delete.
    PurchCallback callback = std::move(it->second);
    m_AllCallback.erase(it);
    if (callback) callback(true, skudata);
    reporting_.clear();
    return;
  }
  // Bought earlier and still owned: restore it.
  if (VantorInAppPurchManager* store = VantorInAppPurchManager::I()) store->RePurchase(GetSkuId(skudata), purchaseId);
  reporting_.clear();
}

int GoogleInAppPurchManager::GetSkuId(const std::string& sku) {
  // The position in the table is the good index, so the order of myGoods must match the numbering;
  // the VIP product at position 7 gives 7.
  for (size_t i = 0; i < myGoods.size(); ++i) {
    if (myGoods[i] == sku) return static_cast<int>(i);
  }
  return -1;
}
