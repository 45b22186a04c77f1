#include "player/AmzInAppPurchManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/PurchaseTestSupport.h"

namespace {

using CFramework::GameChannel;
using vantor::AmazonIapStandIn;
using vantor::PluginHost;
using vantor::SandboxOutcome;

class AmazonStoreTest : public purchasetest::StoreTest {
 protected:
  VantorInAppPurchManager* Amazon() { return Store(GameChannel::Amazon); }
  // The cast gives null when the store holds another kind of manager, and callers use the result
  // unchecked, so pass only a store from Amazon(). The store keeps ownership.
  AmzInAppPurchManager* Bridge(VantorInAppPurchManager* store) {
    return dynamic_cast<AmzInAppPurchManager*>(store->purchManager().get());
  }
  // Lists the first argument of the recorded Purchas calls in call order, so it shows what was
  // asked of the plug-in, not what was answered.
  std::vector<std::string> Skus() {
    std::vector<std::string> skus;
    for (const auto& call : PluginHost::CallsOf(AmazonIapStandIn::kClassName, "Purchas")) {
      skus.push_back(vantor::PluginString(call.args[0]));
    }
    return skus;
  }
  AmazonIapStandIn& amazon = AmazonIapStandIn::Get();
};

TEST_F(AmazonStoreTest, StartingInitialisesThePlugInAndAsksForPastPurchases) {
  Amazon();
  auto calls = PluginHost::CallsOf(AmazonIapStandIn::kClassName);
  // The order matters: past purchases are asked for only after the plug-in has been initialised.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].method, "Init");
  EXPECT_EQ(calls[1].method, "UpdatePurchas");
  EXPECT_TRUE(SDKManager::I()->HasEvent("amziap"));
  EXPECT_TRUE(logs_.Has(vantor::LogType::Warning, "mirrendal.amziapplugin.AmzIAPMannager is init finish"));
}

TEST_F(AmazonStoreTest, WithTheEmptyProductTableEveryPurchaseNamesTheEmptyId) {
  VantorInAppPurchManager* store = Amazon();
  store->Purch("1", Recorder());
  EXPECT_EQ(Skus(), std::vector<std::string>{""});
  // A second purchase while one is in flight is refused at once.
  store->Purch("2", Recorder());
  // Both goods resolve to the same store id here, and that is what clashes. With a filled table,
  // goods 3 and 7 can be in flight together.
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], (Result{false, "Double buy"}));
  Settle();
  ASSERT_EQ(results.size(), 2u);
  // The answer's product id is looked up in the table to find the good. No match gives -1, yet the
  // purchase still counts as successful and removes the adverts.
  EXPECT_EQ(results[1], (Result{true, "-1"}));
  EXPECT_TRUE(PlayerGD::r().IsBuyRemoveAd);
  EXPECT_EQ(Bridge(store)->RequestsInFlight(), 0u);
}

TEST_F(AmazonStoreTest, WithAProductTableTheAnswerNamesTheGood) {
  AmzInAppPurchManager::myGoods = {"amz.c1", "amz.c2", "amz.c3", "amz.c4", "amz.c5", "amz.c6", "amz.vip"};
  VantorInAppPurchManager* store = Amazon();
  store->Purch("3", Recorder());
  store->Purch("7", Recorder());
  // Goods are counted from 1, so good 3 takes table entry 2 and good 7 takes entry 6.
  EXPECT_EQ(Skus(), (std::vector<std::string>{"amz.c3", "amz.vip"}));
  Settle();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0], (Result{true, "3"}));
  EXPECT_EQ(results[1], (Result{true, "7"}));
  // Each purchase is in the ledger by its receipt.
  EXPECT_EQ(VantorInAppPurchManager::GrantedPurchases(),
            (std::set<std::string>{"amzn-receipt-1", "amzn-receipt-2", "good:3", "good:7"}));
}

TEST_F(AmazonStoreTest, FailedAndCancelledPurchasesReportTheirProduct) {
  AmzInAppPurchManager::myGoods = {"amz.c1", "amz.c2"};
  // One outcome is used up per purchase, in order: the first fails, the second is cancelled, and
  // the third finds the queue empty and succeeds.
  amazon.nextOutcomes = {SandboxOutcome::Fail, SandboxOutcome::Cancel};
  VantorInAppPurchManager* store = Amazon();
  store->Purch("1", Recorder());
  store->Purch("2", Recorder());
  Settle();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0], (Result{false, "buy error:amz.c1"}));
  EXPECT_EQ(results[1], (Result{false, "buy error:amz.c2"}));
  EXPECT_FALSE(PlayerGD::r().IsBuyRemoveAd);
  // Nothing is left waiting: the same pack can be bought again.
  store->Purch("1", Recorder());
  Settle();
  ASSERT_EQ(results.size(), 3u);
  EXPECT_TRUE(results[2].ok);
}

TEST_F(AmazonStoreTest, PastPurchasesReportedAtStartAreNotCredited) {
  AmzInAppPurchManager::myGoods = {"amz.c1", "amz.c2", "amz.c3", "amz.c4", "amz.c5", "amz.c6", "amz.vip"};
  // Leaves the pack owned on the store's side, so there is a past purchase to report after the
  // restart.
  amazon.consumePurchases = false;
  VantorInAppPurchManager* store = Amazon();
  store->Purch("7", Recorder());
  Settle();
  // Read after the real purchase has settled, so that any second credit for the same pack would
  // show as a difference.
  int64_t coins = PlayerGD::r().CoinCount;
  RestartGame();
  store = Amazon();  // UpdatePurchas reports the kept pack
  Settle();
  store->Init();
  Settle();
  EXPECT_EQ(PlayerGD::r().CoinCount, coins);
  EXPECT_EQ(PluginHost::CallsOf(AmazonIapStandIn::kClassName, "UpdatePurchas").size(), 2u);
}

TEST_F(AmazonStoreTest, MalformedAnswersAreDroppedAndLeaveThePurchaseWaiting) {
  VantorInAppPurchManager* store = Amazon();
  AmzInAppPurchManager* bridge = Bridge(store);
  store->Purch("4", Recorder());
  // The data member is JSON inside a string and is read in a second step. These answers fail
  // there: text that is not JSON, an array instead of an object, and a code that is not a number.
  // The fourth has a numeric code and is dropped too.
  SDKManager::I()->AndroidToVantor(R"({"tag":"amziap","code":1,"data":"not json"})");
  SDKManager::I()->AndroidToVantor(R"({"tag":"amziap","code":1,"data":"[1,2]"})");
  SDKManager::I()->AndroidToVantor(R"({"tag":"amziap","code":1,"data":"{\"code\":\"x\"}"})");
  SDKManager::I()->AndroidToVantor(R"({"tag":"amziap","code":2,"data":"{\"code\":3,\"suk\":\"\"}"})");
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(bridge->WaitingCount(), 1u);
  EXPECT_TRUE(logs_.Has(vantor::LogType::Warning, "malformed purchase"));
  Settle();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].ok);
}

TEST_F(AmazonStoreTest, IdsOutsideTheGoodsAndAMissingPlugInFailAtOnce) {
  VantorInAppPurchManager* store = Amazon();
  // One id lies below the first good and the other is no number. Both are refused before the
  // plug-in is called.
  store->Purch("0", Recorder());
  store->Purch("eight", Recorder());
  ASSERT_EQ(results.size(), 2u);
  EXPECT_FALSE(results[0].ok);
  EXPECT_FALSE(results[1].ok);
  EXPECT_TRUE(Skus().empty());

  RestartGame();
  // Must come before the store is opened, because the class is looked up while starting. The
  // failure is logged, and later purchases are refused.
  PluginHost::SetClassMissing(AmazonIapStandIn::kClassName, true);
  results.clear();
  store = Amazon();
  EXPECT_TRUE(logs_.Has(vantor::LogType::Exception, "ClassNotFoundException"));
  store->Purch("1", Recorder());
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], (Result{false, "not init vantor iap"}));
}

TEST_F(AmazonStoreTest, PricesAndProductIds) {
  AmzInAppPurchManager bridge;
  struct Case {
    const char* id;
    int cost;
  };
  const Case cases[] = {{"1", 9999}, {"2", 4999}, {"3", 1999}, {"4", 999}, {"5", 499},
                        {"6", 299},  {"7", 1999}, {"0", 0},    {"8", 0},   {"x", 0}};
  for (const Case& c : cases) EXPECT_EQ(bridge.GetCost(c.id), c.cost) << c.id;
  // Lookups outside the table give an empty id: with two entries, 2 finds "b" while 3 and 0 find
  // nothing. The way back returns the position plus one, or -1.
  EXPECT_EQ(AmzInAppPurchManager::GameGoodIdToAmzId(1), "");
  AmzInAppPurchManager::myGoods = {"a", "b"};
  EXPECT_EQ(AmzInAppPurchManager::GameGoodIdToAmzId(2), "b");
  EXPECT_EQ(AmzInAppPurchManager::GameGoodIdToAmzId(3), "");
  EXPECT_EQ(AmzInAppPurchManager::GameGoodIdToAmzId(0), "");
  EXPECT_EQ(AmzInAppPurchManager::AzmIdToGameGoodId("b"), 2);
  EXPECT_EQ(AmzInAppPurchManager::AzmIdToGameGoodId("z"), -1);
}

}  // namespace
