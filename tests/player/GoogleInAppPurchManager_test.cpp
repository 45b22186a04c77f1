/*
 * Checks purchases through Google Play billing, using a sandbox plug-in that records every call.
 * The store turns a good id into a product id, and the bridge hands that to the plug-in and keeps
 * the caller's callback under the product until OnPurchaseCallBack brings the answer. A success
 * with no callback waiting counts as a restored purchase and is credited once. Answers arrive
 * later, so a test calls Settle before it reads the results or the player's balance.
 */
#include "player/GoogleInAppPurchManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/PurchaseTestSupport.h"

namespace {

using CFramework::GameChannel;
using vantor::GoogleBillingStandIn;
using vantor::PluginHost;
using vantor::SandboxOutcome;

class GoogleStoreTest : public purchasetest::StoreTest {
 protected:
  VantorInAppPurchManager* Google() { return Store(GameChannel::Google); }
  // Reads the products back from the recorded Pay calls, in call order. It shows what was asked of
  // the plug-in, whatever the outcome was.
  std::vector<std::string> Paid() {
    std::vector<std::string> products;
    for (const auto& call : PluginHost::CallsOf(GoogleBillingStandIn::kClassName, "Pay")) {
      products.push_back(vantor::PluginString(call.args[0]));
    }
    return products;
  }
  // A reference to the shared plug-in object, so outcomes and options set through it are the ones
  // the store meets.
  GoogleBillingStandIn& play = GoogleBillingStandIn::Get();
};

TEST_F(GoogleStoreTest, StartingHandsThePlugInTheKeyAndTheProducts) {
  Google();
  auto init = PluginHost::CallsOf(GoogleBillingStandIn::kClassName, "InitGoogleIAP");
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(vantor::PluginString(init[0].args[0]), GoogleInAppPurchManager::base64EncodedPublicKey);
  EXPECT_EQ(GoogleInAppPurchManager::base64EncodedPublicKey.size(), 392u);
  // The order matters as well as the content: the products stand in the order of the good ids,
  // from good 1 with 3600k coins to good 7, the VIP pack.
  EXPECT_EQ(
      vantor::PluginString(init[0].args[1]),
      R"(["com.brellix.tarnwick.3600kcoins","com.brellix.tarnwick.1050kcoins",)"
      R"("com.brellix.tarnwick.300kcoins","com.brellix.tarnwick.105kcoins","com.brellix.tarnwick.45kcoins",)"
      R"("com.brellix.tarnwick.12kcoins","com.brellix.tarnwick.vip"])");
  EXPECT_TRUE(SDKManager::I()->HasEvent("googleIap"));
  // The key is a setting, never a log line.
  for (const auto& line : logs_.lines) {
    // Looking for the first 40 characters also finds a line that holds only the beginning of the
    // key.
    EXPECT_EQ(line.first.find(GoogleInAppPurchManager::base64EncodedPublicKey.substr(0, 40)),
              std::string::npos);
  }
}

TEST_F(GoogleStoreTest, ABoughtPackCallsBackWithItsProductAndStopsAdverts) {
  VantorInAppPurchManager* store = Google();
  store->Purch("7", Recorder());
  EXPECT_EQ(Paid(), std::vector<std::string>{"com.brellix.tarnwick.vip"});
  EXPECT_TRUE(results.empty());  // the answer comes later
  Settle();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], (Result{true, "com.brellix.tarnwick.vip"}));
  EXPECT_TRUE(PlayerGD::r().IsBuyRemoveAd);
  EXPECT_TRUE(VantorInAppPurchManager::IsGranted(7));
}

TEST_F(GoogleStoreTest, FailedAndCancelledPurchasesCallBackWithAFailure) {
  VantorInAppPurchManager* store = Google();
  // The outcomes are used up in order, one for each purchase: good 1 fails and good 2 is
  // cancelled. Callers get the same kind of message for both, with the product's id at the end.
  play.nextOutcomes = {SandboxOutcome::Fail, SandboxOutcome::Cancel};
  store->Purch("1", Recorder());
  store->Purch("2", Recorder());
  Settle();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0], (Result{false, "buy error:com.brellix.tarnwick.3600kcoins"}));
  EXPECT_EQ(results[1], (Result{false, "buy error:com.brellix.tarnwick.1050kcoins"}));
  EXPECT_FALSE(PlayerGD::r().IsBuyRemoveAd);
  EXPECT_TRUE(VantorInAppPurchManager::GrantedGoods().empty());
  auto* bridge = dynamic_cast<GoogleInAppPurchManager*>(store->purchManager().get());
  ASSERT_NE(bridge, nullptr);
  // A failed purchase has to leave the waiting list too, or its old callback would be taken for a
  // purchase in progress when the next answer for that product comes.
  EXPECT_EQ(bridge->WaitingCount(), 0u);
}

TEST_F(GoogleStoreTest, AFailureNamingNoWaitingProductFailsEveryWaitingOne) {
  VantorInAppPurchManager* store = Google();
  auto* bridge = dynamic_cast<GoogleInAppPurchManager*>(store->purchManager().get());
  store->Purch("4", Recorder());
  results.clear();
  // The text names no waiting product, so the bridge cannot tell which purchase failed and fails
  // all of them. The message passed on carries the product's id, not the text received here.
  bridge->OnPurchaseCallBack(6, "service unavailable");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], (Result{false, "buy error:com.brellix.tarnwick.105kcoins"}));
  Settle();  // the sandbox's own answer finds nothing waiting: a restore of good 4
  EXPECT_EQ(results.size(), 1u);
}

TEST_F(GoogleStoreTest, IdsOutsideTheGoodsFailAtOnceWithoutAPurchase) {
  VantorInAppPurchManager* store = Google();
  // 0 and 8 lie just outside the valid ids 1 to 7, and 3.5 is a number but not a whole one. The
  // last value is too large for 32 bits and must be rejected, not wrapped round to some valid id.
  for (const char* id : {"0", "8", "-1", "x", "", "3.5", "99999999999"}) store->Purch(id, Recorder());
  ASSERT_EQ(results.size(), 7u);
  for (const auto& r : results) {
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.info.rfind("invalid good id", 0), 0u) << r.info;
  }
  EXPECT_TRUE(Paid().empty());
  store->Purch(" 6", Recorder());  // blanks around a number are fine
  EXPECT_EQ(Paid(), std::vector<std::string>{"com.brellix.tarnwick.12kcoins"});
}

TEST_F(GoogleStoreTest, ASecondPurchaseOfAProductReplacesTheFirstCallback) {
  VantorInAppPurchManager* store = Google();
  // Callbacks are kept by product, so the second purchase of good 3 overwrites this one. The
  // "first " prefix would show up in the results if the older callback ran.
  store->Purch("3", [this](bool ok, const std::string& info) { results.push_back({ok, "first " + info}); });
  store->Purch("3", Recorder());
  Settle();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], (Result{true, "com.brellix.tarnwick.300kcoins"}));
}

TEST_F(GoogleStoreTest, KeptPurchasesRestoredOnLaterStartsAreCreditedOnce) {
  // The VIP pack was bought on this store account outside this game's data (another phone).
  play.consumePurchases = false;
  vantor::PluginClass(GoogleBillingStandIn::kClassName)
      .CallStatic("InitGoogleIAP", {std::string("K"), GoogleInAppPurchManager::ProductIdsJson()});
  vantor::PluginClass(GoogleBillingStandIn::kClassName)
      .CallStatic("Pay", {std::string("com.brellix.tarnwick.vip")});
  Settle();
  int64_t coins = PlayerGD::r().CoinCount;

  VantorInAppPurchManager* store = Google();  // the lobby's first start: no query yet
  Settle();
  EXPECT_EQ(PlayerGD::r().CoinCount, coins);
  store->Init();  // a later lobby start queries: the pack is restored
  Settle();
  // The restored VIP pack brings 180000 coins, VIP level 6 and the end of adverts. The checks
  // below expect the same total after each further report.
  EXPECT_EQ(PlayerGD::r().CoinCount, coins + 180000);
  EXPECT_EQ(PlayerGD::r().VipLevel, 6);
  EXPECT_TRUE(PlayerGD::r().IsBuyRemoveAd);
  store->Init();  // reported again
  Settle();
  EXPECT_EQ(PlayerGD::r().CoinCount, coins + 180000);
  // One query for each explicit Init so far; fetching the store for the first time made none.
  EXPECT_EQ(PluginHost::CallsOf(GoogleBillingStandIn::kClassName, "TryQueryPurchasesInApp").size(), 2u);

  // And across a restart of the game.
  RestartGame();
  // The plug-in still reports the pack as owned, so the record of the grant has to survive the
  // restart, or another 180000 coins would be added.
  store = Google();
  store->Init();
  Settle();
  EXPECT_EQ(PlayerGD::r().CoinCount, coins + 180000);
}

TEST_F(GoogleStoreTest, KeptPurchaseBoughtInThisGameIsNotRestoredOnTop) {
  play.consumePurchases = false;
  VantorInAppPurchManager* store = Google();
  store->Purch("5", Recorder());
  Settle();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].ok);
  int64_t coins = PlayerGD::r().CoinCount;  // the store list credits the pack itself
  // The query reports good 5 as still owned, but its purchase is already on record, so the restore
  // adds nothing.
  store->Init();
  Settle();
  EXPECT_EQ(PlayerGD::r().CoinCount, coins);
}

TEST_F(GoogleStoreTest, ReportsOfUnknownProductsRestoreNothing) {
  VantorInAppPurchManager* store = Google();
  auto* bridge = dynamic_cast<GoogleInAppPurchManager*>(store->purchManager().get());
  int64_t coins = PlayerGD::r().CoinCount;
  bridge->OnPurchaseCallBack(1, "com.example.unknown");
  bridge->OnPurchaseCallBack(1, "");
  Settle();
  EXPECT_EQ(PlayerGD::r().CoinCount, coins);
  // A known product gives its good id, here 5. An unknown one gives -1 and an empty one 0, so a
  // caller has to reject both values.
  EXPECT_EQ(GoogleInAppPurchManager::GetSkuId("com.brellix.tarnwick.45kcoins"), 5);
  EXPECT_EQ(GoogleInAppPurchManager::GetSkuId("com.example.unknown"), -1);
  EXPECT_EQ(GoogleInAppPurchManager::GetSkuId(""), 0);
  EXPECT_EQ(bridge->GetCost("1"), 0);
}

TEST_F(GoogleStoreTest, WithoutThePlugInAPurchaseFailsAtOnce) {
  // The platform is set before the store is fetched. In the editor no call reaches the plug-in,
  // and the failure comes at once, without Settle.
  vantor::Application::SetPlatform(vantor::RuntimePlatform::LinuxEditor);
  VantorInAppPurchManager* store = Google();
  store->Purch("7", Recorder());
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], (Result{false, "not init vantor iap"}));
  EXPECT_TRUE(PluginHost::CallsOf(GoogleBillingStandIn::kClassName).empty());
}

}  // namespace
