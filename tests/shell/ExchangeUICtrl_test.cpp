// The coin and diamond exchange driven through its template: the first frame's amounts, the
// entered amounts (cut to the balance and to whole diamonds, bad and negative text), and the
// two changes with their delayed announcements and flights to the top bar.
#include "shell/ExchangeUICtrl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CTuple.h"
#include "foundation/HandlerAttribute.h"
#include "framework/MessageManger.h"
#include "framework/ResourceManager.h"
#include "player/LoginManager.h"
#include "player/PDM.h"
#include "player/PlayerGD.h"
#include "player/StorageTestSupport.h"
#include "framework/ProjectMessage.h"
#include "shell/TopBarCtrl.h"
#include "vantor/assets/Resources.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/platform/PlayerPrefs.h"
#include "vantor/ui/Canvas.h"

namespace {

using vantor::Node;

// The headless driver finds controls by their full node path, so the input and button paths in
// these tests start here.
constexpr const char* kPanel = "Canvas/UIRoot/ChargeExChangeUI/Content/";

std::string At(const std::string& rest) {
  return std::string(kPanel) + rest;
}

// Wealth announcements as "kind old>new@frame" and sync requests as "sync".
class ExchangeJournal {
 public:
  std::vector<std::string> entries;
  // Stays null until SetUp sets it; OnWealth then records frame 0.
  const vantor::HeadlessDriver* driver = nullptr;
  static void TwMethods(ClientServerLib::MethodTable<ExchangeJournal>& t) {
    // One handler serves both message codes and tells them apart by the code it is passed.
    t.PrivateMethod("OnWealth", &ExchangeJournal::OnWealth,
                    ClientServerLib::LocalMsgHanderAttribute(ProjectMessage::CoinCountChange,
                                                             ProjectMessage::DiamonCountChange));
    t.PrivateMethod("OnSync", &ExchangeJournal::OnSync,
                    ClientServerLib::LocalMsgHanderAttribute(ProjectMessage::NeedCheckSyncData));
  }

 private:
  // The payload carries the old balance in A and the new one in B, so a purchase reads like "coin
  // 12345>6345@40". The frame is the one on which the message was delivered, which lets a test
  // measure the delay.
  void OnWealth(int code, ClientServerLib::Object payload) {
    auto t = payload.Get<std::shared_ptr<ClientServerLib::CTuple<int64_t, int64_t>>>();
    std::string kind = code == ProjectMessage::CoinCountChange ? "coin " : "diamond ";
    entries.push_back(kind + std::to_string(t->A) + ">" + std::to_string(t->B) + "@" +
                      std::to_string(driver ? driver->frame() : 0));
  }
  // No frame is added here, so tests can compare the whole entry.
  void OnSync(int, ClientServerLib::Object) { entries.push_back("sync"); }
};

class ExchangeTest : public storagetest::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    vantor::PlayerPrefs::ResetForTests();
    PDM::ResetForTests();
    // Read before SetRoot replaces it, so that TearDown can put the previous root back.
    savedRoot_ = vantor::Resources::Root();
    vantor::Resources::SetRoot(std::string(TARNWICK_SOURCE_DIR) + "/resources");
    ASSERT_TRUE(LoginManager::I().OutInit());
    ExchangeUICtrl::RegisterType();
    TopBarCtrl::RegisterType();
    TopBarCtrl::ShowFlyText = [](const std::string&, vantor::Vector3, float) {};
    // Stands in for the real flight and keeps its target and count. It captures this fixture, so
    // TearDown has to clear it before the fixture goes away.
    TopBarCtrl::FlyObjects = [this](TopBarCtrl::FlyKind, vantor::Vector3, Node* target, int count) {
      flights.push_back(target->name() + ":" + std::to_string(count));
    };
    vantor::Canvas::CreateRoot();
    journal.driver = &driver;
    CFramework::MessageManger::I()->AddEvent<ExchangeJournal>(&journal);
  }
  void TearDown() override {
    // The journal is registered by address and is a member of the fixture, so it must leave the
    // bus before it is destroyed. The bus pointer is checked because TearDown also runs when SetUp
    // stopped early.
    if (auto* bus = CFramework::MessageManger::I()) bus->RemoveEvent<ExchangeJournal>(&journal);
    TopBarCtrl::ShowFlyText = nullptr;
    TopBarCtrl::FlyObjects = nullptr;
    vantor::Resources::SetRoot(savedRoot_);
    PDM::ResetForTests();
    vantor::PlayerPrefs::ResetForTests();
    StorageTest::TearDown();
  }

  // The panel (with the top bar beside it) for a player holding coins and diamonds.
  ExchangeUICtrl* Open(int64_t coins, int64_t diamonds) {
    // The balances must be in place before the panel's first frame, because the offered amounts
    // are worked out from them.
    PlayerGD::w().CoinCount = coins;
    PlayerGD::w().DiamonCount = diamonds;
    auto* resources = CFramework::ResourceManager::I();
    Node* root = vantor::Canvas::FindUIRoot();
    Node* bar = resources->LoadAsset<Node>("CommonAssets/Prefab/UI/TopBar", "TopBar");
    // A missing top bar is tolerated, while a missing panel returns null for the caller to assert
    // on.
    if (bar) bar->SetParent(root, false);
    Node* panel = resources->LoadAsset<Node>("CommonAssets/Prefab/UI/ChargeExChangeUI", "ChargeExChangeUI");
    if (!panel) return nullptr;
    panel->SetParent(root, false);
    driver.Step(1);  // the first frame sets the amounts
    // Drops whatever opening the panel announced, so tests count only the entries their own
    // actions cause.
    journal.entries.clear();
    return panel->GetComponent<ExchangeUICtrl>();
  }
  // Gives "input->output" for one row; a "?" marks a text field that is not bound, so a broken
  // template fails the comparison instead of crashing.
  static std::string Shown(const std::shared_ptr<ExchangeUICtrl::ChargeItem_IC>& row) {
    return (row->inPut ? row->inPut->text() : "?") + "->" + (row->outPut ? row->outPut->text : "?");
  }

  std::vector<std::string> flights;
  ExchangeJournal journal;
  vantor::HeadlessDriver driver;

 private:
  std::filesystem::path savedRoot_;
};

TEST_F(ExchangeTest, TheFirstFrameOffersHalfTheCoinsAndAFifthOfTheDiamonds) {
  struct Case {
    int64_t coins, diamonds;
    const char* c2d;
    const char* d2c;
  };
  // Coins: half the balance, cut to a multiple of 500, at 500 per diamond. Diamonds: a fifth,
  // rounded down, at 100 coins each. So 7 diamonds offer 1 for 100 coins, while 999 coins halve to
  // 499 and offer nothing.
  const Case cases[] = {
      {12345, 7, "6000->12", "1->100"},  // half is 6172, down to a multiple of 500
      {999, 4, "0->0", "0->0"},
      {1000000, 50, "500000->1000", "10->1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    ExchangeUICtrl* panel = Open(c.coins, c.diamonds);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->C2D && panel->D2C);
    EXPECT_TRUE(panel->_tip);
    EXPECT_EQ(Shown(panel->C2D), c.c2d);
    EXPECT_EQ(Shown(panel->D2C), c.d2c);
    // Removed at once, so the next case does not open its panel beside this one.
    vantor::DestroyImmediate(panel->node());
  }
}

TEST_F(ExchangeTest, EnteredAmountsAreCutToTheBalanceAndToWholeDiamonds) {
  ExchangeUICtrl* panel = Open(12345, 7);
  ASSERT_NE(panel, nullptr);
  struct Case {
    const char* typed;
    const char* c2d;
  };
  // The order matters, since all cases share one panel: text that does not parse puts back the
  // last accepted amount, which is why "oops" still shows the 2500 entered before it. 99999999 is
  // first cut to the balance of 12345, then to 12000, giving 24 diamonds.
  const Case coins[] = {
      {"1499", "1000->2"},    {"499", "0->0"},
      {"2500", "2500->5"},    {"oops", "2500->5"},
      {"12.5", "2500->5"},    {"99999999999999999999", "2500->5"},  // no 64-bit number
      {" +3000 ", "3000->6"}, {"99999999", "12000->24"},            // the balance, down to 500s
      {"-600", "0->0"},                                             // never below 0
  };
  for (const Case& c : coins) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(driver.EnterText(At("CoinToDiamon/InPut"), c.typed));
    EXPECT_EQ(Shown(panel->C2D), c.c2d);
  }
  // Every whole diamond is sellable, so only the balance limits this row: 50 becomes 7. The "x"
  // then keeps that 7, and -2 is raised to 0.
  const Case diamonds[] = {{"3", "3->300"}, {"50", "7->700"}, {"x", "7->700"}, {"-2", "0->0"}};
  for (const Case& c : diamonds) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(driver.EnterText(At("DiamonToCoin/InPut"), c.typed));
    EXPECT_EQ(Shown(panel->D2C), c.c2d);
  }
  // Entering amounts spends nothing; the balances move only when a Change button is clicked.
  EXPECT_EQ(PlayerGD::r().CoinCount, 12345);
  EXPECT_EQ(PlayerGD::r().DiamonCount, 7);
}

TEST_F(ExchangeTest, CoinsBuyDiamondsWhichArriveWithTheirFlightASecondLater) {
  ExchangeUICtrl* panel = Open(12345, 7);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(driver.Click(At("CoinToDiamon/Change")));
  // Taken right after the click, as the start for measuring the delay of the diamond announcement.
  uint64_t pressed = driver.frame();
  // The balances change with the click itself: 12345 - 6000 = 6345 and 7 + 12 = 19. Only the
  // announcement of the gained diamonds waits.
  EXPECT_EQ(PlayerGD::r().CoinCount, 6345);
  EXPECT_EQ(PlayerGD::r().DiamonCount, 19);
  // Checked before any more frames run, so the flight is requested within the click.
  EXPECT_EQ(flights, std::vector<std::string>{"DiamonIcon:12"});
  driver.RunFor(1.5);
  // 1.5 seconds is enough for the delayed message. The spent currency is announced first, then the
  // sync request, and the gained currency last.
  ASSERT_EQ(journal.entries.size(), 3u);
  EXPECT_EQ(journal.entries[0].substr(0, journal.entries[0].find('@')), "coin 12345>6345");
  EXPECT_EQ(journal.entries[1], "sync");
  const std::string& diamond = journal.entries[2];
  EXPECT_EQ(diamond.substr(0, diamond.find('@')), "diamond 7>19");
  uint64_t at = std::stoull(diamond.substr(diamond.find('@') + 1));
  // The bounds assume about 30 frames a second and leave a little room for the frame on which the
  // timer fires.
  EXPECT_GE(at - pressed, 29u);  // a second of frames
  EXPECT_LE(at - pressed, 32u);

  // The same amount again: 6345 coins do not cover 6000 twice.
  ASSERT_TRUE(driver.Click(At("CoinToDiamon/Change")));
  EXPECT_EQ(PlayerGD::r().CoinCount, 345);
  ASSERT_TRUE(driver.Click(At("CoinToDiamon/Change")));
  EXPECT_EQ(PlayerGD::r().CoinCount, 345);
  // Only the first of these two clicks bought anything: 19 + 12 = 31.
  EXPECT_EQ(PlayerGD::r().DiamonCount, 31);
  EXPECT_EQ(panel->inputCoin, 6000);  // the amount stays
}

TEST_F(ExchangeTest, DiamondsSellForCoinsAndAZeroOrUncoveredAmountDoesNothing) {
  ExchangeUICtrl* panel = Open(12345, 7);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(driver.EnterText(At("DiamonToCoin/InPut"), "5"));
  ASSERT_TRUE(driver.Click(At("DiamonToCoin/Change")));
  // 5 diamonds at 100 coins each: 7 - 5 = 2 and 12345 + 500 = 12845.
  EXPECT_EQ(PlayerGD::r().DiamonCount, 2);
  EXPECT_EQ(PlayerGD::r().CoinCount, 12845);
  EXPECT_EQ(flights, std::vector<std::string>{"CoinIcon:500"});
  driver.RunFor(1.5);
  ASSERT_EQ(journal.entries.size(), 3u);
  // The same order as when buying: what was spent comes first and what was gained comes last, with
  // one entry between them.
  EXPECT_EQ(journal.entries[0].substr(0, journal.entries[0].find('@')), "diamond 7>2");
  EXPECT_EQ(journal.entries[2].substr(0, journal.entries[2].find('@')), "coin 12345>12845");

  // 2 diamonds left do not cover 5: nothing.
  journal.entries.clear();
  // The row still holds the 5 entered earlier, which is now more than the balance.
  ASSERT_TRUE(driver.Click(At("DiamonToCoin/Change")));
  // 499 coins make no diamond: nothing either.
  ASSERT_TRUE(driver.EnterText(At("CoinToDiamon/InPut"), "499"));
  ASSERT_TRUE(driver.Click(At("CoinToDiamon/Change")));
  // Runs past the one-second delay, so a late announcement from either click would show up in the
  // journal.
  driver.RunFor(1.5);
  EXPECT_EQ(PlayerGD::r().DiamonCount, 2);
  EXPECT_EQ(PlayerGD::r().CoinCount, 12845);
  EXPECT_TRUE(journal.entries.empty());
  // The single flight is the one from the successful sale above.
  EXPECT_EQ(flights.size(), 1u);
}

// Both helpers are static and work on plain values, so no panel, storage or fixture is needed.
TEST(ExchangeAmountTest, MultiplesAndParsing) {
  // 6172 loses its remainder of 172.
  EXPECT_EQ(ExchangeUICtrl::GetMinCount(6172, 500), 6000);
  EXPECT_EQ(ExchangeUICtrl::GetMinCount(-1499, 500), -1000);  // toward zero
  EXPECT_EQ(ExchangeUICtrl::GetMinCount(500, 500), 500);
  // A step of 0 returns the count unchanged, so it never divides by zero.
  EXPECT_EQ(ExchangeUICtrl::GetMinCount(7, 0), 7);
  // The largest 64-bit value still parses; the 20-digit entry in the panel test above is beyond it
  // and is refused.
  EXPECT_EQ(ExchangeUICtrl::ParseAmount("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(ExchangeUICtrl::ParseAmount("-12"), -12);
  // Empty text gives no value rather than 0, so a caller can tell "nothing usable" from a real
  // zero.
  EXPECT_EQ(ExchangeUICtrl::ParseAmount(""), std::nullopt);
  // At most one sign is accepted, and the next case shows that a space between digits is refused,
  // though the panel accepts spaces around a number, as in " +3000 ".
  EXPECT_EQ(ExchangeUICtrl::ParseAmount("+-1"), std::nullopt);
  EXPECT_EQ(ExchangeUICtrl::ParseAmount("1 2"), std::nullopt);
}

}  // namespace
