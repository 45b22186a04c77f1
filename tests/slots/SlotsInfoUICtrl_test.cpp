// The debug statistics panel: opened by the machine screen in debug mode, counting bets, wins,
// spins and large wins, the rates, a purchase that starts afresh, and closed with the screen.
#include "slots/quillmoor/SlotsInfoUICtrl.h"

#include <gtest/gtest.h>

#include <string>

#include "MachineScreenRig.h"
#include "framework/AppConst.h"
#include "framework/ProjectMessage.h"

namespace {

using machine_screen::ScreenRig;
using machine_screen::SGMEvent;
using SlotsGame::Quillmoor::Game;
using SlotsGame::Quillmoor::SlotsInfoUICtrl;

constexpr const char* kInfo = "Canvas/UIRoot/SlotsInfoUI/Content/InfoList/";

class SlotsInfoTest : public ScreenRig {
 protected:
  // The flag must be set before Make creates the screen, because the screen decides there whether
  // to open the panel.
  void SetUp() override {
    ScreenRig::SetUp();
    CFramework::AppConst::DebugMode = true;
  }
  // DebugMode is static, so leaving it true would carry over into later tests of the same process
  // and open panels there.
  void TearDown() override {
    CFramework::AppConst::DebugMode = false;
    ScreenRig::TearDown();
  }
  std::string Shown(const std::string& row) {
    vantor::Node* node = driver.world().FindActive(std::string(kInfo) + row);
    auto* text = node ? node->GetComponent<vantor::Text>() : nullptr;
    return text ? text->text : "<none>";
  }
  SlotsInfoUICtrl* Panel() {
    vantor::Node* node = driver.world().FindActive("Canvas/UIRoot/SlotsInfoUI");
    return node ? node->GetComponent<SlotsInfoUICtrl>() : nullptr;
  }
  // The script replaces whatever draws were left from the last spin, and it has to be in place
  // before the click. A failed ASSERT here returns from this helper only, and the calling test
  // goes on.
  void SpinOnce(std::deque<int> script) {
    draws = std::move(script);
    ASSERT_TRUE(driver.Click(std::string(kBetPanel) + "Spin"));
    Settle();
  }
};

TEST_F(SlotsInfoTest, TheScreenOpensThePanelWhichCountsFromTheBalance) {
  Make(Game::Theme::x5, 3);
  ASSERT_NE(Panel(), nullptr);
  EXPECT_EQ(Panel()->gameMain, flow.get());
  for (const char* row : {"AllBet", "AllWin", "SpinTimes", "LargeWin10"}) EXPECT_EQ(Shown(row), "0") << row;
  EXPECT_EQ(Shown("RewardRate"), "0%");
  EXPECT_EQ(Shown("HitRate"), "0%");
  EXPECT_EQ(Shown("StartCoins"), "1,000,000");
  EXPECT_EQ(Shown("MaxCoins"), "1,000,000");

  const int64_t bet = flow->GetTotalBetCount();
  SpinOnce({999, 0, 0, 0, 0, 0, 0});  // pays nothing
  EXPECT_EQ(Shown("SpinTimes"), "1");
  EXPECT_EQ(Shown("AllBet"), NumberExtention::ToMoneyStr(bet, ',', 3));
  EXPECT_EQ(Shown("AllWin"), "0");
  // With a spin counted the rates have two decimals; the bare "0%" above is the form for a zero
  // denominator.
  EXPECT_EQ(Shown("HitRate"), "0.00%");
  EXPECT_EQ(Shown("RewardRate"), "0.00%");
  EXPECT_EQ(Shown("MaxCoins"), "1,000,000");  // the balance fell

  SpinOnce({999, 0, 0, 0, 11, 16, 11});  // pays
  // The win is read before the two losing spins below, because they run through the same flow.
  const int64_t won = flow->TotalWinCount;
  ASSERT_GT(won, 0);
  SpinOnce({999, 0, 0, 0, 0, 0, 0});
  SpinOnce({999, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(Shown("SpinTimes"), "4");
  // One winning spin out of four: 1 / 4 = 25.00%.
  EXPECT_EQ(Shown("HitRate"), "25.00%");
  EXPECT_EQ(Shown("AllWin"), NumberExtention::ToMoneyStr(won, ',', 3));
  EXPECT_EQ(Shown("RewardRate"), SlotsInfoUICtrl::Rate(won, 4 * bet));
  // The balance peaks either at the start or right after the second spin, when two bets are paid
  // and the win is in. The two losing spins after that can only lower it, so they do not enter the
  // maximum.
  EXPECT_EQ(Shown("MaxCoins"),
            NumberExtention::ToMoneyStr(std::max<int64_t>(1000000, 1000000 - 2 * bet + won), ',', 3));

  // A purchase starts the counts afresh from the new balance.
  PlayerGD::w().CoinCount = 2500000;
  // The panel restarts from the balance it finds on this message, so CoinCount has to be changed
  // first.
  CFramework::MessageManger::SendMessage(ProjectMessage::PlayerChargeSuccess);
  driver.Step(3);
  EXPECT_EQ(Shown("SpinTimes"), "0");
  EXPECT_EQ(Shown("AllBet"), "0");
  EXPECT_EQ(Shown("HitRate"), "0%");
  EXPECT_EQ(Shown("StartCoins"), "2,500,000");
  EXPECT_EQ(Shown("MaxCoins"), "2,500,000");

  // The screen closes it.
  screen->Destroy();
  driver.Step(2);
  EXPECT_EQ(Panel(), nullptr);
}

TEST_F(SlotsInfoTest, ALargeWinIsTenTotalBetsOrMore) {
  Make(Game::Theme::x5, 3);
  SlotsInfoUICtrl* panel = Panel();
  ASSERT_NE(panel, nullptr);
  const double bet = static_cast<double>(flow->GetTotalBetCount());
  // The panel gets no data with the message below, so it must read this result through the flow.
  // The same object is reused, with a new payout for each case.
  auto result = std::make_shared<SlotsGame::Core::SpinResult<SlotsGame::Quillmoor::QLMReelItem>>(nullptr);
  (*flow->SpinResults)[0] = result;
  // The expected counts are running totals, as the cases share one panel. Half a coin under ten
  // bets leaves the large wins at 1, a payout of 0.9 leaves the wins at 3, and 25 bets raises
  // both.
  for (auto [payout, large, wins] : {std::tuple{10 * bet, 1, 1},
                                     {10 * bet - 0.5, 1, 2},
                                     {10 * bet - 1, 1, 3},
                                     {0.9, 1, 3},
                                     {25 * bet, 2, 4}}) {
    result->SetPayOutSum(payout);
    panel->OnReciveSlotsMessage(SGMEvent::SpinFinish, nullptr);
    EXPECT_EQ(panel->largeWin10x, large) << payout;
    EXPECT_EQ(panel->winTimes, wins) << payout;
  }
  EXPECT_EQ(SlotsInfoUICtrl::Rate(1, 4), "25.00%");
  EXPECT_EQ(SlotsInfoUICtrl::Rate(1, 3), "33.33%");
  // A zero stake gives "0%" rather than a division by zero.
  EXPECT_EQ(SlotsInfoUICtrl::Rate(5, 0), "0%");
}

TEST_F(SlotsInfoTest, OutsideDebugModeNoPanelOpens) {
  // This undoes the flag from SetUp and must come before Make, where the panel would be opened.
  CFramework::AppConst::DebugMode = false;
  Make(Game::Theme::x5, 3);
  EXPECT_EQ(Panel(), nullptr);
  screen->Destroy();  // asks to close it all the same: nothing happens
  driver.Step(2);
  EXPECT_EQ(Panel(), nullptr);
}

}  // namespace
