// Card lists, five-card classification and the comparison of two hands.
#include "poker/PokerTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <random>
#include <stdexcept>

#include "poker/PokerCalculate.h"

using ClientServerCodes::PokerCalculate;
using ClientServerCodes::PokerHandCode;
using ClientServerCodes::PokerTools;

#if defined(__SANITIZE_ADDRESS__)
#define POKER_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POKER_TEST_SANITIZED 1
#endif
#endif
#ifndef POKER_TEST_SANITIZED
#define POKER_TEST_SANITIZED 0
#endif

namespace {

using Cards = std::vector<uint8_t>;

int Rank14(uint8_t c) {
  int r = c / 10;
  return r == 1 ? 14 : r;
}

// An independent textbook evaluator: category (0 high card ... 8 straight flush, 9 royal)
// followed by the ranks that break ties, most significant first.
std::array<int, 6> ReferenceStrength(const Cards& five) {
  int count[15] = {};
  bool flush = true;
  for (uint8_t c : five) {
    ++count[Rank14(c)];
    if (c % 10 != five[0] % 10) flush = false;
  }
  // Ranks ordered by (count, rank), both descending.
  std::vector<std::pair<int, int>> groups;
  for (int r = 14; r >= 2; --r) {
    if (count[r] > 0) groups.push_back({count[r], r});
  }
  std::stable_sort(groups.begin(), groups.end(), [](auto x, auto y) { return x.first > y.first; });
  int top = 0;
  if (groups.size() == 5) {
    if (groups[0].second - groups[4].second == 4) top = groups[0].second;
    if (groups[0].second == 14 && groups[1].second == 5) top = 5;  // the wheel
  }
  std::array<int, 6> s{};
  int category = 0;
  if (top && flush) {
    category = top == 14 ? 9 : 8;
  } else if (groups[0].first == 4) {
    category = 7;
  } else if (groups[0].first == 3 && groups.size() == 2) {
    category = 6;
  } else if (flush) {
    category = 5;
  } else if (top) {
    category = 4;
  } else if (groups[0].first == 3) {
    category = 3;
  } else if (groups[0].first == 2 && groups[1].first == 2) {
    category = 2;
  } else if (groups[0].first == 2) {
    category = 1;
  }
  s[0] = category;
  if (top) {
    s[1] = top;
  } else {
    for (size_t i = 0; i < groups.size(); ++i) s[i + 1] = groups[i].second;
  }
  return s;
}

int Sign(long long v) {
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

Cards RandomHand(std::mt19937& gen, size_t n) {
  Cards deck = PokerTools::CreatePokersList();
  std::shuffle(deck.begin(), deck.end(), gen);
  return Cards(deck.begin(), deck.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace

// ---- cards and lists ------------------------------------------------------------------------

TEST(PokerToolsTest, DeckHoldsEachCardOnceInRankThenSuitOrder) {
  const Cards deck = PokerTools::CreatePokersList();
  ASSERT_EQ(deck.size(), 52u);
  EXPECT_EQ(deck.front(), 11);
  EXPECT_EQ(deck[4], 21);
  EXPECT_EQ(deck.back(), 134);
  EXPECT_TRUE(std::is_sorted(deck.begin(), deck.end()));
  EXPECT_EQ(std::adjacent_find(deck.begin(), deck.end()), deck.end());
  for (uint8_t c : deck) {
    EXPECT_GE(c % 10, 1);
    EXPECT_LE(c % 10, 4);
  }
  EXPECT_EQ(PokerTools::CreatePokerArray(), deck);
}

TEST(PokerToolsTest, SpecialCardLists) {
  EXPECT_EQ(PokerTools::jokerPukers, (Cards{152}));
  EXPECT_EQ(PokerTools::wildPukers, (Cards{161, 162, 163, 164}));
  EXPECT_EQ(PokerTools::wildAndJokerPukes, (Cards{161, 162, 163, 164, 152}));
}

TEST(PokerToolsTest, CardsOfARankOrSuit) {
  EXPECT_EQ(PokerTools::GetEquelPokers(53), (Cards{51, 52, 53, 54}));
  EXPECT_EQ(PokerTools::GetEquelPokers(142), (Cards{141, 142, 143, 144}));
  const Cards hand{92, 51, 94, 131, 91};
  EXPECT_EQ(PokerTools::GetSamePokers(hand, 93), (Cards{92, 94, 91}));
  EXPECT_EQ(PokerTools::GetSameTypePokers(hand, 21), (Cards{51, 131, 91}));
  EXPECT_TRUE(PokerTools::GetSamePokers(Cards{}, 93).empty());
}

TEST(PokerToolsTest, AceRewrittenHighAndBackOnACopy) {
  const Cards cards{11, 53, 134};
  const Cards high = PokerTools::ReplaceAce(cards);
  EXPECT_EQ(high, (Cards{141, 53, 134}));
  EXPECT_EQ(PokerTools::ReplaceAceBack(high), cards);
  EXPECT_EQ(cards, (Cards{11, 53, 134}));
  EXPECT_EQ(PokerTools::ReplaceAce(Cards{12, 13, 14}), (Cards{142, 143, 144}));
}

TEST(PokerToolsTest, MaxCardSkipsExceptedCards) {
  const Cards cards{21, 51, 91};
  EXPECT_EQ(PokerTools::GetMaxPoker(cards, Cards{91}), 51);
  EXPECT_EQ(PokerTools::GetMaxPoker(cards, Cards{}), 91);
  EXPECT_EQ(PokerTools::GetMaxPoker(cards, Cards{21, 51, 91}), -1);
  EXPECT_EQ(PokerTools::GetMaxPoker(Cards{}, Cards{}), -1);
}

TEST(PokerToolsTest, SortsAscendingAndPutsWildCardsLast) {
  Cards cards{134, 11, 53, 52, 141};
  PokerTools::SortPukersNoTingYong(cards);
  EXPECT_EQ(cards, (Cards{11, 52, 53, 134, 141}));

  Cards wild{161, 53, 21};
  PokerTools::SortHaveTingYongPukers(wild, PokerTools::wildPukers);
  EXPECT_EQ(wild, (Cards{21, 53, 161}));

  Cards mixed{163, 94, 152, 161, 32, 21};
  PokerTools::SortHaveTingYongPukers(mixed, PokerTools::wildAndJokerPukes);
  ASSERT_EQ(mixed.size(), 6u);
  EXPECT_EQ(Cards(mixed.begin(), mixed.begin() + 3), (Cards{21, 32, 94}));
  Cards tail(mixed.begin() + 3, mixed.end());
  std::sort(tail.begin(), tail.end());
  EXPECT_EQ(tail, (Cards{152, 161, 163}));

  Cards plain{163, 94, 21};
  PokerTools::SortHaveTingYongPukers(plain, nullptr);  // no wild list: plain ascending order
  EXPECT_EQ(plain, (Cards{21, 94, 163}));
}

TEST(PokerToolsTest, GroupsOfAdjacentSameRankCards) {
  Cards cards{21, 22, 51, 52, 53, 91};
  const auto kept = PokerTools::GetAllSamePukers(cards);
  const auto groups = PokerTools::GetAllSamePukers(cards, true);
  const std::vector<Cards> expected{{53, 52, 51}, {22, 21}};
  EXPECT_EQ(groups, expected);
  EXPECT_EQ(kept, expected);
  EXPECT_EQ(cards, (Cards{91}));

  Cards noRemove{31, 32, 71, 72};
  EXPECT_EQ(PokerTools::GetAllSamePukers(noRemove, false), (std::vector<Cards>{{72, 71}, {32, 31}}));
  EXPECT_EQ(noRemove, (Cards{31, 32, 71, 72}));

  Cards single{31};
  EXPECT_TRUE(PokerTools::GetAllSamePukers(single, true).empty());
  Cards none{31, 41, 51};
  EXPECT_TRUE(PokerTools::GetAllSamePukers(none, true).empty());
  EXPECT_EQ(none, (Cards{31, 41, 51}));
}

TEST(PokerToolsTest, RunStartsAndLargestGroup) {
  EXPECT_EQ(PokerTools::GetHaveSamePukers(Cards{21, 22, 51, 52, 53, 91}), (Cards{21, 51}));
  EXPECT_TRUE(PokerTools::GetHaveSamePukers(Cards{21, 31, 41}).empty());
  EXPECT_EQ(PokerTools::GetMaxSameCountPokers(Cards{21, 22, 51, 52, 53, 91}), (Cards{53, 52, 51}));
  // Equal sizes: the first group listed, which on an ascending list is the higher one.
  EXPECT_EQ(PokerTools::GetMaxSameCountPokers(Cards{21, 22, 91, 92}), (Cards{92, 91}));
  EXPECT_TRUE(PokerTools::GetMaxSameCountPokers(Cards{21, 31}).empty());
}

TEST(PokerToolsTest, ExchangeSortPassesEarlierPositionFirst) {
  std::vector<std::pair<uint8_t, uint8_t>> calls;
  Cards cards{31, 11, 21};
  PokerTools::SortPukers(cards, [&calls](uint8_t a, uint8_t b) {
    calls.push_back({a, b});
    return b < a;
  });
  EXPECT_EQ(cards, (Cards{11, 21, 31}));
  const std::vector<std::pair<uint8_t, uint8_t>> expected{{31, 11}, {11, 21}, {31, 21}};
  EXPECT_EQ(calls, expected);
}

// ---- natural classification -----------------------------------------------------------------

TEST(PokerToolsTest, NaturalHandCodes) {
  struct Case {
    Cards hand;
    uint8_t code;
  };
  const Case cases[] = {
      {{11, 24, 33, 42, 51}, PokerHandCode::Straight},       // wheel, mixed suits
      {{11, 21, 31, 41, 51}, PokerHandCode::StraightFlush},  // wheel, one suit
      {{101, 111, 121, 131, 11}, PokerHandCode::RoyalFlush},
      {{101, 111, 121, 131, 12}, PokerHandCode::Straight},  // broadway, mixed suits
      {{91, 101, 111, 121, 131}, PokerHandCode::StraightFlush},
      {{132, 11, 21, 31, 41}, PokerHandCode::HighCard},  // no wrap-around straight
      {{21, 51, 71, 91, 131}, PokerHandCode::Flush},
      {{21, 22, 51, 52, 91}, PokerHandCode::TwoPairs},
      {{21, 22, 23, 51, 52}, PokerHandCode::FullHouse},
      {{91, 92, 131, 132, 133}, PokerHandCode::FullHouse},  // pair below the three
      {{21, 22, 23, 24, 51}, PokerHandCode::FourOfAKind},
      {{21, 122, 123, 124, 121}, PokerHandCode::FourOfAKind},
      {{21, 22, 23, 51, 92}, PokerHandCode::ThreeOfAKind},
      {{21, 22, 53, 74, 91}, PokerHandCode::OnePair},
      {{21, 34, 53, 74, 91}, PokerHandCode::HighCard},
      {{21, 22, 23, 51}, PokerHandCode::ThreeOfAKind},  // four cards: no full house
      {{21, 32, 53, 71}, PokerHandCode::HighCard},      // four ranks
      {{21, 31, 41, 51}, PokerHandCode::HighCard},      // four cards make no straight
      {{21, 22, 51, 52}, PokerHandCode::TwoPairs},
      {{61, 62}, PokerHandCode::OnePair},
      {{}, PokerHandCode::HighCard},
  };
  for (const auto& c : cases) {
    const Cards before = c.hand;
    EXPECT_EQ(PokerTools::GetTypeTimes(c.hand), c.code) << ::testing::PrintToString(c.hand);
    EXPECT_EQ(c.hand, before);
  }
}

TEST(PokerToolsTest, LongestRunAndItsLastCard) {
  uint8_t p = 0;
  EXPECT_EQ(PokerTools::GetMaxSameCount(Cards{21, 22, 23, 51, 52}, p), 2);
  EXPECT_EQ(p, 23);
  p = 0;
  EXPECT_EQ(PokerTools::GetMaxSameCount(Cards{21, 22, 51, 52, 91}, p), 1);
  EXPECT_EQ(p, 22);  // a later run of the same length does not replace the first
  p = 77;
  EXPECT_EQ(PokerTools::GetMaxSameCount(Cards{21, 31, 41}, p), 0);
  EXPECT_EQ(p, 77);
  EXPECT_EQ(PokerTools::GetMaxSameCount(Cards{21, 51, 52, 53, 54}, p), 3);
  EXPECT_EQ(p, 54);  // the run reaching the end of the list
}

TEST(PokerToolsTest, MoreThanFiveCardsAreRefused) {
  const Cards six{21, 31, 41, 51, 61, 71};
  EXPECT_THROW(PokerTools::GetTypeTimes(six), std::invalid_argument);
}

// Five bytes that are not five different ordinary cards (an Ace written as 14, a repeated card,
// jokers, wild cards, suits outside 1 to 4) are classified by the group walk, the same as before
// the mask classification existed: none of them may take the mask's answer.
TEST(PokerToolsTest, FiveCardsOutsideTheDeckAreClassifiedAsByTheWalk) {
  struct Case {
    Cards hand;
    uint8_t code;
  };
  const Case cases[] = {
      {{141, 101, 111, 121, 131}, PokerHandCode::RoyalFlush},  // the Ace as 14 above the King
      {{141, 21, 31, 41, 51}, PokerHandCode::Flush},           // ... but not below the 2
      {{142, 21, 33, 44, 51}, PokerHandCode::HighCard},        // with an Ace as 1 a straight
      {{11, 141, 21, 31, 41}, PokerHandCode::Flush},           // 1 and 14 are different ranks
      {{21, 21, 31, 41, 51}, PokerHandCode::OnePair},          // a repeated card
      {{91, 91, 91, 91, 91}, PokerHandCode::HighCard},         // one card five times: no code
      {{161, 162, 163, 164, 11}, PokerHandCode::FourOfAKind},  // wild cards counted as a rank
      {{152, 21, 22, 31, 32}, PokerHandCode::TwoPairs},        // the joker as a rank of its own
      {{20, 21, 22, 23, 51}, PokerHandCode::FourOfAKind},      // suit 0
      {{25, 35, 45, 55, 65}, PokerHandCode::StraightFlush},    // suit 5
      {{0, 21, 31, 41, 51}, PokerHandCode::HighCard},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PokerTools::GetTypeTimesByWalk(c.hand), c.code) << ::testing::PrintToString(c.hand);
    EXPECT_EQ(PokerTools::GetTypeTimes(c.hand), c.code) << ::testing::PrintToString(c.hand);
  }

  // Random fives from a pool of the deck and such bytes, repeats allowed, in any order.
  Cards pool = PokerTools::CreatePokersList();
  for (uint8_t odd : {141, 142, 143, 144, 152, 161, 162, 163, 164, 0, 10, 15, 25, 135, 140, 255}) pool.push_back(odd);
  std::mt19937 gen(33);
  std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
  long mismatches = 0;
  Cards hand(5);
  const int draws = POKER_TEST_SANITIZED ? 20000 : 200000;
  for (int i = 0; i < draws; ++i) {
    for (uint8_t& card : hand) card = pool[pick(gen)];
    const uint8_t walked = PokerTools::GetTypeTimesByWalk(hand);
    const uint8_t code = PokerTools::GetTypeTimes(hand);
    if (code != walked && ++mismatches <= 5) {
      ADD_FAILURE() << ::testing::PrintToString(hand) << " code " << int(code) << ", walked " << int(walked);
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(PokerToolsTest, EveryFiveCardHandFallsInTheStandardCounts) {
  const Cards deck = PokerTools::CreatePokersList();
  std::array<long, 10> counts{};
  long checked = 0;
  long mismatches = 0;
  // Under a sanitizer the whole enumeration is too slow: walk a regular sample of it instead.
  const long stride = POKER_TEST_SANITIZED ? 5 : 1;
  long index = 0;
  Cards hand(5);
  for (int a = 0; a < 52; ++a) {
    for (int b = a + 1; b < 52; ++b) {
      for (int c = b + 1; c < 52; ++c) {
        for (int d = c + 1; d < 52; ++d) {
          for (int e = d + 1; e < 52; ++e, ++index) {
            if (index % stride != 0) continue;
            hand = {deck[a], deck[b], deck[c], deck[d], deck[e]};
            const uint8_t code = PokerTools::GetTypeTimes(hand);
            ASSERT_LE(code, 9);
            ++counts[code];
            ++checked;
            // The mask classification and the group walk agree on every hand.
            const uint8_t walked = PokerTools::GetTypeTimesByWalk(hand);
            if ((code != ReferenceStrength(hand)[0] || walked != code) && ++mismatches <= 5) {
              ADD_FAILURE() << ::testing::PrintToString(hand) << " code " << int(code) << ", walked " << int(walked);
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(index, 2598960);
  if (stride == 1) {
    // The royal flush has a code of its own: 36 straight flushes + 4 royal = the usual 40.
    const std::array<long, 10> expected{1302540, 1098240, 123552, 54912, 10200, 5108, 3744, 624, 36, 4};
    EXPECT_EQ(counts, expected);
  }
  EXPECT_GE(checked, 2598960 / stride);
}

// ---- classification with wild cards -----------------------------------------------------------

TEST(PokerToolsTest, WildHandCodes) {
  struct Case {
    Cards hand;
    uint8_t code;
  };
  const Case cases[] = {
      {{161, 162, 163, 164, 11}, 29},                                  // four wild + Ace
      {{161, 162, 163, 164, 101}, 29},                                 // four wild + Ten
      {{161, 162, 163, 164, 51}, 10},                                  // four wild + Five: five of a kind
      {{21, 22, 51, 52, 161}, 26},                                     // two pairs + wild: full house
      {{21, 22, 51, 91, 161}, 23},                                     // pair + wild: three of a kind
      {{21, 53, 74, 94, 161}, 21},                                     // nothing + wild: one pair
      {{21, 22, 23, 91, 161}, 27},                                     // three + wild: four
      {{21, 22, 23, 24, 161}, 10},                                     // four + wild: five of a kind
      {{21, 31, 41, 51, 161}, 28},                                     // open-ended straight flush
      {{101, 111, 121, 131, 161}, 29},                                 // royal with one wild
      {{11, 101, 111, 121, 161}, 29},                                  // the Ace plays high
      {{21, 31, 41, 62, 161}, 24},                                     // straight
      {{21, 51, 71, 91, 161}, 25},                                     // flush
      {{101, 111, 121, 161, 162}, 29}, {{11, 21, 31, 161, 162}, 28},   // the Ace plays low
      {{21, 53, 74, 161, 162}, 23},    {{21, 22, 53, 161, 162}, 27},   // pair + two wild: four
      {{21, 22, 23, 161, 162}, 10},    {{21, 91, 161, 162, 163}, 27},  // too far apart for a straight
      {{21, 52, 161, 162, 163}, 27},                                   // two suits
      {{21, 51, 161, 162, 163}, 28},   {{11, 131, 161, 162, 163}, 29},
      {{91, 131, 161, 162, 163}, 28},  {{21, 22, 161, 162, 163}, 10},
  };
  for (const auto& c : cases) {
    Cards hand = c.hand;
    EXPECT_EQ(PokerTools::GetTypeTimes(hand, PokerTools::wildPukers), c.code)
        << ::testing::PrintToString(c.hand);
  }
  Cards five{161, 162, 163, 164, 152};
  EXPECT_EQ(PokerTools::GetTypeTimes(five, PokerTools::wildAndJokerPukes), 29);
  // With only the joker wild, the other special cards are ordinary (high) cards.
  Cards joker{152, 21, 22, 91, 131};
  EXPECT_EQ(PokerTools::GetTypeTimes(joker, PokerTools::jokerPukers), 23);
}

TEST(PokerToolsTest, WildClassificationSortsTheCallersHand) {
  Cards hand{161, 53, 21, 94, 32};
  EXPECT_EQ(PokerTools::GetTypeTimes(hand, PokerTools::wildPukers), 21);
  EXPECT_EQ(hand, (Cards{21, 32, 53, 94, 161}));
  // Without wild cards the natural code, and the hand stays as it was.
  Cards natural{91, 21, 92, 22, 51};
  EXPECT_EQ(PokerTools::GetTypeTimes(natural, PokerTools::wildPukers), PokerHandCode::TwoPairs);
  EXPECT_EQ(natural, (Cards{91, 21, 92, 22, 51}));
}

TEST(PokerToolsTest, WildHandsOutsideTheDefinedSizesAreRefusedUntouched) {
  Cards fourWild{161, 162, 163, 164};
  EXPECT_THROW(PokerTools::GetTypeTimes(fourWild, PokerTools::wildPukers), std::invalid_argument);
  Cards fourCards{163, 21, 22, 51};
  EXPECT_THROW(PokerTools::GetTypeTimes(fourCards, PokerTools::wildPukers), std::invalid_argument);
  EXPECT_EQ(fourCards, (Cards{163, 21, 22, 51}));
  Cards six{161, 21, 22, 51, 52, 91};
  EXPECT_THROW(PokerTools::GetTypeTimes(six, PokerTools::wildPukers), std::invalid_argument);
  Cards hand{161, 21, 22, 51, 52};
  EXPECT_THROW(PokerTools::GetTypeTimes(hand, nullptr), std::invalid_argument);
  EXPECT_EQ(hand, (Cards{161, 21, 22, 51, 52}));
  // Four-or-more step on its own: four wild cards need their natural card.
  EXPECT_THROW(PokerTools::GetNowTimeByMangyTiongCount(Cards{}, 4), std::invalid_argument);
  EXPECT_EQ(PokerTools::GetNowTimeByMangyTiongCount(Cards{}, 5), 29);
  EXPECT_EQ(PokerTools::GetNowTimeByMangyTiongCount(Cards{}, 6), 10);
}

TEST(PokerToolsTest, WildStepsOnTheirOwn) {
  EXPECT_EQ(PokerTools::GetTingYongCount(Cards{161, 21, 152, 164}, PokerTools::wildPukers), 2);
  EXPECT_EQ(PokerTools::GetNoTingYongPukers(Cards{21, 32, 161, 162}, 2), (Cards{21, 32}));
  EXPECT_TRUE(PokerTools::IsStraight(Cards{21, 51}, 5));
  EXPECT_FALSE(PokerTools::IsStraight(Cards{21, 71}, 5));
  EXPECT_TRUE(PokerTools::IsStraight(Cards{11, 101, 131}, 5));  // Ace high
  EXPECT_FALSE(PokerTools::IsStraight(Cards{11, 61}, 5));
  struct Adjust {
    uint8_t now;
    int wild;
    uint8_t code;
  };
  const Adjust adjust[] = {{0, 1, 21},  {0, 2, 23},  {0, 3, 27},  {25, 3, 27}, {24, 3, 27},
                           {28, 3, 28}, {29, 3, 29}, {10, 3, 10}, {25, 1, 25}, {26, 1, 26}};
  for (const auto& a : adjust) {
    EXPECT_EQ(PokerTools::GetNowTimeByTingYongCount(a.now, a.wild), a.code) << int(a.now) << " " << a.wild;
  }
}

namespace {

// What wild cards can make of natural cards, worked out from the rules of the game rather than
// from the classification's steps. Five of a kind ranks below a royal and above a straight flush.
uint8_t ReferenceWildCode(const Cards& natural, int wild) {
  int count[15] = {};
  int maxCount = 0;
  int distinct = 0;
  bool suited = true;
  for (uint8_t c : natural) {
    int r = c / 10;
    if (count[r]++ == 0) ++distinct;
    maxCount = std::max(maxCount, count[r]);
    if (c % 10 != natural[0] % 10) suited = false;
  }
  const bool allDistinct = distinct == static_cast<int>(natural.size());
  auto fitsStraight = [&](bool royalOnly) {
    if (!allDistinct) return false;
    for (int low = royalOnly ? 10 : 1; low <= 10; ++low) {
      bool ok = true;
      for (uint8_t c : natural) {
        int r = c / 10;
        bool in = (r >= low && r <= low + 4) || (r == 1 && low == 10);
        if (!in) ok = false;
      }
      if (ok) return true;
    }
    return false;
  };
  if (suited && fitsStraight(true)) return 29;
  if (maxCount + wild >= 5) return 10;
  if (suited && fitsStraight(false)) return 28;
  if (maxCount + wild >= 4) return 27;
  if (distinct <= 2) return 26;
  if (suited) return 25;
  if (fitsStraight(false)) return 24;
  if (maxCount + wild >= 3) return 23;
  return 21;
}

}  // namespace

TEST(PokerToolsTest, EveryHandWithWildCardsMatchesWhatTheWildCardsCanMake) {
  const Cards deck = PokerTools::CreatePokersList();
  long checked = 0;
  long mismatches = 0;
  for (int wild = 1; wild <= 4; ++wild) {
    const int naturalCount = 5 - wild;
    std::vector<int> idx(static_cast<size_t>(naturalCount));
    for (int i = 0; i < naturalCount; ++i) idx[static_cast<size_t>(i)] = i;
    while (true) {
      Cards natural;
      for (int i : idx) natural.push_back(deck[static_cast<size_t>(i)]);
      // Wild cards first, so the classification has to move them.
      Cards hand(PokerTools::wildPukers.begin(), PokerTools::wildPukers.begin() + wild);
      hand.insert(hand.end(), natural.rbegin(), natural.rend());
      const uint8_t code = PokerTools::GetTypeTimes(hand, PokerTools::wildPukers);
      ++checked;
      if (code != ReferenceWildCode(natural, wild) && ++mismatches <= 5) {
        ADD_FAILURE() << ::testing::PrintToString(natural) << " + " << wild << " wild: " << int(code);
      }
      EXPECT_EQ(Cards(hand.begin(), hand.begin() + naturalCount), natural);
      // Next combination of natural cards.
      int i = naturalCount - 1;
      while (i >= 0 && idx[static_cast<size_t>(i)] == 52 - naturalCount + i) --i;
      if (i < 0) break;
      ++idx[static_cast<size_t>(i)];
      for (int j = i + 1; j < naturalCount; ++j)
        idx[static_cast<size_t>(j)] = idx[static_cast<size_t>(j - 1)] + 1;
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(checked, 270725 + 22100 + 1326 + 52);
}

// ---- comparison -----------------------------------------------------------------------------

TEST(PokerToolsTest, FiveCardComparisons) {
  struct Case {
    Cards a, b;
    int result;
  };
  const Case cases[] = {
      {{21, 22, 23, 131, 132}, {31, 32, 33, 41, 42}, -1},       // twos full loses to threes full
      {{11, 12, 21, 22, 91}, {131, 132, 121, 122, 92}, 1},      // Aces and twos beat Kings and Queens
      {{91, 92, 11, 31, 21}, {93, 94, 131, 121, 111}, 1},       // pair of nines, Ace kicker
      {{91, 92, 11, 31, 21}, {93, 94, 14, 33, 23}, 0},          // same pair, same kickers
      {{101, 111, 121, 131, 12}, {91, 101, 111, 121, 133}, 1},  // 10 to Ace beats 9 to King
      {{11, 22, 33, 44, 51}, {21, 32, 43, 54, 61}, -1},         // the wheel loses to 2 to 6
      {{11, 22, 33, 44, 51}, {12, 23, 34, 41, 52}, 0},          // two wheels tie
      {{11, 21, 31, 41, 51}, {22, 32, 42, 52, 62}, -1},         // wheel straight flush is the lowest
      {{91, 101, 111, 121, 131}, {11, 21, 31, 41, 51}, 1},
      {{11, 101, 111, 121, 131}, {12, 102, 112, 122, 132}, 0},  // royal against royal
      {{11, 51, 71, 91, 131}, {132, 122, 102, 82, 62}, 1},      // flushes: Ace high
      {{21, 51, 71, 91, 131}, {22, 52, 72, 92, 132}, 0},
      {{21, 22, 23, 24, 131}, {31, 32, 33, 34, 41}, -1},  // fours: rank first
      {{91, 92, 93, 94, 131}, {91, 92, 93, 94, 121}, 1},  // then the kicker
      {{21, 22, 23, 51, 91}, {21, 22, 23, 51, 101}, -1},  // three of a kind: kickers
      {{21, 22, 51, 52, 91}, {23, 24, 53, 54, 92}, 0},
      {{21, 22, 51, 52, 91}, {23, 24, 53, 54, 11}, -1},    // two pairs: kicker Ace
      {{21, 31, 41, 51, 72}, {22, 32, 43, 52, 81}, -1},    // high card
      {{21, 22, 51, 52, 91}, {131, 122, 111, 91, 11}, 1},  // codes first
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PokerTools::ComparePukers(c.a, c.b), c.result)
        << ::testing::PrintToString(c.a) << " vs " << ::testing::PrintToString(c.b);
    EXPECT_EQ(PokerTools::ComparePukers(c.b, c.a), -c.result);
  }
}

TEST(PokerToolsTest, ComparisonLeavesTheHandsAloneButSameCodeStepsSortThem) {
  const Cards a{92, 21, 91, 131, 51};
  const Cards b{94, 93, 11, 21, 31};
  EXPECT_EQ(PokerTools::ComparePukers(a, b), -1);
  EXPECT_EQ(a, (Cards{92, 21, 91, 131, 51}));

  Cards pairA{92, 21, 91, 131, 51};
  Cards pairB{94, 93, 11, 21, 31};
  EXPECT_EQ(PokerTools::CompareTimeSame(pairA, pairB, PokerHandCode::OnePair), -1);
  EXPECT_EQ(pairA, (Cards{21, 51, 91, 92, 131}));
  EXPECT_EQ(pairB, (Cards{11, 21, 31, 93, 94}));

  Cards flushA{131, 51, 71, 91, 21};
  Cards flushB{22, 52, 72, 92, 122};
  EXPECT_EQ(PokerTools::CompareTimeSame(flushA, flushB, PokerHandCode::Flush), 1);
  EXPECT_EQ(flushA, (Cards{131, 51, 71, 91, 21}));  // compared on copies
}

TEST(PokerToolsTest, DifferentCardCountsGiveNoVerdict) {
  const Cards four{21, 31, 41, 51};
  const Cards five{22, 32, 42, 52, 72};
  EXPECT_EQ(PokerTools::LinerCompare(four, five, true), PokerTools::kCountsDiffer);
  EXPECT_EQ(PokerTools::LinerCompare(five, four, false), PokerTools::kCountsDiffer);
  Cards pairOneKicker{91, 92, 31};
  Cards pairTwoKickers{93, 94, 21, 41};
  EXPECT_EQ(PokerTools::CompareTimeSame(pairOneKicker, pairTwoKickers, PokerHandCode::OnePair),
            PokerTools::kCountsDiffer);
  // The pair itself still decides when it differs.
  Cards higherPair{101, 102, 31};
  EXPECT_EQ(PokerTools::CompareTimeSame(higherPair, pairTwoKickers, PokerHandCode::OnePair), 1);
  // A hand of only the pair has no kickers to compare.
  Cards bare{91, 92};
  EXPECT_EQ(PokerTools::CompareTimeSame(bare, pairTwoKickers, PokerHandCode::OnePair), 0);
  Cards straightA{21, 31, 41, 51, 61};
  Cards straightB{22, 32, 42, 52};
  EXPECT_EQ(PokerTools::CompareTimeSame(straightA, straightB, PokerHandCode::Straight),
            PokerTools::kCountsDiffer);
  Cards highA{21, 31};
  Cards highB{41, 51, 71};
  EXPECT_EQ(PokerTools::ComparePukers(highA, highB), PokerTools::kCountsDiffer);
  EXPECT_THROW(PokerTools::CompareTimeSame(highA, highB, 23), std::invalid_argument);
}

TEST(PokerToolsTest, StraightComparisonPutsFlushesFirst) {
  Cards flush{21, 31, 41, 51, 61};
  Cards higher{72, 63, 54, 41, 32};
  EXPECT_EQ(PokerTools::CompareStraight(flush, higher), 1);
  EXPECT_EQ(PokerTools::CompareStraight(higher, flush), -1);
  Cards wheel{51, 11, 42, 33, 24};
  Cards sixHigh{61, 22, 33, 44, 52};
  EXPECT_EQ(PokerTools::CompareStraight(wheel, sixHigh), -1);
  EXPECT_EQ(wheel, (Cards{11, 24, 33, 42, 51}));
  Cards broadway{11, 101, 112, 123, 134};
  EXPECT_EQ(PokerTools::CompareStraight(broadway, sixHigh), 1);
}

TEST(PokerToolsTest, RandomComparisonsAgreeWithATextbookEvaluatorAndTheHandKeys) {
  std::mt19937 gen(20261227);
  const int pairs = POKER_TEST_SANITIZED ? 5000 : 100000;
  int mismatches = 0;
  for (int i = 0; i < pairs; ++i) {
    // Half of the pairs share a code so that the tie-breaks get exercised.
    Cards a = RandomHand(gen, 5);
    Cards b = RandomHand(gen, 5);
    if (i % 2 == 1) {
      for (int tries = 0; tries < 50 && PokerTools::GetTypeTimes(b) != PokerTools::GetTypeTimes(a); ++tries) {
        b = RandomHand(gen, 5);
      }
    }
    const auto ra = ReferenceStrength(a);
    const auto rb = ReferenceStrength(b);
    const int expected = ra > rb ? 1 : (ra < rb ? -1 : 0);
    const int got = PokerTools::ComparePukers(a, b);
    const uint64_t ka = PokerCalculate::GetMaxCombineValue(a, PokerTools::GetTypeTimes(a));
    const uint64_t kb = PokerCalculate::GetMaxCombineValue(b, PokerTools::GetTypeTimes(b));
    const int byKey = Sign(static_cast<long long>(ka > kb) - static_cast<long long>(ka < kb));
    if ((got != expected || byKey != expected) && ++mismatches <= 5) {
      ADD_FAILURE() << ::testing::PrintToString(a) << " vs " << ::testing::PrintToString(b) << ": " << got
                    << " key " << byKey << " expected " << expected;
    }
  }
  EXPECT_EQ(mismatches, 0);
}
