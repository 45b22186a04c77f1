// The generic machine screen on its own (a screen that keeps every base behaviour): cells
// recorded in list order, bet texts and buttons, the win-line pictures, the "Win" clips on
// the matched cells, and the spin start that resets them.
#include "slots/screen/SlotsGameMainUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "MachineScreenRig.h"
#include "slots/core/MatchResults.h"

namespace {

using machine_screen::QuillmoorGameMain;
using machine_screen::ScreenRig;
using machine_screen::SGMEvent;
using SlotsGame::Commom::SGMState;
using SlotsGame::Core::ItemMatchResult;
using SlotsGame::Core::LineMatchResult;
using SlotsGame::Core::SpinResult;
using SlotsGame::Quillmoor::Game;
using SlotsGame::Quillmoor::QLMReelItem;
using vantor::Node;

class PlainScreen : public SlotsGame::Commom::SlotsGameMainUI<PlainScreen, QuillmoorGameMain, QLMReelItem> {
 public:
  PlainScreen(QuillmoorGameMain* flow, vantor::Component* host) : SlotsGameMainUI(flow, host) { I = this; }
};

class ScreenBaseTest : public ScreenRig {
 protected:
  void MakePlain(Game::Theme theme = Game::Theme::x5, bool withMaxBet = true) {
    MakePanel(theme, 3);
    plain = std::make_unique<PlainScreen>(flow.get(), host);
    Wire(*plain, withMaxBet);
    for (int i = 0; i < 5; ++i) plain->WinLineEffects[0][i] = winLines->GetChild(i);
    driver.Step(1);
    plain->InitUI();
    plain->InitReelSpinners();
    plain->UpdateUIText();
    plain->UpdateBetButtonState();
    driver.Step(2);
  }
  void TearDown() override {
    if (plain) plain->Destroy();
    plain.reset();
    ScreenRig::TearDown();
  }
  std::vector<bool> BetButtons() const {
    return {betAdd->interactable(), betReduce->interactable(), maxBet->interactable()};
  }
  // A result of machine 0 with the given matches, delivered as the flow delivers its own.
  void Finish(std::vector<SlotsGame::Core::MatchResultPtr<QLMReelItem>> matches) {
    auto result = std::make_shared<SpinResult<QLMReelItem>>(nullptr);
    for (auto& m : matches) result->AddMatch(m);
    (*flow->SpinResults)[0] = result;
    CFramework::MessageManger::SendMessage(SGMEvent::SpinFinish, flow->SpinResults);
    driver.Step(2);
  }

  std::unique_ptr<PlainScreen> plain;
};

TEST_F(ScreenBaseTest, TheBaseRecordsTheCellAtListPositionRAsEngineRowR) {
  MakePlain();
  EXPECT_EQ(PlainScreen::I, plain.get());
  for (int r = 0; r < 3; ++r) {
    for (int row = 0; row < 3; ++row) {
      Node* node = plain->GetSpinnerItem(r, row, 0);
      EXPECT_EQ(node, spinners[r]->GetItem(row));
      EXPECT_EQ(shown[node], flow->Machines[0]->Engine()->GetItem(r, row)->Id()->QLMID());
    }
  }
  // The fourth cell, a filler, shows some symbol of the strip.
  Node* filler = spinners[0]->GetItem(3);
  const auto& strip = flow->Machines[0]->Engine()->Reels()[0]->ReelItems();
  bool onStrip = false;
  for (const auto& sym : strip) onStrip = onStrip || sym->QLMID() == shown[filler];
  EXPECT_TRUE(onStrip);
  EXPECT_EQ(plain->GetSpinnerItem(3, 0, 0), nullptr);
  EXPECT_EQ(plain->GetSpinnerItem(0, 3, 0), nullptr);
  EXPECT_EQ(plain->GetSpinnerItem(-1, 0, 0), nullptr);
  EXPECT_EQ(plain->GetSpinnerItem(0, 0, 1), nullptr);
  int visited = 0;
  plain->ForeachSpinnerItem([&](int, int, Node* n) { visited += n ? 1 : 0; });
  EXPECT_EQ(visited, 9);
  plain->ForeachSpinnerItem(nullptr);
}

TEST_F(ScreenBaseTest, BetTextsAndButtonsFollowTheFlow) {
  betList = "[50,100,25000]";
  MakePlain();
  EXPECT_EQ(lineBetText->text, "50");
  EXPECT_EQ(totalWinText->text, "0");
  EXPECT_EQ(BetButtons(), (std::vector<bool>{true, false, true}));  // index 0: no reduce
  ASSERT_TRUE(driver.Click(std::string(kBetPanel) + "MaxBet"));
  driver.Step(2);
  EXPECT_EQ(flow->LineBetIndex, 2);
  plain->UpdateUIText();
  plain->UpdateBetButtonState();
  EXPECT_EQ(lineBetText->text, "25,000");
  EXPECT_EQ(totalBetText->text, NumberExtention::ToMoneyStr(flow->GetTotalBetCount(), ',', 3));
  EXPECT_EQ(BetButtons(), (std::vector<bool>{false, true, false}));  // the highest index
  journal.entries.clear();
  plain->DoMaxBet();  // already there: nothing, not even a message
  plain->DoAddBetAdd();
  driver.Step(3);
  EXPECT_EQ(journal.Count("BetChange"), 0);
  EXPECT_EQ(flow->LineBetIndex, 2);

  // While spinning, in the after-spin steps or in automatic play all three are off.
  for (auto [state, autoSpin] :
       {std::pair{SGMState::Spining, false}, {SGMState::SpinTask, false}, {SGMState::ReadingSpin, true}}) {
    flow->GameMainState = state;
    flow->IsAutoSpin = autoSpin;
    plain->UpdateBetButtonState();
    EXPECT_EQ(BetButtons(), (std::vector<bool>{false, false, false}));
  }
  flow->GameMainState = SGMState::ReadingSpin;
  flow->IsAutoSpin = true;
  ASSERT_TRUE(driver.Click(std::string(kBetPanel) + "StopAuto"));
  EXPECT_FALSE(flow->IsAutoSpin);
}

TEST_F(ScreenBaseTest, ABetListOfOneOffersNoBetButton) {
  betList = "[100]";
  MakePlain();
  EXPECT_EQ(BetButtons(), (std::vector<bool>{false, false, false}));
  // Without the add or reduce button the state is left alone.
  plain->BetAddButton = nullptr;
  maxBet->SetInteractable(true);
  plain->UpdateBetButtonState();
  EXPECT_TRUE(maxBet->interactable());
}

TEST_F(ScreenBaseTest, WinLinesAndWinClipsShowWhatTheResultMatched) {
  MakePlain(Game::Theme::x2345);  // nine pay lines
  const auto& lines = flow->Machines[0]->Engine()->PayLines();
  auto engine = flow->Machines[0]->Engine();
  // Two winning lines, 0 and 4: exactly their pictures.
  Finish({std::make_shared<LineMatchResult<QLMReelItem>>(*lines.TryGet(0), 10.0),
          std::make_shared<LineMatchResult<QLMReelItem>>(*lines.TryGet(4), 10.0)});
  for (int i = 0; i < 5; ++i) EXPECT_EQ(winLines->GetChild(i)->activeSelf(), i == 0 || i == 4) << i;
  EXPECT_EQ(Winning().size(), 5u);  // the middle row and the diagonal share one cell

  // The next spin start hides them and resets the clips.
  CFramework::MessageManger::SendMessage(SGMEvent::SpinStart);
  driver.Step(2);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(winLines->GetChild(i)->activeSelf());
  EXPECT_TRUE(Winning().empty());

  // A match of items only: no line, "Win" on the matched cells.
  Finish({std::make_shared<ItemMatchResult<QLMReelItem>>(
      "", 5.0, SlotsGame::Core::CellList<QLMReelItem>{engine->GetItem(2, 0), engine->GetItem(0, 2)})});
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(winLines->GetChild(i)->activeSelf());
  std::vector<Node*> winning = Winning();
  ASSERT_EQ(winning.size(), 2u);
  EXPECT_NE(std::find(winning.begin(), winning.end(), plain->GetSpinnerItem(2, 0, 0)), winning.end());
  EXPECT_NE(std::find(winning.begin(), winning.end(), plain->GetSpinnerItem(0, 2, 0)), winning.end());

  // Ids without a picture are skipped; no ids means every picture.
  std::vector<int> ids{3, 77};
  int touched = 0;
  plain->OprationWinLines(
      0, [&](Node*) { ++touched; }, &ids);
  EXPECT_EQ(touched, 1);
  plain->OprationWinLines(
      0, [&](Node*) { ++touched; }, nullptr);
  EXPECT_EQ(touched, 6);
  plain->OprationWinLines(
      1, [&](Node*) { ++touched; }, nullptr);  // no such machine
  EXPECT_EQ(touched, 6);
}

TEST_F(ScreenBaseTest, EachWinLinesPictureLiesOverTheCellsItCrosses) {
  MakePlain(Game::Theme::x2345);  // nine pay lines: rows, diagonals and bent ones
  const auto& lines = flow->Machines[0]->Engine()->PayLines();
  ASSERT_EQ(lines.size(), 9u);
  for (int i = 5; i < 9; ++i) {
    Node* picture = ScreenRig::Box("Line" + std::to_string(i), winLines, {450, 10});
    picture->SetActive(false);
    plain->WinLineEffects[0][i] = picture;
  }
  for (int i = 0; i < 9; ++i) plain->WinLineEffects[0][i]->AddComponent<vantor::Image>();
  // Whether a world point lies on the strip (or one of its runs) that shows line `id`.
  auto onStrip = [&](int id, vantor::Vector3 world) {
    std::vector<Node*> strips{plain->WinLineEffects[0][id].Get()};
    for (Node* child : strips[0]->children())
      if (child->activeSelf()) strips.push_back(child);
    for (Node* strip : strips) {
      const vantor::Vector2 local = strip->InverseTransformPoint(world).xy();
      const vantor::Vector2 half = strip->sizeDelta() * 0.5f;
      if (std::fabs(local.x) <= half.x + 0.5f && std::fabs(local.y) <= half.y + 0.5f) return true;
    }
    return false;
  };
  for (int id = 0; id < 9; ++id) {
    SCOPED_TRACE("line " + std::to_string(id));
    CFramework::MessageManger::SendMessage(SGMEvent::SpinStart);
    driver.Step(1);
    const auto& line = *lines.TryGet(id);
    Finish({std::make_shared<LineMatchResult<QLMReelItem>>(line, 10.0)});
    ASSERT_TRUE(plain->WinLineEffects[0][id]->activeSelf());
    const std::vector<int>& rows = line->Line();
    for (int reel = 0; reel < 3; ++reel) {
      const vantor::Vector3 centre = vantor::RectTransform::WorldCenter(*plain->GetSpinnerItem(reel, rows[reel], 0));
      EXPECT_TRUE(onStrip(id, centre)) << "reel " << reel << " row " << rows[reel];
      // Rows the line does not cross stay clear of it, at their cell's centre.
      for (int other = 0; other < 3; ++other) {
        if (other == rows[reel]) continue;
        EXPECT_FALSE(onStrip(id, vantor::RectTransform::WorldCenter(*plain->GetSpinnerItem(reel, other, 0))))
            << "reel " << reel << " row " << other;
      }
    }
    // The ends reach the outer edges of the outer reels.
    vantor::Vector3 left = vantor::RectTransform::WorldCenter(*plain->GetSpinnerItem(0, rows[0], 0));
    vantor::Vector3 right = vantor::RectTransform::WorldCenter(*plain->GetSpinnerItem(2, rows[2], 0));
    left.x -= 70;
    right.x += 70;
    const vantor::Vector3 inner = vantor::RectTransform::WorldCenter(*plain->GetSpinnerItem(1, rows[1], 0));
    left.y += (left.y - inner.y) * 70 / 150;
    right.y += (right.y - inner.y) * 70 / 150;
    EXPECT_TRUE(onStrip(id, left));
    EXPECT_TRUE(onStrip(id, right));
  }
  // Only the bent lines have runs of their own, and those name nothing.
  int runs = 0;
  for (int id = 0; id < 9; ++id)
    for (Node* child : plain->WinLineEffects[0][id]->children()) {
      ++runs;
      EXPECT_TRUE(child->GetComponent<vantor::Image>()->sprite == nullptr ||
                  child->GetComponent<vantor::Image>()->sprite->label.empty());
    }
  EXPECT_GE(runs, 4);
}

TEST_F(ScreenBaseTest, ADestroyedScreenHearsNothing) {
  MakePlain();
  plain->Destroy();
  auto engine = flow->Machines[0]->Engine();
  Finish({std::make_shared<ItemMatchResult<QLMReelItem>>(
      "", 5.0, SlotsGame::Core::CellList<QLMReelItem>{engine->GetItem(1, 1)})});
  EXPECT_TRUE(Winning().empty());
  int index = flow->LineBetIndex;
  ASSERT_TRUE(driver.Click(std::string(kBetPanel) + "BetAdd"));
  EXPECT_EQ(flow->LineBetIndex, index);  // its buttons are unbound
}

}  // namespace
