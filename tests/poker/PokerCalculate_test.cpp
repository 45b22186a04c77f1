// Hold'em: best five of six or seven cards, comparison over shared public cards, hand keys.
#include "poker/PokerCalculate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>

#include "poker/PokerTools.h"

using ClientServerCodes::PokerCalculate;
using ClientServerCodes::PokerHandCode;
using ClientServerCodes::PokerTools;

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro of its own, while Clang is asked through
// __has_feature. That query sits in a nested #if because a preprocessor without __has_feature
// could not parse it in the same condition.
#define HOLDEM_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOLDEM_TEST_SANITIZED 1
#endif
#endif
#ifndef HOLDEM_TEST_SANITIZED
// Defined as 0 instead of being left undefined, because the tests use it as an ordinary value in
// conditional expressions.
#define HOLDEM_TEST_SANITIZED 0
#endif

namespace {

using Cards = std::vector<uint8_t>;

// The chosen five cards and their hand code. A card is its rank times ten plus a suit from 1 to 4,
// so 102 is a ten of suit 2 and 134 a King of suit 4. An Ace is 11 when written low and 141 when
// written high. Codes rise with the strength of the hand, from 0 for a high card to 9 for a royal
// flush.
struct Best {
  Cards cards;
  // No hand has the code 255, so a call that failed to set the code would be noticed.
  uint8_t code = 255;
};

Best BestOf(const Cards& hand, const Cards& board) {
  Best b;
  b.cards = PokerCalculate::GetMaxCombine(hand, board, b.code);
  return b;
}

// The cards are classified first because the key carries the hand code above the ranks.
uint64_t KeyOf(const Cards& five) {
  return PokerCalculate::GetMaxCombineValue(five, PokerTools::GetTypeTimes(five));
}

// The best key of every five-card subset, found the slow way.
uint64_t BestSubsetKey(const Cards& cards, uint8_t& bestCode) {
  const size_t n = cards.size();
  uint64_t best = 0;
  bestCode = 0;
  // Each mask stands for one subset, and those with exactly five bits set are kept: 21 of 128 for
  // seven cards, 6 of 64 for six.
  for (unsigned mask = 0; mask < (1u << n); ++mask) {
    if (__builtin_popcount(mask) != 5) continue;
    Cards five;
    for (size_t i = 0; i < n; ++i) {
      if (mask & (1u << i)) five.push_back(cards[i]);
    }
    const uint8_t code = PokerTools::GetTypeTimes(five);
    // The two maxima are kept apart but belong together: the code occupies the top bits of the
    // key, so the subset with the highest key also has the highest code.
    bestCode = std::max(bestCode, code);
    best = std::max(best, PokerCalculate::GetMaxCombineValue(five, code));
  }
  return best;
}

}  // namespace

// The expected cards are compared in order, so the table also fixes the layout. Groups come first
// and kickers after them, with the higher suit first within a rank. Straights run upward, with the
// Ace first in a wheel and last above a King. Aces come back as 11 to 14, not in their high form.
// In the full house from two threes, 93, 92, 91 are followed by 53 and 52, the two higher suits of
// the second three.
TEST(PokerCalculateTest, BestFiveOfSevenForEachHand) {
  struct Case {
    const char* name;
    Cards hand, board;
    uint8_t code;
    Cards best;
  };
  const Case cases[] = {
      {"wheel from the Ace-low pass", {11, 24}, {33, 42, 53, 91, 134}, 4, {11, 24, 33, 42, 53}},
      {"four Queens, King kicker", {121, 122}, {123, 124, 133, 134, 21}, 7, {124, 123, 122, 121, 134}},
      {"four Queens, kicker from the Kings' three",
       {121, 122},
       {123, 124, 131, 132, 133},
       7,
       {124, 123, 122, 121, 133}},
      {"three pairs: the lowest pair is a kicker", {21, 22}, {51, 52, 91, 92, 31}, 2, {92, 91, 52, 51, 31}},
      {"three pairs: the Ace kicker beats the pair", {21, 22}, {51, 52, 91, 92, 11}, 2, {92, 91, 52, 51, 11}},
      {"two pairs", {91, 92}, {51, 52, 131, 22, 33}, 2, {92, 91, 52, 51, 131}},
      {"straight flush over a higher plain straight",
       {51, 61},
       {71, 81, 91, 102, 31},
       8,
       {51, 61, 71, 81, 91}},
      {"royal flush", {11, 131}, {121, 111, 101, 22, 33}, 9, {101, 111, 121, 131, 11}},
      {"wheel straight flush", {11, 21}, {31, 41, 51, 92, 133}, 8, {11, 21, 31, 41, 51}},
      {"six-high straight flush over the wheel", {11, 21}, {31, 41, 51, 61, 92}, 8, {21, 31, 41, 51, 61}},
      {"flush of six cards: the five highest", {21, 51}, {71, 91, 131, 111, 32}, 5, {131, 111, 91, 71, 51}},
      {"flush over a straight", {51, 61}, {71, 82, 91, 21, 111}, 5, {111, 91, 71, 61, 51}},
      {"Ace-high straight", {11, 102}, {113, 124, 131, 22, 33}, 4, {102, 113, 124, 131, 11}},
      {"highest of overlapping straights", {31, 42}, {53, 64, 71, 82, 133}, 4, {42, 53, 64, 71, 82}},
      {"full house from two threes", {91, 92}, {93, 51, 52, 53, 131}, 6, {93, 92, 91, 53, 52}},
      {"full house: the higher of two pairs", {51, 52}, {53, 91, 92, 131, 132}, 6, {53, 52, 51, 132, 131}},
      {"full house: Aces full", {11, 12}, {13, 21, 22, 61, 92}, 6, {13, 12, 11, 22, 21}},
      {"three of a kind", {71, 72}, {73, 22, 41, 103, 131}, 3, {73, 72, 71, 131, 103}},
      {"one pair of Aces", {11, 12}, {23, 41, 62, 91, 132}, 1, {12, 11, 132, 91, 62}},
      {"high card", {11, 22}, {43, 64, 81, 102, 133}, 0, {11, 133, 102, 81, 64}},
      {"six cards: two pairs", {91, 92}, {51, 52, 131, 22}, 2, {92, 91, 52, 51, 131}},
      {"six cards: straight", {21, 32}, {43, 54, 61, 134}, 4, {21, 32, 43, 54, 61}},
  };
  for (const auto& c : cases) {
    const Best b = BestOf(c.hand, c.board);
    EXPECT_EQ(b.code, c.code) << c.name;
    EXPECT_EQ(b.cards, c.best) << c.name;
  }
}

// With at most three board cards there is nothing to choose: the hand followed by the board comes
// back in the order dealt, and only the code is worked out. The pair 91, 92 is therefore not
// turned round as it would be on the turn.
TEST(PokerCalculateTest, BeforeTheTurnTheCardsAreTakenAsTheyAre) {
  Best b = BestOf({91, 92}, {31, 41, 51});
  EXPECT_EQ(b.code, PokerHandCode::OnePair);
  EXPECT_EQ(b.cards, (Cards{91, 92, 31, 41, 51}));
  b = BestOf({11, 12}, {});
  EXPECT_EQ(b.code, PokerHandCode::OnePair);
  EXPECT_EQ(b.cards, (Cards{11, 12}));
  b = BestOf({11, 101}, {111, 121, 131});
  EXPECT_EQ(b.code, PokerHandCode::RoyalFlush);
}

TEST(PokerCalculateTest, CardSetsOutsideHoldemAreRefused) {
  uint8_t type = 0;
  const Cards five{21, 32, 43, 54, 71};
  EXPECT_THROW(PokerCalculate::GetMaxCombine({11, 12, 13}, five, type), std::invalid_argument);  // eight
  EXPECT_THROW(PokerCalculate::GetMaxCombine({152, 12}, five, type), std::invalid_argument);     // joker
  EXPECT_THROW(PokerCalculate::GetMaxCombine({161, 12}, five, type), std::invalid_argument);     // wild
  EXPECT_THROW(PokerCalculate::GetMaxCombine({21, 12}, five, type), std::invalid_argument);      // 21 twice
  EXPECT_THROW(PokerCalculate::GetMaxCombine({10, 12}, five, type), std::invalid_argument);      // suit 0
  EXPECT_THROW(PokerCalculate::GetMaxCombine({}, {21, 32, 43, 54}, type), std::invalid_argument);
  // Seven cards in all, as in a normal deal, but split four and three. The sizes of hand and board
  // are checked, not just their sum.
  EXPECT_THROW(PokerCalculate::GetMaxCombine({11, 12, 13, 14}, {21, 32, 43}, type), std::invalid_argument);
  // The same Ace written low and high is one card.
  EXPECT_THROW(PokerCalculate::GetMaxCombineForManyPokers({11, 141, 21, 32, 43, 54}, type),
               std::invalid_argument);
  // Five cards are enough to choose from.
  EXPECT_EQ(PokerCalculate::GetMaxCombine({}, five, type), (Cards{71, 54, 43, 32, 21}));
  EXPECT_EQ(type, PokerHandCode::HighCard);
}

// The general selection expects Aces as 141 to 144 and returns them that way, except in a wheel.
// Callers that hold Aces as 11 to 14 must convert before and after, as the reference in the last
// test of this file does.
TEST(PokerCalculateTest, SelectionWorksOnAcesWrittenHigh) {
  uint8_t type = 0;
  EXPECT_EQ(PokerCalculate::GetMaxCombineForManyPokers({141, 142, 23, 52, 71, 93, 132}, type),
            (Cards{142, 141, 132, 93, 71}));
  EXPECT_EQ(type, PokerHandCode::OnePair);
  // The wheel is found with the Aces played low and keeps its Ace low.
  EXPECT_EQ(PokerCalculate::GetMaxCombineForManyPokers({141, 22, 33, 44, 51, 91, 132}, type),
            (Cards{11, 22, 33, 44, 51}));
  EXPECT_EQ(type, PokerHandCode::Straight);
}

// The result is 1 when the first player wins, -1 when the second does and 0 for a split. In the
// full house row the board holds 23, 132, 133, 51 and 92: the first player has three 2s with two
// Kings, the second three Kings with two 5s, so the second wins.
TEST(PokerCalculateTest, ComparingPlayersOverTheSameBoard) {
  struct Case {
    const char* name;
    Cards a, b, board;
    int result;
  };
  const Case cases[] = {
      {"Ace kicker", {11, 32}, {122, 33}, {21, 52, 73, 94, 131}, 1},
      {"both play the board's straight", {21, 22}, {31, 32}, {51, 62, 73, 84, 91}, 0},
      {"higher straight from the hand", {101, 12}, {41, 42}, {51, 62, 73, 84, 91}, 1},
      {"wheel against six-high", {11, 82}, {61, 83}, {22, 33, 44, 51, 134}, -1},
      {"flush against straight", {21, 102}, {103, 62}, {71, 81, 91, 111, 33}, 1},
      {"full houses: the three decides", {21, 22}, {131, 52}, {23, 132, 133, 51, 92}, -1},
      {"two pairs with the board's pair", {91, 52}, {92, 42}, {93, 51, 41, 131, 22}, 1},
      {"split: board royal flush", {21, 32}, {43, 54}, {11, 101, 111, 121, 131}, 0},
      {"before the flop", {11, 12}, {131, 132}, {}, 1},
      {"on the flop", {21, 31}, {132, 121}, {41, 51, 61}, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PokerCalculate::ComparePokers(c.a, c.b, c.board), c.result) << c.name;
    // Swapping the players must flip the sign. This catches a comparison that favours whichever
    // hand is passed first, and a split stays 0.
    EXPECT_EQ(PokerCalculate::ComparePokers(c.b, c.a, c.board), -c.result) << c.name;
  }
  // Hands of different sizes before the flop: no verdict, and not a loss for the first player.
  EXPECT_EQ(PokerCalculate::ComparePokers({21, 31}, {41, 51, 71}, {}), PokerTools::kCountsDiffer);
}

// A key packs the hand code from bit 40 upward and one rank per byte below it, the most important
// rank highest. Two pairs of Aces and nines with a 5 give 2, then 14, 14, 9, 9, 5. Comparing two
// keys as plain numbers therefore ranks the hands by type first and by cards second.
TEST(PokerCalculateTest, HandKeys) {
  EXPECT_EQ(PokerCalculate::GetMaxCombineValue({11, 12, 91, 92, 53}, 2),
            (2ull << 40) + (14ull << 32) + (14ull << 24) + (9ull << 16) + (9ull << 8) + 5);
  // The wheel keys as 5-4-3-2-1, below the six-high straight, above no straight.
  EXPECT_EQ(PokerCalculate::GetMaxCombineValue({11, 22, 33, 44, 51}, 4),
            (4ull << 40) + (5ull << 32) + (4ull << 24) + (3ull << 16) + (2ull << 8) + 1);
  EXPECT_LT(KeyOf({11, 22, 33, 44, 51}), KeyOf({21, 32, 43, 54, 61}));
  // The code outweighs the ranks: a straight has 4 in the top byte against 3 for three of a kind,
  // whatever the Aces add below it.
  EXPECT_GT(KeyOf({11, 22, 33, 44, 51}), KeyOf({11, 12, 13, 131, 122}));  // above three Aces
  // Full house: the three first whatever the order of the cards.
  EXPECT_EQ(PokerCalculate::GetMaxCombineValue({131, 21, 132, 22, 23}, 6),
            (6ull << 40) + (2ull << 32) + (2ull << 24) + (2ull << 16) + (13ull << 8) + 13);
  // Shorter hands before the turn key their cards too.
  EXPECT_EQ(PokerCalculate::GetMaxCombineValue({31, 11}, 0), (14ull << 8) + 3);
  // Five rank bytes fill bits 0 to 39, so a sixth card would run into the hand code.
  EXPECT_THROW(PokerCalculate::GetMaxCombineValue({21, 32, 43, 54, 61, 71}, 4), std::invalid_argument);
}

TEST(PokerCalculateTest, StraightSearchPieces) {
  int count = 0;
  // The result is the suit, and the out parameter is how many cards carry it: 32, 42 and 22 make
  // three of suit 2.
  EXPECT_EQ(PokerCalculate::GetMaxSameTypePokerCount({21, 32, 42, 53, 22}, count), 2);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(PokerCalculate::GetMaxSameTypePokerCount({24, 33}, count), 3);  // a tie: the lower suit
  EXPECT_EQ(count, 1);

  Cards window{51, 62, 73, 84, 91};
  // Each card of the straight is exchanged for the card of the same rank in the wanted suit, if
  // the pool has one. Here 61, 71 and 81 are present, so the whole window ends up in suit 1.
  EXPECT_TRUE(PokerCalculate::CheckIsFlushAndReplace(window, {51, 61, 62, 71, 73, 81, 84, 91}, 1));
  EXPECT_EQ(window, (Cards{51, 61, 71, 81, 91}));
  Cards broken{51, 62, 73, 84, 91};
  EXPECT_FALSE(PokerCalculate::CheckIsFlushAndReplace(broken, {51, 62, 71, 73, 84, 91}, 1));
  // A failed attempt still leaves its exchanges behind: 73 has become 71, although 61 and 81 were
  // missing. A caller that needs the original straight must keep a copy.
  EXPECT_EQ(broken, (Cards{51, 62, 71, 84, 91}));

  // Starts as true so that the false expected below proves the call wrote it.
  bool isFS = true;
  EXPECT_EQ(PokerCalculate::GetMaxStraightPokers({21, 31, 41, 52, 61, 72, 81}, 5, isFS),
            (Cards{41, 52, 61, 72, 81}));
  EXPECT_FALSE(isFS);
  // 2, 3, 4, 5 and 9 run for only four ranks; an empty result means that no straight was found.
  EXPECT_TRUE(PokerCalculate::GetMaxStraightPokers({21, 31, 41, 52, 91}, 5, isFS).empty());
  EXPECT_TRUE(PokerCalculate::IsStraight({21, 31, 41, 52, 91, 101, 132}, isFS).empty());

  // With no cards the fallback 77 is returned. Otherwise the card of the wanted suit is taken, and
  // if that suit is absent, as suit 4 is among the nines, the first card.
  EXPECT_EQ(PokerCalculate::GetAddPokerFormSamePoker({}, 77, 2), 77);
  EXPECT_EQ(PokerCalculate::GetAddPokerFormSamePoker({91, 92, 93}, 77, 2), 92);
  EXPECT_EQ(PokerCalculate::GetAddPokerFormSamePoker({91, 92, 93}, 77, 4), 91);

  // The lists are indexed by suit minus one, so suit 1 is at index 0.
  const auto bySuit = PokerCalculate::GetFlushs({21, 32, 41});
  EXPECT_EQ(bySuit[0], (Cards{21, 41}));
  EXPECT_EQ(bySuit[1], (Cards{32}));
  EXPECT_TRUE(bySuit[2].empty());
  EXPECT_FALSE(PokerCalculate::IsFlush({21, 31, 41, 51, 62, 72}).has_value());

  Cards target{9};
  // Cards are taken from the back of the source, highest first for sorted input. Adding ends when
  // the source runs out, here after three cards.
  PokerCalculate::AddSameLostPokerToTarget(target, {21, 31, 41}, 5);
  EXPECT_EQ(target, (Cards{9, 41, 31, 21}));
}

// Compares the selection with an exhaustive search. Keys are compared rather than cards, because
// two subsets of equal worth may differ in suits and both are right.
TEST(PokerCalculateTest, RandomDealsAgreeWithTheBestOfEveryFiveCardSubset) {
  // A fixed seed gives the same sequence on each run, so a reported deal can be reproduced.
  std::mt19937 gen(1227);
  const int deals = HOLDEM_TEST_SANITIZED ? 2000 : 30000;
  int mismatches = 0;
  for (int i = 0; i < deals; ++i) {
    Cards deck = PokerTools::CreatePokersList();
    std::shuffle(deck.begin(), deck.end(), gen);
    // Every fourth deal has a board of four, which covers the six-card path as well; the others
    // have seven cards.
    const size_t boardSize = i % 4 == 0 ? 4 : 5;
    const Cards hand(deck.begin(), deck.begin() + 2);
    const Cards board(deck.begin() + 2, deck.begin() + 2 + static_cast<std::ptrdiff_t>(boardSize));
    Cards all(hand);
    all.insert(all.end(), board.begin(), board.end());

    const Best b = BestOf(hand, board);
    uint8_t slowCode = 0;
    const uint64_t slowKey = BestSubsetKey(all, slowCode);
    // A sorted copy puts equal cards side by side for the duplicate check, while b.cards keeps the
    // order that was returned.
    Cards sorted = b.cards;
    std::sort(sorted.begin(), sorted.end());
    const bool fromTheDeal =
        sorted.size() == 5 && std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end() &&
        std::all_of(sorted.begin(), sorted.end(),
                    [&all](uint8_t c) { return std::find(all.begin(), all.end(), c) != all.end(); });
    // The returned code must match the search, match a fresh classification of the returned cards,
    // and lead to the best key. A right code attached to the wrong five cards would fail one of
    // these.
    const bool ok = fromTheDeal && b.code == slowCode && PokerTools::GetTypeTimes(b.cards) == b.code &&
                    PokerCalculate::GetMaxCombineValue(b.cards, b.code) == slowKey;
    // The counter moves only for a bad deal. The first five are printed, and the rest are still
    // counted for the final check.
    if (!ok && ++mismatches <= 5) {
      ADD_FAILURE() << ::testing::PrintToString(all) << " gave " << ::testing::PrintToString(b.cards)
                    << " code " << int(b.code) << ", best subset code " << int(slowCode);
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(PokerCalculateTest, RandomShowdownsAgreeWithTheHandKeys) {
  std::mt19937 gen(2712);
  const int deals = HOLDEM_TEST_SANITIZED ? 2000 : 30000;
  int mismatches = 0;
  int ties = 0;
  for (int i = 0; i < deals; ++i) {
    Cards deck = PokerTools::CreatePokersList();
    std::shuffle(deck.begin(), deck.end(), gen);
    const Cards a(deck.begin(), deck.begin() + 2);
    const Cards b(deck.begin() + 2, deck.begin() + 4);
    // Two cards each and five for the board are cut from consecutive places in one deck, so no
    // card is dealt twice.
    const Cards board(deck.begin() + 4, deck.begin() + 9);
    const Best ba = BestOf(a, board);
    const Best bb = BestOf(b, board);
    const uint64_t ka = PokerCalculate::GetMaxCombineValue(ba.cards, ba.code);
    const uint64_t kb = PokerCalculate::GetMaxCombineValue(bb.cards, bb.code);
    const int expected = ka > kb ? 1 : (ka < kb ? -1 : 0);
    ties += expected == 0;
    const int got = PokerCalculate::ComparePokers(a, b, board);
    if (got != expected && ++mismatches <= 5) {
      ADD_FAILURE() << ::testing::PrintToString(a) << " / " << ::testing::PrintToString(b) << " on "
                    << ::testing::PrintToString(board) << ": " << got << ", keys say " << expected;
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(ties, 0);  // split pots occur and are seen as such
}

// GetMaxCombine picks its five from rank masks; the general selection of
// GetMaxCombineForManyPokers is the reference. Both must give the same cards in the same
// order and the same code, for random deals of six and seven cards and for the deals where a
// choice between cards of one rank is made (wheels, straights beside flushes, three pairs,
// two threes, four with a three, straight flushes under a higher plain straight).
TEST(PokerCalculateTest, TheFastSelectionChoosesTheCardsOfTheGeneralOne) {
  // Puts hand and board together, writes the Aces high for the general selection and converts the
  // result back, so that it can be compared card by card with GetMaxCombine.
  auto reference = [](const Cards& hand, const Cards& board, uint8_t& code) {
    Cards all(hand);
    all.insert(all.end(), board.begin(), board.end());
    return PokerTools::ReplaceAceBack(PokerCalculate::GetMaxCombineForManyPokers(PokerTools::ReplaceAce(all), code));
  };
  int mismatches = 0;
  auto check = [&](const Cards& hand, const Cards& board) {
    // The two start values differ on purpose: if neither call set its code, they would still not
    // match.
    uint8_t fastCode = 255, slowCode = 254;
    const Cards fast = PokerCalculate::GetMaxCombine(hand, board, fastCode);
    const Cards slow = reference(hand, board, slowCode);
    if ((fast != slow || fastCode != slowCode) && ++mismatches <= 5) {
      ADD_FAILURE() << ::testing::PrintToString(hand) << " + " << ::testing::PrintToString(board) << " gave "
                    << ::testing::PrintToString(fast) << " code " << int(fastCode) << ", the general selection "
                    << ::testing::PrintToString(slow) << " code " << int(slowCode);
    }
  };
  // Shapes that random deals seldom produce or where a wrong choice is easy to make. They go
  // through the same check as the random deals and share its mismatch counter.
  const std::vector<std::pair<Cards, Cards>> chosen = {
      {{11, 22}, {33, 44, 51, 62, 73}},       // wheel under a 6-high straight
      {{11, 21}, {31, 41, 51, 92, 134}},      // wheel straight flush
      {{11, 21}, {31, 41, 51, 61, 134}},      // 6-high straight flush over the wheel
      {{11, 131}, {121, 111, 101, 92, 82}},   // royal flush
      {{21, 31}, {41, 51, 61, 72, 81}},       // straight flush under a plain higher straight
      {{21, 22}, {31, 32, 41, 42, 133}},      // three pairs
      {{21, 22}, {23, 31, 32, 33, 134}},      // two threes
      {{21, 22}, {23, 24, 31, 32, 33}},       // four with a three
      {{11, 12}, {13, 14, 21, 22, 31}},       // four aces, the kicker from a pair
      {{21, 41}, {61, 81, 101, 52, 73}},      // flush beside a straight
      {{91, 102}, {113, 124, 134, 81, 11}},   // two straights, the higher one
      {{11, 21}, {31, 41, 51, 62}},           // six cards
  };
  for (const auto& [hand, board] : chosen) check(hand, board);
  std::mt19937 gen(2611);
  const int deals = HOLDEM_TEST_SANITIZED ? 5000 : 200000;
  for (int i = 0; i < deals; ++i) {
    Cards deck = PokerTools::CreatePokersList();
    std::shuffle(deck.begin(), deck.end(), gen);
    // Alternates between boards of four and five cards, so half of the deals have six cards and
    // half have seven.
    const std::ptrdiff_t boardSize = 4 + i % 2;
    check(Cards(deck.begin(), deck.begin() + 2), Cards(deck.begin() + 2, deck.begin() + 2 + boardSize));
  }
  EXPECT_EQ(mismatches, 0);
}
