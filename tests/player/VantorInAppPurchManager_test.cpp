#include "player/VantorInAppPurchManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/GoogleInAppPurchManager.h"
#include "player/PurchaseTestSupport.h"

namespace {

using CFramework::AccountDataManager;
using CFramework::GameChannel;
using vantor::PluginHost;

class StoreFacadeTest : public purchasetest::StoreTest {};

TEST_F(StoreFacadeTest, TheChannelPicksTheBridgeOnce) {
  struct Case {
    GameChannel channel;
    bool google;
    bool amazon;
  };
  const Case cases[] = {{GameChannel::Google, true, false},
                        {GameChannel::Amazon, false, true},
                        {GameChannel::AppleStore, false, false},
                        {GameChannel::None, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.channel));
    RestartGame();
    VantorInAppPurchManager* store = Store(c.channel);
    auto bridge = store->purchManager();
    EXPECT_EQ(dynamic_cast<GoogleInAppPurchManager*>(bridge.get()) != nullptr, c.google);
    EXPECT_EQ(dynamic_cast<AmzInAppPurchManager*>(bridge.get()) != nullptr, c.amazon);
    store->Init();  // later starts keep the bridge (or keep trying and make none)
    EXPECT_EQ(store->purchManager(), bridge);
  }
}

TEST_F(StoreFacadeTest, WithoutABridgeAPurchaseFailsAndThePlayerIsTold) {
  VantorInAppPurchManager* store = Store(GameChannel::None);
  int notices = 0;
  VantorInAppPurchManager::SetUnavailableNotice([&] { ++notices; });
  store->Purch("7", Recorder());
  Settle();
  VantorInAppPurchManager::SetUnavailableNotice(nullptr);
  EXPECT_EQ(notices, 1);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].ok);
  EXPECT_EQ(results[0].info, VantorInAppPurchManager::kUnavailable);
  EXPECT_TRUE(PluginHost::CallsOf(vantor::GoogleBillingStandIn::kClassName).empty());
  EXPECT_TRUE(PluginHost::CallsOf(vantor::AmazonIapStandIn::kClassName).empty());
}

TEST_F(StoreFacadeTest, RestoresGrantEachGoodOnceAndOnlyKnownGoods) {
  VantorInAppPurchManager* store = Store(GameChannel::Google);
  int64_t coins = PlayerGD::r().CoinCount;
  for (int id : {0, 8, -1}) store->RePurchase(id);
  EXPECT_EQ(PlayerGD::r().CoinCount, coins);
  EXPECT_TRUE(VantorInAppPurchManager::GrantedPurchases().empty());

  // Reports that name no purchase: once per good.
  store->RePurchase(6);
  store->RePurchase(6);
  EXPECT_EQ(PlayerGD::r().CoinCount, coins + 12000);
  EXPECT_EQ(PlayerGD::r().NowVipPoint, 200);
  EXPECT_TRUE(VantorInAppPurchManager::IsGranted(6));

  // The ledger is in the account store: it survives a restart.
  RestartGame();
  store = Store(GameChannel::Google);
  store->RePurchase(6);
  EXPECT_EQ(PlayerGD::r().CoinCount, coins + 12000);
  EXPECT_TRUE(AccountDataManager::HasKey(VantorInAppPurchManager::kGrantedPurchasesKey));
}

TEST_F(StoreFacadeTest, EachPurchaseIsCreditedOnceAndEveryPurchaseIsCredited) {
  // Pack 3 bought twice: the first credited at once, the second paid but its credit cut off
  // (the game ended before the answer). Each then comes back in reports, some of them twice.
  VantorInAppPurchManager* store = Store(GameChannel::Google);
  auto* bridge = dynamic_cast<GoogleInAppPurchManager*>(store->purchManager().get());
  ASSERT_NE(bridge, nullptr);
  const int64_t coins = PlayerGD::r().CoinCount;
  const std::string product = "com.brellix.tarnwick.300kcoins";
  auto report = [&](const std::string& order) {
    bridge->OnPurchaseCallBack(1, R"({"productId":")" + product + R"(","orderId":")" + order + R"("})");
  };
  store->Purch("3", Recorder());
  Settle();
  ASSERT_EQ(results.size(), 1u);
  ASSERT_TRUE(results[0].ok);
  const std::string first = vantor::GoogleBillingStandIn::Get().Ledger().at(0).orderId;
  // The caller credits a live purchase; the ledger holds it by its order.
  EXPECT_EQ(VantorInAppPurchManager::GrantedPurchases().count(first), 1u);
  EXPECT_EQ(PlayerGD::r().CoinCount, coins);

  report(first);  // the same purchase reported again
  EXPECT_EQ(PlayerGD::r().CoinCount, coins);
  report("GPA.second");  // the second purchase of the pack, never credited
  EXPECT_EQ(PlayerGD::r().CoinCount, coins + 300000);
  report("GPA.second");  // and reported once more
  RestartGame();
  store = Store(GameChannel::Google);
  bridge = dynamic_cast<GoogleInAppPurchManager*>(store->purchManager().get());
  report("GPA.second");  // after a restart too
  report(first);
  EXPECT_EQ(PlayerGD::r().CoinCount, coins + 300000);
  // A live purchase the store reports with an order it has reported before credits nothing.
  results.clear();
  vantor::GoogleBillingStandIn::Get().nextOutcomes = {vantor::SandboxOutcome::Fail};
  store->Purch("3", Recorder());
  report("GPA.second");
  Settle();
  ASSERT_FALSE(results.empty());
  EXPECT_FALSE(results[0].ok);
}

TEST_F(StoreFacadeTest, TheEarlierPerGoodLedgerStillReads) {
  // Written by an earlier version: good 5 was credited for a purchase that had no id then. The
  // first report of good 5 is taken to be that purchase, with an id or without.
  for (const char* firstId : {"GPA.old", ""}) {
    SCOPED_TRACE(firstId);
    RestartGame();
    VantorInAppPurchManager* store = Store(GameChannel::Google);
    AccountDataManager::SetString(VantorInAppPurchManager::kGrantedPurchasesKey, std::string(), true);
    AccountDataManager::SetString(VantorInAppPurchManager::kGrantedGoodsKey, std::string("[5,6]"), true);
    const int64_t coins = PlayerGD::r().CoinCount;
    EXPECT_TRUE(VantorInAppPurchManager::IsGranted(5));
    store->RePurchase(5, firstId);
    store->RePurchase(5, firstId);
    EXPECT_EQ(PlayerGD::r().CoinCount, coins);
    EXPECT_EQ(VantorInAppPurchManager::GrantedGoods(), std::set<int>{6}) << "good 6 is still to be met";
    store->RePurchase(5, "GPA.new");  // any other purchase of the pack is new
    const int64_t credited = PlayerGD::r().CoinCount;
    EXPECT_GE(credited, coins + 45000);  // with the VIP extra of the player's level
    store->RePurchase(5, "GPA.new");
    EXPECT_EQ(PlayerGD::r().CoinCount, credited);
  }
}

TEST_F(StoreFacadeTest, AConfirmationComesFirstAndACancelBuysNothing) {
  VantorInAppPurchManager* store = Store(GameChannel::Google);
  std::vector<std::string> asked;
  std::vector<VantorInAppPurchManager::Answer> answers;
  VantorInAppPurchManager::SetConfirm([&](const std::string& id, VantorInAppPurchManager::Answer answer) {
    asked.push_back(id);
    answers.push_back(std::move(answer));
  });
  store->Purch("4", Recorder());
  Settle();
  EXPECT_EQ(asked, std::vector<std::string>{"4"});
  EXPECT_TRUE(PluginHost::CallsOf(vantor::GoogleBillingStandIn::kClassName, "Pay").empty()) << "asked first";
  answers.at(0)(false);
  Settle();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].ok);
  EXPECT_TRUE(PluginHost::CallsOf(vantor::GoogleBillingStandIn::kClassName, "Pay").empty());
  store->Purch("4", Recorder());
  answers.at(1)(true);
  Settle();
  VantorInAppPurchManager::SetConfirm(nullptr);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(results[1].ok);
  EXPECT_EQ(PluginHost::CallsOf(vantor::GoogleBillingStandIn::kClassName, "Pay").size(), 1u);
}

TEST_F(StoreFacadeTest, AnUnreadableLedgerGrantsNothingMore) {
  VantorInAppPurchManager* store = Store(GameChannel::Google);
  AccountDataManager::SetString(VantorInAppPurchManager::kGrantedGoodsKey, std::string("{broken"), true);
  int64_t coins = PlayerGD::r().CoinCount;
  store->RePurchase(1);
  EXPECT_EQ(PlayerGD::r().CoinCount, coins);
  EXPECT_EQ(AccountDataManager::GetString(VantorInAppPurchManager::kGrantedGoodsKey, std::nullopt),
            "{broken");
  store->RePurchase(2, "GPA.some");
  EXPECT_EQ(PlayerGD::r().CoinCount, coins);
  // An unreadable ledger of purchases credits no report either, and stays as it is.
  AccountDataManager::SetString(VantorInAppPurchManager::kGrantedGoodsKey, std::string(), true);
  AccountDataManager::SetString(VantorInAppPurchManager::kGrantedPurchasesKey, std::string("[1,"), true);
  store->RePurchase(2, "GPA.other");
  EXPECT_EQ(PlayerGD::r().CoinCount, coins);
  EXPECT_EQ(AccountDataManager::GetString(VantorInAppPurchManager::kGrantedPurchasesKey, std::nullopt), "[1,");
  EXPECT_TRUE(logs_.Has(vantor::LogType::Error, "unreadable"));
}

TEST_F(StoreFacadeTest, OnlyASuccessSetsTheRemoveAdsFlag) {
  VantorInAppPurchManager* store = Store(GameChannel::Google);
  vantor::GoogleBillingStandIn::Get().nextOutcomes = {vantor::SandboxOutcome::Fail};
  store->Purch("6", Recorder());
  Settle();
  EXPECT_FALSE(PlayerGD::r().IsBuyRemoveAd);
  store->Purch("6", Recorder());
  Settle();
  EXPECT_TRUE(PlayerGD::r().IsBuyRemoveAd);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_FALSE(results[0].ok);
  EXPECT_TRUE(results[1].ok);
}

}  // namespace
