// The spin flow of the Quillmoor screens on the headless driver: the road of one spin frame by
// frame, the coin check and the debit, the reward and banner choice, the after-spin chain,
// the win cap, the bet list and spin counters, and a destroyed flow.
#include "slots/quillmoor/QuillmoorGameMain.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "FrameworkTestSupport.h"
#include "foundation/CTuple.h"
#include "framework/MessageManger.h"
#include "player/LoginManager.h"
#include "player/PDM.h"
#include "player/PlayerGD.h"
#include "player/StorageTestSupport.h"
#include "framework/ProjectMessage.h"
#include "slots/common/MemoryMachineConfigSource.h"
#include "slots/quillmoor/MemorySpinCountStore.h"
#include "slots/quillmoor/ReturnReport.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/platform/PlayerPrefs.h"
#include "slots/quillmoor/SlotsLevelConfig.h"

namespace {

using ClientServerLib::CTuple;
using ClientServerLib::LocalMsgHanderAttribute;
using ClientServerLib::MethodTable;
using ClientServerLib::Object;
using ExcelReadCode::SlotsLevelConfig;
using SlotsGame::Commom::SGMCommand;
using SlotsGame::Commom::SGMEvent;
using SlotsGame::Commom::SGMState;
using SlotsGame::Commom::WinType;
using SlotsGame::Core::SlotSpinType;
using SlotsGame::Core::SpinInputPtr;
using SlotsGame::Core::SpinResult;
using SlotsGame::Quillmoor::Game;
using SlotsGame::Quillmoor::QLMReelItem;
using SlotsGame::Quillmoor::QLMSpinInput;
using SlotsGame::Quillmoor::QuillmoorGameMain;

// A machine whose draws pay the queued sums (0 past the queue), with a bet list.
class PayoutMachine : public SlotsGame::Core::SlotsMachine<QLMReelItem> {
 public:
  // The bet list is kept as the text a config sheet would hold, so "[0]" or "[50,100]" goes
  // through the same reading as a real machine's list.
  explicit PayoutMachine(std::string bets) : SlotsMachine("paying"), bets_(std::move(bets)) {}
  void ReadConfigs() override { SetMachineConfigs(SlotsGame::Core::MachineConfig{{"BetList", bets_}}); }
  SlotsGame::Core::SpinResultPtr<QLMReelItem> Spin(const SpinInputPtr& input) override {
    // Counted before the queue is looked at, so a draw past the end of the queue still counts.
    // Tests read zero draws as proof that a spin was refused before it reached the machine.
    ++draws;
    auto result = std::make_shared<SpinResult<QLMReelItem>>(input);
    if (!payouts.empty()) {
      result->SetPayOutSum(payouts.front());
      payouts.pop_front();
    }
    return result;
  }
  std::deque<double> payouts;
  int draws = 0;

 private:
  std::string bets_;
};

// Every flow message, coin change and command as "Name" with the frame it arrived in.
class FlowJournal {
 public:
  // The frame is the one in which the handler ran, which may be later than the one in which the
  // message was sent.
  struct Entry {
    std::string text;
    uint64_t frame;
  };
  std::vector<Entry> entries;

  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.text);
    return out;
  }
  // Gives the first arrival only, and 0 when the text never arrived. Tests compare with 0 to show
  // that a message is absent, which works because Make steps the driver before any entry they look
  // at.
  uint64_t FrameOf(const std::string& text) const {
    for (const auto& e : entries) {
      if (e.text == text) return e.frame;
    }
    return 0;
  }

  // Binds each private handler to its message codes, so AddEvent can route them here. A code
  // missing from these lists is not journalled, and the exact sequences the tests expect would not
  // show it.
  static void TwMethods(MethodTable<FlowJournal>& t) {
    t.PrivateMethod("OnCoin", &FlowJournal::OnCoin, LocalMsgHanderAttribute(ProjectMessage::CoinCountChange));
    t.PrivateMethod("OnEvent", &FlowJournal::OnEvent,
                    LocalMsgHanderAttribute(SGMEvent::SpinStart, SGMEvent::SpinFinish, SGMEvent::SpinFail,
                                            SGMEvent::AutoSpinGroupStart, SGMEvent::AutoSpinGroupSuspend,
                                            SGMEvent::UserSpinTaskStart, SGMEvent::UserSpinTaskFinish,
                                            SGMEvent::BetChange, SGMEvent::SpinTypeChange));
    t.PrivateMethod("OnCommand", &FlowJournal::OnCommand,
                    LocalMsgHanderAttribute(SGMCommand::SpinActionStart, SGMCommand::SpinActionStop));
  }

 private:
  void Note(std::string text) { entries.push_back({std::move(text), vantor::Time::frameCount()}); }
  // The tuple carries the count before the change and the count after it: a bet of 100 from 500
  // coins is noted as "Coin:500,400".
  void OnCoin(int, Object payload) {
    auto t = payload.Get<std::shared_ptr<CTuple<int64_t, int64_t>>>();
    Note("Coin:" + std::to_string(t->A) + "," + std::to_string(t->B));
  }
  // Only BetChange has its payload read, as two ints, the index before and the index after. The
  // other codes are noted by name alone, whatever they carry.
  void OnEvent(SGMEvent code, Object payload) {
    std::string text = ClientServerLib::EnumInfoOf<SGMEvent>().NameOf(static_cast<int>(code));
    if (code == SGMEvent::BetChange) {
      const auto& v = payload.Get<std::vector<int>>();
      text += ":" + std::to_string(v[0]) + "," + std::to_string(v[1]);
    }
    Note(text);
  }
  void OnCommand(SGMCommand code, Object) {
    Note(ClientServerLib::EnumInfoOf<SGMCommand>().NameOf(static_cast<int>(code)));
  }
};

// Holds one flow, its journal and the driver that moves time. The usual order is to set level and
// bets, call Make, queue payouts on the machines, then Spin and Settle. Level and bets are read
// while the flow is built, so a change made later acts only on the next Make.
class QuillmoorFlowTest : public storagetest::StorageTest {
 protected:
  // Stored preferences and player data are cleared before the login, so each test starts from the
  // same player whatever ran before it.
  void SetUp() override {
    StorageTest::SetUp();
    vantor::PlayerPrefs::ResetForTests();
    PDM::ResetForTests();
    ASSERT_TRUE(LoginManager::I().OutInit());
    CFramework::MessageManger::I()->AddEvent<FlowJournal>(&journal);
    SetLevel(3);
    // Every machine built is also kept in the list, so a test can queue payouts and count draws.
    // After a second Make the older machines are still there, which is why tests use back() for
    // the current one.
    QuillmoorGameMain::CreateQuillmoorMachine = [this](const SlotsLevelConfig&) {
      auto machine = std::make_shared<PayoutMachine>(bets);
      machines.push_back(machine);
      return machine;
    };
    QuillmoorGameMain::OpenStoreList = [this] { ++storeOpened; };
    // Banners close at once unless a test holds them.
    QuillmoorGameMain::ShowWinBanner = [](WinType, int64_t, std::function<void()> done) { done(); };
  }
  // The flow goes first, while the hooks and the journal it may still reach are in place. The
  // hooks are static and capture this fixture, so leaving them set would let a later test call
  // into a destroyed object.
  void TearDown() override {
    flow.reset();
    CFramework::MessageManger::I()->RemoveEvent<FlowJournal>(&journal);
    QuillmoorGameMain::CreateQuillmoorMachine = nullptr;
    QuillmoorGameMain::OpenStoreList = nullptr;
    QuillmoorGameMain::ShowWinBanner = nullptr;
    QuillmoorGameMain::LevelConfig.reset();
    PDM::ResetForTests();
    vantor::PlayerPrefs::ResetForTests();
    StorageTest::TearDown();
  }

  static void SetLevel(int level) {
    auto row = std::make_shared<SlotsLevelConfig>();
    row->Id = level;
    row->Level = level;
    row->MachineId = "m" + std::to_string(level);
    QuillmoorGameMain::LevelConfig = row;
  }
  // The new flow is constructed before the assignment destroys the old one, so for a moment both
  // exist. One frame is run before the journal is cleared, which keeps start-up messages out of
  // the sequences the tests compare.
  void Make(int machineCount = 1) {
    flow = std::make_unique<QuillmoorGameMain>(machineCount);
    driver.Step(1);
    journal.entries.clear();
  }
  static int64_t Coins() { return PlayerGD::r().CoinCount; }
  static void SetCoins(int64_t coins) { PlayerGD::w().CoinCount = coins; }
  // The request is built from the flow's present bet and coins and handed over in the same call,
  // so a refusal or a debit can be checked right after it without stepping.
  void Spin(SlotSpinType type = SlotSpinType::Cost) { flow->Spin(flow->GetSpinInput(type)); }
  // Steps until the flow waits again and the bus is drained.
  void Settle() {
    // The state turns to ReadingSpin before the last messages have been delivered, so the extra 20
    // frames are needed for the journal to receive UserSpinTaskFinish. Twenty seconds is only the
    // limit on the wait.
    driver.RunUntil([&] { return flow->GameMainState == SGMState::ReadingSpin; }, 20.0);
    driver.Step(20);
  }

  FlowJournal journal;
  std::vector<std::shared_ptr<PayoutMachine>> machines;
  std::string bets = "[100,200,500]";
  int storeOpened = 0;
  vantor::HeadlessDriver driver;
  // Declared last and so destroyed first among the members, before the driver and the journal.
  std::unique_ptr<QuillmoorGameMain> flow;
};

TEST_F(QuillmoorFlowTest, TheRoadOfOneSpinFrameByFrame) {
  // Level 4 doubles the reel time against level 3, from 30 to 60 frames. A nudge of 1.0 leaves the
  // reel time alone and adds 30 frames after the stop, 15 becoming 45.
  struct Case {
    int level;
    float nudge;
    int stopFrames;    // SpinActionStart to SpinActionStop
    int finishFrames;  // SpinActionStop to SpinFinish
  };
  for (Case c : {Case{3, 0, 30, 15}, Case{4, 0, 60, 15}, Case{3, 1.0f, 30, 45}}) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " nudge " + std::to_string(c.nudge));
    SetLevel(c.level);
    Make();
    // The wait belongs to the flow object, not to a static hook, so it has to be set again after
    // each Make.
    flow->ReelStopOtherWaiTime = [c] { return c.nudge; };
    int64_t before = Coins();
    machines.back()->payouts = {350};
    uint64_t spinFrame = driver.frame();
    Spin();
    EXPECT_EQ(flow->GameMainState, SGMState::Spining);
    EXPECT_EQ(Coins(), before - 100);  // taken at once
    Settle();
    EXPECT_EQ(Coins(), before + 250);
    std::string coinOut = "Coin:" + std::to_string(before) + "," + std::to_string(before - 100);
    std::string coinIn = "Coin:" + std::to_string(before - 100) + "," + std::to_string(before + 250);
    // The order is part of the contract: the bet leaves before SpinStart is heard, and the win of
    // 350 is credited between the start and the finish of the after-spin chain.
    EXPECT_EQ(journal.Texts(),
              (std::vector<std::string>{coinOut, "SpinStart", "SpinActionStart", "SpinActionStop",
                                        "SpinFinish", "UserSpinTaskStart", coinIn, "UserSpinTaskFinish"}));
    // Stop and finish are sent to an empty bus, so their arrivals keep the intervals.
    EXPECT_EQ(journal.FrameOf("SpinActionStop") - spinFrame, static_cast<uint64_t>(c.stopFrames + 1));
    EXPECT_EQ(journal.FrameOf("SpinFinish") - journal.FrameOf("SpinActionStop"),
              static_cast<uint64_t>(c.finishFrames));
    journal.entries.clear();
  }
}

TEST_F(QuillmoorFlowTest, CoinsShortOpenTheStoreAndFailEqualCoinsAreEnough) {
  Make();
  // One coin below the bet of 100, the largest balance that must still be refused.
  SetCoins(99);
  Spin();
  EXPECT_EQ(storeOpened, 1);
  EXPECT_EQ(Coins(), 99);
  EXPECT_EQ(flow->GameMainState, SGMState::ReadingSpin);
  EXPECT_EQ(machines.back()->draws, 0);
  // A refused automatic run is stopped with its count cleared.
  flow->StartAutoSpin(flow->GetSpinInput(SlotSpinType::Cost), 5);
  // Checked without stepping a frame: the refusal ends the run inside StartAutoSpin itself, and
  // only the messages come later.
  EXPECT_FALSE(flow->IsAutoSpin);
  EXPECT_EQ(flow->AutoSpinCount, 0);
  driver.Step(10);
  // The first SpinFail is from the single spin. The other three are from the automatic run, which
  // is announced, suspended and then failed.
  EXPECT_EQ(journal.Texts(),
            (std::vector<std::string>{"SpinFail", "AutoSpinGroupStart", "AutoSpinGroupSuspend", "SpinFail"}));

  SetCoins(100);
  Spin();
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(flow->GameMainState, SGMState::Spining);
  Settle();
  // One opening for each of the two refusals above. The spin with exactly 100 coins added none.
  EXPECT_EQ(storeOpened, 2);
}

TEST_F(QuillmoorFlowTest, RefusedDebitFailsTheSpin) {
  // Letting the coin check pass leaves the debit as the only step that can refuse, so this covers
  // a balance that falls short between the check and the debit.
  struct Lenient : QuillmoorGameMain {
    bool CheckCanSpin(const SpinInputPtr&) override { return true; }
  };
  // Make builds only the base flow, so its three steps are repeated here for the derived one.
  flow = std::make_unique<Lenient>();
  driver.Step(1);
  journal.entries.clear();
  SetCoins(50);
  Spin();
  EXPECT_EQ(Coins(), 50);
  EXPECT_EQ(flow->GameMainState, SGMState::ReadingSpin);
  // No draw took place, so the debit must succeed before the machines are asked for a result.
  EXPECT_EQ(machines.back()->draws, 0);
  driver.Step(5);
  EXPECT_EQ(journal.Texts(), (std::vector<std::string>{"SpinFail"}));
}

TEST_F(QuillmoorFlowTest, RewardAndBannerByTheWinToBetRatio) {
  struct Case {
    double payout;
    int64_t credited;
    std::optional<WinType> banner;
  };
  // The bet is 100, so the limits lie at 10, 20 and 50 times the bet and each belongs to the
  // higher kind: 999 is 9.99 times and shows nothing, 1000 is Big. The fraction of 1234.9 is
  // dropped, not rounded, before the credit and before the banner.
  const std::vector<Case> cases = {
      {0, 0, std::nullopt},        {999, 999, std::nullopt},    {1000, 1000, WinType::Big},
      {1999, 1999, WinType::Big},  {2000, 2000, WinType::Huge}, {4999, 4999, WinType::Huge},
      {5000, 5000, WinType::Epic}, {5001, 5001, WinType::Epic}, {1234.9, 1234, WinType::Big},
  };
  Make();
  std::vector<std::pair<WinType, int64_t>> shown;
  QuillmoorGameMain::ShowWinBanner = [&](WinType kind, int64_t win, std::function<void()> done) {
    shown.emplace_back(kind, win);
    done();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payout);
    shown.clear();
    int64_t before = Coins();
    machines.back()->payouts = {c.payout};
    Spin();
    Settle();
    EXPECT_EQ(Coins(), before - 100 + c.credited);
    // Equal to this case's win alone, although the same flow plays all the cases: a paid spin
    // starts the total again from zero.
    EXPECT_EQ(flow->TotalWinCount, c.credited);
    if (c.banner) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].first, *c.banner);
      EXPECT_EQ(shown[0].second, c.credited);
    } else {
      EXPECT_TRUE(shown.empty());
    }
    // Asks the rule directly as well. A win too small for a banner is Normal, which the flow does
    // not show.
    EXPECT_EQ(QuillmoorGameMain::GetWinType(100, c.credited), c.banner.value_or(WinType::Normal));
  }
}

TEST_F(QuillmoorFlowTest, ABannerHoldsTheChainUntilItsCallback) {
  Make();
  std::function<void()> close;
  // Keeps the callback instead of calling it, so the chain stays stopped at the banner for as long
  // as the test likes.
  QuillmoorGameMain::ShowWinBanner = [&](WinType, int64_t, std::function<void()> done) { close = done; };
  machines.back()->payouts = {3000};
  Spin();
  driver.RunFor(10.0);
  ASSERT_TRUE(close);
  EXPECT_EQ(flow->GameMainState, SGMState::SpinTask);
  EXPECT_EQ(journal.FrameOf("UserSpinTaskFinish"), 0u);
  close();
  close();  // a second call is harmless
  // The chain goes on inside close() itself, so the state has already changed with no frame
  // stepped.
  EXPECT_EQ(flow->GameMainState, SGMState::ReadingSpin);
  driver.Step(10);
  int finishes = 0;
  for (const auto& t : journal.Texts()) finishes += t == "UserSpinTaskFinish";
  EXPECT_EQ(finishes, 1);
}

TEST_F(QuillmoorFlowTest, AFreeSpinPassesWithoutCoinsAndTakesNone) {
  Make();
  // A total left from earlier spins. A free spin adds to it, 70 + 20 = 90, where a paid spin would
  // have begun again.
  flow->TotalWinCount = 70;
  SetCoins(0);
  machines.back()->payouts = {20};
  Spin(SlotSpinType::Free);
  EXPECT_EQ(storeOpened, 0);
  Settle();
  EXPECT_EQ(Coins(), 20);
  EXPECT_EQ(flow->TotalWinCount, 90);
}

TEST_F(QuillmoorFlowTest, FourMachinesShareTheLineBet) {
  Make(4);
  ASSERT_EQ(flow->Machines.size(), 4u);
  auto request = flow->GetSpinInput(SlotSpinType::Cost);
  EXPECT_EQ(request->BetCount(), 100);
  EXPECT_EQ(request->CoinCount, Coins());
  // BetCount is the bet on one machine and the total is that bet times the number of machines, 4 x
  // 100. The debit uses the total.
  EXPECT_EQ(flow->GetTotalBetCount(), 400);
  int64_t before = Coins();
  // Each machine pays 100 and the wins are summed to 400, equal to the stake, so the balance ends
  // where it began.
  for (auto& m : machines) m->payouts = {100};
  Spin();
  Settle();
  EXPECT_EQ(Coins(), before - 400 + 400);
  for (auto& m : machines) EXPECT_EQ(m->draws, 1);
}

TEST_F(QuillmoorFlowTest, TheWinCapDrawsAgainAndIsBounded) {
  Make();
  // The first draw, 150 times the bet, is thrown away and the second is paid. Only 9990 is
  // credited, so nothing of a rejected draw is left in the total.
  machines.back()->payouts = {15000, 9990};
  int64_t before = Coins();
  Spin();
  Settle();
  EXPECT_EQ(machines.back()->draws, 2);
  EXPECT_EQ(Coins(), before - 100 + 9990);

  slots_test::LogCapture logs;
  machines.back()->draws = 0;
  // A win of exactly 10000, 100 times the bet, is already over the cap. The queue is longer than
  // the 1000 draws allowed, because an empty queue would pay 0 and end the repeats early.
  machines.back()->payouts.assign(2000, 10000);
  before = Coins();
  Spin();
  Settle();
  EXPECT_EQ(machines.back()->draws, 1000);
  // The spin still counts as played: the bet stays taken and the win is zero.
  EXPECT_EQ(Coins(), before - 100);
  EXPECT_TRUE(logs.Has(vantor::LogType::Error, "settles with no win"));
  EXPECT_EQ(flow->GameMainState, SGMState::ReadingSpin);
}

TEST_F(QuillmoorFlowTest, AZeroTotalBetIsRefused) {
  // Has to come before Make, since the machine copies the list when it is built.
  bets = "[0]";
  slots_test::LogCapture logs;
  Make();
  int64_t before = Coins();
  Spin();
  driver.Step(5);
  EXPECT_EQ(Coins(), before);
  EXPECT_EQ(machines.back()->draws, 0);
  EXPECT_EQ(journal.Texts(), (std::vector<std::string>{"SpinFail"}));
  EXPECT_TRUE(logs.Has(vantor::LogType::Error, "spin refused"));
}

// A bet list that fails its check (a bet the mathematics does not know) never reaches the
// draw: the spin is refused before the bet is taken, and the flow waits again.
TEST_F(QuillmoorFlowTest, AMachineWhoseBetListFailsItsCheckNeverSpins) {
  slots_test::LogCapture logs;
  auto source = std::make_shared<SlotsGame::Commom::MemoryMachineConfigSource>();
  auto counters = std::make_shared<SlotsGame::Quillmoor::MemorySpinCountStore>();
  // The real machine is used here because its own check of the bet list is under test. The random
  // source returns the lowest value each time, so the one case that plays is repeatable.
  QuillmoorGameMain::CreateQuillmoorMachine = [&](const SlotsLevelConfig& row) {
    return std::make_shared<SlotsGame::Quillmoor::QuillmoorMachine>(row, source, counters,
                                                                     [](int min, int) { return min; });
  };
  auto row = std::make_shared<SlotsLevelConfig>();
  row->Level = 1;
  row->MachineId = "triple";
  row->GameType = Game::Theme::triple;
  QuillmoorGameMain::LevelConfig = row;
  struct Case {
    std::string bets;
    bool plays;
  };
  // The second list begins with a bet that is valid alone, as the third case shows. One bad entry
  // is enough to refuse the whole list.
  for (const Case& c : {Case{"[77]", false}, Case{"[1000,77]", false}, Case{"[1000]", true}}) {
    SCOPED_TRACE(c.bets);
    // The same source serves all three cases, so the sheet is replaced before Make builds the next
    // machine from it.
    source->workbooks["SlotLevelConfig_QLM"].vertSheets["MachineConfig"] = {{"Reels", "[3,3,3]"},
                                                                            {"BetList", c.bets}};
    EXPECT_EQ(SlotsGame::Quillmoor::QuillmoorMachine::BetListFault(*source).has_value(), !c.plays);
    Make();
    EXPECT_EQ(flow->CannotPlay().has_value(), !c.plays);
    SetCoins(100000);
    // A free spin needs no coins and the balance is ample for a paid one, so neither refusal can
    // come from the coin check. The store staying closed at the end confirms it.
    for (SlotSpinType type : {SlotSpinType::Cost, SlotSpinType::Free}) {
      journal.entries.clear();
      Spin(type);
      if (!c.plays) {
        EXPECT_EQ(flow->GameMainState, SGMState::ReadingSpin);
        driver.Step(5);
        EXPECT_EQ(journal.Texts(), (std::vector<std::string>{"SpinFail"}));
        EXPECT_EQ(Coins(), 100000);
      } else {
        EXPECT_EQ(flow->GameMainState, SGMState::Spining);
        Settle();
      }
    }
    flow.reset();
  }
  EXPECT_EQ(storeOpened, 0);
  EXPECT_TRUE(logs.Has(vantor::LogType::Error, "spin refused"));
}

TEST_F(QuillmoorFlowTest, ADestroyedFlowRunsNothingMore) {
  Make();
  machines.back()->payouts = {50};
  int64_t before = Coins();
  Spin();
  // Ten frames is well inside the 30 frames the reels turn at level 3, so the stop and the finish
  // are both still to come.
  driver.Step(10);
  flow->Destroy();
  driver.RunFor(5.0);
  EXPECT_EQ(journal.FrameOf("SpinActionStop"), 0u);
  EXPECT_EQ(journal.FrameOf("SpinFinish"), 0u);
  // The bet already taken is not returned, and the win of 50 is never credited.
  EXPECT_EQ(Coins(), before - 100);
  // Destroy leaves the object itself alive, so it can still be called. The spin is ignored and
  // takes no coins.
  flow->Spin(flow->GetSpinInput(SlotSpinType::Cost));
  EXPECT_EQ(Coins(), before - 100);

  // Destroyed while a banner shows: its late close continues nothing.
  Make();
  std::function<void()> close;
  QuillmoorGameMain::ShowWinBanner = [&](WinType, int64_t, std::function<void()> done) { close = done; };
  machines.back()->payouts = {5000};
  Spin();
  driver.RunFor(4.0);
  ASSERT_TRUE(close);
  flow.reset();
  // The callback outlives the flow here, so it must find out that the flow is gone before it
  // touches any of its members.
  close();
  driver.Step(10);
  EXPECT_EQ(journal.FrameOf("UserSpinTaskFinish"), 0u);
}

TEST_F(QuillmoorFlowTest, ExtraStepsRunBeforeTheRewardAndAWinlessChainEndsInOneCall) {
  Make();
  std::vector<std::string> order;
  std::function<void()> resume;
  // A factory is called with the results of the finished spin and may add steps to the chain. The
  // step added here does not go on by itself: the chain waits until resume calls ExeTask.
  flow->SpinFinishTaskFactory.push_back([&](const QuillmoorGameMain::ResultArrayPtr& results) {
    EXPECT_EQ(results, flow->SpinResults);
    flow->AddTask([&] {
      order.push_back("bonus");
      resume = [&] { flow->ExeTask(); };
    });
  });
  Spin();
  driver.RunFor(3.0);
  ASSERT_TRUE(resume);
  EXPECT_EQ(flow->GameMainState, SGMState::SpinTask);
  // With no payout queued there is no win to show, so the rest of the chain runs to its end inside
  // this call.
  resume();
  EXPECT_EQ(flow->GameMainState, SGMState::ReadingSpin);

  flow->SpinFinishTaskFactory.clear();
  // The state is set by hand to enter the finish without a spin. The results are still those of
  // the winless spin above, so with the factories cleared nothing has to wait.
  flow->GameMainState = SGMState::Spining;
  flow->OnSpinFinish();
  EXPECT_EQ(flow->GameMainState, SGMState::ReadingSpin);
  EXPECT_TRUE(flow->TaskIsFinish());
}

TEST_F(QuillmoorFlowTest, BetsSpinTypesAndCounters) {
  bets = "[50,100,250,500,1000]";
  Make();
  ASSERT_TRUE(flow->LineBetList);
  EXPECT_EQ(flow->LineBetCount(), 50);
  flow->UpdateLineBetIndex(0);   // unchanged
  flow->UpdateLineBetIndex(5);   // past the end
  flow->UpdateLineBetIndex(-1);  // below
  // The three calls before this one change nothing and send nothing, so the first BetChange in the
  // journal is 0 to 2.
  flow->UpdateLineBetIndex(2);
  EXPECT_EQ(flow->LineBetIndex, 2);
  // The wanted bet is the coins divided by 100 and by the second argument: 1000000 / 100 / 9 =
  // 1111. The nearest allowed bet is the last, at index 4.
  flow->InitLineBets(1000000, 9);  // 1111 clamped to 1000
  EXPECT_EQ(flow->LineBetIndex, 4);
  flow->LineBetList = std::vector<int64_t>{100, 300};
  flow->InitLineBets(20000, 1);  // 200: as near to 100 as to 300
  // On a tie the lower bet is kept.
  EXPECT_EQ(flow->LineBetIndex, 0);
  flow->UpdateSpinType(SlotSpinType::Cost, 0);
  driver.Step(10);
  // InitLineBets reports -1 as the index before, even though a bet was already chosen, so a
  // listener can't rely on the first number being a valid index.
  EXPECT_EQ(journal.Texts(), (std::vector<std::string>{"BetChange:0,2", "BetChange:-1,4", "BetChange:-1,0",
                                                       "SpinTypeChange"}));

  auto autoFree = std::make_shared<QLMSpinInput>(SlotSpinType::Free, 100);
  autoFree->SetIsAuto(true);
  flow->AutoSpinCount = 1;
  flow->FreeSpinCount = 2;
  flow->CheckSpinType(autoFree);
  // An automatic free spin uses up one of each count, 1 to 0 and 2 to 1.
  EXPECT_EQ(flow->AutoSpinCount, 0);
  EXPECT_EQ(flow->FreeSpinCount, 1);
  auto again = std::make_shared<QLMSpinInput>(SlotSpinType::Free, 100);
  again->SetIsReSpin(true);
  flow->ReSpinCount = 1;
  flow->CheckSpinType(again);
  // The request is of type Free but marked as a re-spin, and the mark wins: only the re-spin count
  // goes down.
  EXPECT_EQ(flow->ReSpinCount, 0);
  EXPECT_EQ(flow->FreeSpinCount, 1);
  EXPECT_EQ(QuillmoorGameMain::I, flow.get());
}

// Headless paid spins through the real machines of every theme return exactly what the return
// report measures for the same balance and the same stream of draws: the flow draws as the
// report does, cap repeats included, so every coin staked and credited agrees (the long runs
// of the report itself are bench/slots_par's).
TEST_F(QuillmoorFlowTest, TheFlowReturnsWhatTheReturnReportMeasures) {
  constexpr int64_t kSpins = 6000;
  QuillmoorGameMain::CreateQuillmoorMachine = nullptr;
  for (Game::Theme theme : Game::THEME) {
    SCOPED_TRACE(SlotsGame::Quillmoor::ThemeName(theme));
    // Each call builds a new engine with the same seed for the theme, so the flow and the report
    // can each have their own copy of one identical stream. The engine is shared by pointer, so
    // copies of the function go on with the same sequence.
    auto stream = [theme] {
      auto engine = std::make_shared<std::mt19937>(static_cast<unsigned>(theme) + 7u);
      return Game::RandomRange([engine](int min, int max) {
        // The upper bound is excluded, so (0, 3) gives 0, 1 or 2. An empty range returns min,
        // because the distribution is undefined when its bounds are reversed.
        return max <= min ? min : std::uniform_int_distribution<int>(min, max - 1)(*engine);
      });
    };
    // The flow and the report must start from equal counters, and a store already used by one run
    // could no longer serve the other.
    auto freshCounters = [] {
      auto store = std::make_shared<SlotsGame::Quillmoor::MemorySpinCountStore>();
      store->SetCount(Game::SpinCountKey, 1000);
      return store;
    };
    Game::RandomRange range = stream();
    auto counters = freshCounters();
    auto source = std::make_shared<SlotsGame::Commom::MemoryMachineConfigSource>();
    source->workbooks["SlotLevelConfig_QLM"].vertSheets["MachineConfig"] = {{"Reels", "[3,3,3]"},
                                                                            {"BetList", "[1000]"}};
    QuillmoorGameMain::CreateQuillmoorMachine = [&](const SlotsLevelConfig& row) {
      return std::make_shared<SlotsGame::Quillmoor::QuillmoorMachine>(row, source, counters, range);
    };
    auto row = std::make_shared<SlotsLevelConfig>();
    row->Level = 1;
    row->MachineId = SlotsGame::Quillmoor::ThemeName(theme);
    row->GameType = theme;
    QuillmoorGameMain::LevelConfig = row;
    Make(theme == Game::Theme::triplex4 ? 4 : 1);
    int64_t staked = 0;
    int64_t credited = 0;
    for (int64_t i = 0; i < kSpins; ++i) {
      // The balance is put back before every spin to the figure given to the report below, so wins
      // and losses don't build up and make the two runs differ.
      SetCoins(1000000000);
      Spin();
      ASSERT_EQ(flow->GameMainState, SGMState::Spining);
      staked += flow->GetTotalBetCount();
      flow->ReelSequence().Kill();  // the timing is tested above; finish at once
      flow->OnSpinFinish();
      // Each paid spin restarts the total, so adding it after every spin counts no win twice.
      credited += flow->TotalWinCount;
    }
    SlotsGame::Quillmoor::ReturnReportSettings settings;
    settings.spins = kSpins;
    settings.lineBet = 1000;
    settings.coins = 1000000000;
    const auto expected = SlotsGame::Quillmoor::MeasureThemeReturn(theme, settings, stream(), freshCounters());
    EXPECT_EQ(expected.paidSpins, kSpins);
    EXPECT_EQ(staked, expected.staked);
    EXPECT_EQ(credited, expected.credited);
    // Two runs that both paid nothing would also agree, so this makes sure that wins were really
    // compared.
    EXPECT_GT(credited, 0);
    // The creation hook refers to locals of this pass, so the flow is dropped before they go. The
    // next pass sets a new hook before it calls Make.
    flow.reset();
  }
}

}  // namespace
