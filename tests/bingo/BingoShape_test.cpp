/*
 * Checks the grid of a bingo card: its cells, the patterns that can be completed, the randomly
 * chosen key cells, and the searches over them. Building a grid creates shared cells, puts the
 * same cells into the corner, diagonal, row and column patterns, then marks key cells. Selecting a
 * cell therefore shows at once in every pattern through it, and later queries for complete
 * patterns, paths or the cheapest patterns read that state. Key cells and equal choices depend on
 * chance, so the tests compare sets or repeat rounds where more than one answer is right.
 */
#include "bingo/BingoShape.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/RandomHelper.h"
#include "vantor/core/Debug.h"

namespace Bingo::Core {
namespace {

using Cells = std::vector<std::pair<int, int>>;  // (column, row)

// Turns cells into (column, row) pairs and keeps their order, so comparisons also check the order
// of the result.
Cells Positions(const std::vector<ShapeNodePtr>& nodes) {
  Cells cells;
  for (const auto& n : nodes) cells.emplace_back(n->Hori, n->Vert);
  return cells;
}

std::vector<int> Ids(const std::vector<ShapeItemPtr>& items) {
  std::vector<int> ids;
  for (const auto& i : items) ids.push_back(i->Id);
  return ids;
}

class BingoShapeTest : public ::testing::Test {
 protected:
  // The seed makes the chosen key cells the same in each run, so a failure can be repeated.
  void SetUp() override { ClientServerLib::RandomHelper::Seed(20261227); }
  void TearDown() override { ClientServerLib::RandomHelper::SetSource({}); }
};

TEST_F(BingoShapeTest, FiveByFiveHasThirteenPatternsInIdOrder) {
  BingoShape shape(5, 5);
  // 1 corner pattern + 2 diagonals + 5 rows + 5 columns = 13. The ids equal the positions in the
  // list: rows start at 3 and columns at 8, which the other tests rely on.
  ASSERT_EQ(shape.BingoShapes.size(), 13u);
  for (size_t i = 0; i < shape.BingoShapes.size(); ++i)
    EXPECT_EQ(shape.BingoShapes[i]->Id, static_cast<int>(i));
  EXPECT_EQ(Positions(shape.BingoShapes[0]->Nodes), (Cells{{0, 0}, {0, 4}, {4, 0}, {4, 4}}));
  EXPECT_EQ(Positions(shape.BingoShapes[1]->Nodes), (Cells{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}));
  EXPECT_EQ(Positions(shape.BingoShapes[2]->Nodes), (Cells{{0, 4}, {1, 3}, {2, 2}, {3, 1}, {4, 0}}));
  for (int row = 0; row < 5; ++row) {
    Cells expected;
    for (int c = 0; c < 5; ++c) expected.emplace_back(c, row);
    EXPECT_EQ(Positions(shape.BingoShapes[static_cast<size_t>(3 + row)]->Nodes), expected) << "row " << row;
  }
  for (int column = 0; column < 5; ++column) {
    Cells expected;
    for (int r = 0; r < 5; ++r) expected.emplace_back(column, r);
    EXPECT_EQ(Positions(shape.BingoShapes[static_cast<size_t>(8 + column)]->Nodes), expected)
        << "column " << column;
  }
  // Cells are shared between the grid and its patterns.
  EXPECT_EQ(shape.BingoShapes[1]->Nodes[2].get(), shape(2, 2));
}

TEST_F(BingoShapeTest, PatternCountsOfOtherGrids) {
  struct Case {
    int hori, vert;
    size_t patterns;
    bool diagonals;
  };
  // Diagonals exist only on squares with an odd side. So 4x4 has 1 + 4 + 4 = 9 patterns, 5x3 has 1
  // + 3 + 5 = 9, 3x3 has 1 + 2 + 3 + 3 = 9, and even 1x1 has 1 + 2 + 1 + 1 = 5.
  for (const Case& c : {Case{4, 4, 9, false}, Case{5, 3, 9, false}, Case{3, 3, 9, true}, Case{7, 7, 17, true},
                        Case{1, 1, 5, true}}) {
    BingoShape shape(c.hori, c.vert);
    EXPECT_EQ(shape.BingoShapes.size(), c.patterns) << c.hori << "x" << c.vert;
    EXPECT_EQ(shape.AllNodes.size(), static_cast<size_t>(c.hori * c.vert));
    // Without diagonals pattern 1 is row 0.
    if (!c.diagonals) {
      EXPECT_EQ(shape.BingoShapes[1]->Nodes.size(), static_cast<size_t>(c.hori));
      EXPECT_EQ(shape.BingoShapes[1]->Nodes[0]->Vert, 0);
      EXPECT_EQ(shape.BingoShapes[1]->Nodes.back()->Vert, 0);
    }
  }
}

TEST_F(BingoShapeTest, KeyCellsTouchEveryPatternAndAvoidTheCentre) {
  // Each round builds a new grid, because the key cells are drawn in the constructor.
  for (int round = 0; round < 200; ++round) {
    BingoShape shape(5, 5);
    ASSERT_EQ(shape.KeyNodes.size(), 6u);
    std::set<std::pair<int, int>> corners = {{0, 0}, {0, 4}, {4, 0}, {4, 4}};
    int cornerKeys = 0;
    std::set<int> innerRows, innerColumns;
    for (size_t i = 0; i < shape.KeyNodes.size(); ++i) {
      const auto& key = shape.KeyNodes[i];
      EXPECT_TRUE(key->IsClassKeyNode);
      EXPECT_FALSE(key->Hori == 2 && key->Vert == 2) << "centre chosen";
      // The first three keys are corners and the rest inner cells, so the order of KeyNodes
      // matters here.
      if (i < 3) {
        EXPECT_TRUE(corners.count({key->Hori, key->Vert}));
        ++cornerKeys;
      } else {
        innerColumns.insert(key->Hori);
        innerRows.insert(key->Vert);
      }
    }
    EXPECT_EQ(cornerKeys, 3);
    // Three inner keys that cover three columns and three rows stand one in each. Together with
    // the corners this reaches all patterns: three of the four corners already touch the corner
    // pattern, both diagonals and the outer lines.
    EXPECT_EQ(innerColumns, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(innerRows, (std::set<int>{1, 2, 3}));
    for (const auto& item : shape.BingoShapes) {
      bool touched = false;
      for (const auto& n : item->Nodes) touched = touched || n->IsClassKeyNode;
      EXPECT_TRUE(touched) << "pattern " << item->Id;
    }
    int flagged = 0;
    for (const auto& n : shape.AllNodes) flagged += n->IsClassKeyNode ? 1 : 0;
    // Counting flags over all cells shows that the six keys are different cells; the other 25 - 6
    // = 19 are in DontkeyNodes.
    EXPECT_EQ(flagged, 6);
    EXPECT_EQ(shape.DontkeyNodes.size(), 19u);
    ASSERT_EQ(shape.KeyToDontKeyMap.size(), 6u);
    const auto& lists = shape.KeyToDontKeyMap.at(shape.KeyNodes[0].get());
    // For this corner key both lists have one cell less than the side of 5.
    EXPECT_EQ(lists[0].size(), 4u);
    EXPECT_EQ(lists[1].size(), 4u);
  }
}

TEST_F(BingoShapeTest, SmallOddSquaresFinishWithCornerKeysOnly) {
  // Side 3 has only the centre as an inner cell: no arrangement avoids it, and building the
  // grid must still end.
  BingoShape three(3, 3);
  EXPECT_EQ(three.KeyNodes.size(), 3u);
  for (const auto& key : three.KeyNodes) EXPECT_FALSE(key->Hori == 1 && key->Vert == 1);
  BingoShape one(1, 1);
  // The list has three entries although the grid has a single cell, so KeyNodes may repeat a cell.
  EXPECT_EQ(one.KeyNodes.size(), 3u);
  BingoShape four(4, 4);
  // Three corners plus one key for each of the two inner rows. A side of 4 has no middle cell to
  // avoid.
  EXPECT_EQ(four.KeyNodes.size(), 5u);
  for (const auto& item : four.BingoShapes) {
    bool touched = false;
    for (const auto& n : item->Nodes) touched = touched || n->IsClassKeyNode;
    EXPECT_TRUE(touched) << "pattern " << item->Id;
  }
  // Not square: three corners plus min(columns, rows) cells of distinct rows and columns.
  BingoShape wide(5, 3);
  EXPECT_EQ(wide.KeyNodes.size(), 6u);
}

TEST_F(BingoShapeTest, IndexerAndStateChangesStayInsideTheGrid) {
  BingoShape shape(5, 5);
  EXPECT_EQ(shape(4, 0)->Hori, 4);
  // Outside the grid the indexer gives null, so callers must check before they use the cell.
  EXPECT_EQ(shape(-1, 0), nullptr);
  EXPECT_EQ(shape(5, 0), nullptr);
  EXPECT_EQ(shape(0, 5), nullptr);
  // A position outside the grid is ignored.
  shape.SetShapeState(7, 7, true);
  shape.SetShapeState(1, 2, true);
  EXPECT_TRUE(shape(1, 2)->IsSelect);
  // The argument is the state given to all cells, so true selects the whole grid instead of
  // clearing it.
  shape.ClearnState(true);
  for (const auto& n : shape.AllNodes) EXPECT_TRUE(n->IsSelect);
  shape.ClearnState(false);
  EXPECT_FALSE(shape(1, 2)->IsSelect);
}

TEST_F(BingoShapeTest, PatternsThroughACellAndCompleteness) {
  BingoShape shape(5, 5);
  // The centre lies on both diagonals, on row 2 (3 + 2 = 5) and on column 2 (8 + 2 = 10). The flag
  // false asks for patterns that are not complete.
  EXPECT_EQ(Ids(shape.GetShapeItems(shape(2, 2), false)), (std::vector<int>{1, 2, 5, 10}));
  EXPECT_EQ(Ids(shape.GetShapeItems(shape(0, 0), false)), (std::vector<int>{0, 1, 3, 8}));
  EXPECT_TRUE(shape.GetShapeItems(true).empty());
  // A null cell means no filter by cell, so all 13 incomplete patterns come back.
  EXPECT_EQ(shape.GetShapeItems(nullptr, false).size(), 13u);
  BingoShapeNode stranger(2, 2);
  // Cells are matched by identity: one with the same position that is not part of this grid finds
  // nothing.
  EXPECT_TRUE(shape.GetShapeItems(&stranger, false).empty());
  EXPECT_TRUE(BingoShape::GetShapeItems(std::vector<ShapeItemPtr>{}, true).empty());

  for (int c = 0; c < 5; ++c) shape.SetShapeState(c, 2, true);
  EXPECT_EQ(Ids(shape.GetShapeItems(true)), (std::vector<int>{5}));
  EXPECT_EQ(Ids(shape.GetShapeItems(shape(2, 2), true)), (std::vector<int>{5}));
  // Row 2 is now complete and leaves this list, though the centre cell itself is selected.
  EXPECT_EQ(Ids(shape.GetShapeItems(shape(2, 2), false)), (std::vector<int>{1, 2, 10}));
}

TEST_F(BingoShapeTest, Neighbours) {
  BingoShape shape(5, 5);
  // Reach 1 includes diagonal neighbours but not the cell itself, and cells outside the grid are
  // left out. Rows are walked first, then columns within a row.
  EXPECT_EQ(Positions(shape.GetNeighborNodes(shape(0, 0), 1)), (Cells{{1, 0}, {0, 1}, {1, 1}}));
  EXPECT_EQ(shape.GetNeighborNodes(shape(2, 2), 1).size(), 8u);
  // Reach 2 from the centre covers the whole grid: 25 - 1 = 24.
  EXPECT_EQ(shape.GetNeighborNodes(shape(2, 2), 2).size(), 24u);
  EXPECT_TRUE(shape.GetNeighborNodes(shape(2, 2), 0).empty());
  EXPECT_TRUE(shape.GetNeighborNodes(nullptr, 1).empty());
  // Only the cell's own row and column count here, the row first. On the left edge the row gives
  // two cells, the column all four others.
  EXPECT_EQ(Positions(shape.GetNeighborLineNodes(shape(0, 2), 2)),
            (Cells{{1, 2}, {2, 2}, {0, 0}, {0, 1}, {0, 3}, {0, 4}}));
  EXPECT_TRUE(shape.GetNeighborLineNodes(shape(0, 2), -1).empty());
}

TEST_F(BingoShapeTest, PathRunsThroughCellsOfTheAskedState) {
  BingoShape shape(5, 5);
  EXPECT_EQ(Positions(shape.GetPath(shape(0, 1), shape(3, 1), false)),
            (Cells{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
  // Start and end may be the same cell, which gives a path of one.
  EXPECT_EQ(Positions(shape.GetPath(shape(2, 2), shape(2, 2), false)), (Cells{{2, 2}}));
  // A wall of selected cells in column 2 blocks every unselected path across.
  for (int r = 0; r < 5; ++r) shape.SetShapeState(2, r, true);
  // Steps go sideways or up and down, so a full column leaves no way around.
  EXPECT_TRUE(shape.GetPath(shape(0, 0), shape(4, 4), false).empty());
  // A path through the selected wall itself.
  EXPECT_EQ(Positions(shape.GetPath(shape(2, 0), shape(2, 3), true)),
            (Cells{{2, 0}, {2, 1}, {2, 2}, {2, 3}}));
  // The end must have the asked state; the start is not tested.
  EXPECT_TRUE(shape.GetPath(shape(0, 0), shape(2, 0), false).empty());
  // The selected start is accepted although unselected cells are asked for; both ends are part of
  // the path.
  EXPECT_EQ(shape.GetPath(shape(2, 0), shape(1, 0), false).size(), 2u);
  EXPECT_TRUE(shape.GetPath(nullptr, shape(1, 0), false).empty());
  // A detour: the shortest unselected path around a gap.
  BingoShape open(5, 5);
  open.SetShapeState(1, 0, true);
  std::vector<ShapeNodePtr> path = open.GetPath(open(0, 0), open(2, 0), false);
  // The straight way of 3 cells is blocked, so the path goes through row 1: (0,0), (0,1), (1,1),
  // (2,1), (2,0).
  ASSERT_EQ(path.size(), 5u);
  for (size_t i = 1; i < path.size(); ++i) {
    EXPECT_EQ(std::abs(path[i]->Hori - path[i - 1]->Hori) + std::abs(path[i]->Vert - path[i - 1]->Vert), 1);
    EXPECT_FALSE(path[i]->IsSelect);
  }
}

TEST_F(BingoShapeTest, RocketPicksACheapestPatternFromTheCurrentGrid) {
  BingoShape shape(5, 5);
  // Fresh: inner rows and columns score 12, the lowest.
  for (int round = 0; round < 20; ++round) {
    std::vector<ShapeItemPtr> one = shape.GetUseRoketSelectShape(1);
    ASSERT_EQ(one.size(), 1u);
    // Six patterns share the lowest score, and any of them is a right answer.
    EXPECT_TRUE(std::set<int>({4, 5, 6, 9, 10, 11}).count(one[0]->Id)) << one[0]->Id;
  }
  // All 13, lowest first: the six inner lines (12), the four outer lines (14), the corners (16),
  // the diagonals (18).
  std::vector<int> all = Ids(shape.GetUseRoketSelectShape(13));
  ASSERT_EQ(all.size(), 13u);
  // Equal scores are compared as sets, since their order among themselves is not fixed. The scores
  // match the number of patterns through each cell, added up: row 1 gives 2 + 3 + 2 + 3 + 2 = 12,
  // row 0 gives 4 + 2 + 2 + 2 + 4 = 14.
  EXPECT_EQ(std::set<int>(all.begin(), all.begin() + 6), (std::set<int>{4, 5, 6, 9, 10, 11}));
  EXPECT_EQ(std::set<int>(all.begin() + 6, all.begin() + 10), (std::set<int>{3, 7, 8, 12}));
  EXPECT_EQ(all[10], 0);
  EXPECT_EQ(std::set<int>(all.begin() + 11, all.end()), (std::set<int>{1, 2}));

  // Row 0 all but one cell daubed: row 0 now needs one cell and is the cheapest; the earlier
  // choices leave no trace.
  for (int c = 0; c < 4; ++c) shape.SetShapeState(c, 0, true);
  EXPECT_EQ(Ids(shape.GetUseRoketSelectShape(1)), (std::vector<int>{3}));
  // Asked twice on purpose: choosing a pattern must not change the grid or later scores.
  EXPECT_EQ(Ids(shape.GetUseRoketSelectShape(1)), (std::vector<int>{3}));
  // Finished patterns are never chosen; asking for more than remain gives what remains.
  shape.SetShapeState(4, 0, true);
  std::vector<int> rest = Ids(shape.GetUseRoketSelectShape(100));
  // 13 - 1 finished row = 12.
  EXPECT_EQ(rest.size(), 12u);
  EXPECT_EQ(std::count(rest.begin(), rest.end(), 3), 0);
  EXPECT_TRUE(shape.GetUseRoketSelectShape(0).empty());
  shape.ClearnState(true);
  // With the whole grid selected no pattern is left to choose.
  EXPECT_TRUE(shape.GetUseRoketSelectShape(1).empty());
}

TEST_F(BingoShapeTest, PrintsRowsFromTheLastAndTheKeyNumbers) {
  BingoShape shape(2, 2);
  std::vector<std::string> lines;
  const bool echo = vantor::Debug::EchoToStderr();
  // Echo is switched off for the prints, and the former setting is put back afterwards because it
  // is shared by the whole process.
  vantor::Debug::SetEchoToStderr(false);
  int token = vantor::Debug::AddListener(
      [&](const std::string& m, const std::string&, vantor::LogType) { lines.push_back(m); });
  // Makes the text show its cell: column 1 in row 1 gives 11.
  auto geter = [](int h, int v) { return std::to_string(v * 10 + h); };
  shape.PrintShape(geter);
  shape.PrintKeyNumber(geter);
  // The listener refers to the local lines, so it must go before the test returns. Removing it and
  // restoring the echo before the ASSERT makes sure a failed check skips neither.
  vantor::Debug::RemoveListener(token);
  vantor::Debug::SetEchoToStderr(echo);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "line 1 :[ 10, 11, ]");
  EXPECT_EQ(lines[1], "line 0 :[ 0, 1, ]");
  // Only the beginning is compared, because the key cells that follow are drawn at random.
  EXPECT_EQ(lines[2].rfind("keyNumber:[", 0), 0u);
}

}  // namespace
}  // namespace Bingo::Core
