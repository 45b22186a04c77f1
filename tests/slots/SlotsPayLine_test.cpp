/*
 * Follows the pay rules from configuration rows to the keys that wins are looked up by. Sheet rows
 * become pay lines, which hold one row index per reel and bind the engine's cells at those places.
 * The cells of a line give a key of count and symbol, such as "3_A", and the pay table entries
 * made from the win rows carry keys of the same form together with a payout. Bound lines and match
 * types share their symbols with the board or the caller, so later changes show through. Rows that
 * cannot be used are logged as errors and dropped, while the others still load.
 */
#include "slots/core/SlotsPayLine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FrameworkTestSupport.h"
#include "slots/core/MatchTypes.h"
#include "slots/core/PayTableSheets.h"
#include "slots/core/SlotsCoreTools.h"
#include "slots/core/SlotsEngine.h"

using slots_test::Board;
using slots_test::Keys;
using slots_test::LogCapture;
using slots_test::Sym;
using SlotsGame::Core::BaseMatchType;
using SlotsGame::Core::CellList;
using SlotsGame::Core::LineMatchType;
using SlotsGame::Core::LineWinRow;
using SlotsGame::Core::MatchItem;
using SlotsGame::Core::MatchTypePtr;
using SlotsGame::Core::PayLineRow;
using SlotsGame::Core::PayTableSheets;
using SlotsGame::Core::ReelItem;
using SlotsGame::Core::ReelItemType;
using SlotsGame::Core::SlotsCoreTools;
using SlotsGame::Core::SlotsPayLine;

namespace {

// Each inner list is a reel, not a row: reel 0 shows A, B, C, so the line {1, 1, 1} crosses B, E
// and H.
const std::vector<std::vector<std::string>> k3x3 = {{"A", "B", "C"}, {"D", "E", "F"}, {"G", "H", "I"}};

TEST(SlotsPayLine, BindsTheLiveCellsOfItsRows) {
  auto engine = Board(k3x3);
  SlotsPayLine<ReelItem> middle(7, {1, 1, 1});
  EXPECT_TRUE(middle.Items().empty());
  middle.SetItems(engine.get());
  EXPECT_EQ(middle.Engine(), engine.get());
  EXPECT_EQ(Keys(middle.Items()), "B,E,H");
  EXPECT_EQ(middle.Items()[0]->ReelIndex(), 0);
  EXPECT_EQ(middle.Items()[2]->ReelIndex(), 2);

  // A new symbol in a cell shows on the line without rebinding.
  engine->GetItem(1, 1)->SetId(Sym("Wild"));
  EXPECT_EQ(Keys(middle.Items()), "B,Wild,H");

  // Row 2 of reel 0 is C, row 0 of reel 1 is D and row 2 of reel 2 is I.
  SlotsPayLine<ReelItem> zigzag(8, {2, 0, 2});
  zigzag.SetItems(engine.get());
  EXPECT_EQ(Keys(zigzag.Items()), "C,D,I");
}

// SetItems does not clear earlier cells, so binding twice turns three cells into six. Whoever
// binds a line has to do it once per line; a null engine adds nothing.
TEST(SlotsPayLine, BindingAppends) {
  auto engine = Board(k3x3);
  SlotsPayLine<ReelItem> line(1, {0, 0, 0});
  line.SetItems(nullptr);
  EXPECT_TRUE(line.Items().empty());
  line.SetItems(engine.get());
  line.SetItems(engine.get());
  EXPECT_EQ(Keys(line.Items()), "A,D,G,A,D,G");
}

TEST(SlotsPayLine, RowOffTheBoardBindsAMissingCell) {
  auto engine = Board(k3x3);
  SlotsPayLine<ReelItem> line(1, {0, 3, 0});
  line.SetItems(engine.get());
  // Row 3 does not exist on a three-row board, yet the line keeps a place for it, so G stays at
  // index 2 and still matches its reel.
  EXPECT_EQ(Keys(line.Items()), "A,-,G");
}

// The number in the key counts all the cells, while the symbol is the first one that is not a
// wild: Wild, Wild, B gives "3_B". If there are only wilds, the first wild names the key.
TEST(LineMatchKey, CountAndFirstPlainSymbol) {
  EXPECT_EQ(SlotsCoreTools::GetLineMatchKey(Sym("A").get(), 3), "3_A");
  EXPECT_EQ(SlotsCoreTools::GetLineMatchKey(nullptr, 3), "");

  struct Case {
    std::vector<std::string> symbols;
    std::string key;
  };
  const Case cases[] = {
      {{"A", "A", "A"}, "3_A"},
      {{"Wild", "A", "A"}, "3_A"},
      {{"Wild", "Wild", "B"}, "3_B"},
      {{"Wild", "Wild2", "Wild3"}, "3_Wild"},
      {{"Wild1", "Wild2"}, "2_Wild1"},
      {{"C"}, "1_C"},
      {{"-", "A"}, "2_A"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    CellList<ReelItem> cells;
    for (const auto& s : c.symbols) {
      auto cell = std::make_shared<MatchItem<ReelItem>>();
      // For "-" the cell exists but has no symbol. It is passed over when the symbol is chosen but
      // still counted, hence "2_A" for {"-", "A"}.
      if (s != "-") cell->SetId(Sym(s));
      cells.push_back(cell);
    }
    EXPECT_EQ(SlotsCoreTools::GetLineMatchKey(cells), c.key) << Keys(cells);
  }
}

TEST(MatchTypes, KeysAndPayouts) {
  auto a = Sym("A");
  LineMatchType<ReelItem> three(a, 3, 100);
  EXPECT_EQ(three.Key(), "3_A");
  EXPECT_DOUBLE_EQ(three.PayOut(), 100);
  three.SetPayOut(150);
  EXPECT_DOUBLE_EQ(three.PayOut(), 150);
  // The key is read from the symbol each time.
  a->SetId(ReelItemType::B);
  EXPECT_EQ(three.Key(), "3_B");

  BaseMatchType scatter("scatter", 5);
  EXPECT_EQ(scatter.Key(), "scatter");
  EXPECT_DOUBLE_EQ(scatter.PayOut(), 5);
}

TEST(PayLineSheet, RowsBecomeLinesOfReelCountRows) {
  LogCapture log;
  // The fourth value is the reel count, which cuts the line to its first entries: {2, 0, 2, 1}
  // with 3 becomes {2, 0, 2}. A count of 0, or one longer than the list, gives no line.
  std::vector<PayLineRow> rows = {
      {1, "normal", 0, 3, {1, 1, 1}},
      {2, "normal", 1, 3, {2, 0, 2, 1}},
      {3, "broken", 2, 4, {0, 0}},  // ReelCount beyond its Line
      {4, "broken", 3, 0, {0, 0}},
  };
  auto lines = PayTableSheets::ToPayLines<ReelItem>(rows);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->Id(), 1);
  EXPECT_EQ(lines[0]->Line(), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(lines[1]->Line(), (std::vector<int>{2, 0, 2}));
  EXPECT_TRUE(log.Has(vantor::LogType::Error, "SlotsPayLine 3"));
  EXPECT_TRUE(log.Has(vantor::LogType::Error, "SlotsPayLine 4"));
}

TEST(PayLineSheet, SameIdLeavesTheLaterLineInItsPlace) {
  auto engine = Board(k3x3);
  auto lines = PayTableSheets::ToPayLines<ReelItem>(
      {{5, "", 0, 3, {0, 0, 0}}, {6, "", 0, 3, {1, 1, 1}}, {5, "", 0, 3, {2, 2, 2}}});
  // AddPayLines also binds the cells, as Items is filled below without a call to SetItems. The
  // second line with id 5 replaces the first but keeps its position ahead of 6.
  engine->AddPayLines(lines);
  ASSERT_EQ(engine->PayLines().size(), 2u);
  auto it = engine->PayLines().begin();
  EXPECT_EQ(it->first, 5);
  EXPECT_EQ(Keys(it->second->Items()), "C,F,I");
  EXPECT_EQ((++it)->first, 6);
}

TEST(LineWinSheet, RowsBecomePayTableEntries) {
  LogCapture log;
  auto a = Sym("A");
  auto w = Sym("Wild");
  // Returning null for an unknown symbol is what makes the row for "Q" an error.
  auto lookup = [&](const std::string& key) -> std::shared_ptr<ReelItem> {
    if (key == "A") return a;
    if (key == "Wild") return w;
    return nullptr;
  };
  // Each count and payout pair becomes an entry of its own, so "3:100,4:200" yields 3_A and 4_A.
  // Blanks around the numbers are accepted.
  std::vector<LineWinRow> rows = {
      {1, "A", "3:100,4:200"}, {2, "Wild", " 2 : 10 , 3:50 "}, {3, "Q", "3:5"},  // no such symbol
      {4, "A", "5:x"},                                                           // not a number
      {5, "A", "7"},                                                             // no payout
      {6, "Wild", ""},                                                           // no pairs
  };
  auto entries = PayTableSheets::ToMatchTypes<ReelItem>(rows, lookup);
  std::vector<std::string> keys;
  for (const auto& e : entries)
    keys.push_back(e->Key() + "=" + std::to_string(static_cast<int>(e->PayOut())));
  EXPECT_EQ(keys, (std::vector<std::string>{"3_A=100", "4_A=200", "2_Wild=10", "3_Wild=50"}));
  EXPECT_TRUE(log.Has(vantor::LogType::Error, "LineWinConfigs 3: no symbol Q"));
  EXPECT_TRUE(log.Has(vantor::LogType::Error, "LineWinConfigs 4"));
  EXPECT_TRUE(log.Has(vantor::LogType::Error, "LineWinConfigs 5"));
  // Three errors for four rows without entries: an empty rewards text is valid and simply adds
  // nothing.
  EXPECT_EQ(log.Count(vantor::LogType::Error), 3);
}

TEST(LineWinSheet, RewardsText) {
  auto pairs = PayTableSheets::ParseRewards("3:5, 4:20");
  ASSERT_TRUE(pairs);
  EXPECT_EQ(*pairs, (std::vector<std::pair<int, int>>{{3, 5}, {4, 20}}));
  // Empty text gives a present but empty list, whereas malformed text gives no value at all. A
  // trailing comma rejects even the good pair before it, and 99999999999 does not fit a 32-bit
  // int.
  EXPECT_TRUE(PayTableSheets::ParseRewards("")->empty());
  EXPECT_FALSE(PayTableSheets::ParseRewards("3:5,"));
  EXPECT_FALSE(PayTableSheets::ParseRewards("3:99999999999"));
  EXPECT_EQ(*PayTableSheets::ParseRewards("3:-5"), (std::vector<std::pair<int, int>>{{3, -5}}));
}

}  // namespace
