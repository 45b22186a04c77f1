// The Quillmoor machine screen on the headless driver: the reels start and stop staggered and
// land on the drawn window (engine row 0 at the bottom), the nudge, the cells that play "Win",
// the buttons through a spin and through automatic play, the win sound and the coin flight,
// the saved line bet, and a screen destroyed in the middle of a spin.
#include "slots/quillmoor/QuillmoorGameMainUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "MachineScreenRig.h"
#include "framework/DataContaner.h"
#include "player/SampleDataKey.h"
#include "slots/core/MatchResults.h"

namespace {

using machine_screen::QuillmoorGameMain;
using machine_screen::QuillmoorGameMainUI;
using machine_screen::ScreenRig;
using machine_screen::SGMEvent;
using SlotsGame::Commom::SGMState;
using SlotsGame::Quillmoor::Game;
using vantor::Node;
using Theme = Game::Theme;

class QuillmoorScreenTest : public ScreenRig {
 protected:
  float Top(int r) const {
    return spinners[static_cast<size_t>(r)]->ReelItems().front().obj->localPosition().y;
  }
  bool Tap() { return driver.Click(std::string(kBetPanel) + "Spin"); }
  // Steps n frames; while the flow spins or runs its after-spin steps the buttons stay locked.
  void StepLocked(int n) {
    for (int i = 0; i < n; ++i) {
      driver.Step(1);
      if (journal.FrameOf("SpinStart") && flow->GameMainState != SGMState::ReadingSpin) {
        EXPECT_TRUE(ButtonsLocked()) << "frame " << driver.frame();
        ++lockedFrames;
      }
    }
  }
  int lockedFrames = 0;
  bool ButtonsLocked() const {
    return !screen->SpinButton->interactable() && !screen->BetAddButton->interactable() &&
           !screen->BetReduceButton->interactable();
  }
};

TEST_F(QuillmoorScreenTest, ASpinStartsAndStopsTheReelsStaggeredAndLandsOnTheDrawnWindow) {
  Make(Theme::x5, 3);  // odd level: the stop comes 1 s after the start
  // Before any spin the window shows the engine's board, engine row 0 at the bottom.
  for (int r = 0; r < 3; ++r) EXPECT_EQ(Window(r), EngineTopDown(r)) << r;
  EXPECT_TRUE(screen->SpinButton->interactable());

  draws = {999, 10, 15, 10};
  ASSERT_TRUE(Tap());
  const uint64_t tapped = driver.frame();  // the flow sends its start command in this frame
  EXPECT_EQ(flow->GameMainState, SGMState::Spining);
  float tops[3] = {Top(0), Top(1), Top(2)};
  std::vector<bool> moved[3];
  uint64_t start = 0;
  for (int f = 0; f < 12; ++f) {
    StepLocked(1);
    if (!start) start = journal.FrameOf("SpinActionStart");
    if (!start) continue;
    for (int r = 0; r < 3; ++r) moved[r].push_back(spinners[r]->IsSpining());
  }
  ASSERT_NE(start, 0u);
  EXPECT_EQ(start, tapped + 2);  // the bus delivers SpinStart first, one message a frame
  EXPECT_EQ(Sounds("click"), 1u);
  EXPECT_EQ(Sounds("spin2"), 1u);  // level 3: spin2
  // 0.03, 0.09 and 0.18 s after the command: the frames 0, 2 and 5 after it at 1/30 s.
  auto firstOn = [](const std::vector<bool>& on) {
    return std::find(on.begin(), on.end(), true) - on.begin();
  };
  EXPECT_EQ(firstOn(moved[0]), 0);
  EXPECT_EQ(firstOn(moved[1]), 2);
  EXPECT_EQ(firstOn(moved[2]), 5);
  for (int r = 0; r < 3; ++r) {
    EXPECT_NE(Top(r), tops[r]);
    EXPECT_NEAR(spinners[r]->Speed(), -5000.0f / 30, 1e-2);  // 5000 units a second
  }

  // The stop: sent 1 s after the start command, staggered again, each landing in 0.3 s.
  while (!journal.FrameOf("SpinActionStop") && driver.frame() < tapped + 60) StepLocked(1);
  uint64_t stop = journal.FrameOf("SpinActionStop");
  EXPECT_EQ(stop, tapped + 30);  // sent in the 30th frame's tween pass, delivered in the next
  std::vector<uint64_t> stopped(3, 0);
  for (int f = 0; f < 15; ++f) {
    for (int r = 0; r < 3; ++r) {
      if (!stopped[r] && !spinners[r]->IsSpining()) stopped[r] = driver.frame();
    }
    StepLocked(1);
  }
  EXPECT_EQ(stopped[0], stop);
  EXPECT_EQ(stopped[1], stop + 2);
  EXPECT_EQ(stopped[2], stop + 5);
  // Landed on the drawn window: the top display row is engine row 2, the bottom engine row 0.
  const auto& window = flow->QLMMachine()->QLMGame().reel_item.at(0);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(Window(r), (std::vector<int>{window[r][2], window[r][1], window[r][0]})) << r;
    EXPECT_EQ(Window(r), EngineTopDown(r));
    for (int row = 0; row < 3; ++row) {
      Node* node = screen->GetSpinnerItem(r, row, 0);
      ASSERT_NE(node, nullptr);
      EXPECT_FLOAT_EQ(node->localPosition().y, 150.0f * static_cast<float>(row - 1));  // row 0 at -150
      EXPECT_EQ(shown[node], window[r][row]);
    }
  }
  Settle();
  EXPECT_GT(lockedFrames, 40);
  EXPECT_FALSE(ButtonsLocked());
  EXPECT_GT(journal.FrameOf("UserSpinTaskFinish"), journal.FrameOf("SpinFinish"));
  EXPECT_EQ(screen->GetSpinnerItem(3, 0, 0), nullptr);
}

}  // namespace

namespace {

using SlotsGame::Core::LineMatchResult;
using SlotsGame::Quillmoor::QLMReelItem;

// The nodes of the cells a result's matches name, through the screen's table.
std::vector<Node*> PaidCells(const machine_screen::QuillmoorGameMain& flow,
                             machine_screen::QuillmoorGameMainUI& screen) {
  std::vector<Node*> out;
  for (const auto& match : flow.SpinResults->at(0)->AllMatch()) {
    for (const auto& cell : match->Items())
      out.push_back(screen.GetSpinnerItem(cell->ReelIndex(), cell->RowIndex(), 0));
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

TEST_F(QuillmoorScreenTest, TheCellsThatPlayWinAreTheCellsTheMathematicsPaid) {
  Make(Theme::x5, 7);
  // The lucky decision (none), three first stops, then x5's own: 7-7-7 on window row 0.
  draws = {999, 0, 0, 0, 11, 16, 11};
  ASSERT_TRUE(Tap());
  Settle();
  const auto& result = flow->SpinResults->at(0);
  std::vector<int> paidLines;
  std::shared_ptr<LineMatchResult<QLMReelItem>> bottom;
  for (const auto& match : result->AllMatch()) {
    auto line = std::dynamic_pointer_cast<LineMatchResult<QLMReelItem>>(match);
    ASSERT_TRUE(line);
    paidLines.push_back(line->PayLine()->Id());
    if (line->PayLine()->Line() == std::vector<int>{0, 0, 0}) bottom = line;
  }
  ASSERT_TRUE(bottom) << "no win on the bottom row";
  for (const auto& c : bottom->Items()) EXPECT_EQ(c->Id()->QLMID(), 7);
  std::vector<Node*> winning = Winning();
  std::sort(winning.begin(), winning.end());
  EXPECT_EQ(winning, PaidCells(*flow, *screen));
  for (const auto& c : bottom->Items()) {
    Node* n = screen->GetSpinnerItem(c->ReelIndex(), 0, 0);
    EXPECT_TRUE(std::binary_search(winning.begin(), winning.end(), n));
    EXPECT_FLOAT_EQ(n->localPosition().y, -150);  // the bottom display row
    EXPECT_EQ(shown[n], 7);
  }
  // Every cell off the paid cells stays still.
  for (int r = 0; r < 3; ++r) {
    for (int row = 0; row < 3; ++row) {
      Node* n = screen->GetSpinnerItem(r, row, 0);
      bool paid = false;
      for (const auto& match : result->AllMatch()) {
        for (const auto& c : match->Items()) paid = paid || (c->ReelIndex() == r && c->RowIndex() == row);
      }
      EXPECT_EQ(std::binary_search(winning.begin(), winning.end(), n), paid) << r << "," << row;
    }
  }
  // Only the paying lines' pictures show.
  for (int i = 0; i < 5; ++i) {
    bool paying = std::find(paidLines.begin(), paidLines.end(), i) != paidLines.end();
    EXPECT_EQ(winLines->GetChild(i)->activeSelf(), paying) << i;
  }
  EXPECT_EQ(Sounds("win2"), 1u);  // level 7: win2

  // The next spin stops the clips (back on their first frame) and hides the lines.
  draws = {999, 3, 3, 3};
  ASSERT_TRUE(Tap());
  driver.Step(3);
  EXPECT_TRUE(Winning().empty());
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(winLines->GetChild(i)->activeSelf());
  Settle();
}

TEST_F(QuillmoorScreenTest, AWildcherryCherryOffTheLinePlaysWinWhereItStands) {
  Make(Theme::wildcherry, 6);
  // Reel 0 on stop 1: the cherry on window row 0; reels 1 and 2 without one.
  draws = {999, 0, 0, 0, 99, 99, 1, 99, 0, 5, 99, 0, 5};
  ASSERT_TRUE(Tap());
  Settle();
  ASSERT_EQ(flow->SpinResults->at(0)->AllMatch().size(), 1u);
  std::vector<Node*> winning = Winning();
  ASSERT_EQ(winning.size(), 1u);
  EXPECT_EQ(winning, PaidCells(*flow, *screen));
  EXPECT_EQ(winning[0], screen->GetSpinnerItem(0, 0, 0));
  EXPECT_FLOAT_EQ(winning[0]->localPosition().y, -150);
  EXPECT_EQ(shown[winning[0]], 1);
  EXPECT_EQ(Sounds("win1"), 1u);  // level 6: win1
}

TEST_F(QuillmoorScreenTest, APayingSpinFliesSevenCoinsThreeFramesAfterItsFinish) {
  Make(Theme::x5, 8);
  draws = {999, 0, 0, 0, 10, 15, 10};
  ASSERT_TRUE(Tap());
  Settle();
  uint64_t finish = journal.FrameOf("SpinFinish");
  ASSERT_EQ(flights.size(), 1u);
  EXPECT_EQ(flightFrames[0], finish + 3);
  const auto& fly = flights[0];
  EXPECT_EQ(fly.objType, TipUIManagerCtrl::FlyObjType::Coin);
  EXPECT_EQ(fly.count, 7);
  EXPECT_FLOAT_EQ(fly.time, 0.5f);
  EXPECT_FLOAT_EQ(fly.interval, 0.1f);
  EXPECT_EQ(fly.startPos, screen->TotalWinText->node()->position());
  EXPECT_EQ(fly.endPos, TopBarCtrl::I()->CoinIcon->position());
  EXPECT_EQ(Sounds("win3"), 1u);  // level 8: win3
  EXPECT_EQ(Sounds("spin1"), 1u);
  EXPECT_EQ(screen->TotalWinText->text, NumberExtention::ToMoneyStr(flow->TotalWinCount, ',', 3));
  EXPECT_GT(flow->TotalWinCount, 0);

  // A spin that pays nothing: no sound, no coins.
  draws = {999, 3, 3, 3};
  ASSERT_TRUE(Tap());
  Settle();
  EXPECT_EQ(flow->GetResultsPayOutSum(), 0);
  EXPECT_EQ(flights.size(), 1u);
  EXPECT_EQ(screen->TotalWinText->text, "0");
}

}  // namespace

namespace {

TEST_F(QuillmoorScreenTest, ANudgeMovesItsReelHalfASecondAfterTheLastStop) {
  Make(Theme::deluxe, 3);
  // Reel 0 on stop 9 shows 32 on window row 0, which nudges the reel up by one.
  draws = {999, 0, 0, 0, 99, 9, 99, 9, 99, 7};
  ASSERT_TRUE(Tap());
  const uint64_t tapped = driver.frame();
  ASSERT_EQ(flow->QLMMachine()->QLMGame().Adjusts(), (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(screen->ReelSpinOtherWait(), 1.0f);
  const auto strip = flow->QLMMachine()->QLMGame().REEL[0];
  while (!journal.FrameOf("SpinActionStop") && driver.frame() < tapped + 60) driver.Step(1);
  const uint64_t stop = journal.FrameOf("SpinActionStop");
  ASSERT_NE(stop, 0u);
  // The last stop at 0.18 s, the nudge at 0.68 s: the 20th frame after the command's.
  driver.Step(19);
  std::vector<int> landed[3] = {Window(0), Window(1), Window(2)};
  EXPECT_EQ(landed[0], (std::vector<int>{strip[10], strip[9], strip[8]}));  // before the nudge
  float rows[3];
  for (int row = 0; row < 3; ++row) rows[row] = screen->GetSpinnerItem(0, row, 0)->localPosition().y;
  EXPECT_EQ(driver.frame(), stop + 19);
  driver.Step(1);  // stop + 20: the adjusted board is applied and the reel starts up
  EXPECT_EQ(flow->QLMMachine()->Engine()->GetItem(0, 1)->Id()->QLMID(), 32);
  Node* entering = screen->GetSpinnerItem(0, 0, 0);  // the new bottom row, below the window
  EXPECT_FLOAT_EQ(entering->localPosition().y, -300);
  driver.Step(9);  // 0.3 s, linear
  EXPECT_FLOAT_EQ(entering->localPosition().y, -150);
  EXPECT_EQ(Window(0), (std::vector<int>{strip[9], strip[8], strip[7]}));
  EXPECT_EQ(Window(0), EngineTopDown(0));
  for (int row = 0; row < 3; ++row)
    EXPECT_FLOAT_EQ(screen->GetSpinnerItem(0, row, 0)->localPosition().y, rows[row]) << row;
  EXPECT_EQ(Window(1), landed[1]);  // the other reels do not move
  EXPECT_EQ(Window(2), landed[2]);
  // The flow waits the nudge out: 0.5 s + 1 s after its stop command.
  Settle();
  EXPECT_EQ(journal.FrameOf("SpinFinish"), stop + 45);
}

TEST_F(QuillmoorScreenTest, WithoutANudgeNothingMovesAfterTheLanding) {
  Make(Theme::x5, 3);
  draws = {999, 0, 0, 0, 11, 16, 11};
  ASSERT_TRUE(Tap());
  EXPECT_EQ(screen->ReelSpinOtherWait(), 0.0f);
  driver.RunUntil([&] { return journal.FrameOf("SpinActionStop") != 0; }, 3);
  uint64_t stop = journal.FrameOf("SpinActionStop");
  driver.Step(16);
  std::vector<float> landed;
  for (int row = 0; row < 3; ++row) landed.push_back(screen->GetSpinnerItem(0, row, 0)->localPosition().y);
  driver.Step(10);
  for (int row = 0; row < 3; ++row)
    EXPECT_EQ(screen->GetSpinnerItem(0, row, 0)->localPosition().y, landed[static_cast<size_t>(row)]);
  Settle();
  EXPECT_EQ(journal.FrameOf("SpinFinish"), stop + 15);
}

TEST_F(QuillmoorScreenTest, HoldingTheSpinButtonStartsAutomaticPlayAndStopAutoEndsIt) {
  Make(Theme::x5, 3);
  // The first spin pays nothing (all stops 0), the second pays (7-7-7), the third nothing.
  draws = {999, 0, 0, 0, 0, 0, 0, 999, 0, 0, 0, 11, 16, 11};
  ASSERT_TRUE(driver.Hold(std::string(kBetPanel) + "Spin", 2.0));
  EXPECT_TRUE(flow->IsAutoSpin);
  EXPECT_EQ(flow->AutoSpinCount, 1000000);
  EXPECT_EQ(flow->GetResultsPayOutSum(), 0);
  driver.Step(4);
  EXPECT_EQ(Sounds("auto_active"), 1u);
  EXPECT_EQ(Sounds("click"), 0u);  // the release after the hold taps nothing
  EXPECT_EQ(journal.Count("SpinStart"), 1);
  // During automatic play the spin button is hidden and stop-auto shown.
  EXPECT_FALSE(screen->SpinButton->node()->activeSelf());
  EXPECT_TRUE(screen->StopAutoButton->node()->activeSelf());
  EXPECT_TRUE(screen->StopAutoButton->interactable());

  // The frame in which the flow spins next.
  auto nextSpin = [&] {
    auto last = flow->LastSpinInput;
    driver.RunUntil([&] { return flow->LastSpinInput != last; }, 10);
    return driver.frame();
  };
  // After a spin that paid nothing the next comes 0.5 s after UserSpinTaskFinish.
  uint64_t second = nextSpin();
  EXPECT_EQ(second - journal.FrameOf("UserSpinTaskFinish", 0), 15u);
  // After a paying one, 1 s.
  ASSERT_GT(flow->GetResultsPayOutSum(), 0);
  uint64_t third = nextSpin();
  EXPECT_EQ(third - journal.FrameOf("UserSpinTaskFinish", 1), 30u);
  EXPECT_EQ(journal.Count("SpinStart"), 2);  // the third is still on the bus
  driver.Step(3);

  ASSERT_TRUE(driver.Click(std::string(kBetPanel) + "StopAuto"));
  EXPECT_FALSE(flow->IsAutoSpin);
  driver.Step(4);
  EXPECT_EQ(Sounds("click"), 1u);
  Settle();
  driver.Step(60);
  EXPECT_EQ(journal.Count("SpinStart"), 3);  // no spin after the run ended
  EXPECT_TRUE(screen->SpinButton->node()->activeSelf());
  EXPECT_FALSE(screen->StopAutoButton->node()->activeSelf());
  EXPECT_TRUE(screen->SpinButton->interactable());
}

TEST_F(QuillmoorScreenTest, TapsAndHoldsOutsideAPaidIdleFlowDoNothing) {
  Make(Theme::x5, 3);
  flow->GameMainState = SGMState::SpinTask;
  screen->OnSpinButtonClick();
  screen->OnSpinButtonHold();
  flow->GameMainState = SGMState::ReadingSpin;
  flow->SpinType = SlotsGame::Core::SlotSpinType::Free;
  screen->OnSpinButtonClick();
  screen->OnSpinButtonHold();
  flow->SpinType = SlotsGame::Core::SlotSpinType::Cost;
  driver.Step(4);
  EXPECT_EQ(journal.Count("SpinStart"), 0);
  EXPECT_FALSE(flow->IsAutoSpin);
  EXPECT_EQ(Sounds("click") + Sounds("auto_active"), 0u);
}

TEST_F(QuillmoorScreenTest, TheLineBetIsRestoredAndSaved) {
  PlayerGOD::w().LastBetCount = 100;
  Make(Theme::x5, 3);
  EXPECT_EQ(flow->LineBetIndex, 1);
  EXPECT_EQ(screen->LineBetText->text, "100");
  EXPECT_TRUE(screen->BetAddButton->interactable());
  EXPECT_TRUE(screen->BetReduceButton->interactable());

  ASSERT_TRUE(driver.Click(std::string(kBetPanel) + "BetAdd"));
  driver.Step(3);
  EXPECT_EQ(flow->LineBetIndex, 2);
  EXPECT_EQ(PlayerGOD::r().LastBetCount, 1000);
  EXPECT_EQ(screen->LineBetText->text, "1,000");
  EXPECT_EQ(Sounds("bet_raise"), 1u);
  // At the highest bet add is off, reduce on.
  EXPECT_FALSE(screen->BetAddButton->interactable());
  EXPECT_TRUE(screen->BetReduceButton->interactable());
  driver.Step(20);  // the record's save has run
  EXPECT_NE(CFramework::AccountDataManager::GetString(SampleDataKey::playerGameOtherDataKey, std::nullopt)
                .value_or("")
                .find("\"LastBetCount\":1000"),
            std::string::npos);

  ASSERT_TRUE(driver.Click(std::string(kBetPanel) + "BetReduce"));
  driver.Step(3);
  EXPECT_EQ(PlayerGOD::r().LastBetCount, 100);
  EXPECT_EQ(Sounds("bet_down"), 1u);
}

TEST_F(QuillmoorScreenTest, ASavedBetIsFoundInTheBetList) {
  PlayerGOD::w().LastBetCount = 250;
  betList = "[50,100,250,500]";
  Make(Theme::x5, 3);
  EXPECT_EQ(flow->LineBetIndex, 2);
}

TEST_F(QuillmoorScreenTest, ASavedBetOutsideTheListLeavesTheBet) {
  PlayerGOD::w().LastBetCount = 250;
  Make(Theme::x5, 3);
  EXPECT_EQ(flow->LineBetIndex, 0);
  EXPECT_EQ(journal.Count("BetChange"), 0);
}

}  // namespace

namespace {

TEST_F(QuillmoorScreenTest, AHeldAfterSpinStepKeepsTheButtonsLockedUntilTheChainEnds) {
  Make(Theme::x5, 3);
  // An after-spin step of another part of the panel (as the bonus reel queues one) that
  // finishes only when the test says so.
  bool held = false;
  flow->SpinFinishTaskFactory.push_back(
      [&](const QuillmoorGameMain::ResultArrayPtr&) { flow->AddTask([&] { held = true; }); });
  ASSERT_TRUE(Tap());
  driver.RunUntil([&] { return held; }, 5);
  ASSERT_TRUE(held);
  driver.Step(30);  // SpinFinish long delivered, the chain waits
  EXPECT_NE(journal.FrameOf("SpinFinish"), 0u);
  EXPECT_EQ(journal.FrameOf("UserSpinTaskFinish"), 0u);
  EXPECT_TRUE(ButtonsLocked());
  flow->ExeTask();
  driver.Step(3);
  EXPECT_NE(journal.FrameOf("UserSpinTaskFinish"), 0u);
  EXPECT_FALSE(ButtonsLocked());
}

TEST_F(QuillmoorScreenTest, WithABonusPendingTheWinFeedbackWaitsForTheBonusSequence) {
  Make(Theme::x5, 3);
  draws = {999, 0, 0, 0, 11, 16, 11};
  ASSERT_TRUE(Tap());
  flow->QLMMachine()->QLMGame().isBonusAvailable = true;  // as the bonus machine leaves it
  Settle();
  EXPECT_GT(flow->GetResultsPayOutSum(), 0);
  EXPECT_EQ(Sounds("win1"), 0u);
  EXPECT_TRUE(flights.empty());
  flow->ChangeTotailWinCount(500, true);  // the bonus sequence ends
  driver.Step(6);
  EXPECT_EQ(Sounds("win1"), 1u);
  EXPECT_EQ(flights.size(), 1u);
}

TEST_F(QuillmoorScreenTest, FillersShowTheStripFromTheBottomUp) {
  Make(Theme::x5, 3);
  auto reel = flow->Machines[0]->Engine()->Reels()[0];
  Node* probe = Node::Create("Probe");
  struct Case {
    int64_t dataIndex;
    int stripIndex;
  };
  // d = 3 - 1 - dataIndex; a negative d becomes 3 + |d| - 1.
  for (Case c : {Case{4, 4}, Case{-3, 5}, Case{0, 2}, Case{2, 0}, Case{-30, 10}}) {
    SCOPED_TRACE(c.dataIndex);
    screen->OnSpinerItemUpdate(0, spinners[0], probe, c.dataIndex, -1);
    EXPECT_EQ(shown[probe], reel->GetReelItem(c.stripIndex)->QLMID());
    EXPECT_EQ(
        CFramework::AttachDataExtention::GetData<int>(probe, host, QuillmoorGameMainUI::PosIndexKey, -1), 1);
    EXPECT_EQ(
        CFramework::AttachDataExtention::GetData<int64_t>(probe, host, QuillmoorGameMainUI::DataIndexKey, 0),
        2 - c.dataIndex);
  }
  // A result row p shows engine row 2 - p and keeps p for the renderer.
  for (int p = 0; p < 3; ++p) {
    screen->OnSpinerItemUpdate(0, spinners[1], probe, 7, p);
    EXPECT_EQ(shown[probe], flow->Machines[0]->Engine()->GetItem(1, 2 - p)->Id()->QLMID());
    EXPECT_EQ(
        CFramework::AttachDataExtention::GetData<int>(probe, host, QuillmoorGameMainUI::PosIndexKey, -1), p);
    EXPECT_EQ(screen->GetSpinnerItem(1, 2 - p, 0), probe);
  }
  // Far past 32 bits of turning the strip still wraps.
  int64_t far = -(int64_t{1} << 40);
  screen->OnSpinerItemUpdate(0, spinners[0], probe, far, -1);
  int64_t d = 2 - far;
  EXPECT_EQ(shown[probe], reel->GetReelItem(static_cast<int>(d % 22))->QLMID());
}

TEST_F(QuillmoorScreenTest, RespinsAndTheEndOfAnAutomaticGroupContinueTheFlow) {
  Make(Theme::x5, 3);
  flow->ReSpinCount = 1;
  ASSERT_TRUE(Tap());
  EXPECT_EQ(journal.Count("SpinStart"), 0);
  auto first = flow->LastSpinInput;
  Settle();
  uint64_t finished = journal.FrameOf("UserSpinTaskFinish");
  driver.RunUntil([&] { return flow->LastSpinInput != first; }, 5);
  EXPECT_EQ(driver.frame() - finished, 30u);  // a re-spin 1 s later, of the last spin's type
  EXPECT_EQ(flow->LastSpinInput->SpinType(), SlotsGame::Core::SlotSpinType::Cost);
  flow->ReSpinCount = 0;
  Settle();

  flow->SpinType = SlotsGame::Core::SlotSpinType::Free;
  CFramework::MessageManger::SendMessage(SGMEvent::AutoSpinGroupFinish);
  driver.Step(3);
  EXPECT_EQ(flow->SpinType, SlotsGame::Core::SlotSpinType::Cost);
}

TEST_F(QuillmoorScreenTest, ADestroyedScreenLeavesNothingBehind) {
  Make(Theme::deluxe, 3);
  draws = {999, 0, 0, 0, 99, 9, 99, 9, 99, 7};  // a nudge pending
  ASSERT_TRUE(Tap());
  driver.Step(40);  // the reels are stopping
  screen->Destroy();
  screen->Destroy();  // twice is harmless
  EXPECT_EQ(flow->ReelStopOtherWaiTime(), 0.0f);
  std::map<Node*, int> before = shown;
  std::vector<float> tops;
  for (auto* s : spinners) tops.push_back(s->ReelItems().front().obj->localPosition().y);
  driver.Step(90);
  EXPECT_EQ(shown, before);  // nothing re-painted by a pending nudge
  screen.reset();
  Settle();
  EXPECT_EQ(flow->GameMainState, SGMState::ReadingSpin);  // the flow finishes on its own
  // The reels outlive the screen: turning them binds cells, which paints nothing now.
  spinners[0]->StartSpin(5000);
  driver.Step(5);
  spinners[0]->StopSpin(0.3f);
  driver.Step(10);
  EXPECT_EQ(shown, before);
}

TEST_F(QuillmoorScreenTest, APanelTornDownMidSpinRunsNothingOfItLater) {
  Make(Theme::deluxe, 3);
  draws = {999, 0, 0, 0, 99, 9, 99, 9, 99, 7};  // a nudge pending
  ASSERT_TRUE(Tap());
  driver.Step(35);  // the stop is under way
  ASSERT_NE(journal.FrameOf("SpinActionStop"), 0u);
  // As the content component tears down: the screen, then the flow, then the panel.
  screen->Destroy();
  flow->Destroy();
  vantor::DestroyImmediate(panel);
  int shownBefore = static_cast<int>(shown.size());
  driver.Step(90);
  EXPECT_EQ(static_cast<int>(shown.size()), shownBefore);
  EXPECT_EQ(journal.FrameOf("SpinFinish"), 0u);
  EXPECT_TRUE(flights.empty());
}

}  // namespace
