#pragma once
// Card-list operations, five-card classification (with and without wild cards) and the
// comparison of two hands. Cards are bytes, rank × 10 + suit (see PukerExtent.h).
//
// Hand codes ("times"): 0 high card, 1 one pair, 2 two pairs, 3 three of a kind, 4 straight,
// 5 flush, 6 full house, 7 four of a kind, 8 straight flush, 9 royal flush, 10 five of a kind
// (wild cards only), and 21, 23 to 29 for the hand of code − 20 completed with wild cards.
// Among 0 to 9 a higher code is the better hand.
//
// Comparisons answer 1 (first hand better), −1 (second better), 0 (equal) or kCountsDiffer (−2)
// when the card-by-card steps meet hands of different sizes; −2 is no verdict, never a win.
//
// Hands the classifications are not defined for (more than five cards; a wild hand that is not
// five cards; a missing wild list) throw std::invalid_argument before the caller's list is
// touched.
#include <cstdint>
#include <utility>
#include <vector>

#include "poker/PukerExtent.h"

namespace ClientServerCodes {

struct PokerHandCode {
  static constexpr uint8_t HighCard = 0;
  static constexpr uint8_t OnePair = 1;
  static constexpr uint8_t TwoPairs = 2;
  static constexpr uint8_t ThreeOfAKind = 3;
  static constexpr uint8_t Straight = 4;
  static constexpr uint8_t Flush = 5;
  static constexpr uint8_t FullHouse = 6;
  static constexpr uint8_t FourOfAKind = 7;
  static constexpr uint8_t StraightFlush = 8;
  static constexpr uint8_t RoyalFlush = 9;
  static constexpr uint8_t FiveOfAKind = 10;
  // Added to a natural code for a hand completed with wild cards.
  static constexpr uint8_t Wild = 20;
};

class PokerTools {
 public:
  PokerTools() = default;

  static constexpr int16_t kCountsDiffer = -2;

  static inline const std::vector<uint8_t> jokerPukers{152};
  static inline const std::vector<uint8_t> wildPukers{161, 162, 163, 164};
  static inline const std::vector<uint8_t> wildAndJokerPukes{161, 162, 163, 164, 152};

  // ---- cards and lists ----------------------------------------------------------------------

  // The 52 cards: 11, 12, 13, 14, 21, ..., 134 (rank ascending, suit ascending within a rank).
  static std::vector<uint8_t> CreatePokersList();
  static std::vector<uint8_t> CreatePokerArray() { return CreatePokersList(); }
  // The four cards of poker's rank, suits 1 to 4.
  static std::vector<uint8_t> GetEquelPokers(uint8_t poker);
  static std::vector<uint8_t> GetSamePokers(const std::vector<uint8_t>& pokers, uint8_t poker);
  static std::vector<uint8_t> GetSameTypePokers(const std::vector<uint8_t>& pokers, uint8_t poker);
  // The last card that excepts does not hold (the highest on an ascending list); −1 when none.
  static int GetMaxPoker(const std::vector<uint8_t>& pokers, const std::vector<uint8_t>& excepts);
  // Copies with each Ace rewritten as rank 14 (11 → 141), and back.
  static std::vector<uint8_t> ReplaceAce(const std::vector<uint8_t>& pukers);
  static std::vector<uint8_t> ReplaceAceBack(const std::vector<uint8_t>& pukers);

  // In-place exchange sort: for each i < j, exchange when compreMath(pukers[i], pukers[j]).
  template <class F>
  static void SortPukers(std::vector<uint8_t>& pukers, F&& compreMath) {
    const size_t n = pukers.size();
    if (n < 2) return;
    for (size_t i = 0; i + 1 < n; ++i) {
      for (size_t j = i + 1; j < n; ++j) {
        if (compreMath(pukers[i], pukers[j])) std::swap(pukers[i], pukers[j]);
      }
    }
  }
  // Ascending by byte value: by rank, then by suit.
  static void SortPukersNoTingYong(std::vector<uint8_t>& pukers);
  // The cards not in tingyong ascending, then those that are; a null tingyong sorts ascending.
  static void SortHaveTingYongPukers(std::vector<uint8_t>& pukers, const std::vector<uint8_t>* tingyong);
  static void SortHaveTingYongPukers(std::vector<uint8_t>& pukers, const std::vector<uint8_t>& tingyong) {
    SortHaveTingYongPukers(pukers, &tingyong);
  }

  static bool IsFlush(const std::vector<uint8_t>& pukers);

  // Groups of adjacent same-rank cards, listed from the end of the list towards its start, each
  // group's cards in descending position order. With isRemove the list keeps only the cards of
  // no group. Callers sort first: only neighbours are compared.
  static std::vector<std::vector<uint8_t>> GetAllSamePukers(std::vector<uint8_t>& pukers, bool isRemove);
  static std::vector<std::vector<uint8_t>> GetAllSamePukers(const std::vector<uint8_t>& pukers);
  // The first card of each run of two or more adjacent same-rank cards.
  static std::vector<uint8_t> GetHaveSamePukers(const std::vector<uint8_t>& pukers);
  // The largest group (the first of equal size); empty when there is none.
  static std::vector<uint8_t> GetMaxSameCountPokers(const std::vector<uint8_t>& pukers);

  // ---- classification -----------------------------------------------------------------------

  // Natural code of at most five cards; the list is not changed. Five ordinary cards are
  // classified from their rank mask; anything else by GetTypeTimesByWalk.
  static uint8_t GetTypeTimes(const std::vector<uint8_t>& pukers);
  // The same code found by sorting the cards and walking their groups, for any list of at most
  // five cards (Aces written as 1 or 14, repeated cards, cards that are no playing card).
  static uint8_t GetTypeTimesByWalk(const std::vector<uint8_t>& pukers);
  // Code of a five-card hand in which the cards held in tingyong are wild. When the hand holds
  // wild cards the list is reordered: natural cards ascending, wild cards last.
  static uint8_t GetTypeTimes(std::vector<uint8_t>& pukers, const std::vector<uint8_t>* tingyong);
  static uint8_t GetTypeTimes(std::vector<uint8_t>& pukers, const std::vector<uint8_t>& tingyong) {
    return GetTypeTimes(pukers, &tingyong);
  }

  // On a sorted list: the longest run of same-rank neighbours minus 1; puker gets the last card
  // of the first longest run (untouched when there is no pair).
  static int GetMaxSameCount(const std::vector<uint8_t>& pukers, uint8_t& puker);
  static uint8_t CheckHaveSameCount(const std::vector<uint8_t>& pukers, int sameCount, uint8_t samePuker);
  static bool IsTwopairs(const std::vector<uint8_t>& pukers, uint8_t samePuker);
  static bool IsFullhouse(const std::vector<uint8_t>& pukers, uint8_t samePuker);
  static uint8_t CheckNoSameCount(const std::vector<uint8_t>& pukers);
  // Sorted five cards of distinct ranks; the Ace counts low in A-2-3-4-5 and high in 10-J-Q-K-A.
  static bool IsStraight(const std::vector<uint8_t>& pukers, uint8_t& maxPuker);

  static int GetTingYongCount(const std::vector<uint8_t>& pukers, const std::vector<uint8_t>& tingyong);
  static std::vector<uint8_t> GetNoTingYongPukers(const std::vector<uint8_t>& sortedPukers,
                                                  int tingyongCount);
  static uint8_t TingYongGetTypeTimes(const std::vector<uint8_t>& sortedPukers,
                                      const std::vector<uint8_t>* tingyong, int tingyongCount);
  static uint8_t GetNowTimeByMangyTiongCount(const std::vector<uint8_t>& noTingYongPukers, int tingyongCount);
  static uint8_t GetHaveSameCountTimes(const std::vector<uint8_t>& noTingYongPukers, int maxSamCount,
                                       int tingyongCount);
  static uint8_t GetNoHaveSameCountTimes(const std::vector<uint8_t>& noTingYongPukers);
  // Whether sorted natural cards of distinct ranks fit inside allPaiCount consecutive ranks,
  // with the Ace low or high.
  static bool IsStraight(const std::vector<uint8_t>& sortedPukers, int allPaiCount);
  static uint8_t GetNowTimeByTingYongCount(uint8_t nowtimes, int tingyongCount);

  // ---- comparison ---------------------------------------------------------------------------

  // Natural codes decide; equal codes go to CompareTimeSame on copies of the two hands.
  static int16_t ComparePukers(const std::vector<uint8_t>& pukersA, const std::vector<uint8_t>& pukersB);
  // Two hands of the same code 0 to 9. For codes other than 0, 5, 8 and 9 both lists are
  // sorted in place first.
  static int16_t CompareTimeSame(std::vector<uint8_t>& pukersA, std::vector<uint8_t>& pukersB, int time);
  // Card by card from the last position, Aces as 14; with needSort both are compared ascending.
  static int16_t LinerCompare(const std::vector<uint8_t>& pukersA, const std::vector<uint8_t>& pukersB,
                              bool needSort);
  // Two straights that may be flushes; both lists are sorted in place unless a flush decides.
  static int16_t CompareStraight(std::vector<uint8_t>& pukersA, std::vector<uint8_t>& pukersB);
};

}  // namespace ClientServerCodes
