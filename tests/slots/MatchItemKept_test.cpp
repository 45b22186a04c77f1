// A cell can show a symbol of its owner's table instead of a counted copy of its own; whatever
// it shows must stay valid and independent of later draws for everyone holding the cell or a
// copy of it.
#include "slots/core/MatchItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "slots/core/ReelItem.h"

using SlotsGame::Core::MatchItem;
using SlotsGame::Core::ReelItem;
using SlotsGame::Core::ReelItemType;

namespace {

using Symbol = std::shared_ptr<ReelItem>;
using Table = std::vector<Symbol>;

TEST(MatchItemKept, ShowsTheTableEntryAndKeepsTheTableAlive) {
  auto table = std::make_shared<Table>(Table{std::make_shared<ReelItem>(ReelItemType::A),
                                             std::make_shared<ReelItem>(ReelItemType::B)});
  const Symbol a = (*table)[0];
  std::shared_ptr<const void> keeper = table;
  std::weak_ptr<Table> watch = table;

  MatchItem<ReelItem> cell(1, 2);
  cell.ShowKept((*table)[0], keeper);
  EXPECT_EQ(cell.Id(), a);
  EXPECT_EQ(cell.ReelIndex(), 1);
  EXPECT_EQ(cell.RowIndex(), 2);

  // The owner lets go of its table: the cell still shows its symbol.
  table.reset();
  keeper.reset();
  EXPECT_FALSE(watch.expired());
  ASSERT_TRUE(cell.Id());
  EXPECT_EQ(cell.Id()->Id(), ReelItemType::A);

  // Once the cell shows another table's symbol, or one of its own, the table goes with the
  // last cell referring to it.
  auto table2 = std::make_shared<Table>(Table{std::make_shared<ReelItem>(ReelItemType::C)});
  std::weak_ptr<Table> watch2 = table2;
  MatchItem<ReelItem> other;
  other.ShowKept((*table2)[0], table2);
  cell.ShowKept((*table2)[0], table2);
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(cell.Id()->Id(), ReelItemType::C);
  table2.reset();
  cell.SetId(std::make_shared<ReelItem>(ReelItemType::D));
  EXPECT_FALSE(watch2.expired());  // the other cell still refers to it
  other.SetId(nullptr);
  EXPECT_TRUE(watch2.expired());
  EXPECT_EQ(cell.Id()->Id(), ReelItemType::D);
  EXPECT_EQ(other.Id(), nullptr);
}

TEST(MatchItemKept, CopiesAndSetSymbolsAreTheirOwn) {
  auto table = std::make_shared<Table>(Table{std::make_shared<ReelItem>(ReelItemType::A),
                                             std::make_shared<ReelItem>(ReelItemType::B), nullptr});
  const std::shared_ptr<const void> keeper = table;
  MatchItem<ReelItem> cell(0, 1);
  cell.ShowKept((*table)[0], keeper);

  // A copy, an assigned cell and a clone show A and keep showing it after the cell moves on.
  MatchItem<ReelItem> copy = cell;
  MatchItem<ReelItem> assigned;
  assigned = cell;
  const auto clone = cell.MyClone();
  cell.ShowKept((*table)[1], keeper);
  for (const MatchItem<ReelItem>* other : {&copy, &assigned, clone.get()}) {
    ASSERT_TRUE(other->Id());
    EXPECT_EQ(other->Id()->Id(), ReelItemType::A);
    EXPECT_EQ(other->ReelIndex(), 0);
    EXPECT_EQ(other->RowIndex(), 1);
  }
  EXPECT_EQ(cell.Id()->Id(), ReelItemType::B);

  // A symbol set from outside is shown until the next kept one, and then let go.
  auto foreign = std::make_shared<ReelItem>(ReelItemType::K);
  cell.SetId(foreign);
  EXPECT_EQ(cell.Id(), foreign);
  EXPECT_EQ(foreign.use_count(), 2);
  cell.ShowKept((*table)[2], keeper);
  EXPECT_EQ(cell.Id(), nullptr);
  EXPECT_EQ(foreign.use_count(), 1);
  // A cell never kept shows its own symbol, none at first.
  EXPECT_EQ(MatchItem<ReelItem>().Id(), nullptr);
}

}  // namespace
