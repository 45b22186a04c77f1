/*
 * Checks how a bingo card is filled with numbers, given the numbers already called. Each card is
 * built and initialised first, then its cells may be marked, and only then does the filler run,
 * since it reads those marks. The filler returns column, row and number triples and also marks
 * maybe cells on the card itself, so tests look at both the result and the card. As the choices
 * are random, several tests repeat over many rounds and check rules instead of exact layouts.
 */
#include "bingo/PanelNumberCreater.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "foundation/RandomHelper.h"

namespace Bingo::Core {
namespace {

// The card shares ownership of its shape. InitPanel runs before the card is returned, so tests can
// mark and read nodes straight away.
std::shared_ptr<BingoPanel> NewCard(int hori, int vert) {
  auto card = std::make_shared<BingoPanel>(nullptr, std::make_shared<BingoShape>(hori, vert));
  card->InitPanel();
  return card;
}

// Both ends are included: Range(1, 40) gives forty numbers.
std::vector<int32_t> Range(int from, int to) {
  std::vector<int32_t> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

bool In(const std::vector<int32_t>& list, int32_t n) {
  return std::find(list.begin(), list.end(), n) != list.end();
}

// Triples come column by column, rows in order; numbers are distinct and in their column's
// range (or -1).
void ExpectWellFormed(const BingoPanel& card, const PanelNumbers& numbers) {
  // A failed ASSERT leaves this helper only, not the calling test; it guards the indexing of
  // numbers below.
  ASSERT_EQ(numbers.size(), static_cast<size_t>(card.HoriCount * card.VertCount));
  std::set<int32_t> seen;
  size_t i = 0;
  for (int c = 0; c < card.HoriCount; ++c) {
    for (int r = 0; r < card.VertCount; ++r, ++i) {
      const auto& t = numbers[i];
      EXPECT_EQ(t->A, c);
      EXPECT_EQ(t->B, r);
      // Cells without a number are skipped before the set is used, so several -1 entries do not
      // count as repeats.
      if (t->C == -1) continue;
      // Each column owns fifteen numbers: column 2 must hold 31 to 45.
      EXPECT_GE(t->C, 15 * c + 1) << "column " << c;
      EXPECT_LE(t->C, 15 * c + 15) << "column " << c;
      EXPECT_TRUE(seen.insert(t->C).second) << "repeated " << t->C;
    }
  }
}

// Counts marks on the card, which the filler sets as a side effect of CreatePanelNumbers.
int MaybeCount(const BingoPanel& card) {
  int n = 0;
  for (const auto& node : card.ShapeManager->AllNodes) n += node->IsMaybeCallNode ? 1 : 0;
  return n;
}

class PanelNumberCreaterTest : public ::testing::Test {
 protected:
  void SetUp() override { ClientServerLib::RandomHelper::Seed(42); }
  void TearDown() override { ClientServerLib::RandomHelper::SetSource({}); }
  PanelNumberCreater filler;
};

// The expected bounds equal 40 and 70 percent of the cells, rounded, then capped by the called
// count. For 25 cells, 17.5 becomes 18; for 15 cells, 10.5 becomes 10. With 12 called the upper
// bound drops to 12, and with 5 called both bounds are 5.
TEST_F(PanelNumberCreaterTest, CallCountRangeRoundsHalvesToEven) {
  struct Case {
    int hori, vert, called, low, high;
  };
  const Case cases[] = {
      {5, 5, 12, 10, 12}, {5, 5, 30, 10, 18}, {5, 5, 0, 0, 0}, {5, 3, 99, 6, 10},
      {4, 4, 99, 6, 11},  {3, 3, 99, 4, 6},   {5, 5, 5, 5, 5},
  };
  for (const Case& c : cases) {
    auto card = NewCard(c.hori, c.vert);
    auto range = filler.GetWillCallCountRange(card.get(), c.called);
    EXPECT_EQ(range->A, c.low) << c.hori << "x" << c.vert << " called " << c.called;
    EXPECT_EQ(range->B, c.high) << c.hori << "x" << c.vert << " called " << c.called;
  }
}

TEST_F(PanelNumberCreaterTest, EmptyCalledSetGivesFreeNumbersOnly) {
  auto card = NewCard(5, 5);
  PanelNumbers numbers = filler.CreatePanelNumbers(card.get(), {}, false);
  ExpectWellFormed(*card, numbers);
  for (const auto& t : numbers) EXPECT_NE(t->C, -1);
  EXPECT_EQ(MaybeCount(*card), 0);
  // Through the engine's number supplier the card carries them.
  card->NumberCreater = [&](BingoPanel*) { return std::optional<PanelNumbers>(numbers); };
  // The numbers must be on the card before the map is built from them. Its 25 entries confirm that
  // every cell got a number and none repeats.
  card->CreateNumber();
  card->InitNumberToNodeMap();
  EXPECT_EQ(card->NumberToNodeMap.size(), 25u);
}

TEST_F(PanelNumberCreaterTest, FiveCalledNumbersMarkFiveMaybeCells) {
  for (int round = 0; round < 20; ++round) {
    auto card = NewCard(5, 5);
    // One called number per column. Five called numbers make both bounds of the range 5, so the
    // count of maybe cells is exact although their places are random.
    const std::vector<int32_t> called = {3, 20, 33, 50, 70};
    PanelNumbers numbers = filler.CreatePanelNumbers(card.get(), called, false);
    ExpectWellFormed(*card, numbers);
    EXPECT_EQ(MaybeCount(*card), 5);
    for (const auto& node : card->ShapeManager->AllNodes)
      if (node->IsMaybeCallNode) {
        EXPECT_FALSE(node->IsClassKeyNode);
      }
  }
}

// With no free number left, cells beyond the target must take called numbers too, rather than stay
// empty.
TEST_F(PanelNumberCreaterTest, TheWholeCalledSetCallsEveryCell) {
  auto card = NewCard(5, 5);
  const std::vector<int32_t> all = Range(1, 75);
  PanelNumbers numbers = filler.CreatePanelNumbers(card.get(), all, false);
  ExpectWellFormed(*card, numbers);
  for (const auto& t : numbers) EXPECT_TRUE(In(all, t->C)) << t->C;
}

TEST_F(PanelNumberCreaterTest, KeyCellsTakeFreeNumbersUnlessMustCall) {
  // Ten called numbers per column leave five free ones, enough for every row.
  std::vector<int32_t> called;
  // Column 0 gets 1 to 10 as called and keeps 11 to 15 free; the other columns follow the same
  // pattern.
  for (int c = 0; c < 5; ++c)
    for (int n = 1; n <= 10; ++n) called.push_back(15 * c + n);
  for (int round = 0; round < 30; ++round) {
    auto card = NewCard(5, 5);
    BingoShape& shape = *card->ShapeManager;
    ShapeNodePtr mustKey = shape.KeyNodes[0];
    // The mark has to be set before the filler runs, because it overrides the rule that key cells
    // take free numbers.
    mustKey->IsMustCallNode = true;
    PanelNumbers numbers = filler.CreatePanelNumbers(card.get(), called, false);
    ExpectWellFormed(*card, numbers);
    int calledCells = 0;
    for (const auto& t : numbers) {
      const BingoShapeNode* cell = shape(t->A, t->B);
      const bool isCalled = In(called, t->C);
      calledCells += isCalled ? 1 : 0;
      // This cell is a key cell as well, so it must be tested before the general key branch, which
      // demands the opposite.
      if (cell == mustKey.get()) {
        EXPECT_TRUE(isCalled) << "must-call key cell";
      } else if (cell->IsClassKeyNode) {
        EXPECT_FALSE(isCalled) << "key cell " << t->A << "," << t->B;
      } else if (!cell->IsMaybeCallNode) {
        EXPECT_FALSE(isCalled) << "plain cell " << t->A << "," << t->B;
      }
    }
    // 25 cells: the target lies in 10 ... 17 and every maybe cell finds a called number.
    EXPECT_GE(calledCells, 10);
    EXPECT_LE(calledCells, 17);
  }
}

TEST_F(PanelNumberCreaterTest, SpecialCardCallsTheMustCellsOnly) {
  // Column 1 has just two called numbers, 16 and 17, so its two must cells below use up both.
  const std::vector<int32_t> called = {1, 2, 3, 16, 17, 31, 46, 61};
  auto plain = NewCard(5, 5);
  PanelNumbers numbers = filler.CreatePanelNumbers(plain.get(), called, true);
  ExpectWellFormed(*plain, numbers);
  EXPECT_EQ(MaybeCount(*plain), 0);
  // Without must cells, a special card contains no called number at all.
  for (const auto& t : numbers) EXPECT_FALSE(In(called, t->C));

  auto card = NewCard(5, 5);
  BingoShape& shape = *card->ShapeManager;
  shape(1, 1)->IsMustCallNode = true;
  shape(1, 3)->IsMustCallNode = true;
  shape(0, 2)->IsMustCallNode = true;
  numbers = filler.CreatePanelNumbers(card.get(), called, true);
  ExpectWellFormed(*card, numbers);
  EXPECT_EQ(MaybeCount(*card), 0);
  for (const auto& t : numbers) {
    // The comparison works both ways: a must cell has a called number, and any other cell has a
    // free one.
    EXPECT_EQ(In(called, t->C), shape(t->A, t->B)->IsMustCallNode) << t->A << "," << t->B << " " << t->C;
  }
}

TEST_F(PanelNumberCreaterTest, ANumberAlreadyOnTheCardIsKeptAndCounted) {
  // Called {7, 1, 2}: the target is 3. With 7 already on cell (0, 0) the target is 2 for the
  // cells after it, so of the three maybe cells of column 0 only two get called numbers.
  auto withSeven = [&](bool preset) {
    auto card = NewCard(5, 5);
    // The three maybe cells are marked by hand, so their places are known and the count below
    // depends on the target alone.
    for (int r = 1; r <= 3; ++r) (*card->ShapeManager)(0, r)->IsMaybeCallNode = true;
    if (preset) card->GetNode(0, 0)->Number = 7;
    PanelNumbers numbers = filler.CreatePanelNumbers(card.get(), {7, 1, 2}, false);
    ExpectWellFormed(*card, numbers);
    int calledInRows1To3 = 0;
    for (const auto& t : numbers)
      if (t->A == 0 && t->B >= 1 && t->B <= 3 && In({7, 1, 2}, t->C)) ++calledInRows1To3;
    // Triples start at column 0, row 0, so the first one is the cell that may hold the preset 7.
    return std::make_pair(numbers[0]->C, calledInRows1To3);
  };
  for (int round = 0; round < 10; ++round) {
    auto [first, calledCount] = withSeven(true);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(calledCount, 2);
    auto [freshFirst, freshCount] = withSeven(false);
    EXPECT_NE(freshFirst, -1);
    // Without the preset, the target of 3 is still whole when rows 1 to 3 are reached, and they
    // take 7, 1 and 2 between them.
    EXPECT_EQ(freshCount, 3);
  }
}

TEST_F(PanelNumberCreaterTest, TallAndWideCardsEnd) {
  // Sixteen rows: the column's 15 numbers run out and the last cell stays without one.
  auto tall = NewCard(5, 16);
  PanelNumbers numbers = filler.CreatePanelNumbers(tall.get(), Range(1, 40), false);
  ExpectWellFormed(*tall, numbers);
  int missing = 0;
  for (const auto& t : numbers) missing += t->C == -1 ? 1 : 0;
  // Each of the five columns has sixteen cells for fifteen numbers, so one cell per column is left
  // at -1.
  EXPECT_EQ(missing, 5);
  // A sixth column continues the ranges with 76 ... 90.
  auto wide = NewCard(6, 5);
  numbers = filler.CreatePanelNumbers(wide.get(), {}, false);
  ExpectWellFormed(*wide, numbers);
  // A null card yields an empty list.
  EXPECT_EQ(filler.CreatePanelNumbers(nullptr, {1}, false).size(), 0u);
}

}  // namespace
}  // namespace Bingo::Core
