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
#include "slots/core/MatchResults.h"

namespace {

using machine_screen::ScreenRig;
using vantor::Node;
using SlotsGame::Commom::SGMState;
using SlotsGame::Quillmoor::Game;
using Theme = Game::Theme;

class QuillmoorScreenTest : public ScreenRig {
 protected:
  float Top(int r) const { return spinners[static_cast<size_t>(r)]->ReelItems().front().obj->localPosition().y; }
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
  auto firstOn = [](const std::vector<bool>& on) { return std::find(on.begin(), on.end(), true) - on.begin(); };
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
