/*
 * Checks two ways of finding wins without paylines on small boards written as lists of reels.
 * ItemsMatcher collects the cells that fit its patterns into MatcheHit and then asks a test
 * function whether they make a win, so a result carries all the hits at once. NoLineMatcher
 * instead builds chains of equal symbols from reel 0 through neighbouring reels and prices them by
 * the match types added to the board. Both start from empty state in each DoMatch, which lets one
 * matcher be used again.
 */
#include "slots/core/ItemsMatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FrameworkTestSupport.h"
#include "slots/common/NoLineMatcher.h"
#include "slots/core/MatchItem.h"
#include "slots/core/MatchResults.h"
#include "slots/core/MatchTypes.h"

using slots_test::Board;
using slots_test::Keys;
using slots_test::Sym;
using SlotsGame::Commom::NoLineMatcher;
using SlotsGame::Core::CellList;
using SlotsGame::Core::ItemMatchResult;
using SlotsGame::Core::ItemsMatcher;
using SlotsGame::Core::LineMatchType;
using SlotsGame::Core::MatchItem;
using SlotsGame::Core::ReelItem;

namespace {

using Matcher = ItemsMatcher<ReelItem>;

// A list with one pattern cell. Its reel and row limit where it fits, and kAny lifts the limit in
// that direction.
CellList<ReelItem> Pattern(const std::string& symbol, int reel, int row) {
  return {std::make_shared<MatchItem<ReelItem>>(reel, row, Sym(symbol))};
}

// The test reads MatcheHit, so the matcher has to collect its hits before it calls this. The count
// is captured by value because the lambda outlives the call.
Matcher::MatchTest AtLeast(size_t hits) {
  return [hits](const Matcher& m) { return m.MatcheHit.size() >= hits; };
}

std::string Places(const CellList<ReelItem>& cells) {
  std::string out;
  for (const auto& c : cells)
    out += "(" + std::to_string(c->ReelIndex()) + "," + std::to_string(c->RowIndex()) + ")";
  return out;
}

TEST(ItemsMatcher, ScatterPayWithThreeOrMore) {
  Matcher matcher("scatter", 50, Pattern("Scatter", Matcher::kAny, Matcher::kAny), AtLeast(3));
  auto two = Board({{"Scatter", "A"}, {"B", "Scatter"}, {"C", "D"}});
  EXPECT_TRUE(matcher.DoMatch(two.get(), nullptr).empty());
  // The hits stay readable after a failed test, so a caller can see how close the board came.
  EXPECT_EQ(matcher.MatcheHit.size(), 2u);

  auto three = Board({{"Scatter", "A"}, {"B", "Scatter"}, {"Scatter", "D"}});
  auto wins = matcher.DoMatch(three.get(), nullptr);
  ASSERT_EQ(wins.size(), 1u);
  EXPECT_EQ(wins[0]->Key(), "scatter");
  EXPECT_DOUBLE_EQ(wins[0]->PayOut(), 50);
  // The win comes from the matcher's own key and pay, not from a pay table entry, so there is no
  // match type.
  EXPECT_EQ(wins[0]->MatchType(), nullptr);
  EXPECT_EQ(Places(wins[0]->Items()), "(0,0)(1,1)(2,0)");
  // The hits are emptied for every evaluation.
  EXPECT_EQ(matcher.MatcheHit.size(), 3u);
}

TEST(ItemsMatcher, AWildFitsAScatterPattern) {
  Matcher matcher("scatter", 50, Pattern("Scatter", Matcher::kAny, Matcher::kAny), AtLeast(3));
  auto board = Board({{"Scatter", "A"}, {"Wild", "Scatter"}, {"C", "D"}});
  auto wins = matcher.DoMatch(board.get(), nullptr);
  ASSERT_EQ(wins.size(), 1u);
  EXPECT_EQ(Keys(wins[0]->Items()), "Scatter,Wild,Scatter");
}

// Hits are counted per pattern and not per cell: the A at (1,1) fits both the free pattern and the
// one for reel 1.
TEST(ItemsMatcher, PatternsFittingOneCellListItTwice) {
  CellList<ReelItem> patterns = Pattern("A", Matcher::kAny, Matcher::kAny);
  patterns.push_back(Pattern("A", 1, Matcher::kAny)[0]);
  Matcher matcher("twice", 1, patterns, AtLeast(1));
  auto board = Board({{"A", "B"}, {"B", "A"}});
  auto wins = matcher.DoMatch(board.get(), nullptr);
  ASSERT_EQ(wins.size(), 1u);
  EXPECT_EQ(Places(wins[0]->Items()), "(0,0)(1,1)(1,1)");
}

TEST(ItemsMatcher, ReelAndRowRestrictPatterns) {
  CellList<ReelItem> patterns = Pattern("A", 0, Matcher::kAny);
  patterns.push_back(Pattern("B", Matcher::kAny, 1)[0]);
  Matcher matcher("restricted", 1, patterns, AtLeast(1));
  auto board = Board({{"A", "B"}, {"A", "B"}, {"B", "A"}});
  matcher.DoMatch(board.get(), nullptr);
  // The A on reel 1 and the B in row 0 of reel 2 have the right symbol but the wrong place, so
  // they are left out.
  EXPECT_EQ(Places(matcher.MatcheHit), "(0,0)(0,1)(1,1)");

  // Without a test function there is no win, even though the patterns fit.
  Matcher noTest("none", 1, patterns, nullptr);
  EXPECT_TRUE(noTest.DoMatch(board.get(), nullptr).empty());
}

TEST(NoLineMatcher, ChainsThroughAdjacentReels) {
  auto board = Board({{"A"}, {"A"}, {"B"}});
  board->AddMatchTypes({std::make_shared<LineMatchType<ReelItem>>(Sym("A"), 2, 8)});
  NoLineMatcher matcher;
  EXPECT_EQ(matcher.Key(), "NoLineMatcher");
  auto wins = matcher.DoMatch(board.get(), nullptr);
  ASSERT_EQ(matcher.Chains().size(), 1u);
  EXPECT_EQ(Keys(matcher.Chains()[0]), "A,A");
  ASSERT_EQ(wins.size(), 1u);
  EXPECT_DOUBLE_EQ(wins[0]->PayOut(), 8);
  EXPECT_EQ(wins[0]->MatchType()->Key(), "2_A");
  EXPECT_EQ(matcher.Engine(), board.get());
}

// The A on reel 0 continues into two cells of reel 1, and both go on to the same A on reel 2,
// which gives two chains. B and C end at once and are still recorded. C has no match type, so four
// chains yield three wins: 10 + 10 + 1 = 21.
TEST(NoLineMatcher, BranchesAreRecordedThroughTheirContinuations) {
  auto board = Board({{"A", "B", "C"}, {"A", "A", "K"}, {"A", "L", "M"}});
  board->AddMatchTypes({std::make_shared<LineMatchType<ReelItem>>(Sym("A"), 3, 10),
                        std::make_shared<LineMatchType<ReelItem>>(Sym("B"), 1, 1)});
  NoLineMatcher matcher;
  auto wins = matcher.DoMatch(board.get(), nullptr);
  std::vector<std::string> chains;
  for (const auto& c : matcher.Chains()) chains.push_back(Places(c));
  EXPECT_EQ(chains, (std::vector<std::string>{"(0,0)(1,0)(2,0)", "(0,0)(1,1)(2,0)", "(0,1)", "(0,2)"}));
  ASSERT_EQ(wins.size(), 3u);
  EXPECT_DOUBLE_EQ(wins[0]->PayOut() + wins[1]->PayOut() + wins[2]->PayOut(), 21);

  // A second evaluation starts afresh.
  matcher.DoMatch(board.get(), nullptr);
  EXPECT_EQ(matcher.Chains().size(), 4u);
}

// The wild is followed as an A, the symbol before it, so the B on the last reel does not open a
// second chain.
TEST(NoLineMatcher, AWildKeepsTheSymbolItContinues) {
  auto board = Board({{"A"}, {"Wild"}, {"A", "B"}});
  NoLineMatcher matcher;
  matcher.DoMatch(board.get(), nullptr);
  std::vector<std::string> chains;
  for (const auto& c : matcher.Chains()) chains.push_back(Keys(c));
  EXPECT_EQ(chains, (std::vector<std::string>{"A,Wild,A"}));

  auto empty = Board({});
  EXPECT_TRUE(matcher.DoMatch(empty.get(), nullptr).empty());
  EXPECT_TRUE(matcher.DoMatch(nullptr, nullptr).empty());
}

}  // namespace
