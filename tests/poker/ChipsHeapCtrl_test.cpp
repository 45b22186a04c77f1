/*
 * Checks how a heap of chip columns turns an amount into visible chips. The heap tests build a
 * node tree with MakeHeap, send the heap a request and step the headless driver, because the
 * request is only carried out in later frames. The heap works out one count per column, and each
 * column then switches its own chip copies on or off. A newer request replaces one still waiting,
 * so the order is request, Settle, then the assertions. The column tests drive a ChipColumnCtrl
 * directly, without a heap.
 */
#include "poker/ChipsHeapCtrl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/SchudleManger.h"
#include "vantor/core/Node.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/platform/Random.h"
#include "vantor/ui/Graphic.h"

using ClientServerCodes::ChipColumnCtrl;
using ClientServerCodes::ChipsHeapCtrl;
using vantor::Node;

namespace {

// A heap of `columns` columns of `chips` chips each, started (one frame stepped).
class ChipHeapFixture : public ::testing::Test {
 protected:
  // The random source set by a test lives outside the fixture, so without this reset a fixed 0.25
  // would carry over into the tests that run later.
  void TearDown() override { vantor::Random::ResetSource(); }

  // The heap node stays inactive while the tree is built, so that maxCount and the column count
  // are in place before the components start. A fixedCount of -1 means SetColumnCount is not
  // called and the heap takes its count from its children.
  ChipsHeapCtrl* MakeHeap(int columns, int chips = 10, int fixedCount = -1) {
    Node* heapNode = Node::Create("Heap");
    heapNode->SetActive(false);
    for (int i = 0; i < columns; ++i) {
      Node* columnNode = Node::Create("Column" + std::to_string(i), heapNode);
      Node* chip = Node::Create("Chip", columnNode);
      chip->AddComponent<vantor::Image>();
      chip->SetActive(false);
      auto* column = columnNode->AddComponent<ChipColumnCtrl>();
      column->maxCount = chips;
    }
    auto* heap = heapNode->AddComponent<ChipsHeapCtrl>();
    if (fixedCount != -1) heap->SetColumnCount(fixedCount);
    heapNode->SetActive(true);
    driver.Step(1);
    return heap;
  }

  // Runs a request through to the frame its chips show in: the counts land in a late pass, and a
  // column shown there for the first time makes its chips on the frame after.
  void Settle() { driver.Step(3); }

  static std::vector<bool> ShownColumns(ChipsHeapCtrl* heap) {
    std::vector<bool> shown;
    for (auto& c : heap->columnCtrls) shown.push_back(c->node()->activeSelf());
    return shown;
  }
  // Counts the copies in fichs only; the template chip is not in that list and does not add to the
  // result.
  static int ActiveChips(ChipColumnCtrl* column) {
    int n = 0;
    for (auto& f : column->fichs) n += f->activeSelf() ? 1 : 0;
    return n;
  }

  vantor::HeadlessDriver driver;
};

using ChipColumnTest = ChipHeapFixture;
using ChipsHeapTest = ChipHeapFixture;

}  // namespace

TEST_F(ChipColumnTest, MakesItsChipsStackedWithARandomOffset) {
  vantor::Random::SetValueSource([] { return 0.25f; });
  Node* columnNode = Node::Create("Column");
  columnNode->SetActive(false);
  Node* chip = Node::Create("Chip", columnNode);
  chip->SetActive(false);
  auto* column = columnNode->AddComponent<ChipColumnCtrl>();
  column->maxCount = 4;
  column->chipHeight = 8;
  column->offsetX = {-4, 4};
  column->nowShowCount = 3;
  columnNode->SetActive(true);
  driver.Step(1);

  ASSERT_EQ(column->fichs.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    Node* copy = column->fichs[i].Get();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), columnNode);
    EXPECT_NE(copy, chip);
    EXPECT_FLOAT_EQ(copy->localPosition().x, -2);  // a quarter of the way from -4 to 4
    EXPECT_FLOAT_EQ(copy->localPosition().y, 8.0f * static_cast<float>(i));
    EXPECT_EQ(copy->activeSelf(), i < 3) << i;
  }
  EXPECT_FALSE(chip->activeSelf());  // the template stays as it was
  // Five children are the template plus the four copies made for maxCount.
  EXPECT_EQ(columnNode->children().size(), 5u);

  column->SetChipCount(1);
  EXPECT_EQ(column->nowShowCount, 1);
  EXPECT_EQ(ActiveChips(column), 1);
  // A count above the number of chips is accepted and shows the whole column.
  column->SetChipCount(99);
  EXPECT_EQ(ActiveChips(column), 4);
}

TEST_F(ChipColumnTest, ACountBeforeTheChipsExistIsKeptForThem) {
  Node* columnNode = Node::Create("Column");
  auto* column = columnNode->AddComponent<ChipColumnCtrl>();
  column->SetChipCount(2);  // before the first frame: no chips yet
  EXPECT_EQ(column->nowShowCount, 2);
  EXPECT_TRUE(column->fichs.empty());

  Node* bare = Node::Create("NoTemplate");
  auto* empty = bare->AddComponent<ChipColumnCtrl>();
  driver.Step(1);
  EXPECT_TRUE(column->fichs.empty());  // no "Chip" child: nothing to copy
  EXPECT_TRUE(empty->fichs.empty());
  empty->SetChipCount(3);
  EXPECT_EQ(empty->nowShowCount, 3);
}

TEST_F(ChipsHeapTest, StartsWithOneColumnPerChild) {
  auto* heap = MakeHeap(3);
  EXPECT_EQ(heap->columnCount, 3);
  EXPECT_EQ(heap->columnValues, (std::vector<int64_t>{1, 5, 25}));
  // The capacity is the sum of the values times the chips per column: (1 + 5 + 25) * 10 = 310.
  EXPECT_EQ(heap->GetMaxValue(), 310);
  // No counts yet: every column is hidden.
  EXPECT_EQ(ShownColumns(heap), (std::vector<bool>{false, false, false}));
}

TEST_F(ChipsHeapTest, BreaksAmountsIntoChipsAndRescales) {
  auto* heap = MakeHeap(3);

  heap->ShowValue(26);
  EXPECT_TRUE(heap->columnFichCounts.empty());  // nothing before the next frame
  Settle();
  // Counts run from the higher value to the lower and skip values that are not used: five 5s and
  // one 1 make 26, with no 25. Columns are filled from the first one, so the third stays hidden.
  EXPECT_EQ(heap->columnFichCounts, (std::vector<int>{5, 1}));
  EXPECT_EQ(ShownColumns(heap), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(ActiveChips(heap->columnCtrls[0].Get()), 5);
  EXPECT_EQ(ActiveChips(heap->columnCtrls[1].Get()), 1);

  // One more than the capacity of 310, so the values are multiplied by ten.
  heap->ShowValue(311);
  Settle();
  EXPECT_EQ(heap->columnValues, (std::vector<int64_t>{10, 50, 250}));
  EXPECT_EQ(heap->GetMaxValue(), 3100);
  // 250 + 50 + 10 shows 310; the remaining 1 is less than the smallest chip and is dropped.
  EXPECT_EQ(heap->columnFichCounts, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(ShownColumns(heap), (std::vector<bool>{true, true, true}));

  // A small amount brings the values back to 1, 5 and 25, and 20 becomes four 5s in a single
  // column.
  heap->ShowValue(20);
  Settle();
  EXPECT_EQ(heap->columnValues, (std::vector<int64_t>{1, 5, 25}));
  EXPECT_EQ(heap->columnFichCounts, (std::vector<int>{4}));
  EXPECT_EQ(ShownColumns(heap), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(ActiveChips(heap->columnCtrls[0].Get()), 4);
}

TEST_F(ChipsHeapTest, SevenStandardValues) {
  auto* heap = MakeHeap(7);
  EXPECT_EQ(heap->GetMaxValue(), 16810);
  heap->ShowValue(16310);
  Settle();
  // A count may exceed the ten chips of a column. The list keeps the 16, and only the display is
  // limited.
  EXPECT_EQ(heap->columnFichCounts, (std::vector<int>{16, 2, 1, 2, 2}));
  EXPECT_EQ(ActiveChips(heap->columnCtrls[0].Get()), 10);  // more than it holds: all shown
  EXPECT_EQ(ShownColumns(heap), (std::vector<bool>{true, true, true, true, true, false, false}));
}

// A negative amount leaves the previous result standing, while zero is a real request that clears
// the counts and hides the columns.
TEST_F(ChipsHeapTest, NegativeIgnoredZeroHidesAll) {
  auto* heap = MakeHeap(3);
  heap->ShowValue(26);
  Settle();
  heap->ShowValue(-1);
  Settle();
  EXPECT_EQ(heap->columnFichCounts, (std::vector<int>{5, 1}));
  EXPECT_EQ(ShownColumns(heap), (std::vector<bool>{true, true, false}));

  heap->ShowValue(0);
  Settle();
  EXPECT_TRUE(heap->columnFichCounts.empty());
  EXPECT_EQ(ShownColumns(heap), (std::vector<bool>{false, false, false}));
}

TEST_F(ChipsHeapTest, TwoRequestsInOneFrameShowTheLastOnly) {
  auto* heap = MakeHeap(3);
  heap->ShowValue(26);
  heap->ShowValue(311);
  Settle();
  EXPECT_EQ(heap->columnFichCounts, (std::vector<int>{1, 1, 1}));

  // The two kinds of request share one pending slot: the later fixed-column request wins, and half
  // of the range 0..100 gives 5 of 10 chips in each column.
  heap->ShowValue(26);
  heap->ShowFixColumnValue(50, 0, 100);
  Settle();
  EXPECT_EQ(heap->columnFichCounts, (std::vector<int>{5, 5, 5}));
}

TEST_F(ChipsHeapTest, FixedColumnsGrowWithTheValue) {
  struct Case {
    int64_t value, minValue, maxValue;
    int expected;
  };
  // The share of the range is scaled to the 10 chips and cut down to a whole number, so 99 of 100
  // gives 9. The result is held between 1 and 10, which is why -20 and 0 still show one chip.
  const Case cases[] = {
      {50, 0, 100, 5},
      {-20, 0, 100, 1},
      {250, 0, 100, 10},
      {100, 0, 100, 10},
      {0, 0, 100, 1},
      {99, 0, 100, 9},
      {75, 50, 100, 5},
      // Equal bounds have no range: full at the bound, one chip below it.
      {10, 10, 10, 10},
      {9, 10, 10, 1},
  };
  auto* heap = MakeHeap(2);
  for (const Case& c : cases) {
    heap->ShowFixColumnValue(c.value, c.minValue, c.maxValue);
    // From the second case on this shows that a new request empties the old counts at once, before
    // the next frame.
    EXPECT_TRUE(heap->columnFichCounts.empty());
    Settle();
    EXPECT_EQ(heap->columnFichCounts, (std::vector<int>{c.expected, c.expected}))
        << c.value << " in " << c.minValue << ".." << c.maxValue;
    EXPECT_EQ(ActiveChips(heap->columnCtrls[1].Get()), c.expected);
  }
}

TEST_F(ChipsHeapTest, ColumnCountOnlyFromOneToSeven) {
  auto* heap = MakeHeap(7);
  heap->SetColumnCount(8);
  EXPECT_EQ(heap->columnCount, 7);
  heap->SetColumnCount(0);
  EXPECT_EQ(heap->columnCount, 7);
  heap->SetColumnCount(-3);
  EXPECT_EQ(heap->columnValues.size(), 7u);
  heap->SetColumnCount(2);
  EXPECT_EQ(heap->columnCount, 2);
  EXPECT_EQ(heap->columnValues, (std::vector<int64_t>{1, 5}));
  // Two columns hold (1 + 5) * 10 = 60.
  EXPECT_EQ(heap->GetMaxValue(), 60);
}

TEST_F(ChipsHeapTest, ACountChosenBeforeStartKeepsItsValues) {
  auto* heap = MakeHeap(4, 10, /*fixedCount=*/2);
  EXPECT_EQ(heap->columnCount, 2);
  EXPECT_EQ(heap->columnValues, (std::vector<int64_t>{1, 5}));
  // The chosen count limits the values, not the columns found: all four children are still
  // collected.
  EXPECT_EQ(heap->columnCtrls.size(), 4u);
}

TEST_F(ChipsHeapTest, AHeapWithoutCapacityStillEnds) {
  auto* heap = MakeHeap(3, /*chips=*/0);
  EXPECT_EQ(heap->GetMaxValue(), 0);
  heap->ShowValue(26);
  Settle();  // would scale up for ever without the guard
  EXPECT_EQ(heap->columnValues, (std::vector<int64_t>{1, 5, 25}));
  EXPECT_EQ(heap->columnFichCounts, (std::vector<int>{5, 1}));
}

TEST_F(ChipsHeapTest, HugeAmountsStopScalingBeforeOverflow) {
  auto* heap = MakeHeap(3);
  heap->ShowValue(INT64_MAX);
  Settle();
  // A multiplication that wrapped around could leave a negative or zero value here.
  for (int64_t v : heap->columnValues) EXPECT_GT(v, 0);
  EXPECT_LE(heap->GetMaxValue(), INT64_MAX);
  EXPECT_FALSE(heap->columnFichCounts.empty());
  EXPECT_GE(heap->columnFichCounts.front(), 1);
  // And back down for a small amount.
  heap->ShowValue(26);
  Settle();
  EXPECT_EQ(heap->columnValues, (std::vector<int64_t>{1, 5, 25}));
  EXPECT_EQ(heap->columnFichCounts, (std::vector<int>{5, 1}));
}

TEST_F(ChipsHeapTest, ADestroyedHeapDropsItsPendingRequest) {
  auto* heap = MakeHeap(3);
  vantor::Ref<ChipColumnCtrl> first = heap->columnCtrls[0];
  heap->ShowValue(26);
  // Destroys the component, not its node, so the columns live on and can be inspected. The heap
  // pointer must not be used after this.
  vantor::Destroy(heap);
  Settle();
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->node()->activeSelf());
}
