// The cascading reel: building its cells, the staggered falls of a cascade turn with the
// result stack between them, closing ranks on the bottom rows and refilling the top, and the
// cases where a turn, a rebuild or a destroyed reel must leave the cells alone.
#include "slots/screen/SlotsDropSpinner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "FrameworkTestSupport.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/core/Node.h"
#include "vantor/core/World.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/tween/Ease.h"

namespace {

using SlotsGame::Commom::SlotsDropSpinner;
using vantor::Node;

struct DropBinding {
  Node* node;
  int64_t dataIndex;
  int posIndex;
};

// A reel of `rows` 150-unit rows in a window of three cells (150 x 450, window y -225 .. 225)
// at 30 frames a second; `children` cell nodes are in the container before the build.
class DropSpinnerTest : public ::testing::Test {
 protected:
  SlotsDropSpinner* Make(int rows = 3, int children = 0, int64_t start = 0) {
    reelNode = Node::Create("Reel");
    reelNode->SetSizeDelta({150, 450});
    prefab = Node::Create("Cell");
    prefab->SetSizeDelta({150, 150});
    for (int i = 0; i < children; ++i) {
      Node* child = Node::Create("Child" + std::to_string(i), reelNode);
      child->SetSizeDelta({150, 150});
    }
    reel = reelNode->AddComponent<SlotsDropSpinner>();
    reel->Init(
        1, rows,
        [this](Node* n, int64_t d, int p) {
          bound.push_back({n, d, p});
        },
        prefab, nullptr);
    reel->CreateItems(start);
    return reel;
  }
  static float Y(const Node* n) { return n->localPosition().y; }
  std::vector<float> Ys() const {
    std::vector<float> out;
    for (const auto& c : reel->ReelItems()) out.push_back(Y(c.obj.Get()));
    return out;
  }
  std::vector<int> Rows() const {
    std::vector<int> out;
    for (const auto& c : reel->ReelItems()) out.push_back(c.posIndex);
    return out;
  }
  Node* Cell(size_t i) const { return reel->ReelItems().at(i).obj.Get(); }
  // A complete cascade turn of one second: rows 0 .. 2 in the window afterwards.
  void TurnOnce() {
    reel->DropSpin(1);
    driver.Step(50);
    bound.clear();
  }

  std::vector<DropBinding> bound;
  vantor::HeadlessDriver driver;
  Node* reelNode = nullptr;
  Node* prefab = nullptr;
  SlotsDropSpinner* reel = nullptr;
};

TEST_F(DropSpinnerTest, EveryChildBecomesACellLaidFromTheTop) {
  struct Case {
    int rows;
    int children;
    std::vector<float> ys;
  };
  for (const Case& c : {Case{3, 0, {150, 0, -150}},                 // created up to the rows
                        Case{3, 1, {150, 0, -150}},                 // one there, two created
                        Case{3, 5, {150, 0, -150, -300, -450}}}) {  // all five, none hidden
    SCOPED_TRACE(c.children);
    bound.clear();
    Make(c.rows, c.children, 10);
    if (c.children > 0) {
      EXPECT_EQ(reelNode->GetChild(0)->name(), "Child0");
    }
    ASSERT_EQ(reel->ReelItems().size(), c.ys.size());
    EXPECT_EQ(reelNode->childCount(), c.ys.size());
    EXPECT_EQ(Ys(), c.ys);
    ASSERT_EQ(bound.size(), c.ys.size());
    for (size_t i = 0; i < bound.size(); ++i) {
      EXPECT_EQ(bound[i].node, Cell(i));
      EXPECT_EQ(bound[i].dataIndex, 10 + static_cast<int64_t>(i));
      EXPECT_EQ(bound[i].posIndex, -1);
      EXPECT_TRUE(Cell(i)->activeSelf());
    }
  }
  EXPECT_EQ(reel->ItemPoolKey(), "SlotReelSpinner_1_" + std::to_string(reel->GetInstanceID()));

  // A hidden child is a cell like the others and shows again.
  reelNode->GetChild(4)->SetActive(false);
  reel->CreateItems(0);
  EXPECT_EQ(reel->ReelItems().size(), 5u);
  EXPECT_TRUE(reelNode->GetChild(4)->activeSelf());
}

TEST_F(DropSpinnerTest, AMissingTemplateBuildsNothing) {
  slots_test::LogCapture logs;
  reelNode = Node::Create("Reel");
  reelNode->SetSizeDelta({150, 450});
  reel = reelNode->AddComponent<SlotsDropSpinner>();
  reel->Init(1, 3, nullptr, nullptr, nullptr);
  reel->CreateItems(0);
  EXPECT_TRUE(logs.Has(vantor::LogType::Warning, "SlotsDropSpinner Dont Init!!!"));
  EXPECT_TRUE(reel->ReelItems().empty());
  EXPECT_EQ(reelNode->childCount(), 0u);
  reel->DropSpin(1);  // nothing to fall, no template to make cells from
  driver.Step(60);
  EXPECT_TRUE(reel->ReelItems().empty());
  EXPECT_EQ(reel->DropDownBottom(0.3f), 0);
}

TEST_F(DropSpinnerTest, ACascadeTurnFallsOutRebuildsAboveAndFallsIn) {
  Make(3, 0, 10);
  bound.clear();
  Node* top = Cell(0);
  Node* middle = Cell(1);
  Node* bottom = Cell(2);
  reel->DropSpin(1);
  EXPECT_FALSE(reel->AllowUpdateItem());

  // Bottom first, each next cell 0.05 s later, InCubic over 0.5 s.
  driver.Step(1);
  EXPECT_LT(Y(bottom), -150);
  EXPECT_EQ(Y(middle), 0);
  driver.Step(1);
  EXPECT_LT(Y(middle), 0);
  EXPECT_EQ(Y(top), 150);
  driver.Step(2);
  EXPECT_LT(Y(top), 150);
  driver.Step(1);  // 1/6 s: a third of the fall, an InCubic 1/27 of the way
  EXPECT_NEAR(Y(bottom), -150 - 450.0f / 27, 1e-3);
  driver.Step(9);  // 0.4667 s
  EXPECT_GT(Y(bottom), -600);
  driver.Step(1);  // 0.5 s
  EXPECT_FLOAT_EQ(Y(bottom), -600);
  driver.Step(1);
  EXPECT_GT(Y(middle), -450);
  driver.Step(1);  // 0.5667 s: past 0.55
  EXPECT_FLOAT_EQ(Y(middle), -450);
  driver.Step(1);  // 0.6 s
  EXPECT_FLOAT_EQ(Y(top), -300);
  EXPECT_TRUE(bound.empty());

  // The new rows are stacked above the window at 0.85 s (the 26th frame).
  driver.Step(7);  // 25 frames
  EXPECT_TRUE(bound.empty());
  driver.Step(1);
  ASSERT_EQ(bound.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(bound[i].node, Cell(i));
    EXPECT_EQ(bound[i].dataIndex, 10 + i);
    EXPECT_EQ(bound[i].posIndex, i);
  }
  EXPECT_EQ(Ys(), (std::vector<float>{600, 450, 300}));  // the lowest one's lower edge on the top
  EXPECT_EQ(Rows(), (std::vector<int>{0, 1, 2}));

  // They fall back in from 0.9 s: the bottom one by 1.4 s, the top one by 1.5 s.
  driver.Step(1);
  EXPECT_EQ(Y(bottom), 300);
  driver.Step(14);  // 1.3667 s
  EXPECT_GT(Y(bottom), -150);
  driver.Step(1);  // 1.4 s
  EXPECT_FLOAT_EQ(Y(bottom), -150);
  EXPECT_GT(Y(top), 150);
  driver.Step(3);  // 1.5 s
  EXPECT_EQ(Ys(), (std::vector<float>{150, 0, -150}));
  driver.Step(30);
  EXPECT_EQ(Ys(), (std::vector<float>{150, 0, -150}));
  EXPECT_EQ(bound.size(), 3u);
  EXPECT_EQ(reelNode->childCount(), 3u);
}

TEST_F(DropSpinnerTest, AResultStackHasAtLeastTheReelsRows) {
  // Five cells on a three-row reel: rows 0 .. 4, stacked from one window above the top.
  Make(3, 5);
  bound.clear();
  reel->BuildResult();
  EXPECT_EQ(Rows(), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(Ys(), (std::vector<float>{600, 450, 300, 150, 0}));
  ASSERT_EQ(bound.size(), 5u);
  EXPECT_EQ(bound[4].posIndex, 4);

  // Two cells left: a third comes from the pool, with data index 0.
  Make(3, 0, 7);
  reel->BuildResult();
  Node* removed = Cell(0);
  reel->RemoveItemByPos({0});
  EXPECT_FALSE(removed->activeSelf());
  bound.clear();
  reel->BuildResult();
  ASSERT_EQ(reel->ReelItems().size(), 3u);
  EXPECT_EQ(Cell(2), removed);
  EXPECT_TRUE(removed->activeSelf());
  EXPECT_EQ(reel->ReelItems()[2].dataIndex, 0);
  EXPECT_EQ(reel->ReelItems()[0].dataIndex, 8);
  EXPECT_EQ(Rows(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(reelNode->childCount(), 3u);
}

TEST_F(DropSpinnerTest, TheRestDropsOntoTheBottomAndNewCellsFillTheTop) {
  struct Case {
    std::vector<int> removed;
    std::vector<float> fullYs;  // the new cells' start heights, row 0 first
  };
  for (const Case& c : {Case{{1}, {300}}, Case{{0, 1}, {450, 300}}}) {
    SCOPED_TRACE(c.removed.size());
    Make();
    TurnOnce();
    Node* row0 = reel->GetItemByPosIndex(0);
    Node* row2 = reel->GetItemByPosIndex(2);
    reel->RemoveItemByPos(c.removed);
    const int left = 3 - static_cast<int>(c.removed.size());
    EXPECT_EQ(reel->DropDownBottom(0.3f), left);
    // Bottom first: the lower cell takes row 2, the upper one row 1.
    ASSERT_EQ(bound.size(), static_cast<size_t>(left));
    EXPECT_EQ(bound[0].node, row2);
    EXPECT_EQ(bound[0].posIndex, 2);
    if (left == 2) {
      EXPECT_EQ(bound[1].node, row0);
      EXPECT_EQ(bound[1].posIndex, 1);
      driver.Step(3);  // a third of 0.3 s, InCubic: 1/27 of the 150 down
      EXPECT_NEAR(Y(row0), 150 - 150.0f / 27, 1e-3);
    }
    driver.Step(9);
    EXPECT_FLOAT_EQ(Y(row2), -150);
    if (left == 2) {
      EXPECT_FLOAT_EQ(Y(row0), 0);
    }

    bound.clear();
    reel->DoFull(0.3f);
    const size_t need = c.removed.size();
    ASSERT_EQ(bound.size(), need);
    ASSERT_EQ(reel->ReelItems().size(), 3u);
    EXPECT_EQ(Rows(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(reelNode->childCount(), 3u);  // the removed cells' nodes came back
    for (size_t r = 0; r < need; ++r) {
      EXPECT_EQ(Y(Cell(r)), c.fullYs[r]);
      EXPECT_EQ(reel->ReelItems()[r].dataIndex, 0);
    }
    for (const auto& b : bound) EXPECT_EQ(b.dataIndex, 0);
    // Each new cell falls `need` cells with the library's default ease.
    driver.Step(3);
    const float eased = vantor::EvaluateEase(vantor::kDefaultEase, 1.0f / 3);
    for (size_t r = 0; r < need; ++r) {
      EXPECT_NEAR(Y(Cell(r)), c.fullYs[r] - 150.0f * static_cast<float>(need) * eased, 1e-3);
    }
    driver.Step(6);
    EXPECT_EQ(Ys(), (std::vector<float>{150, 0, -150}));

    bound.clear();
    reel->DoFull(0.3f);  // full: nothing
    EXPECT_TRUE(bound.empty());
    EXPECT_EQ(reel->ReelItems().size(), 3u);
  }
}

TEST_F(DropSpinnerTest, AFallReplacesTheCellsEarlierFall) {
  Make();
  TurnOnce();
  reel->RemoveItemByPos({0, 1});
  reel->DropDownBottom(0);
  reel->DoFull(1);  // slow falls for rows 0 and 1
  driver.Step(3);
  Node* movingRow0 = reel->GetItemByPosIndex(0);
  // Row 1 goes while it falls; the falling row 0 drops to row 1 and the gone cell's node
  // comes back as row 0, each with a short fall that the slow ones must not undo.
  reel->RemoveItemByPos({1});
  reel->DropDownBottom(0.1f);
  reel->DoFull(0.1f);
  EXPECT_EQ(reel->GetItemByPosIndex(1), movingRow0);
  driver.Step(40);
  EXPECT_EQ(Rows(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Ys(), (std::vector<float>{150, 0, -150}));
}

TEST_F(DropSpinnerTest, CellsBeyondTheRowsGetNoRowWhenTheyDrop) {
  Make(3, 5);
  reel->BuildResult();
  bound.clear();
  EXPECT_EQ(reel->DropDownBottom(0.3f), 5);
  // Bottom first: rows 2, 1, 0, then the two cells above them are fillers.
  ASSERT_EQ(bound.size(), 5u);
  std::vector<int> rows;
  for (const auto& b : bound) rows.push_back(b.posIndex);
  EXPECT_EQ(rows, (std::vector<int>{2, 1, 0, -1, -1}));
  driver.Step(9);
  EXPECT_EQ(Ys(), (std::vector<float>{450, 300, 150, 0, -150}));
}

TEST_F(DropSpinnerTest, ANewTurnReplacesTheRunningOne) {
  Make();
  reel->DropSpin(1);
  driver.Step(10);
  bound.clear();
  reel->DropSpin(1);  // the first turn's rebuild and second fall never come
  driver.Step(60);
  EXPECT_EQ(bound.size(), 3u);
  EXPECT_EQ(Ys(), (std::vector<float>{150, 0, -150}));
  EXPECT_EQ(Rows(), (std::vector<int>{0, 1, 2}));

  // A rebuild in the middle of a turn: the cells stay where the rebuild put them.
  reel->DropSpin(1);
  driver.Step(5);
  reel->CreateItems(0);
  driver.Step(60);
  EXPECT_EQ(Ys(), (std::vector<float>{150, 0, -150}));
  EXPECT_EQ(Rows(), (std::vector<int>{-1, -1, -1}));
}

TEST_F(DropSpinnerTest, ARebuiltCellIsNeverHandedOutAgainFromThePool) {
  Make();
  reel->BuildResult();
  Node* pooled = reel->GetItemByPosIndex(1);
  reel->RemoveItemByPos({1});
  reel->CreateItems(0);  // the pooled node is a cell again
  ASSERT_EQ(reel->ReelItems().size(), 3u);
  reel->BuildResult();
  reel->RemoveItemByPos({0});
  reel->DropDownBottom(0);
  reel->DoFull(0);
  driver.Step(2);
  ASSERT_EQ(reel->ReelItems().size(), 3u);
  std::set<Node*> nodes;
  for (const auto& cell : reel->ReelItems()) {
    nodes.insert(cell.obj.Get());
    EXPECT_TRUE(cell.obj->activeSelf());
  }
  EXPECT_EQ(nodes.size(), 3u);
  EXPECT_TRUE(nodes.count(pooled));
  EXPECT_EQ(Ys(), (std::vector<float>{150, 0, -150}));
}

TEST_F(DropSpinnerTest, AStopEndsATurnStartedThroughTheReelInterface) {
  Make();
  SlotsGame::Commom::ISlotReelSpinner* spinner = reel;
  spinner->StartSpin(300);  // 10 units a frame
  driver.Step(3);
  EXPECT_NEAR(Y(Cell(0)), 120, 1e-3);
  bound.clear();
  spinner->StopSpin(0.3f);
  EXPECT_FALSE(reel->IsSpining());
  EXPECT_TRUE(bound.empty());  // no stop strip
  EXPECT_EQ(reel->ReelItems().size(), 3u);
  driver.Step(10);
  EXPECT_NEAR(Y(Cell(0)), 120, 1e-3);  // no longer turning, no landing

  // Stopped and started again in one frame: one turn, not two.
  spinner->StartSpin(300);
  spinner->StopSpin(0.3f);
  spinner->StartSpin(300);
  driver.Step(1);
  EXPECT_NEAR(Y(Cell(0)), 110, 1e-3);
  spinner->StopSpin(0);
  driver.Step(2);
  EXPECT_NEAR(Y(Cell(0)), 110, 1e-3);
}

TEST_F(DropSpinnerTest, ADestroyedSpinnerMovesNothingMore) {
  Make();
  reel->DropSpin(1);
  driver.Step(5);
  std::vector<float> at = Ys();
  std::vector<Node*> cells = {Cell(0), Cell(1), Cell(2)};
  bound.clear();
  vantor::DestroyImmediate(reel);
  driver.Step(60);
  for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(Y(cells[i]), at[i]);
  EXPECT_TRUE(bound.empty());

  // And a reel destroyed with its cells in the middle of a turn.
  Make();
  bound.clear();
  reel->DropSpin(1);
  driver.Step(30);
  vantor::DestroyImmediate(reelNode);
  driver.Step(60);
  EXPECT_EQ(bound.size(), 3u);  // bound once at the rebuild, nothing after
}

TEST_F(DropSpinnerTest, TemplatesCanPlaceTheSpinner) {
  SlotsDropSpinner::RegisterType();
  const vantor::TypeInfo* info = vantor::TypeRegistry::Find("SlotsDropSpinner");
  ASSERT_NE(info, nullptr);
  EXPECT_NE(info->FindField("MoveDealy"), nullptr);
  EXPECT_NE(info->FindField("SpinerName"), nullptr);
  EXPECT_NE(info->FindField("direction"), nullptr);
  auto made = vantor::TypeRegistry::Create("SlotsDropSpinner");
  ASSERT_NE(made, nullptr);
  auto* spinner = dynamic_cast<SlotsDropSpinner*>(made.get());
  ASSERT_NE(spinner, nullptr);
  EXPECT_FLOAT_EQ(spinner->MoveDealy, 0.05f);
  EXPECT_EQ(spinner->SpinerName, "SlotReelSpinner");
}

}  // namespace
