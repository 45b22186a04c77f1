/*
 * Sells goods through the Amazon plug-in by turning a good index into a product id and matching
 * the plug-in's later answer to the waiting callback. Init must run first, as it connects the
 * event handler and the plug-in class. Purch stores the callback by product and the request id
 * beside it; OnAnrioidCallBack parses the answer and OnPurchCallback uses both maps to find,
 * remove and call the callback.
 */
#include "player/AmzInAppPurchManager.h"

#include <exception>

#include "framework/JsonExtend.h"
#include "framework/Util.h"
#include "player/IAPGoods.h"
#include "player/SDKManager.h"

using CFramework::JsonExtend;
using CFramework::Util;

void AmzInAppPurchManager::Init() {
  try {
    if (SDKManager* sdk = SDKManager::I()) {
      // A weak reference, so the handler registered with the SDK manager does not keep the bridge
      // alive. The bridge must be owned by a shared_ptr for it to lock.
      std::weak_ptr<AmzInAppPurchManager> self = weak_from_this();
      sdk->AddEvent(kTag, [self](int code, const ClientServerLib::NullableString& data) {
        if (auto bridge = self.lock()) bridge->OnAnrioidCallBack(code, data.value_or(""));
      });
    }
    // If the class cannot be made, the pointer stays null and Purch answers "not init vantor iap".
    // The handler is registered earlier so that answers raised by the calls below find it.
    _amzIapclass = std::make_shared<vantor::PluginClass>(kPluginClassName);
    _amzIapclass->CallStatic("Init");
    _amzIapclass->CallStatic("UpdatePurchas");
    Util::LogWarning(std::string(kPluginClassName) + " is init finish");
  } catch (const std::exception& e) {
    Util::LogException(e);
  }
}

void AmzInAppPurchManager::Purch(const std::string& id, PurchCallback callback) {
  if (!_amzIapclass) {
    if (callback) callback(false, "not init vantor iap");
    return;
  }
  std::optional<int> good = IAPGoodsExtention::ParseGoodIndex(id);
  if (!good) {
    Util::LogError("Purch refused: \"" + id + "\" is no good index");
    if (callback) callback(false, "invalid good id: " + id);
    return;
  }
  std::string product = GameGoodIdToAmzId(*good);
  if (m_AllCallback.count(product)) {
    if (callback) callback(false, "Double buy");
    return;
  }
  // Stored before the plug-in is called, so an answer arriving during the call can find it by
  // product.
  m_AllCallback[product] = callback;
  try {
    std::string requestId = _amzIapclass->CallStatic<std::string>("Purchas", {product});
    _requestIdToSuk[requestId] = product;
  } catch (const std::exception& e) {
    Util::LogException(e);
    // Taken back so that a later attempt is not refused as a double buy.
    m_AllCallback.erase(product);
    if (callback) callback(false, "buy error:" + product);
  }
}

int AmzInAppPurchManager::GetCost(const std::string& id) {
  std::optional<int> good = IAPGoodsExtention::ParseGoodIndex(id);
  // Good 1 reads entry 0, which is 9999, and good 4 reads entry 3, which is 999.
  return good ? _goodsCosts[static_cast<size_t>(*good - 1)] : 0;
}

void AmzInAppPurchManager::OnAnrioidCallBack(int msgId, const std::string& json) {
  if (msgId != PurchMessage) return;
  ClientServerLib::JsonNode purchase;
  try {
    purchase = ClientServerLib::JsonHelper::Parse(json);
    if (!purchase.is_object()) throw ClientServerLib::JsonException("the purchase is no JSON object");
    OnPurchCallback(JsonExtend::GetInt(&purchase, "code"), purchase);
  } catch (const ClientServerLib::JsonException& e) {
    Util::LogWarning(std::string("dropped a malformed purchase message: ") + e.what());
  }
}

// Finds the product by request id when that id is known, and otherwise trusts the "suk" field.
void AmzInAppPurchManager::OnPurchCallback(int code, const ClientServerLib::JsonNode& purchData) {
  std::string product = JsonExtend::GetString(&purchData, "suk").value_or("");
  ClientServerLib::NullableString requestId = JsonExtend::GetString(&purchData, "requestId");
  if (requestId) {
    auto request = _requestIdToSuk.find(*requestId);
    if (request != _requestIdToSuk.end()) {
      product = request->second;
      _requestIdToSuk.erase(request);
    }
  }
  PurchCallback callback;
  auto waiting = m_AllCallback.find(product);
  if (waiting != m_AllCallback.end()) {
    callback = std::move(waiting->second);
    // Removed before the callback runs, so the callback may start another purchase of the same
    // product.
    m_AllCallback.erase(waiting);
  }
  if (!callback) return;
  if (code == 1 || code == 2) {
    // Holds the receipt id while the success callback runs and is cleared afterwards.
    reporting_ = JsonExtend::GetString(&purchData, "receiptId").value_or("");
    callback(true, std::to_string(AzmIdToGameGoodId(product)));
    reporting_.clear();
  } else {
    callback(false, "buy error:" + product);
  }
}

std::string AmzInAppPurchManager::GameGoodIdToAmzId(int gameGoodId) {
  // With three products, good 3 gives the last entry and good 4 gives an empty text.
  if (gameGoodId < 1 || static_cast<size_t>(gameGoodId) > myGoods.size()) return {};
  return myGoods[static_cast<size_t>(gameGoodId - 1)];
}

int AmzInAppPurchManager::AzmIdToGameGoodId(const std::string& amzId) {
  // Takes the first match, so a product id listed twice maps to the lower good index.
  for (size_t i = 0; i < myGoods.size(); ++i) {
    if (myGoods[i] == amzId) return static_cast<int>(i) + 1;
  }
  return -1;
}
