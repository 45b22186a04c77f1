// The animated reel: turning at a speed, the stop strip and its landing, the nudge by whole
// cells, the speed ramp, the pool of spare cells, and a reel destroyed while it turns.
#include "slots/screen/SlotReelSpinner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "FrameworkTestSupport.h"
#include "framework/SchudleManger.h"
#include "vantor/core/Node.h"
#include "vantor/core/World.h"
#include "vantor/front/HeadlessDriver.h"

namespace {

using SlotsGame::Commom::SlotReelSpinner;
using vantor::Node;

struct Binding {
  Node* node;
  int64_t dataIndex;
  int posIndex;
};

// A reel of `rows` 150-unit rows in a window as tall as the rows, at 30 frames a second.
class SpinnerTest : public ::testing::Test {
 protected:
  SlotReelSpinner* Make(int rows = 3, float cell = 150) {
    reelNode = Node::Create("Reel");
    reelNode->SetSizeDelta({150, cell * static_cast<float>(rows)});
    prefab = Node::Create("Cell");
    prefab->SetSizeDelta({150, cell});
    reel = reelNode->AddComponent<SlotReelSpinner>();
    reel->Init(
        1, rows,
        [this](Node* n, int64_t d, int p) {
          bound.push_back({n, d, p});
        },
        prefab, nullptr);
    reel->CreateItems(0);
    bound.clear();
    return reel;
  }
  float Y(Node* n) const { return n->localPosition().y; }
  // Position indices of the cells from the top.
  std::vector<int> Rows() const {
    std::vector<int> out;
    for (const auto& c : reel->ReelItems()) out.push_back(c.posIndex);
    return out;
  }
  Node* Row(int r) const { return reel->GetItemByPosIndex(r); }
  float Bottom() const { return -reel->ContanerSize() / 2; }
  // Turns at `speed` for `frames` frames, then stops with `time`; returns the frames of the landing.
  int SpinAndLand(float speed, int frames, float time) {
    reel->StartSpin(speed);
    driver.Step(frames);
    reel->StopSpin(time);
    int landing = 0;
    Node* bottom = Row(reel->RowCount() - 1);
    while (landing < 100 && std::abs(Y(bottom) - 75 - Bottom()) > 1e-3f) {
      driver.Step(1);
      ++landing;
    }
    return landing;
  }

  std::vector<Binding> bound;
  vantor::HeadlessDriver driver;
  Node* reelNode = nullptr;
  Node* prefab = nullptr;
  SlotReelSpinner* reel = nullptr;
};

TEST_F(SpinnerTest, ATurningReelMovesDownAtItsSpeedAndKeepsOnlyFillers) {
  Make();
  EXPECT_EQ(reel->ItemPoolKey(), "SlotReelSpinner_1_" + std::to_string(reel->GetInstanceID()));
  EXPECT_EQ(reel->ItemHeight(), 150);
  reel->StartSpin(5000);
  EXPECT_TRUE(reel->IsSpining());
  EXPECT_EQ(Rows(), (std::vector<int>{-1, -1, -1, -1}));
  float before = Y(reel->GetItem(0));
  driver.Step(1);  // the per-frame call runs in the scheduler's late pass
  EXPECT_NEAR(reel->Speed(), -5000.0f / 30, 1e-3);
  // A step longer than a cell: the two bottom cells went to the top, above the old top one.
  EXPECT_NEAR(Y(reel->GetItem(2)), before - 5000.0f / 30, 1e-3);
  EXPECT_NEAR(Y(reel->GetItem(0)), before - 5000.0f / 30 + 300, 1e-3);
  driver.Step(29);
  for (const auto& b : bound) EXPECT_EQ(b.posIndex, -1);
  EXPECT_EQ(reel->ReelItems().front().dataIndex, -static_cast<int64_t>(bound.size()));
}

TEST_F(SpinnerTest, AStopLandsTheResultRowsInTheWindow) {
  for (auto [time, frames] : {std::pair{0.1f, 9}, {0.5f, 15}}) {
    SCOPED_TRACE(time);
    Make();
    reel->StartSpin(5000);
    driver.Step(10);
    int64_t head = reel->ReelItems().front().dataIndex;
    bound.clear();
    reel->StopSpin(time);
    EXPECT_FALSE(reel->IsSpining());
    // Last step 166.7 in 0.3 s of 150-unit cells: one cell of braking, four new cells.
    ASSERT_EQ(bound.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(bound[i].dataIndex, head - 1 - i);
      EXPECT_EQ(bound[i].posIndex, i < 3 ? 2 - i : -1);
    }
    EXPECT_EQ(Rows(), (std::vector<int>{-1, 0, 1, 2, -1, -1, -1, -1}));
    Node* bottom = Row(2);
    driver.Step(frames - 1);
    EXPECT_GT(std::abs(Y(bottom) - 75 - Bottom()), 1e-3f);
    driver.Step(1);
    EXPECT_FLOAT_EQ(Y(bottom) - 75, Bottom());  // lower edge on the window's lower edge
    EXPECT_FLOAT_EQ(Y(Row(0)), 150);
    EXPECT_FLOAT_EQ(Y(reel->GetItem(0)) - 75, 225);  // the top filler just above the window
    float settled = Y(bottom);
    driver.Step(10);
    EXPECT_EQ(Y(bottom), settled);  // nothing turns or recycles any more
    reel->StopSpin(0.3f);           // not spinning: nothing
    EXPECT_EQ(Rows().size(), 8u);
  }
}

TEST_F(SpinnerTest, TheStopStripGrowsWithTheBrakingDistance) {
  struct Case {
    int rows;
    float speed;  // units a second; a frame's step is a thirtieth
    std::vector<int> top;
  };
  for (const Case& c : {Case{3, 90000, {-1, 0, 1, 2}},       // step 3000: k 3, n 4
                        Case{3, 135000, {-1, 0, 1, 2, -1}},  // step 4500: k 5, n 5
                        Case{1, 5000, {-1, 0}}}) {           // one row: at least two
    SCOPED_TRACE(c.speed);
    Make(c.rows);
    reel->StartSpin(c.speed);
    driver.Step(3);
    size_t before = reel->ReelItems().size();
    bound.clear();
    reel->StopSpin(0.3f);
    ASSERT_EQ(bound.size(), c.top.size());
    EXPECT_EQ(reel->ReelItems().size(), before + c.top.size());
    std::vector<int> rows = Rows();
    EXPECT_EQ(std::vector<int>(rows.begin(), rows.begin() + static_cast<long>(c.top.size())), c.top);
  }
}

TEST_F(SpinnerTest, ANudgeShiftsTheReelByWholeCells) {
  Make();
  ASSERT_EQ(SpinAndLand(5000, 10, 0.3f), 9);
  Node* oldRow0 = Row(0);
  Node* oldRow2 = Row(2);
  int64_t head = reel->ReelItems().front().dataIndex;
  bound.clear();
  reel->MoveAllItem(1, 0, 0.3f);
  EXPECT_TRUE(bound.empty());

  // Down: a new row 0 enters from above, the old row 2 leaves at the bottom.
  reel->MoveAllItem(1, -1, 0.3f);
  EXPECT_EQ(bound.size(), reel->ReelItems().size());  // every cell re-bound
  EXPECT_EQ(reel->ReelItems().front().dataIndex, head - 1);
  Node* newRow0 = Row(0);
  EXPECT_EQ(reel->GetItem(1), newRow0);
  EXPECT_FLOAT_EQ(Y(newRow0), 300);  // just above the window
  EXPECT_EQ(Row(1), oldRow0);
  driver.Step(9);
  EXPECT_FLOAT_EQ(Y(newRow0), 150);
  EXPECT_FLOAT_EQ(Y(oldRow0), 0);
  EXPECT_FLOAT_EQ(Y(oldRow2), -300);  // out below
  EXPECT_EQ(reel->GetItem(4), oldRow2);
  EXPECT_EQ(Rows()[4], -1);

  // Up: the new row 2 enters from below, the row 0 leaves at the top.
  Node* row0 = Row(0);
  Node* row1 = Row(1);
  reel->MoveAllItem(1, 1, 0.3f);
  Node* newRow2 = Row(2);
  EXPECT_EQ(reel->GetItem(4), newRow2);
  EXPECT_FLOAT_EQ(Y(newRow2), -300);
  driver.Step(9);
  EXPECT_FLOAT_EQ(Y(newRow2), -150);
  EXPECT_FLOAT_EQ(Y(row0), 300);
  EXPECT_EQ(Row(0), row1);
  EXPECT_FLOAT_EQ(Y(row1), 150);
}

TEST_F(SpinnerTest, ASpeedOfZeroTurnsNothingAndARampReachesItsTarget) {
  Make();
  float top = Y(reel->GetItem(0));
  reel->StartSpin(0);
  driver.Step(5);
  EXPECT_TRUE(reel->IsSpining());
  EXPECT_EQ(Y(reel->GetItem(0)), top);
  bound.clear();
  reel->StopSpin(0.3f);
  EXPECT_EQ(bound.size(), 4u);  // built from the last step, which was none

  Make();
  reel->StartSpin(0, 5000, 1);
  driver.Step(15);
  EXPECT_NEAR(reel->Speed(), -2500.0f / 30, 1e-2);
  driver.Step(15);
  EXPECT_NEAR(reel->Speed(), -5000.0f / 30, 1e-2);
  driver.Step(15);
  EXPECT_NEAR(reel->Speed(), -5000.0f / 30, 1e-2);
  reel->StartSpin(3000);  // already turning: the new speed only
  driver.Step(1);
  EXPECT_NEAR(reel->Speed(), -100.0f, 1e-2);
}

TEST_F(SpinnerTest, SpinsReuseTheSameNodes) {
  Make();
  SpinAndLand(5000, 10, 0.3f);
  reel->StartSpin(5000);  // releases the cells far outside the window
  for (const auto& cell : reel->ReelItems()) {
    float y = cell.obj->localPosition().y;
    EXPECT_TRUE(y + 150 >= -225 && y - 150 <= 225) << y;
  }
  driver.Step(5);
  reel->StopSpin(0.3f);
  driver.Step(10);
  size_t nodes = reelNode->childCount();
  for (int i = 0; i < 20; ++i) SpinAndLand(5000, 7 + i % 5, 0.3f);
  EXPECT_EQ(reelNode->childCount(), nodes);
  EXPECT_LE(nodes, 9u);
}

TEST_F(SpinnerTest, ACellOfNoHeightOrADestroyedReelDoesNoHarm) {
  slots_test::LogCapture logs;
  Make(3, 0);
  EXPECT_TRUE(reel->ReelItems().empty());
  EXPECT_TRUE(logs.Has(vantor::LogType::Warning, "SlotReelSpinner: the cell template has no size"));
  reel->StartSpin(5000);
  driver.Step(3);
  reel->StopSpin(0.3f);
  EXPECT_FALSE(reel->IsSpining());
  EXPECT_TRUE(reel->ReelItems().empty());
  driver.Step(10);

  Make();
  reel->StartSpin(5000);
  driver.Step(2);
  size_t items = CFramework::SchudleManger::I()->ItemCount();
  vantor::DestroyImmediate(reelNode);
  driver.Step(3);
  EXPECT_LT(CFramework::SchudleManger::I()->ItemCount(), items);
}

}  // namespace
