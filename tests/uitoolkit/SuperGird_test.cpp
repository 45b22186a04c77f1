#include "uitoolkit/SuperGird.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vantor::Vector3;

struct GridCallLog : ISupuerGridDataCtrl {
  int created = 0, moved = 0, rebuilt = 0;
  std::vector<int> changedIndices;
  void DoCreateNode(GridNode*) override { ++created; }
  void DoChangeDataIndex(GridNode* n) override { changedIndices.push_back(n->dataIndex); }
  void DoMoveNode(GridNode*) override { ++moved; }
  bool NeedDrawGrid(GridNode*) override { return true; }
  void DoRebuildGird(GridNode*) override { ++rebuilt; }
};

std::vector<int> RowIndices(const SuperGird<GridNode>& g, int row) {
  std::vector<int> out;
  for (GridNode* n : g.GetHoriNodes(row)) out.push_back(n->dataIndex);
  return out;
}

// A 3 x 3 window of 100 x 100 cells over a 300 x 300 view centred on the origin.
struct WindowGrid {
  explicit WindowGrid(int dataCols = 10, int dataRows = 10, int startIndex = 0)
      : grid(&log, dataCols, dataRows) {
    grid.SetGridData(GridActiveSize(150, -150, -150, 150), 100, 100, Vector3(-100, 100, 0), startIndex);
    grid.CreateGridNodes();
  }
  GridCallLog log;
  SuperGird<GridNode> grid;
};

TEST(SuperGirdTest, FixedGridLayoutAndLookUps) {
  SuperGird<GridNode> g;
  g.SetGridData(5, 5, 100, 100, Vector3(-200, 200, 0));
  EXPECT_EQ(g.head(), nullptr);
  g.CreateGridNodes();
  ASSERT_NE(g.At(2, 2), nullptr);
  EXPECT_EQ(g.At(2, 2)->pos, Vector3(0, 0, 0));
  EXPECT_EQ(g.At(4, 1)->pos, Vector3(-100, -200, 0));
  EXPECT_EQ(g.GetNodeByLocalPos(Vector3(-249, 249, 0)), g.At(0, 0));
  EXPECT_EQ(g.GetNodeByLocalPos(Vector3(251, 0, 0)), nullptr);
  EXPECT_EQ(g.GetNodeByLocalPos(Vector3(10, -10, 0)), g.At(2, 2));
  EXPECT_EQ(g.At(5, 0), nullptr);
  EXPECT_EQ(g.At(-1, 0), nullptr);
  EXPECT_EQ(g.GetNode(0, 5), nullptr);
  EXPECT_EQ(g.GetNode(3, 1), g.At(1, 3));
  EXPECT_EQ(g.tail(), g.At(4, 4));
  EXPECT_TRUE(g.GetHoriNodes(5).empty());
  EXPECT_EQ(g.GetVertNodes(1).size(), 5u);
  // Writes outside the window are ignored.
  g.Set(5, 0, std::make_shared<GridNode>());
  EXPECT_EQ(g.At(5, 0), nullptr);
  // Rebuilding the settings drops the built cells.
  g.SetGridData(2, 2, 100, 100, Vector3());
  EXPECT_EQ(g.head(), nullptr);
}

TEST(SuperGirdTest, CreationIndicesAndFactory) {
  GridCallLog log;
  int made = 0;
  SuperGird<GridNode> g(&log, 10, 10, [&made] {
    ++made;
    return std::make_shared<GridNode>();
  });
  g.SetGridData(GridActiveSize(150, -150, -150, 150), 100, 100, Vector3(-100, 100, 0), 12, [&made] {
    ++made;
    return std::make_shared<GridNode>();
  });
  EXPECT_EQ(g.horiCount(), 3);
  EXPECT_EQ(g.vertiCount(), 3);
  g.CreateGridNodes();
  EXPECT_EQ(made, 9);
  EXPECT_EQ(log.created, 9);
  EXPECT_EQ(RowIndices(g, 0), (std::vector<int>{12, 13, 14}));
  EXPECT_EQ(RowIndices(g, 2), (std::vector<int>{32, 33, 34}));
  EXPECT_EQ(g.GetNodeByDataIndex(23), g.At(1, 1));
  EXPECT_EQ(g.GetNodeByDataIndex(99), nullptr);
}

TEST(SuperGirdTest, AMoveIsCutToOneCellAndRecyclesALeftColumn) {
  WindowGrid w(10, 10, 1);  // head in data column 1: no left edge stop
  Vector3 d = w.grid.MoveGird(Vector3(250, 0, 0));
  EXPECT_EQ(d, Vector3(100, 0, 0));
  // The last column came to the front, one cell left of the old head, with the index before.
  EXPECT_EQ(RowIndices(w.grid, 0), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(RowIndices(w.grid, 1), (std::vector<int>{10, 11, 12}));
  EXPECT_FLOAT_EQ(w.grid.head()->pos.x, -100);
  EXPECT_EQ(w.grid.head()->horiPosIndex, 2);  // keeps the column it was made in
  EXPECT_EQ(w.log.changedIndices, (std::vector<int>{0, 10, 20}));
  EXPECT_EQ(w.log.moved, 9);
}

TEST(SuperGirdTest, TheLeftEdgeStopsAtTheFirstDataColumn) {
  WindowGrid w;
  EXPECT_EQ(w.grid.MoveGird(Vector3(40, 0, 0)), Vector3(0, 0, 0));
  EXPECT_EQ(w.log.moved, 9);  // told even when nothing moves
  EXPECT_TRUE(w.log.changedIndices.empty());
  EXPECT_FLOAT_EQ(w.grid.head()->pos.x, -100);
}

TEST(SuperGirdTest, ScrollingLeftThenBackRecyclesBothWays) {
  WindowGrid w;
  EXPECT_EQ(w.grid.MoveGird(Vector3(-30, 0, 0)), Vector3(-30, 0, 0));
  EXPECT_EQ(w.log.changedIndices, (std::vector<int>{3, 13, 23}));
  EXPECT_EQ(RowIndices(w.grid, 0), (std::vector<int>{1, 2, 3}));
  EXPECT_FLOAT_EQ(w.grid.tail()->pos.x, 170);
  for (int i = 0; i < 4; ++i) w.grid.MoveGird(Vector3(-30, 0, 0));
  EXPECT_EQ(RowIndices(w.grid, 0), (std::vector<int>{2, 3, 4}));
  // Back to the right: columns return to the front with the indices before.
  for (int i = 0; i < 5; ++i) w.grid.MoveGird(Vector3(30, 0, 0));
  EXPECT_EQ(RowIndices(w.grid, 0), (std::vector<int>{0, 1, 2}));
  EXPECT_FLOAT_EQ(w.grid.head()->pos.x, -100);
  // Cells stay one width apart.
  auto row = w.grid.GetHoriNodes(1);
  EXPECT_FLOAT_EQ(row[1]->pos.x - row[0]->pos.x, 100);
  EXPECT_FLOAT_EQ(row[2]->pos.x - row[1]->pos.x, 100);
}

TEST(SuperGirdTest, TheRightEdgeStopsAtTheLastDataColumn) {
  WindowGrid w(4, 10);
  EXPECT_EQ(w.grid.MoveGird(Vector3(-60, 0, 0)), Vector3(-60, 0, 0));
  EXPECT_EQ(RowIndices(w.grid, 0), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(w.grid.MoveGird(Vector3(-60, 0, 0)), Vector3(-40, 0, 0));
  EXPECT_FLOAT_EQ(w.grid.tail()->pos.x + 50, 150);
  EXPECT_EQ(w.grid.MoveGird(Vector3(-60, 0, 0)), Vector3(0, 0, 0));
  EXPECT_EQ(RowIndices(w.grid, 0), (std::vector<int>{1, 2, 3}));
}

TEST(SuperGirdTest, RowsRecycleUsingTheCellHeight) {
  GridCallLog log;
  SuperGird<GridNode> g(&log, 3, 10);
  g.SetGridData(GridActiveSize(75, -75, -150, 150), 100, 50, Vector3(-100, 50, 0));
  g.CreateGridNodes();
  ASSERT_EQ(g.vertiCount(), 3);
  EXPECT_EQ(g.GetNodeByPos(Vector3(0, -40, 0)), g.At(2, 1));
  EXPECT_EQ(g.GetNodeByLocalPos(Vector3(0, -40, 0)), g.At(2, 1));
  EXPECT_EQ(g.GetNodeByPos(Vector3(0, -80, 0)), nullptr);  // outside the active area
  // The top stops at data row 0.
  EXPECT_EQ(g.MoveGird(Vector3(0, -20, 0)), Vector3(0, 0, 0));
  // Up (cut to one cell): the top row goes to the bottom with the indices one data row further.
  EXPECT_EQ(g.MoveGird(Vector3(0, 80, 0)), Vector3(0, 50, 0));
  EXPECT_EQ(RowIndices(g, 2), (std::vector<int>{9, 10, 11}));
  EXPECT_FLOAT_EQ(g.tail()->pos.y, -50);  // one cell below the old tail at 0
  EXPECT_EQ(log.changedIndices, (std::vector<int>{9, 10, 11}));
  // Down again: it comes back to the top.
  EXPECT_EQ(g.MoveGird(Vector3(0, -50, 0)), Vector3(0, -50, 0));
  EXPECT_EQ(RowIndices(g, 0), (std::vector<int>{0, 1, 2}));
  EXPECT_FLOAT_EQ(g.head()->pos.y, 50);
}

TEST(SuperGirdTest, ScaleKeepsTheOriginCell) {
  GridCallLog log;
  SuperGird<GridNode> g(&log, 10, 10);
  g.SetGridData(GridActiveSize(250, -250, -250, 250), 100, 100, Vector3(-100, 100, 0));
  g.CreateGridNodes();
  ASSERT_EQ(g.GetNodeByPos(Vector3()), g.At(1, 1));
  g.DoScale(2, 100, 100);
  EXPECT_EQ(g.startPos(), Vector3(-200, 200, 0));
  EXPECT_FLOAT_EQ(g.gridNodeWidth(), 200);
  EXPECT_EQ(g.At(1, 1)->pos, Vector3(0, 0, 0));
  EXPECT_EQ(g.At(1, 1)->dataIndex, 11);
  EXPECT_EQ(log.rebuilt, 25);
  g.RebuildGrid(Vector3(-240, 240, 0), 0, 100, 100);
  EXPECT_EQ(g.head()->pos, Vector3(-240, 240, 0));
}

TEST(SuperGirdTest, GapsAfterAZoomAreClosed) {
  struct Case {
    Vector3 start;
    int startIndex;
    Vector3 expected;
    int headIndex;
  };
  // 4 x 4 cells of 100 in a 300 x 300 area over a 10 x 10 data grid: one cell of slack.
  const Case cases[] = {
      {Vector3(-50, 100, 0), 0, Vector3(-100, 100, 0), 0},   // left gap at data column 0: pinned
      {Vector3(-50, 100, 0), 1, Vector3(-150, 100, 0), 0},   // left gap with data before: a column comes in
      {Vector3(-100, 50, 0), 0, Vector3(-100, 100, 0), 0},   // top gap at data row 0: pinned
      {Vector3(-100, 50, 0), 10, Vector3(-100, 150, 0), 0},  // top gap with data above: a row comes in
      {Vector3(-100, 100, 0), 0, Vector3(-100, 100, 0), 0},  // no gap
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start.x << "," << c.start.y << " from " << c.startIndex);
    SuperGird<GridNode> g(nullptr, 10, 10);
    g.SetGridData(GridActiveSize(150, -150, -150, 150), 100, 100, c.start, c.startIndex);
    g.SetGridData(4, 4, 100, 100, c.start);  // keeps the area and the start index
    g.CreateGridNodes();
    g.SetRealStartPos();
    EXPECT_EQ(g.startPos(), c.expected);
    EXPECT_EQ(g.head()->dataIndex, c.headIndex);
  }
}

TEST(SuperGirdTest, ZeroSizesAreGuarded) {
  struct Case {
    float w, h;
    int dataCols;
  };
  for (Case c : {Case{0, 100, 10}, Case{100, 0, 10}, Case{-5, 100, 10}, Case{100, 100, 0}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " cols " << c.dataCols);
    SuperGird<GridNode> byArea(nullptr, c.dataCols, 10);
    byArea.SetGridData(GridActiveSize(150, -150, -150, 150), c.w, c.h, Vector3(-100, 100, 0));
    byArea.CreateGridNodes();
    if (c.w <= 0 || c.h <= 0) {
      EXPECT_EQ(byArea.horiCount() * byArea.vertiCount(), 0);
      EXPECT_EQ(byArea.head(), nullptr);
    }
    byArea.MoveGird(Vector3(-30, -30, 0));
    EXPECT_EQ(byArea.GetNodeByPos(Vector3()) == nullptr, c.w <= 0 || c.h <= 0);

    SuperGird<GridNode> byCount(nullptr, c.dataCols, 10);
    byCount.SetGridData(3, 3, c.w, c.h, Vector3(-100, 100, 0));
    byCount.CreateGridNodes();
    for (int i = 0; i < 5; ++i) byCount.MoveGird(Vector3(-30, 30, 0));
    byCount.GetNodeByLocalPos(Vector3());
    byCount.DoScale(0, c.w, c.h);
    if (c.w <= 0 || c.h <= 0) {
      EXPECT_EQ(byCount.MoveGird(Vector3(-30, 30, 0)), Vector3());
      EXPECT_EQ(byCount.GetNodeByLocalPos(Vector3()), nullptr);
    }
  }
}

TEST(SuperGirdTest, DrawGridOutlinesEveryCell) {
  GridCallLog log;
  SuperGird<GridNode> g(&log, 2, 2);
  g.SetGridData(2, 1, 10, 10, Vector3());
  g.DrawGrid(nullptr);  // no cells: nothing
  EXPECT_TRUE(vantor::GL::Lines().empty());
  g.CreateGridNodes();
  g.DrawGrid(nullptr);
  EXPECT_EQ(vantor::GL::Lines().size(), 8u);
  EXPECT_EQ(g.head()->leup, Vector3(-5, 5, 0));
  EXPECT_EQ(g.head()->redow, Vector3(5, -5, 0));
  vantor::GL::Clear();
}

TEST(SuperGirdTest, NodeRecords) {
  TreeNode<int> root(1);
  TreeNode<int> child(2, &root);
  EXPECT_EQ(child.parent, &root);
  EXPECT_TRUE(root.childs.empty());
  JointNode<int> j(3);
  EXPECT_EQ(j.nodeData, 3);
  EXPECT_TRUE(j.up.empty() && j.down.empty());
}

}  // namespace
