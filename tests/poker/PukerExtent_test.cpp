#include "poker/PukerExtent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "foundation/RandomHelper.h"
#include "poker/PokerTools.h"

using ClientServerCodes::PokerTools;
using ClientServerCodes::PukerExtent;
using ClientServerLib::RandomHelper;

namespace {

using Cards = std::vector<uint8_t>;

// Leaves the shared random numbers on a fixed seed whatever a test did with them.
class PukerShuffleTest : public ::testing::Test {
 protected:
  void TearDown() override { RandomHelper::Seed(0x5EED); }
};

}  // namespace

TEST(PukerExtentTest, RankAndSuitOfACardByte) {
  EXPECT_EQ(PukerExtent::GetPukerIndex(11), 1);
  EXPECT_EQ(PukerExtent::GetPukerType(11), 1);
  EXPECT_EQ(PukerExtent::GetPukerIndex(134), 13);
  EXPECT_EQ(PukerExtent::GetPukerType(134), 4);
  EXPECT_EQ(PukerExtent::GetPukerIndex(142), 14);  // the Ace written high
  EXPECT_TRUE(PukerExtent::IsPukerFlush(21, 131));
  EXPECT_FALSE(PukerExtent::IsPukerFlush(21, 22));
}

TEST(PukerExtentTest, EqualMeansSameRankOrTheMatchAnyCard) {
  struct Case {
    uint8_t a, b, c;
    bool equal;
  };
  const Case cases[] = {
      {21, 24, 0, true},    // same rank, other suit
      {21, 31, 31, true},   // b is the card that matches anything
      {31, 21, 31, true},   // so is a
      {21, 31, 0, false},   // different ranks
      {21, 31, 41, false},  // a match-any card that neither is
      {11, 141, 0, false},  // the two spellings of an Ace are different ranks
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PukerExtent::IsPukerEquel(c.a, c.b, c.c), c.equal)
        << int(c.a) << " " << int(c.b) << " " << int(c.c);
  }
}

TEST(PukerExtentTest, RemovingByRankInPlaceDropsEverySuit) {
  Cards cards{21, 51, 22, 91, 24};
  PukerExtent::RemoveAtPuker(cards, uint8_t{23});
  EXPECT_EQ(cards, (Cards{51, 91}));
  PukerExtent::RemoveAtPuker(cards, uint8_t{71});  // no seven: nothing happens
  EXPECT_EQ(cards, (Cards{51, 91}));
}

TEST(PukerExtentTest, RemovingAListTakesOneCardPerEntryFromACopy) {
  const Cards cards{51, 52, 53};
  const Cards removes{51, 51};
  EXPECT_EQ(PukerExtent::RemoveAtPuker(cards, removes), (Cards{53}));
  EXPECT_EQ(cards, (Cards{51, 52, 53}));
  // Removes the first remaining card of the rank, in order, and skips ranks that are gone.
  const Cards mixed{91, 21, 92, 22};
  const Cards removes2{94, 24, 24, 24, 71};
  EXPECT_EQ(PukerExtent::RemoveAtPuker(mixed, removes2), (Cards{92}));
  EXPECT_EQ(PukerExtent::RemoveAtPuker(mixed, Cards{}), mixed);
  EXPECT_EQ(PukerExtent::RemoveAtPuker(Cards{}, removes), Cards{});
}

TEST(PukerExtentTest, RanksOfAListAndSameRankCount) {
  EXPECT_EQ(PukerExtent::ToPukerIndex(Cards{11, 134, 52}), (Cards{1, 13, 5}));
  EXPECT_FALSE(PukerExtent::ToPukerIndex(Cards{}).has_value());
  EXPECT_EQ(PukerExtent::PokerSameCount(Cards{51, 52, 91, 54}, 53), 3);
  EXPECT_EQ(PukerExtent::PokerSameCount(Cards{51, 52}, 91), 0);
  EXPECT_EQ(PukerExtent::PokerSameCount(Cards{}, 91), 0);
}

TEST_F(PukerShuffleTest, SeededShuffleRepeatsAndKeepsEveryCard) {
  const Cards deck = PokerTools::CreatePokersList();
  Cards first = deck;
  RandomHelper::Seed(42);
  PukerExtent::Shuffle(first);
  Cards again = deck;
  RandomHelper::Seed(42);
  PukerExtent::Shuffle(again);
  Cards other = deck;
  RandomHelper::Seed(43);
  PukerExtent::Shuffle(other);

  EXPECT_EQ(first, again);
  EXPECT_NE(first, deck);
  EXPECT_NE(first, other);
  Cards sorted = first;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, deck);
}

TEST_F(PukerShuffleTest, ScriptedDrawsGiveTheExpectedExchanges) {
  // Every draw at the bottom of its range: each position keeps its card.
  RandomHelper::SetSource([] { return 0.0; });
  Cards cards{11, 21, 31, 41};
  PukerExtent::Shuffle(cards);
  EXPECT_EQ(cards, (Cards{11, 21, 31, 41}));
  // Every draw at the top: each position in turn exchanges with the last one.
  RandomHelper::SetSource([] { return 0.999999; });
  PukerExtent::Shuffle(cards);
  EXPECT_EQ(cards, (Cards{41, 11, 21, 31}));
}

TEST_F(PukerShuffleTest, EveryOrderOfThreeCardsIsEquallyLikely) {
  RandomHelper::Seed(7);
  std::map<Cards, int> seen;
  const int trials = 60000;
  for (int i = 0; i < trials; ++i) {
    Cards cards{11, 21, 31};
    PukerExtent::Shuffle(cards);
    ++seen[cards];
  }
  ASSERT_EQ(seen.size(), 6u);
  // 10,000 expected each, standard deviation about 91; a biased exchange scheme is off by ~1,100.
  for (const auto& [order, count] : seen) EXPECT_NEAR(count, trials / 6, 450);
}
