// Every machine screen drawn in the window (offscreen): the screen is a picture, the reel
// window's cells look alike exactly where their symbols are alike, a spin tapped through the
// window changes the reel window.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "slots/MachinePanelTestSupport.h"
#include "slots/screen/SlotReelSpinner.h"
#include "support/WindowPixels.h"
#include "vantor/ui/Graphic.h"

namespace machine_panels {
namespace {

using SlotsGame::Commom::SlotReelSpinner;

struct Cell {
  std::string label;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // window pixels
};

class MachineWindowTest : public MachinePanelTest {
 protected:
  void SetUp() override {
    MachinePanelTest::SetUp();
    window_ = std::make_unique<windowtest::Window>();
    ASSERT_TRUE(window_->Open(driver(), 540, 960));
  }
  void TearDown() override {
    window_.reset();
    MachinePanelTest::TearDown();
  }

  // The cells inside the reel windows of every machine on the screen, reel by reel, top
  // to bottom: the symbol picture each shows and where it lies in the window.
  std::vector<std::vector<Cell>> ReelWindow() {
    std::vector<std::vector<Cell>> reels;
    QuillmoorGameMainUI* screen = QuillmoorGameMainUI::Base::I;
    if (!screen) return reels;
    for (const auto& machine : screen->ReelSpinners) {
      if (!machine) continue;
      for (const auto& ref : *machine) {
        auto* spinner = dynamic_cast<SlotReelSpinner*>(ref.Get());
        if (!spinner) continue;
        const float half = spinner->ItemHeight() * 1.5f;
        std::map<float, Cell> byRow;
        for (const auto& c : spinner->ReelItems()) {
          Node* cell = c.obj.Get();
          const float y = cell ? cell->localPosition().y : 0;
          if (!cell || !cell->activeSelf() || y <= -half || y >= half) continue;
          for (Node* row : cell->children()) {
            if (!row->activeSelf() || row->children().empty()) continue;
            Node* symbol = row->GetChild(0);
            auto* image = symbol->GetComponent<vantor::Image>();
            if (!image || !image->sprite) continue;
            Cell out;
            out.label = image->sprite->name + "/" + image->sprite->label;
            window_->Box(*symbol, out.x0, out.y0, out.x1, out.y1, 0.1f);
            byRow[-y] = out;
          }
        }
        std::vector<Cell> cells;
        for (auto& [row, cell] : byRow) cells.push_back(cell);
        reels.push_back(cells);
      }
    }
    return reels;
  }

  std::unique_ptr<windowtest::Window> window_;
};

TEST_F(MachineWindowTest, EveryMachineScreenIsDrawnWithItsSymbolsAndASpinChangesTheReels) {
  const size_t machines = LobbyMachineCount();
  ASSERT_EQ(machines, 14u);

  int samePairs = 0, differentPairs = 0;
  for (size_t i = 0; i < machines; ++i) {
    PlayerGD::w().CoinCount = 100000000;
    Node* panel = OpenMachine(i);
    ASSERT_NE(panel, nullptr);
    const std::string machineId = QuillmoorGameMain::LevelConfig->MachineId;
    SCOPED_TRACE("machine " + machineId);
    QuillmoorGameMain* flow = QuillmoorGameMain::I;
    ASSERT_NE(flow, nullptr);

    windowtest::Frame before = window_->Snap();
    EXPECT_GT(before.Colours(), 20u) << "a picture, not a flat screen";
    std::vector<std::vector<Cell>> reels = ReelWindow();
    ASSERT_EQ(reels.size(), machineId == "triplex4" ? 12u : 3u);
    // Cells of one symbol look the same; cells of different symbols do not. Only cells seen
    // whole count: a picture larger than its cell runs over its neighbours.
    std::vector<Cell> all;
    for (const auto& reel : reels) {
      EXPECT_EQ(reel.size(), 3u);
      all.insert(all.end(), reel.begin(), reel.end());
    }
    auto overlap = [](const Cell& p, const Cell& q) {
      return p.x0 < q.x1 && q.x0 < p.x1 && p.y0 < q.y1 && q.y0 < p.y1;
    };
    std::vector<Cell> whole;
    for (size_t a = 0; a < all.size(); ++a) {
      bool alone = true;
      for (size_t b = 0; b < all.size(); ++b) alone = alone && (a == b || !overlap(all[a], all[b]));
      if (alone) whole.push_back(all[a]);
    }
    for (size_t a = 0; a < whole.size(); ++a) {
      for (size_t b = a + 1; b < whole.size(); ++b) {
        const Cell& p = whole[a];
        const Cell& q = whole[b];
        const float d = before.Mean(p.x0, p.y0, p.x1, p.y1).DistanceTo(before.Mean(q.x0, q.y0, q.x1, q.y1));
        if (p.label == q.label) {
          ++samePairs;
          EXPECT_LT(d, 8.0f) << p.label << " drawn two ways";
        } else {
          ++differentPairs;
          EXPECT_GT(d, 12.0f) << p.label << " and " << q.label << " look alike";
        }
      }
    }

    // A spin through the window: the press on the spin button's picture takes the bet.
    const int64_t coins = PlayerGD::r().CoinCount;
    ASSERT_TRUE(driver().Click(PanelPath() + "/Content/QuillmoorBetUI/SpinButton"));
    EXPECT_EQ(PlayerGD::r().CoinCount, coins - flow->GetTotalBetCount());
    driver().Step(6);
    windowtest::Frame spinning = window_->Snap();
    Settle(flow);
    windowtest::Frame after = window_->Snap();
    std::vector<std::vector<Cell>> landed = ReelWindow();
    ASSERT_EQ(landed.size(), reels.size());
    int changedCells = 0, movedWhileSpinning = 0;
    for (size_t r = 0; r < reels.size(); ++r) {
      const Cell& top = reels[r].front();
      const Cell& bottom = reels[r].back();
      movedWhileSpinning += spinning.Changed(before, top.x0, top.y0, bottom.x1, bottom.y1) > 0;
      for (size_t c = 0; c < landed[r].size() && c < reels[r].size(); ++c) {
        const Cell& was = reels[r][c];
        const Cell& now = landed[r][c];
        if (was.label == now.label) continue;
        ++changedCells;
        EXPECT_GT(after.Changed(before, now.x0, now.y0, now.x1, now.y1), 0) << "reel " << r << " row " << c;
      }
    }
    EXPECT_GT(movedWhileSpinning, 0) << "the reels turn on screen";
    EXPECT_GT(changedCells, 0) << "the spin landed on the same window";

    ASSERT_TRUE(PressBack());
    driver().Step(1);
    CFramework::UIManager::I()->Close(UITypeDefine::LevelMapUI, true, true);
    driver().Step(1);
  }
  EXPECT_GT(samePairs, 10);
  EXPECT_GT(differentPairs, 10);
}

}  // namespace
}  // namespace machine_panels
