#pragma once
// The store bridge to the makers' Amazon in-app purchasing plug-in
// "mirrendal.amziapplugin.AmzIAPMannager".
//
// A purchase asks the plug-in to Purchas the good's Amazon product id, keeps the returned
// request id, and waits for the plug-in's answer (tag "amziap", code 1, data the JSON purchase
// object {"code", "requestId", "suk"}; purchase code 1 or 2 is a success). A success calls
// back (true, good index as text), anything else (false, "buy error:" + product id). A second
// purchase of a product in flight fails at once with "Double buy". Answers without a waiting
// purchase (past purchases reported at start) are not restored.
//
// The Amazon product table is a setting of the build and empty by default: every purchase then
// names the empty product id (so one purchase at a time, and a success reports good "-1").
//
// Main thread.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/JsonHelper.h"
#include "player/IPurchManager.h"
#include "vantor/platform/PluginBridge.h"

class AmzInAppPurchManager : public IPurchManager, public std::enable_shared_from_this<AmzInAppPurchManager> {
 public:
  static constexpr const char* kPluginClassName = "mirrendal.amziapplugin.AmzIAPMannager";
  static constexpr const char* kTag = "amziap";
  // The plug-in's message id of purchase results.
  static constexpr int PurchMessage = 1;

  // Amazon product ids by good index - 1.
  static inline std::vector<std::string> myGoods;
  // Prices in good-index order.
  static constexpr std::array<int, 7> _goodsCosts = {9999, 4999, 1999, 999, 499, 299, 1999};

  void Init() override;
  void Purch(const std::string& id, PurchCallback callback) override;
  // The good's price; 0 for an id that is no integer or outside 1 to 7.
  int GetCost(const std::string& id) override;
  // Past purchases come with Init; nothing to do.
  void TryQueryPurchasesInApp() override {}

  // A plug-in answer of tag "amziap". A data text that is no JSON object is logged and dropped.
  void OnAnrioidCallBack(int msgId, const std::string& json);
  void OnPurchCallback(int code, const ClientServerLib::JsonNode& purchData);
  // Entry n - 1 of the product table, "" when the table is shorter.
  static std::string GameGoodIdToAmzId(int gameGoodId);
  // 1 + the index of the product id in the table, -1 when it is not there.
  static int AzmIdToGameGoodId(const std::string& amzId);

  size_t WaitingCount() const { return m_AllCallback.size(); }
  size_t RequestsInFlight() const { return _requestIdToSuk.size(); }

 private:
  std::map<std::string, PurchCallback> m_AllCallback;
  std::map<std::string, std::string> _requestIdToSuk;
  std::shared_ptr<vantor::PluginClass> _amzIapclass;
};
