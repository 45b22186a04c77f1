/*
 * Calls the sandbox stores through the plugin bridge, as game code would, and reads the answers
 * that come back as JSON messages on a node. A call only queues its answer, so tests step the
 * driver twice before looking. Outcomes can be scripted per purchase, and a switch decides whether
 * purchases are consumed at once or kept as owned. The Google and Amazon stores differ in their
 * codes and in how they wrap the purchase data.
 */
#include "vantor/platform/BillingStandIns.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/PlatformStatus.h"

namespace vantor {
namespace {

// Decodes every bridge answer that reaches the manager node.
class StoreAnswers : public Component, public PluginMessageReceiver {
 public:
  // One decoded message; data stays a string because its form depends on the store and the
  // outcome.
  struct Answer {
    std::string tag;
    int code;
    std::string data;
  };
  std::vector<Answer> got;
  // Text that is not JSON, or a field that is missing or of the wrong type, throws here instead of
  // being stored half filled.
  void OnPluginMessage(const std::string&, const std::string& text) override {
    auto j = nlohmann::json::parse(text);
    got.push_back({j["tag"], j["code"], j["data"]});
  }
};

class BillingStandInsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::Reset();
    PluginHost::Reset();
    PlatformStatus::Clear();
  }
  void TearDown() override { PluginHost::Reset(); }

  // Declared before answers, so it is constructed first and the node is created while the driver
  // exists.
  HeadlessDriver driver;
  StoreAnswers* answers = Node::Create(kPluginAnswerTarget)->AddComponent<StoreAnswers>();
};

class GoogleSandbox : public BillingStandInsTest {
 protected:
  // The base runs first: its resets have to come before the store is initialised, not after.
  void SetUp() override {
    BillingStandInsTest::SetUp();
    play.CallStatic("InitGoogleIAP", {std::string("KEY"), std::string(R"(["coins.a","coins.b","vip"])")});
  }
  void Pay(const std::string& product) { play.CallStatic("Pay", {product}); }
  PluginClass play{GoogleBillingStandIn::kClassName};
  GoogleBillingStandIn& store = GoogleBillingStandIn::Get();
};

TEST_F(GoogleSandbox, OutcomesOfAPurchase) {
  // Outcomes are used up in order, one per payment. The fourth payment finds none left and fails
  // because its product is not in the catalogue.
  store.nextOutcomes = {SandboxOutcome::Purchase, SandboxOutcome::Cancel, SandboxOutcome::Fail};
  Pay("coins.a");
  Pay("coins.a");
  Pay("coins.a");
  Pay("unknown");  // not in the catalogue
  driver.Step(1);
  EXPECT_TRUE(answers->got.empty());  // answers come later
  driver.Step(1);
  ASSERT_EQ(answers->got.size(), 4u);
  const int expected[] = {GoogleBillingStandIn::kPurchased, GoogleBillingStandIn::kCancelled,
                          GoogleBillingStandIn::kFailed, GoogleBillingStandIn::kFailed};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(answers->got[i].tag, "googleIap");
    EXPECT_EQ(answers->got[i].code, expected[i]) << i;
  }
  // A purchase names its order; the other answers the product only.
  EXPECT_EQ(answers->got[0].data, R"({"productId":"coins.a","orderId":"GPA.sandbox-1"})");
  EXPECT_EQ(answers->got[1].data, "coins.a");
  EXPECT_EQ(answers->got[3].data, "unknown");
  // Of four payments only the completed one enters the ledger; cancelled and failed ones leave no
  // entry.
  ASSERT_EQ(store.Ledger().size(), 1u);
  EXPECT_EQ(store.publicKey(), "KEY");
  EXPECT_EQ(PlatformStatus::Last(), "Sandbox purchase: coins.a");
}

// Consuming removes a purchase from what a query reports but not from the ledger, which still
// counts both. No outcomes are scripted, so each payment succeeds by default.
TEST_F(GoogleSandbox, ConsumedPurchasesAreNotReportedAgain) {
  Pay("coins.a");
  Pay("coins.a");  // consumed at once: it can be bought again
  driver.Step(2);
  answers->got.clear();
  play.CallStatic("TryQueryPurchasesInApp");
  driver.Step(2);
  EXPECT_TRUE(answers->got.empty());
  EXPECT_EQ(store.Ledger().size(), 2u);
}

TEST_F(GoogleSandbox, KeptPurchasesAreReportedByEveryQueryAndCannotBeBoughtTwice) {
  // From here a purchase stays owned, so the second payment for the same product is answered with
  // kAlreadyOwned instead of a new order.
  store.consumePurchases = false;
  Pay("vip");
  Pay("vip");
  driver.Step(2);
  ASSERT_EQ(answers->got.size(), 2u);
  EXPECT_EQ(answers->got[1].code, GoogleBillingStandIn::kAlreadyOwned);
  answers->got.clear();
  // Two queries give two answers, one each, with the order id of the first purchase: a query
  // repeats the stored purchase and does not use it up.
  for (int i = 0; i < 2; ++i) {
    play.CallStatic("TryQueryPurchasesInApp");
    driver.Step(2);
  }
  ASSERT_EQ(answers->got.size(), 2u);
  for (auto& a : answers->got) {
    EXPECT_EQ(a.code, GoogleBillingStandIn::kPurchased);
    EXPECT_EQ(a.data, R"({"productId":"vip","orderId":"GPA.sandbox-1"})") << "the same purchase each time";
  }
  // Consuming works once; the second call returns false because nothing is owned any more.
  EXPECT_TRUE(store.Consume("vip"));
  EXPECT_FALSE(store.Consume("vip"));
  EXPECT_TRUE(store.Owned().empty());
}

// A payment before initialisation does not throw but gets a kFailed answer by the usual route. A
// bad catalogue does throw, both when it is broken JSON ("{") and when it is valid JSON whose
// entry is not a string ("[1]"), and the store stays uninitialised.
TEST_F(BillingStandInsTest, GoogleBeforeInitFailsAndABadCatalogueThrows) {
  PluginClass play(GoogleBillingStandIn::kClassName);
  play.CallStatic("Pay", {std::string("coins.a")});
  driver.Step(2);
  ASSERT_EQ(answers->got.size(), 1u);
  EXPECT_EQ(answers->got[0].code, GoogleBillingStandIn::kFailed);
  EXPECT_THROW(play.CallStatic("InitGoogleIAP", {std::string("K"), std::string("{")}), PluginError);
  EXPECT_THROW(play.CallStatic("InitGoogleIAP", {std::string("K"), std::string("[1]")}), PluginError);
  EXPECT_FALSE(GoogleBillingStandIn::Get().initialised());
}

class AmazonSandbox : public BillingStandInsTest {
 protected:
  void SetUp() override {
    BillingStandInsTest::SetUp();
    EXPECT_TRUE(iap.CallStatic<bool>("Init"));
  }
  // The purchase objects of the answers, in order.
  std::vector<nlohmann::json> Purchases() {
    // The data of an Amazon answer is itself JSON text, so it is parsed a second time. The tag and
    // outer code are the same for all of them; the result of the purchase is the code inside.
    std::vector<nlohmann::json> out;
    for (auto& a : answers->got) {
      EXPECT_EQ(a.tag, "amziap");
      EXPECT_EQ(a.code, AmazonIapStandIn::kPurchMessage);
      out.push_back(nlohmann::json::parse(a.data));
    }
    return out;
  }
  PluginClass iap{AmazonIapStandIn::kClassName};
  AmazonIapStandIn& store = AmazonIapStandIn::Get();
};

TEST_F(AmazonSandbox, PurchaseAnswersNameTheirRequest) {
  // Cancel and Fail both come back as kFailed here, while the Google store tells them apart.
  store.nextOutcomes = {SandboxOutcome::Purchase, SandboxOutcome::Cancel, SandboxOutcome::Fail};
  // The request id is returned at once and the answer follows later, so the id is what ties the
  // two together. No catalogue is set, and even an empty product name is accepted.
  std::string r1 = iap.CallStatic<std::string>("Purchas", {std::string("")});
  std::string r2 = iap.CallStatic<std::string>("Purchas", {std::string("sku.b")});
  std::string r3 = iap.CallStatic<std::string>("Purchas", {std::string("sku.c")});
  EXPECT_NE(r1, r2);
  driver.Step(2);
  auto p = Purchases();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0]["code"], AmazonIapStandIn::kSuccessful);
  EXPECT_EQ(p[0]["requestId"], r1);
  EXPECT_EQ(p[0]["suk"], "");
  EXPECT_EQ(p[1]["code"], AmazonIapStandIn::kFailed);
  EXPECT_EQ(p[1]["requestId"], r2);
  EXPECT_EQ(p[2]["code"], AmazonIapStandIn::kFailed);
}

TEST_F(AmazonSandbox, CatalogueAndKeptPurchases) {
  // Once a catalogue is set, a product outside it is refused with kInvalidSku. The first sku.a
  // succeeds and is kept, so the second is already purchased.
  store.catalogue = {"sku.a"};
  store.consumePurchases = false;
  iap.CallStatic("Purchas", {std::string("sku.z")});
  iap.CallStatic("Purchas", {std::string("sku.a")});
  iap.CallStatic("Purchas", {std::string("sku.a")});
  driver.Step(2);
  auto p = Purchases();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0]["code"], AmazonIapStandIn::kInvalidSku);
  EXPECT_EQ(p[1]["code"], AmazonIapStandIn::kSuccessful);
  EXPECT_EQ(p[2]["code"], AmazonIapStandIn::kAlreadyPurchased);
  // Clears the three purchase answers so that only what the update reports is counted.
  answers->got.clear();
  iap.CallStatic("UpdatePurchas");
  driver.Step(2);
  p = Purchases();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0]["suk"], "sku.a");
  // The kept purchase is reported with an empty request id, since no purchase call asked for it.
  EXPECT_EQ(p[0]["requestId"], "");
}

// The bridge answer arrives as usual, with the failure in the inner code, and nothing is written
// to the ledger.
TEST_F(BillingStandInsTest, AmazonBeforeInitFails) {
  PluginClass iap(AmazonIapStandIn::kClassName);
  iap.CallStatic("Purchas", {std::string("sku")});
  driver.Step(2);
  ASSERT_EQ(answers->got.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(answers->got[0].data)["code"], AmazonIapStandIn::kFailed);
  EXPECT_TRUE(AmazonIapStandIn::Get().Ledger().empty());
}

}  // namespace
}  // namespace vantor
