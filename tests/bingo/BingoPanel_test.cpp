/*
 * Checks the card model without any view: its cells, numbers, item placing, won bingos and named
 * values. MakeCard sets the number supplier and then calls InitPanel, which creates the cells and
 * fills the map from number to cell. Searches take a list of conditions that must all hold, and
 * the item tests build on the same notion of a free cell. Patterns are completed on the card's
 * shape and recorded on the card, so the pattern tests have to keep both in step.
 */
#include "bingo/BingoPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "foundation/RandomHelper.h"

namespace Bingo::Core {
namespace {

std::shared_ptr<BingoPanel> MakeCard(int hori, int vert, BingoPanel::NumberCreaterFn numbers = {}) {
  auto card = std::make_shared<BingoPanel>(nullptr, std::make_shared<BingoShape>(hori, vert));
  // The supplier must be in place before InitPanel, which asks it for the numbers. An empty
  // function is allowed and leaves the cells unnumbered.
  card->NumberCreater = std::move(numbers);
  card->InitPanel();
  return card;
}

// Row-major numbers 1 ... n.
std::optional<PanelNumbers> Sequential(BingoPanel* card) {
  PanelNumbers numbers;
  for (int v = 0; v < card->VertCount; ++v)
    for (int h = 0; h < card->HoriCount; ++h)
      numbers.push_back(ClientServerLib::CTuple<>::Create(h, v, v * card->HoriCount + h + 1));
  return numbers;
}

// Seeding the random source makes the random searches and placements repeat from run to run;
// TearDown replaces it again.
class BingoPanelTest : public ::testing::Test {
 protected:
  void SetUp() override { ClientServerLib::RandomHelper::Seed(7); }
  void TearDown() override { ClientServerLib::RandomHelper::SetSource({}); }
};

TEST_F(BingoPanelTest, CellsByPositionRowAndColumn) {
  auto card = MakeCard(5, 5);
  EXPECT_EQ(card->PanelSate, PanelSate::StartInit);
  ASSERT_EQ(card->AllNodes.size(), 25u);
  EXPECT_EQ(card->GetNode(4, 0), card->AllNodes[4]);
  EXPECT_EQ(card->GetNode(0, 1), card->AllNodes[5]);
  // Cells are stored row by row, so column 3 of row 2 is at 2 * 5 + 3 = 13.
  EXPECT_EQ(card->GetNode(3, 2), card->AllNodes[13]);
  // Each index is checked on its own. Computing the position alone would turn (5, 0) into 5 and
  // (-1, 2) into 9, which are real cells of other rows.
  EXPECT_EQ(card->GetNode(5, 0), nullptr);
  EXPECT_EQ(card->GetNode(-1, 2), nullptr);
  EXPECT_EQ(card->GetNode(0, 5), nullptr);
  EXPECT_EQ(card->GetNode(4, 0)->Panel, card.get());
  EXPECT_EQ(card->GetNode(4, 0)->ToShapeNode(), (*card->ShapeManager)(4, 0));

  auto row = card->GetHoriNodes(1);
  ASSERT_TRUE(row);
  ASSERT_EQ(row->size(), 5u);
  for (int h = 0; h < 5; ++h) EXPECT_EQ((*row)[static_cast<size_t>(h)], card->GetNode(h, 1));
  auto column = card->GetVertNodes(3);
  ASSERT_TRUE(column);
  for (int v = 0; v < 5; ++v) EXPECT_EQ((*column)[static_cast<size_t>(v)], card->GetNode(3, v));
  // A row or column outside the card gives an empty answer that tests as false.
  EXPECT_FALSE(card->GetHoriNodes(5));
  EXPECT_FALSE(card->GetVertNodes(-1));
}

TEST_F(BingoPanelTest, NumbersFromTheSupplierFillTheMap) {
  auto empty = MakeCard(5, 5);
  // -1 marks a cell that never got a number.
  for (const auto& n : empty->AllNodes) EXPECT_EQ(n->Number, -1);
  EXPECT_TRUE(empty->NumberToNodeMap.empty());

  // A supplier may also decline by returning no value, which leaves the map empty just as having
  // no supplier does.
  auto none = MakeCard(5, 5, [](BingoPanel*) { return std::optional<PanelNumbers>(); });
  EXPECT_TRUE(none->NumberToNodeMap.empty());

  auto card = MakeCard(5, 5, Sequential);
  EXPECT_EQ(card->NumberToNodeMap.size(), 25u);
  EXPECT_EQ(card->NumberToNodeMap.at(7), card->GetNode(1, 1));

  // Cells numbered 0 stay out of the map; a triple outside the grid changes nothing.
  auto partial = MakeCard(3, 3, [](BingoPanel*) {
    return std::optional<PanelNumbers>(PanelNumbers{ClientServerLib::CTuple<>::Create(0, 0, 0),
                                                    ClientServerLib::CTuple<>::Create(1, 0, 9),
                                                    ClientServerLib::CTuple<>::Create(5, 5, 12)});
  });
  EXPECT_EQ(partial->GetNode(0, 0)->Number, 0);
  EXPECT_EQ(partial->NumberToNodeMap.size(), 1u);
  EXPECT_EQ(partial->NumberToNodeMap.at(9), partial->GetNode(1, 0));
}

TEST_F(BingoPanelTest, CellTests) {
  auto odd = MakeCard(5, 5);
  EXPECT_FALSE(BingoNode::NoCenter(odd->GetNode(2, 2).get()));
  EXPECT_TRUE(BingoNode::NoCenter(odd->GetNode(2, 1).get()));
  // A null cell fails the test instead of counting as "not the centre".
  EXPECT_FALSE(BingoNode::NoCenter(nullptr));
  auto even = MakeCard(4, 4);
  // With an even side there is no middle cell, so no cell is left out.
  for (const auto& n : even->AllNodes) EXPECT_TRUE(BingoNode::NoCenter(n.get()));
  EXPECT_EQ(even->GetCenterNode(), nullptr);
  EXPECT_EQ(odd->GetCenterNode(), odd->GetNode(2, 2));

  NodePtr cell = odd->GetNode(0, 0);
  cell->SelectState = NodeSelectState::SelectedError;
  EXPECT_TRUE(BingoNode::NoSelect(cell.get()));
  // A wrong daub leaves the cell open for another daub but no longer free for an item.
  EXPECT_FALSE(BingoNode::NoSelectAndUse(cell.get()));
  cell->SelectState = NodeSelectState::SelectedRight;
  EXPECT_FALSE(BingoNode::NoSelect(cell.get()));
  NodePtr withItem = odd->GetNode(1, 0);
  EXPECT_TRUE(BingoNode::NoSelectAndUse(withItem.get()));
  withItem->ChangeItemType(ToolsItem(ItemType::CoinTool, 0));
  // An item alone is enough to make the cell used, even though nobody has daubed it.
  EXPECT_FALSE(BingoNode::NoSelectAndUse(withItem.get()));
  // No value means no change, so the coin item stays.
  withItem->ChangeItemType(std::nullopt);
  EXPECT_EQ(withItem->ItemType.Type, ItemType::CoinTool);
  // A cell without a card fails the state tests, but its position can still be compared.
  BingoNode orphan(nullptr, 0, 0);
  EXPECT_FALSE(BingoNode::NoSelect(&orphan));
  EXPECT_FALSE(BingoNode::NoSelectAndUse(&orphan));
  EXPECT_TRUE(orphan.PosIsEqueal(odd->GetNode(0, 0).get()));
  EXPECT_FALSE(orphan.PosIsEqueal(nullptr));
}

TEST_F(BingoPanelTest, SearchesWithConditions) {
  auto card = MakeCard(5, 5, Sequential);
  // An empty list of conditions matches no cell, not all of them.
  EXPECT_TRUE(card->FindAllNodes({}).empty());
  EXPECT_EQ(card->RandomFindNode({}), nullptr);
  auto even = [](const BingoNode* n) { return n->Number % 2 == 0; };
  auto small = [](const BingoNode* n) { return n->Number < 10; };
  std::vector<NodePtr> found = card->FindAllNodes({even, small});
  // Even and below 10 leaves 2, 4, 6 and 8, returned in card order.
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[0]->Number, 2);
  EXPECT_EQ(found[3]->Number, 8);
  // Conditions stop at the first false.
  int secondCalls = 0;
  // The second condition counts its calls; the count must stay 0 because the first one refuses
  // each cell.
  card->FindAllNodes(
      {[](const BingoNode*) { return false; }, [&](const BingoNode*) { return ++secondCalls > 0; }});
  EXPECT_EQ(secondCalls, 0);

  std::set<int> seen;
  // 200 draws over four matching cells are plenty to meet each of them, so a cell missing from the
  // set would mean that the draw leaves it out.
  for (int i = 0; i < 200; ++i) {
    NodePtr n = card->RandomFindNode({even, small});
    ASSERT_NE(n, nullptr);
    seen.insert(n->Number);
  }
  EXPECT_EQ(seen, (std::set<int>{2, 4, 6, 8}));
  EXPECT_EQ(card->RandomFindNode({[](const BingoNode*) { return false; }}), nullptr);

  card->GetNode(0, 0)->SelectState = NodeSelectState::SelectedRight;
  std::vector<NodePtr> free = card->FindCanUseNoCenterNodes({[](const BingoNode*) { return true; }});
  EXPECT_EQ(free.size(), 23u);  // not the centre, not the daubed corner
  for (int i = 0; i < 50; ++i) {
    NodePtr n = card->FindCanUseNoCenterNode({small});
    ASSERT_NE(n, nullptr);
    // Number 1 is below 10 but sits on the daubed corner, so the draw must pass it over.
    EXPECT_NE(n->Number, 1);
    EXPECT_LT(n->Number, 10);
  }

  int visited = 0;
  card->OprationNodes([&](const NodePtr& n) {
    ++visited;
    return n->Number < 3;
  });
  // The walk goes on while the function returns true. Numbers 1 and 2 continue it, and 3 is still
  // visited but ends it.
  EXPECT_EQ(visited, 3);
  // A null function must be accepted without a call.
  card->OprationNodes(nullptr);
}

TEST_F(BingoPanelTest, ItemsGoOnFreeCellsOnly) {
  auto card = MakeCard(5, 5, Sequential);
  std::vector<NodePtr> placed = card->RandomCreateToolItem({ToolsItem(ItemType::XpTool, 30)}, {});
  // Thirty items are asked for, but 25 cells less the centre leave 24, and the surplus is dropped.
  EXPECT_EQ(placed.size(), 24u);
  std::set<const BingoNode*> distinct;
  for (const auto& n : placed) {
    distinct.insert(n.get());
    // A placed item has a count of 0: the 30 in the request says how many cells to fill, not what
    // each cell holds.
    EXPECT_EQ(n->ItemType, ToolsItem(ItemType::XpTool, 0));
    EXPECT_FALSE(card->IsCenter(n.get()));
  }
  EXPECT_EQ(distinct.size(), 24u);
  EXPECT_EQ(card->GetCenterNode()->ItemType.Type, ItemType::None);
  // Nothing free is left.
  EXPECT_TRUE(card->RandomCreateToolItem({ToolsItem(ItemType::CoinTool, 1)}, {}).empty());

  // Several kinds in order; daubed cells and cells with items are skipped; conditions apply.
  auto fresh = MakeCard(5, 5, Sequential);
  fresh->GetNode(0, 0)->SelectState = NodeSelectState::SelectedRight;
  auto inRowZero = [](const BingoNode* n) { return n->VertIndex == 0; };
  placed = fresh->RandomCreateToolItem({ToolsItem(ItemType::CoinTool, 2), ToolsItem(ItemType::BingoTool, 5)},
                                       {inRowZero});
  // Row 0 has five cells and one is daubed, which leaves four. The two coin items go first, and
  // only two of the five bingo tools still find room.
  ASSERT_EQ(placed.size(), 4u);
  EXPECT_EQ(placed[0]->ItemType.Type, ItemType::CoinTool);
  EXPECT_EQ(placed[1]->ItemType.Type, ItemType::CoinTool);
  EXPECT_EQ(placed[2]->ItemType.Type, ItemType::BingoTool);
  for (const auto& n : placed) EXPECT_EQ(n->VertIndex, 0);
  EXPECT_EQ(fresh->GetNode(0, 0)->ItemType.Type, ItemType::None);
}

TEST_F(BingoPanelTest, NewPatternsLeaveOutWhatTheCardHasWon) {
  auto card = MakeCard(5, 5, Sequential);
  BingoShape& shape = *card->ShapeManager;
  // Completes the middle row in the shape alone. The card does not count it as won until
  // AddShapeBingoInfo records it below.
  for (int c = 0; c < 5; ++c) shape.SetShapeState(c, 2, true);
  std::vector<ShapeItemPtr> fresh = card->GetNewShapeNodes(card->GetNode(2, 2).get());
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(fresh[0]->Id, 5);
  card->AddShapeBingoInfo(5, card->ShapeNodesToBingoNodes(fresh[0]->Nodes));
  // Pattern 5 is still complete in the shape, but it has been recorded and so is not new any more.
  EXPECT_TRUE(card->GetNewShapeNodes(card->GetNode(2, 2).get()).empty());
  EXPECT_EQ(card->GetBingoCount(BingoType::ShapeBingo), 1);
  EXPECT_EQ(card->GetBingoCount(BingoType::ToolsBingo), 0);
  // A tool bingo does not hide a pattern.
  for (int v = 0; v < 5; ++v) shape.SetShapeState(2, v, true);
  // Recorded on the same centre cell that the middle column runs through; the column must still be
  // reported.
  card->AddBingoInfo(BingoType::ToolsBingo, {card->GetNode(2, 2)});
  fresh = card->GetNewShapeNodes(card->GetNode(2, 2).get());
  // Row and column both pass through the centre and are complete, but the row was won earlier, so
  // just the column comes back.
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(fresh[0]->Id, 10);
  EXPECT_TRUE(card->GetNewShapeNodes(nullptr).empty());

  std::vector<NodePtr> cells = card->ShapeNodesToBingoNodes(shape.BingoShapes[0]->Nodes);
  // The translation keeps the order of the pattern's cells, which is why the second one can be
  // checked by position.
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[1], card->GetNode(0, 4));
  EXPECT_TRUE(card->ShapeNodesToBingoNodes({}).empty());
  EXPECT_EQ(card->ShapeNodeToBingoNode(nullptr), nullptr);
}

TEST_F(BingoPanelTest, SameBingo) {
  auto a = MakeCard(5, 5);
  auto b = MakeCard(5, 5);
  // The cells come from two different cards, so a match has to go by position and not by pointer.
  PanelBingoInfo toolA(BingoType::ToolsBingo, {a->GetNode(1, 3)});
  PanelBingoInfo toolB(BingoType::ToolsBingo, {b->GetNode(1, 3)});
  EXPECT_TRUE(toolA.IsSame(&toolB));
  PanelBingoInfo toolC(BingoType::ToolsBingo, {b->GetNode(3, 1)});
  EXPECT_FALSE(toolA.IsSame(&toolC));
  // Bingos of this type match by ShapeId; these carry no cells at all.
  PanelBingoInfo shape3(BingoType::ShapeBingo), shape4(BingoType::ShapeBingo), shape3b(BingoType::ShapeBingo);
  shape3.ShapeId = 3;
  shape4.ShapeId = 4;
  shape3b.ShapeId = 3;
  EXPECT_FALSE(shape3.IsSame(&shape4));
  EXPECT_TRUE(shape3.IsSame(&shape3b));
  EXPECT_FALSE(shape3.IsSame(nullptr));
  EXPECT_FALSE(toolA.IsSame(&shape3));
  // Same positions in another order; a repeated position needs its own partner.
  PanelBingoInfo pairA(BingoType::Other, {a->GetNode(0, 0), a->GetNode(1, 1)});
  PanelBingoInfo pairB(BingoType::Other, {b->GetNode(1, 1), b->GetNode(0, 0)});
  PanelBingoInfo twice(BingoType::Other, {b->GetNode(0, 0), b->GetNode(0, 0)});
  EXPECT_TRUE(pairA.IsSame(&pairB));
  // Both cells of twice sit at (0, 0), but pairA has only one cell there. The first uses it up,
  // and the second finds no partner.
  EXPECT_FALSE(pairA.IsSame(&twice));
}

TEST_F(BingoPanelTest, OwnCellsThroughTheCreater) {
  struct MarkedNode : BingoNode {
    using BingoNode::BingoNode;
  };
  auto card = std::make_shared<BingoPanel>(nullptr, std::make_shared<BingoShape>(3, 3));
  int made = 0;
  // Must be set before InitPanel, which calls it once for each cell with the column first and then
  // the row.
  card->NodeCreater = [&](BingoPanel* p, int h, int v) {
    ++made;
    return std::make_shared<MarkedNode>(p, h, v);
  };
  card->InitPanel();
  EXPECT_EQ(made, 9);
  // The cast succeeds only if the card keeps the very object the function returned and does not
  // copy it into a plain cell.
  EXPECT_NE(dynamic_cast<MarkedNode*>(card->GetNode(2, 1).get()), nullptr);
  EXPECT_EQ(card->GetNode(2, 1)->HoriIndex, 2);
  card->UpdatePanelState(PanelSate::Operation);
  EXPECT_TRUE(BingoPanel::CanOpration(card.get()));
  // A null card counts as one that cannot be played, so callers need no check of their own.
  EXPECT_FALSE(BingoPanel::CanOpration(nullptr));
}

// A game files its own named values on cells, won bingos and daub results, as on the card;
// each record keeps its own, and the named values leave its fields alone.
TEST_F(BingoPanelTest, CellsBingosAndResultsCarryNamedValues) {
  auto card = MakeCard(5, 5, Sequential);
  NodePtr first = card->GetNode(0, 0);
  NodePtr second = card->GetNode(1, 0);
  first->AddData("mark", 3);
  // The same name on two cells must not clash, since each cell keeps its own values.
  second->AddData("mark", 9);
  EXPECT_EQ(first->GetInt("mark", 0), 3);
  EXPECT_EQ(second->GetInt("mark", 0), 9);
  EXPECT_EQ(first->Number, 1);
  EXPECT_EQ(first->HoriIndex, 0);

  card->AddShapeBingoInfo(4, {first, second});
  ASSERT_EQ(card->BingoInfos.size(), 1u);
  BingoInfoPtr won = card->BingoInfos[0];
  won->AddData("reward", int64_t{500});
  // won and the card's list point to the same record, so a value added through one is seen through
  // the other.
  EXPECT_EQ(card->BingoInfos[0]->GetLong("reward", 0), 500);
  EXPECT_EQ(won->ShapeId, 4);

  NodeSelectResult result;
  result.Node = first;
  result.AddData("combo", 2.5f);
  EXPECT_FLOAT_EQ(result.GetFloat("combo", 0), 2.5f);
  EXPECT_EQ(result.GetInt("missing", -1), -1);
  // The size counts named values only: "combo" is one, the Node field is not included, and asking
  // for a missing name added nothing.
  EXPECT_EQ(result.size(), 1u);

  // The project's item slot works on any of them.
  DataContanerBase* asBag[] = {first.get(), won.get(), &result};
  // Goes through base pointers to show that a cell, a won bingo and a daub result can all be
  // handled by code that knows only the container.
  for (DataContanerBase* bag : asBag) {
    bag->AddData("ObjItemKey", std::string("view"));
    EXPECT_EQ(bag->GetData<std::string>("ObjItemKey", "", false), "view");
  }
  // This cell was not in the loop, so the slot must not have appeared on it.
  EXPECT_EQ(second->count("ObjItemKey"), 0u);
}

}  // namespace
}  // namespace Bingo::Core
