// Every machine of the lobby's list, opened from the list through the panel manager as the
// game does: its panel is made from the level row's path, one spin takes the bet, lands the
// reels on the drawn window and unlocks the buttons, and the back button takes the player to
// the lobby again through the interstitial path.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "shell/PCF.h"
#include "shell/TopBarCtrl.h"
#include "slots/MachinePanelTestSupport.h"
#include "slots/quillmoor/QLMPCF.h"
#include "slots/quillmoor/QLMTopBarCtrl.h"
#include "slots/quillmoor/QuillmoorGameContent.h"
#include "slots/screen/SlotReelSpinner.h"
#include "uitoolkit/HoldEventListener.h"
#include "uitoolkit/NumberExtention.h"
#include "vantor/ui/Graphic.h"

namespace machine_panels {
namespace {

using SlotsGame::Commom::SGMState;
using SlotsGame::Commom::SlotReelSpinner;

// The symbol label a cell shows: its one active row child's picture.
std::string CellLabel(Node* cell) {
  if (!cell) return "";
  for (Node* child : cell->children()) {
    if (!child->activeSelf() || child->children().empty()) continue;
    auto* image = child->GetChild(0)->GetComponent<vantor::Image>();
    return image && image->sprite ? image->sprite->label : "";
  }
  return "";
}

// Symbol id -> label of the machine's picture sheet.
std::string SymbolLabel(const std::string& machineId, int id) {
  auto sprite = SlotsGame::Quillmoor::QLMPCF::GetIcon(machineId, id, false);
  return sprite ? sprite->label : "?";
}

// The labels of the cells whose centre is inside the reel's window, top to bottom.
std::vector<std::string> Window(SlotReelSpinner* spinner) {
  const float half = spinner->ItemHeight() * 1.5f;
  std::vector<std::pair<float, std::string>> cells;
  for (const auto& c : spinner->ReelItems()) {
    const float y = c.obj->localPosition().y;
    if (c.obj->activeSelf() && y > -half && y < half) cells.emplace_back(-y, CellLabel(c.obj.Get()));
  }
  std::sort(cells.begin(), cells.end());
  std::vector<std::string> labels;
  for (auto& cell : cells) labels.push_back(cell.second);
  return labels;
}

class MachinePanelsTest : public MachinePanelTest {};

TEST_F(MachinePanelsTest, EveryMachineOfTheListOpensSpinsAndGoesBack) {
  const size_t machines = LobbyMachineCount();
  ASSERT_EQ(machines, 14u);

  for (size_t i = 0; i < machines; ++i) {
    vantor::testing::LogCapture log;
    PlayerGD::w().CoinCount = 100000000;
    Node* panel = OpenMachine(i);
    const std::string machineId =
        QuillmoorGameMain::LevelConfig ? QuillmoorGameMain::LevelConfig->MachineId : "";
    SCOPED_TRACE("machine " + machineId);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Find("Canvas/UIRoot/LevelMapUI"), nullptr) << "the lobby goes once the machine is open";
    QuillmoorGameMain* flow = QuillmoorGameMain::I;
    QuillmoorGameMainUI* screen = QuillmoorGameMainUI::Base::I;
    ASSERT_NE(flow, nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(flow->MachineId, machineId);
    const size_t machineCount = machineId == "triplex4" ? 4u : 1u;
    ASSERT_EQ(flow->Machines.size(), machineCount);

    // The background and the bet panel's controls are the screen's.
    auto* background = panel->Find("Content/SlotsMachine")->GetComponent<vantor::Image>();
    ASSERT_TRUE(background && background->sprite);
    EXPECT_NE(background->sprite->label.find("machine"), std::string::npos);
    ASSERT_TRUE(screen->SpinButton && screen->BetAddButton && screen->BetReduceButton &&
                screen->StopAutoButton);
    ASSERT_TRUE(screen->LineBetText && screen->TotalBetText && screen->TotalWinText && screen->PayOutButton);
    EXPECT_FALSE(screen->MaxBetButton);
    ASSERT_EQ(screen->ReelSpinners.size(), machineCount);
    for (const auto& reels : screen->ReelSpinners) {
      ASSERT_TRUE(reels.has_value());
      EXPECT_EQ(reels->size(), 3u);
    }
    // Win-line pictures only on the machines with more than one line.
    const size_t lines = flow->Machines[0]->Engine()->PayLines().size();
    EXPECT_EQ(screen->WinLineEffects[0].size(), lines > 1 ? 9u : 0u);

    // One spin: the bet is taken at once, the reels land on the drawn window, the buttons unlock.
    const int64_t before = PlayerGD::r().CoinCount;
    const int64_t bet = flow->GetTotalBetCount();
    ASSERT_GT(bet, 0);
    const std::string spin = PanelPath() + "/Content/QuillmoorBetUI/SpinButton";
    ASSERT_TRUE(driver().Click(spin));
    EXPECT_EQ(PlayerGD::r().CoinCount, before - bet);
    EXPECT_NE(flow->GameMainState, SGMState::ReadingSpin);
    driver().Step(3);
    EXPECT_FALSE(screen->SpinButton->IsInteractable()) << "locked while the reels turn";
    Settle(flow);
    ASSERT_EQ(flow->GameMainState, SGMState::ReadingSpin);
    EXPECT_EQ(PlayerGD::r().CoinCount, before - bet + flow->TotalWinCount);
    EXPECT_TRUE(screen->SpinButton->IsInteractable());
    EXPECT_TRUE(screen->SpinButton->node()->activeSelf());
    for (size_t m = 0; m < machineCount; ++m) {
      auto engine = flow->Machines[m]->Engine();
      for (int reel = 0; reel < 3; ++reel) {
        auto* spinner =
            dynamic_cast<SlotReelSpinner*>((*screen->ReelSpinners[m])[static_cast<size_t>(reel)].Get());
        ASSERT_NE(spinner, nullptr);
        EXPECT_FALSE(spinner->IsSpining());
        // The window, top to bottom, shows engine rows 2, 1, 0.
        std::vector<std::string> expected;
        for (int row = 2; row >= 0; --row) {
          auto cell = engine->GetItem(reel, row);
          ASSERT_TRUE(cell && cell->Id());
          expected.push_back(SymbolLabel(machineId, cell->Id()->QLMID()));
        }
        EXPECT_EQ(Window(spinner), expected) << "machine " << m << " reel " << reel;
      }
    }

    // Back: the panel goes at once, the lobby opens again (no interstitial is loaded).
    ASSERT_TRUE(PressBack());
    EXPECT_EQ(Find(PanelPath()), nullptr) << "the panel goes in the press";
    driver().Step(1);
    EXPECT_EQ(Find(PanelPath()), nullptr);
    EXPECT_EQ(QuillmoorGameMain::I, nullptr);
    EXPECT_EQ(QuillmoorGameMainUI::Base::I, nullptr);
    ASSERT_NE(Find("Canvas/UIRoot/LevelMapUI"), nullptr);
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    CFramework::UIManager::I()->Close(UITypeDefine::LevelMapUI, true, true);
    driver().Step(1);
  }
}

TEST_F(MachinePanelsTest, CellsShowOneChildAndHideTheStripIndex) {
  ASSERT_NE(OpenMachine(3), nullptr);  // triple: one line
  QuillmoorGameMainUI* screen = QuillmoorGameMainUI::Base::I;
  ASSERT_NE(screen, nullptr);
  for (const auto& reel : *screen->ReelSpinners[0]) {
    auto* spinner = dynamic_cast<SlotReelSpinner*>(reel.Get());
    ASSERT_NE(spinner, nullptr);
    for (const auto& c : spinner->ReelItems()) {
      Node* cell = c.obj.Get();
      int shown = 0;
      for (Node* child : cell->children()) shown += child->activeSelf() ? 1 : 0;
      EXPECT_EQ(shown, 1);
      EXPECT_FALSE(cell->Find("DataIndex")->activeSelf());
      // Fillers show the middle child; result rows the child of their row.
      const int pos = c.posIndex;
      const char* expected = pos < 0 || pos > 2 ? "Center" : pos == 0 ? "Up" : pos == 1 ? "Center" : "Down";
      EXPECT_TRUE(cell->Find(expected)->activeSelf()) << "row " << pos;
    }
  }
}

TEST_F(MachinePanelsTest, TheBetPanelRaisesAndLowersTheBetWithinTheList) {
  ASSERT_NE(OpenMachine(3), nullptr);
  QuillmoorGameMain* flow = QuillmoorGameMain::I;
  QuillmoorGameMainUI* screen = QuillmoorGameMainUI::Base::I;
  ASSERT_TRUE(flow && screen && flow->LineBetList);
  const std::string bets = PanelPath() + "/Content/QuillmoorBetUI/TotalBet/";
  const auto& list = *flow->LineBetList;
  flow->UpdateLineBetIndex(1);
  flow->UpdateLineBetIndex(0);
  driver().Step(3);
  EXPECT_FALSE(screen->BetReduceButton->IsInteractable());
  EXPECT_EQ(screen->LineBetText->text, NumberExtention::ToMoneyStr(list[0], ',', 3));
  ASSERT_TRUE(driver().Click(bets + "BetAdd"));
  driver().Step(2);
  EXPECT_EQ(flow->LineBetIndex, 1);
  EXPECT_EQ(screen->LineBetText->text, NumberExtention::ToMoneyStr(list[1], ',', 3));
  EXPECT_EQ(screen->TotalBetText->text, NumberExtention::ToMoneyStr(flow->GetTotalBetCount(), ',', 3));
  ASSERT_TRUE(driver().Click(bets + "BetReduce"));
  driver().Step(2);
  EXPECT_EQ(flow->LineBetIndex, 0);
  // Up to the top of the list: there the raise button locks and a press changes nothing.
  for (size_t i = 1; i < list.size(); ++i) {
    ASSERT_TRUE(driver().Click(bets + "BetAdd"));
    driver().Step(2);
  }
  EXPECT_EQ(flow->LineBetIndex, static_cast<int>(list.size()) - 1);
  EXPECT_EQ(screen->LineBetText->text, NumberExtention::ToMoneyStr(list.back(), ',', 3));
  EXPECT_FALSE(screen->BetAddButton->IsInteractable());
  EXPECT_TRUE(screen->BetReduceButton->IsInteractable());
  driver().Click(bets + "BetAdd");
  driver().Step(2);
  EXPECT_EQ(flow->LineBetIndex, static_cast<int>(list.size()) - 1);
}

TEST_F(MachinePanelsTest, ThePayTableOpensWithTheMachinesPictureAndClosesOnce) {
  ASSERT_NE(OpenMachine(4), nullptr);  // bigbonus, machine 5
  ASSERT_EQ(QuillmoorGameMain::LevelConfig->Level, 5);
  ASSERT_TRUE(driver().Click(PanelPath() + "/Content/QuillmoorBetUI/PayTableBtn"));
  driver().Step(2);
  Node* popup = Find("Canvas/UIRoot/PayoutUI");
  ASSERT_NE(popup, nullptr);
  auto* picture = popup->Find("Content/Background")->GetComponent<vantor::Image>();
  ASSERT_TRUE(picture && picture->sprite);
  EXPECT_EQ(picture->sprite->name, "map_payouts");
  // The picture is the ground the pays are written on; the caption names the machine.
  EXPECT_EQ(popup->Find("Content/Caption")->GetComponent<vantor::Text>()->text, "Pay table of Big Bonus");
  driver().RunFor(0.6);
  ASSERT_TRUE(driver().Click("Canvas/UIRoot/PayoutUI/Content/CloseButton"));
  driver().Click("Canvas/UIRoot/PayoutUI/Content/CloseButton");
  driver().RunFor(0.3);
  EXPECT_NE(Find("Canvas/UIRoot/PayoutUI"), nullptr) << "still closing";
  driver().RunFor(0.4);
  EXPECT_EQ(Find("Canvas/UIRoot/PayoutUI"), nullptr);
  EXPECT_EQ(CFramework::UIManager::I()->FindItem(UITypeDefine::QLMPayoutUI), nullptr);
  // The machine is still there and playable.
  EXPECT_NE(Find(PanelPath()), nullptr);
  ASSERT_TRUE(driver().Click(PanelPath() + "/Content/QuillmoorBetUI/PayTableBtn"));
  driver().Step(2);
  EXPECT_NE(Find("Canvas/UIRoot/PayoutUI"), nullptr);
}

TEST_F(MachinePanelsTest, TheFourMachinePanelHasFourReelSetsInChildOrder) {
  ASSERT_NE(OpenMachine(13), nullptr);  // triplex4
  QuillmoorGameMainUI* screen = QuillmoorGameMainUI::Base::I;
  ASSERT_NE(screen, nullptr);
  Node* machines = Find(PanelPath() + "/Content/SlotsMachine/Machines");
  ASSERT_NE(machines, nullptr);
  ASSERT_EQ(machines->childCount(), 4u);
  ASSERT_EQ(screen->ReelSpinners.size(), 4u);
  for (size_t m = 0; m < 4; ++m) {
    ASSERT_TRUE(screen->ReelSpinners[m]);
    EXPECT_EQ((*screen->ReelSpinners[m])[0].Component()->node()->parent(),
              machines->GetChild(m)->Find("MachineReels"));
  }
  EXPECT_TRUE(screen->WinLineEffects[0].empty());
}

TEST_F(MachinePanelsTest, DestroyingTheMachineMidSpinLeavesNothingRunning) {
  PlayerGD::w().CoinCount = 1000000;
  ASSERT_NE(OpenMachine(1), nullptr);  // x5, five lines
  QuillmoorGameMain* flow = QuillmoorGameMain::I;
  ASSERT_NE(flow, nullptr);
  ASSERT_TRUE(driver().Click(PanelPath() + "/Content/QuillmoorBetUI/SpinButton"));
  driver().RunFor(0.5);
  const int64_t coins = PlayerGD::r().CoinCount;
  ASSERT_TRUE(PressBack());
  driver().RunFor(5);
  EXPECT_EQ(Find(PanelPath()), nullptr);
  EXPECT_EQ(PlayerGD::r().CoinCount, coins) << "no reward of a machine that is gone";
  EXPECT_TRUE(PCF::TaskIsFinish(SlotsGame::Commom::SGMTask::UserSpinFnish));
  EXPECT_NE(Find("Canvas/UIRoot/LevelMapUI"), nullptr);
}

TEST_F(MachinePanelsTest, TheModuleTopBarOpensTheStoreAndTheVipPanel) {
  ASSERT_NE(OpenMachine(0), nullptr);
  auto* bar = Find(PanelPath() + "/TopBar")->GetComponent<SlotsGame::Quillmoor::QLMTopBarCtrl>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(SlotsGame::Quillmoor::QLMTopBarCtrl::I.Get(), bar);
  ASSERT_TRUE(bar->_coinAdd && bar->_vip && bar->_home);
  // The back button is the only one of the common bar's action buttons.
  EXPECT_TRUE(Find(PanelPath() + "/TopBar/Back"));
  EXPECT_FALSE(Find(PanelPath() + "/TopBar/Set"));

  ASSERT_TRUE(driver().Click(PanelPath() + "/TopBar/Coin/CoinAdd"));
  driver().Step(2);
  EXPECT_NE(CFramework::UIManager::I()->FindItem(UITypeDefine::GameChargeUI), nullptr);
  CFramework::UIManager::I()->Close(UITypeDefine::GameChargeUI, true, true);
  ASSERT_TRUE(driver().Click(PanelPath() + "/TopBar/Vip"));
  driver().Step(2);
  EXPECT_NE(CFramework::UIManager::I()->FindItem(UITypeDefine::GameVipUI), nullptr);
  CFramework::UIManager::I()->Close(UITypeDefine::GameVipUI, true, true);

  // The modes: the VIP button for the set mode, the home button (which does nothing) for back.
  bar->ShowTopBarType(SlotsGame::Quillmoor::TopBarType::BackType);
  EXPECT_FALSE(bar->_vip->node()->activeSelf());
  ASSERT_TRUE(bar->_home->node()->activeSelf());
  ASSERT_TRUE(driver().Click(PanelPath() + "/TopBar/Home"));
  driver().Step(2);
  EXPECT_NE(Find(PanelPath()), nullptr);
  bar->ShowTopBarType(SlotsGame::Quillmoor::TopBarType::SetType);
  EXPECT_TRUE(bar->_vip->node()->activeSelf());
  EXPECT_FALSE(bar->_home->node()->activeSelf());
  bar->ShowTopBarType(SlotsGame::Quillmoor::TopBarType::None);
  EXPECT_FALSE(bar->_vip->node()->activeSelf());
  EXPECT_FALSE(bar->_home->node()->activeSelf());
}

TEST_F(MachinePanelsTest, LeavingTheMachineUnderAWinBannerClosesTheBanner) {
  ASSERT_NE(OpenMachine(3), nullptr);
  QuillmoorGameMain* flow = QuillmoorGameMain::I;
  ASSERT_NE(flow, nullptr);
  // The chain waits on the tip layer's banner of a big win.
  QuillmoorGameMain::ShowWinBanner = nullptr;
  flow->GameMainState = SGMState::SpinTask;
  int closed = 0;
  TipUIManagerCtrl::I()->ShowSlotWinTip(SlotsGame::Commom::WinType::Big, 50000, true, 5, [&] { ++closed; });
  Node* banner = TipUIManagerCtrl::I()->_bigWinTip.Get();
  ASSERT_TRUE(banner && banner->activeSelf());
  driver().RunFor(0.5);
  // The banner covers the screen; the panel goes by the back action all the same.
  SlotsGame::Quillmoor::MachineContentCore::BackToLobby();
  driver().RunFor(1.5);
  EXPECT_EQ(Find(PanelPath()), nullptr);
  EXPECT_FALSE(banner->activeSelf());
  EXPECT_EQ(closed, 1);
  driver().RunFor(6);
  EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace machine_panels
