/*
 * Picks the best five cards out of a player's cards and the public ones, compares two players by
 * them, and packs a hand into a number that orders by strength. With four or more public cards
 * GetMaxCombine first tries FastBestFive, which works on bit masks; input that it refuses goes to
 * the step-by-step selection, which throws. Both test the hand types from strongest to weakest, so
 * the first match is the result. A card is a byte, rank times ten plus suit. An Ace counts as 14
 * during the selection, and GetMaxCombine turns it back to 1 in the five it picks.
 */
#include "poker/PokerCalculate.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "poker/PokerTools.h"

namespace ClientServerCodes {
namespace {

using P = PukerExtent;
using T = PokerTools;
using Groups = std::vector<std::vector<uint8_t>>;

int Rank(uint8_t c) {
  return P::GetPukerIndex(c);
}
// Makes both forms of the Ace compare as the highest rank.
int HighRank(uint8_t c) {
  return Rank(c) == 1 ? 14 : Rank(c);
}

// Larger groups first, equal sizes by rank, higher first.
void OrderBySizeThenRank(Groups& groups) {
  std::stable_sort(groups.begin(), groups.end(), [](const auto& x, const auto& y) {
    if (x.size() != y.size()) return x.size() > y.size();
    return HighRank(x[0]) > HighRank(y[0]);
  });
}
// Larger groups first, equal sizes by the byte value of their first card, higher first.
void OrderBySizeThenFirstCard(Groups& groups) {
  // The byte order equals the rank order only while Aces are held as 14; as 1 they would sort
  // last.
  std::stable_sort(groups.begin(), groups.end(), [](const auto& x, const auto& y) {
    if (x.size() != y.size()) return x.size() > y.size();
    return x[0] > y[0];
  });
}

// GetMaxCombineValue depends on the highest card coming first: it looks for the wheel's Ace at
// index 0 and its 2 at index 4.
void SortDescending(std::vector<uint8_t>& cards) {
  T::SortPukers(cards, [](uint8_t a, uint8_t b) { return a < b; });
}

// The selection is defined for five to seven ordinary cards, each at most once.
void CheckSelectable(const std::vector<uint8_t>& pokers) {
  if (pokers.size() < 5 || pokers.size() > 7) {
    throw std::invalid_argument("GetMaxCombine: " + std::to_string(pokers.size()) +
                                " cards; the best five is chosen from 5 to 7 cards");
  }
  bool seen[150] = {};
  for (uint8_t c : pokers) {
    const int rank = Rank(c);
    const int suit = P::GetPukerType(c);
    // This range test must come before the table lookup below, since it keeps the key at or under
    // 14 * 10 + 4 = 144, inside the 150 entries.
    if (rank < 1 || rank > 14 || suit < 1 || suit > 4) {
      throw std::invalid_argument("GetMaxCombine: card " + std::to_string(c) + " is not a playing card");
    }
    // HighRank gives both forms of an Ace one key, so 12 and 142 in the same input count as the
    // same card twice.
    const int key = HighRank(c) * 10 + suit;
    if (seen[key]) throw std::invalid_argument("GetMaxCombine: card " + std::to_string(c) + " given twice");
    seen[key] = true;
  }
}


// The best five of five to seven valid cards from rank masks, choosing exactly the cards the
// general selection (GetMaxCombineForManyPokers) chooses, in its order: that walk is kept as
// the reference and for its public steps, this one runs in a few dozen instructions without
// allocating. Cards come with the Ace as 1 or 14 and leave with the Ace as 1. Returns false
// for anything it does not take (fewer than five or more than seven cards, a card that is not
// a playing card, a card given twice), which the general selection then refuses.
struct FastHand {
  uint16_t suitRanks[5] = {};  // per suit 1..4: bit r for rank r (2..14)
  uint8_t perSuit[5] = {};     // cards of each suit
  uint8_t suitsOf[15] = {};    // per rank: bit s - 1 for each suit held
  // The union of the four suit masks, filled in after the last card is added.
  uint16_t ranks = 0;
};

constexpr uint16_t Run(int low) {
  return static_cast<uint16_t>(0x1F << low);
}
// The Ace sits at bit 14, away from the 2, so HighestRun cannot see this straight and it is tested
// separately.
constexpr uint16_t kWheel = (1 << 14) | (1 << 2) | (1 << 3) | (1 << 4) | (1 << 5);
// Indexed by a suitsOf mask, it gives the number of bits set: suits 1, 2 and 4 make mask 11, which
// holds 3 cards.
constexpr uint8_t kSuitCount[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

// The highest start 2..10 of five ranks in a row inside mask; 0 when none.
int HighestRun(uint16_t mask) {
  const unsigned m = mask;
  // Ranks 5 to 10 leave bits 5 and 6 set, and the higher one, 6, is returned. Bit 14 is the
  // highest in use, so no start passes 10. The zero test is needed because __builtin_clz is
  // undefined for 0.
  const unsigned runs = m & (m >> 1) & (m >> 2) & (m >> 3) & (m >> 4);  // bit r: ranks r .. r + 4
  return runs ? 31 - __builtin_clz(runs) : 0;
}

uint8_t Card(int rank, int suit) {
  return static_cast<uint8_t>((rank == 14 ? 1 : rank) * 10 + suit);
}
// The rank must be held, here and in LowestSuit, as the bit scans are undefined for an empty mask.
// Suits 1 and 3 make mask 5: the highest is 32 - 29 = 3, the lowest 0 + 1 = 1.
int HighestSuit(const FastHand& h, int rank) {
  return 32 - __builtin_clz(h.suitsOf[rank]);
}
int LowestSuit(const FastHand& h, int rank) {
  return __builtin_ctz(h.suitsOf[rank]) + 1;
}
// The cards of one rank, highest suit first, at most `most` of them.
void PutGroup(const FastHand& h, int rank, int most, std::vector<uint8_t>& out) {
  for (int s = 4; s >= 1 && most > 0; --s) {
    if (h.suitsOf[rank] & (1u << (s - 1))) {
      out.push_back(Card(rank, s));
      --most;
    }
  }
}
// A straight from its lowest rank up; the wheel (low 1) starts with its Ace. `suit` 0 takes
// each rank's lowest suit.
void PutStraight(const FastHand& h, int low, int suit, std::vector<uint8_t>& out) {
  if (low == 1) {
    out.push_back(Card(14, suit ? suit : LowestSuit(h, 14)));
    for (int r = 2; r <= 5; ++r) out.push_back(Card(r, suit ? suit : LowestSuit(h, r)));
    return;
  }
  for (int r = low; r < low + 5; ++r) out.push_back(Card(r, suit ? suit : LowestSuit(h, r)));
}
// The highest rank of mask, or 0.
int Top(unsigned mask) {
  return mask ? 31 - __builtin_clz(mask) : 0;
}

// Every refusal happens before out or type is written, so the caller can go on to the general
// selection with both untouched.
bool FastBestFive(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, std::vector<uint8_t>& out,
                  uint8_t& type) {
  const size_t n = a.size() + b.size();
  if (n < 5 || n > 7) return false;
  FastHand h;
  auto add = [&h](uint8_t c) {
    unsigned rank = c / 10u;
    const unsigned suit = c - rank * 10u;
    if (rank == 1) rank = 14;
    // Unsigned subtraction wraps below zero, so one comparison per value rejects both ends: rank 0
    // and ranks above 14, suit 0 and suits above 4.
    if (rank - 2u > 12u || suit - 1u > 3u) return false;
    const auto suitBit = static_cast<uint8_t>(1u << (suit - 1));
    if (h.suitsOf[rank] & suitBit) return false;
    h.suitsOf[rank] = static_cast<uint8_t>(h.suitsOf[rank] | suitBit);
    h.suitRanks[suit] = static_cast<uint16_t>(h.suitRanks[suit] | (1u << rank));
    ++h.perSuit[suit];
    return true;
  };
  for (uint8_t c : a) {
    if (!add(c)) return false;
  }
  for (uint8_t c : b) {
    if (!add(c)) return false;
  }
  h.ranks = static_cast<uint16_t>(h.suitRanks[1] | h.suitRanks[2] | h.suitRanks[3] | h.suitRanks[4]);
  out.clear();
  out.reserve(5);

  // The most common suit, the lower one on a tie.
  int suit = 1;
  for (int s = 2; s <= 4; ++s) {
    if (h.perSuit[s] > h.perSuit[suit]) suit = s;
  }
  // Among at most seven cards only one suit can reach five, so the tie rule above never decides a
  // flush.
  const bool suited = h.perSuit[suit] >= 5;
  const uint16_t inSuit = suited ? h.suitRanks[suit] : 0;

  // The run is searched within the flush suit alone. A straight and a flush made of different
  // cards therefore do not pass as a straight flush.
  const int flushRun = suited ? HighestRun(inSuit) : 0;
  const bool wheelFlush = suited && (inSuit & kWheel) == kWheel;
  if (flushRun || wheelFlush) {
    // A run from 2 upwards beats the wheel: a suited Ace to 6 gives low = 2, the straight up to 6.
    const int low = flushRun ? flushRun : 1;
    type = low == 10 ? PokerHandCode::RoyalFlush : PokerHandCode::StraightFlush;
    PutStraight(h, low, suit, out);
    return true;
  }

  // Ranks by how many cards of them are held.
  unsigned singles = 0, pairs = 0, threes = 0, fours = 0;
  // Visits the held ranks from the lowest up; m &= m - 1 clears the bit just handled.
  for (unsigned m = h.ranks; m; m &= m - 1) {
    const int r = __builtin_ctz(m);
    switch (kSuitCount[h.suitsOf[r]]) {
      case 1: singles |= 1u << r; break;
      case 2: pairs |= 1u << r; break;
      case 3: threes |= 1u << r; break;
      default: fours |= 1u << r; break;
    }
  }
  // The highest singles, highest first.
  auto putSingles = [&h, &out](unsigned mask, int most) {
    for (; mask && most > 0; --most) {
      const int r = Top(mask);
      // A rank in singles has one suit, so its lowest suit is the card itself.
      out.push_back(Card(r, LowestSuit(h, r)));
      mask &= ~(1u << r);
    }
  };

  if (fours) {
    type = PokerHandCode::FourOfAKind;
    const int four = Top(fours);
    PutGroup(h, four, 4, out);
    // The kicker is taken from all other ranks, pairs and threes included. The highest suit is
    // chosen to agree with IsFourCard, which prefers the larger byte among equal ranks.
    if (const int kicker = Top(h.ranks & ~(1u << four))) out.push_back(Card(kicker, HighestSuit(h, kicker)));
    return true;
  }
  // threes & (threes - 1) is nonzero when at least two ranks are held three times. The lower of
  // them then serves as the pair, as in 9 9 9 5 5 from 9 9 9 5 5 5 K.
  if (threes && (threes & (threes - 1) || pairs)) {
    type = PokerHandCode::FullHouse;
    const int three = Top(threes);
    PutGroup(h, three, 3, out);
    const unsigned otherThrees = threes & ~(1u << three);
    PutGroup(h, otherThrees ? Top(otherThrees) : Top(pairs), 2, out);
    return true;
  }
  // Seven cards can hold a flush together with a straight or three of a kind, so the flush has to
  // be tested before both.
  if (suited) {
    type = PokerHandCode::Flush;
    unsigned mask = inSuit;
    for (int most = 5; most > 0; --most) {
      const int r = Top(mask);
      out.push_back(Card(r, suit));
      mask &= ~(1u << r);
    }
    return true;
  }
  // Has to come before the threes and pairs: 5 5 5 6 7 8 9 holds three of a kind but counts as a
  // straight.
  if (const int low = HighestRun(h.ranks); low || (h.ranks & kWheel) == kWheel) {
    type = PokerHandCode::Straight;
    PutStraight(h, low ? low : 1, 0, out);
    return true;
  }
  if (threes) {
    type = PokerHandCode::ThreeOfAKind;
    PutGroup(h, Top(threes), 3, out);
    // No pair can be left here, since it would have made a full house, so singles holds all the
    // other cards.
    putSingles(singles, 2);
    return true;
  }
  if (pairs & (pairs - 1)) {
    type = PokerHandCode::TwoPairs;
    const int first = Top(pairs);
    const int second = Top(pairs & ~(1u << first));
    PutGroup(h, first, 2, out);
    PutGroup(h, second, 2, out);
    // The kicker: the highest remaining card (a third pair's cards join the single ones).
    if (const int kicker = Top(h.ranks & ~(1u << first) & ~(1u << second))) {
      out.push_back(Card(kicker, HighestSuit(h, kicker)));
    }
    return true;
  }
  if (pairs) {
    type = PokerHandCode::OnePair;
    PutGroup(h, Top(pairs), 2, out);
    putSingles(singles, 3);
    return true;
  }
  type = PokerHandCode::HighCard;
  putSingles(singles, 5);
  return true;
}

}  // namespace

// Returns 1 when A has the stronger type and -1 when B has. This relies on the type codes rising
// with strength; CompareTimeSame decides between hands of equal type.
int PokerCalculate::ComparePokers(const std::vector<uint8_t>& aHandPokers,
                                  const std::vector<uint8_t>& bHandPokers,
                                  const std::vector<uint8_t>& publicPokers) {
  uint8_t typeA = 0;
  uint8_t typeB = 0;
  std::vector<uint8_t> bestA = GetMaxCombine(aHandPokers, publicPokers, typeA);
  std::vector<uint8_t> bestB = GetMaxCombine(bHandPokers, publicPokers, typeB);
  if (typeA != typeB) return typeA > typeB ? 1 : -1;
  return T::CompareTimeSame(bestA, bestB, typeA);
}

std::vector<uint8_t> PokerCalculate::GetMaxCombine(const std::vector<uint8_t>& handPokers,
                                                   const std::vector<uint8_t>& publicPokers, uint8_t& type) {
  if (publicPokers.size() >= 4) {
    std::vector<uint8_t> best;
    if (FastBestFive(handPokers, publicPokers, best, type)) return best;
  }
  std::vector<uint8_t> all(handPokers);
  all.insert(all.end(), publicPokers.begin(), publicPokers.end());
  // With fewer than four public cards there is no selection: all cards come back in the order
  // given, hand cards first, and only the type is worked out.
  if (publicPokers.size() < 4) {
    type = T::GetTypeTimes(all);
    return all;
  }
  // Reached when the fast path refused the cards. The Aces are raised to 14 for the selection and
  // lowered again in its result.
  return T::ReplaceAceBack(GetMaxCombineForManyPokers(T::ReplaceAce(all), type));
}

// Expects Aces as 14 and returns them so, except in the wheel, where the Ace is 1. The steps below
// need the cards in ascending order: IsStraight looks for a 2 in front and an Ace at the back, and
// kickers are read from the end.
std::vector<uint8_t> PokerCalculate::GetMaxCombineForManyPokers(const std::vector<uint8_t>& pokers,
                                                                uint8_t& type) {
  CheckSelectable(pokers);
  std::vector<uint8_t> sorted(pokers);
  T::SortPukersNoTingYong(sorted);

  bool isFS = false;
  std::vector<uint8_t> straight = IsStraight(sorted, isFS);
  if (isFS) {
    // A straight runs upwards, so index 4 is its top card. In the wheel that is the 5, which keeps
    // it from counting as a royal flush.
    type = HighRank(straight[4]) == 14 ? PokerHandCode::RoyalFlush : PokerHandCode::StraightFlush;
    return straight;
  }

  std::vector<uint8_t> losts(sorted);
  // Takes the cards of equal rank out of losts, which is left with the single cards for use as
  // kickers.
  Groups groups = T::GetAllSamePukers(losts, true);
  // The tests below look only at groups[0] for a four or a three, so the largest group must come
  // first.
  OrderBySizeThenRank(groups);

  if (auto four = IsFourCard(groups, losts)) {
    type = PokerHandCode::FourOfAKind;
    return *four;
  }
  if (auto full = IsFullhouse(groups)) {
    type = PokerHandCode::FullHouse;
    return *full;
  }
  if (auto flush = IsFlush(sorted)) {
    type = PokerHandCode::Flush;
    return *flush;
  }
  // A plain straight found earlier is held back until here, because four of a kind, a full house
  // and a flush all beat it.
  if (!straight.empty()) {
    type = PokerHandCode::Straight;
    return straight;
  }
  if (auto three = IsThreeCard(groups, losts)) {
    type = PokerHandCode::ThreeOfAKind;
    return *three;
  }
  return IsTwoPairs(groups, losts, type);
}

// Tries the Aces both ways and prefers a straight flush over a higher plain straight. With a
// suited Ace to 5 and a 6 of another suit, the high pass finds only the plain 2 to 6, so the wheel
// is returned as a straight flush.
std::vector<uint8_t> PokerCalculate::IsStraight(const std::vector<uint8_t>& allPokersArray, bool& isFS) {
  std::vector<uint8_t> low;
  bool lowFS = false;
  if (!allPokersArray.empty() && Rank(allPokersArray.front()) == 2 && Rank(allPokersArray.back()) == 14) {
    // The wheel: the same cards with the Aces played low.
    std::vector<uint8_t> aceLow = T::ReplaceAceBack(allPokersArray);
    T::SortPukersNoTingYong(aceLow);
    low = GetMaxStraightPokers(aceLow, 5, lowFS);
  }
  bool highFS = false;
  std::vector<uint8_t> high = GetMaxStraightPokers(allPokersArray, 5, highFS);
  if (highFS) {
    isFS = true;
    return high;
  }
  if (lowFS) {
    isFS = true;
    return low;
  }
  isFS = false;
  return !high.empty() ? high : low;
}

// Expects ascending cards. The length is fixed at five, and the unnamed parameter is not read.
std::vector<uint8_t> PokerCalculate::GetMaxStraightPokers(const std::vector<uint8_t>& allPokers, int,
                                                          bool& isFS) {
  int suitCount = 0;
  const int suit = GetMaxSameTypePokerCount(allPokers, suitCount);
  isFS = false;
  std::vector<uint8_t> result;

  std::vector<uint8_t> ranks;
  for (uint8_t c : allPokers) {
    // Keeps the first card of each rank, since a pair inside the run would otherwise break the
    // window below.
    if (std::none_of(ranks.begin(), ranks.end(), [c](uint8_t r) { return Rank(r) == Rank(c); }))
      ranks.push_back(c);
  }
  for (size_t i = 0; i + 5 <= ranks.size(); ++i) {
    std::vector<uint8_t> window{ranks[i]};
    for (size_t j = i + 1; j < ranks.size() && window.size() < 5; ++j) {
      if (Rank(ranks[j]) != Rank(window.back()) + 1) break;
      window.push_back(ranks[j]);
    }
    if (window.size() < 5) continue;
    // The check may swap cards in the window even when it fails. That needs five cards of one
    // suit, and then the flush beats the plain straight, so the swapped cards never reach the
    // selection's result.
    const bool fs = suitCount >= 5 && CheckIsFlushAndReplace(window, allPokers, suit);
    if (fs) {
      result = window;
      isFS = true;
    } else if (!isFS) {
      // Later windows start higher, so the last one wins: ranks 5 to 11 end with 7 to 11. Once a
      // straight flush is found, only another one replaces it.
      result = window;
    }
  }
  return result;
}

int PokerCalculate::GetMaxSameTypePokerCount(const std::vector<uint8_t>& allPokers, int& count) {
  int perSuit[5] = {};
  for (uint8_t c : allPokers) {
    const int suit = P::GetPukerType(c);
    if (suit >= 1 && suit <= 4) ++perSuit[suit];
  }
  // The strict comparison keeps the lower suit on a tie, and no cards at all give suit 1 with a
  // count of 0.
  int best = 1;
  for (int suit = 2; suit <= 4; ++suit) {
    if (perSuit[suit] > perSuit[best]) best = suit;
  }
  count = perSuit[best];
  return best;
}

bool PokerCalculate::CheckIsFlushAndReplace(std::vector<uint8_t>& straightPokersCache,
                                            const std::vector<uint8_t>& allPokers, int maxType) {
  for (uint8_t& c : straightPokersCache) {
    // Builds the byte of the same rank in suit maxType: for 83 and suit 1 it looks for 81. Both
    // lists must hold the Ace in the same form, or its partner is not found.
    const int wanted = Rank(c) * 10 + maxType;
    if (std::find(allPokers.begin(), allPokers.end(), wanted) != allPokers.end())
      c = static_cast<uint8_t>(wanted);
  }
  return T::IsFlush(straightPokersCache);
}

uint8_t PokerCalculate::GetAddPokerFormSamePoker(const std::vector<uint8_t>& samePokes, uint8_t nexPoker,
                                                 int maxSameType) {
  if (samePokes.empty()) return nexPoker;
  for (uint8_t c : samePokes) {
    if (P::GetPukerType(c) == maxSameType) return c;
  }
  return samePokes.front();
}

std::array<std::vector<uint8_t>, 4> PokerCalculate::GetFlushs(const std::vector<uint8_t>& allPokersArray) {
  std::array<std::vector<uint8_t>, 4> bySuit;
  // Each suit keeps the input order, so ascending input leaves its highest card last, where
  // IsFlush starts taking.
  for (uint8_t c : allPokersArray) {
    const int suit = P::GetPukerType(c);
    if (suit >= 1 && suit <= 4) bySuit[static_cast<size_t>(suit - 1)].push_back(c);
  }
  return bySuit;
}

std::optional<std::vector<uint8_t>> PokerCalculate::IsFlush(const std::vector<uint8_t>& allPokersArray) {
  auto bySuit = GetFlushs(allPokersArray);
  std::stable_sort(bySuit.begin(), bySuit.end(),
                   [](const auto& x, const auto& y) { return x.size() > y.size(); });
  if (bySuit[0].size() < 5) return std::nullopt;
  std::vector<uint8_t> five;
  AddSameLostPokerToTarget(five, bySuit[0], 5);
  return five;
}

std::optional<std::vector<uint8_t>> PokerCalculate::IsFourCard(const Groups& allSamePokers,
                                                               const std::vector<uint8_t>& samePokerLosts) {
  if (allSamePokers.empty() || allSamePokers[0].size() != 4) return std::nullopt;
  std::vector<uint8_t> result(allSamePokers[0]);
  // The kicker may come from another group as well as from the single cards.
  int best = -1;
  auto consider = [&best](uint8_t c) {
    if (best < 0 || HighRank(c) > HighRank(static_cast<uint8_t>(best)) ||
        (HighRank(c) == HighRank(static_cast<uint8_t>(best)) && c > best)) {
      best = c;
    }
  };
  for (size_t g = 1; g < allSamePokers.size(); ++g) {
    for (uint8_t c : allSamePokers[g]) consider(c);
  }
  for (uint8_t c : samePokerLosts) consider(c);
  if (best >= 0) result.push_back(static_cast<uint8_t>(best));
  return result;
}

std::optional<std::vector<uint8_t>> PokerCalculate::IsFullhouse(const Groups& allSamePokers) {
  if (allSamePokers.size() < 2 || allSamePokers[0].size() != 3) return std::nullopt;
  Groups groups(allSamePokers);
  OrderBySizeThenFirstCard(groups);
  std::vector<uint8_t> result(groups[0]);
  // Takes two cards even when the second group is itself a three. Sorting by size first keeps the
  // three ahead of any pair, whatever their ranks.
  result.insert(result.end(), groups[1].begin(), groups[1].begin() + 2);
  return result;
}

std::optional<std::vector<uint8_t>> PokerCalculate::IsThreeCard(const Groups& allSamePokers,
                                                                const std::vector<uint8_t>& samePokerLosts) {
  if (allSamePokers.empty() || allSamePokers[0].size() != 3) return std::nullopt;
  std::vector<uint8_t> result(allSamePokers[0]);
  AddSameLostPokerToTarget(result, samePokerLosts, 2);
  return result;
}

// Settles the types left once no stronger hand was found: no group is a high card, one is a pair,
// two or more are two pairs.
std::vector<uint8_t> PokerCalculate::IsTwoPairs(const Groups& allSamePokers,
                                                const std::vector<uint8_t>& samePokerLosts, uint8_t& type) {
  Groups groups(allSamePokers);
  std::vector<uint8_t> losts(samePokerLosts);
  std::vector<uint8_t> result;
  if (groups.empty()) {
    type = PokerHandCode::HighCard;
    AddSameLostPokerToTarget(result, losts, 5);
    return result;
  }
  if (groups.size() == 1) {
    type = PokerHandCode::OnePair;
    result = groups[0];
    AddSameLostPokerToTarget(result, losts, 3);
    return result;
  }
  if (groups.size() > 2) {
    // Of three pairs only the two highest count; the lowest joins the kickers.
    OrderBySizeThenRank(groups);
    while (groups.size() > 2) {
      losts.insert(losts.end(), groups.back().begin(), groups.back().end());
      groups.pop_back();
    }
    // AddSameLostPokerToTarget takes from the end, so the moved pair has to be sorted in. For K K
    // 9 9 4 4 7 the list 7 4 4 becomes 4 4 7 and yields the 7; unsorted it would yield a 4.
    T::SortPukersNoTingYong(losts);
  }
  type = PokerHandCode::TwoPairs;
  result = groups[0];
  result.insert(result.end(), groups[1].begin(), groups[1].end());
  AddSameLostPokerToTarget(result, losts, 1);
  return result;
}

// Copies from the end, highest first when src is ascending, and stops early if src has fewer than
// count cards.
void PokerCalculate::AddSameLostPokerToTarget(std::vector<uint8_t>& target, const std::vector<uint8_t>& src,
                                              int count) {
  for (size_t i = src.size(); i-- > 0 && count > 0; --count) target.push_back(src[i]);
}

// The type lies above five bytes of ranks, so a stronger type gives the larger key whatever the
// cards. Suits are left out, and hands that differ only in suit get equal keys.
uint64_t PokerCalculate::GetMaxCombineValue(const std::vector<uint8_t>& maxConbine, uint8_t type) {
  if (maxConbine.size() > 5) {
    throw std::invalid_argument("GetMaxCombineValue: " + std::to_string(maxConbine.size()) +
                                " cards; a key holds at most 5");
  }
  std::vector<uint8_t> cards = T::ReplaceAce(maxConbine);
  SortDescending(cards);
  // The type has to be tested too, because a flush such as A K 7 4 2 also has an Ace first and a 2
  // last but keeps its Ace high.
  if ((type == PokerHandCode::Straight || type == PokerHandCode::StraightFlush) && cards.size() >= 5 &&
      Rank(cards[4]) == 2 && Rank(cards[0]) == 14) {
    // The wheel is 5-high: its Ace goes last, as rank 1.
    const uint8_t ace = static_cast<uint8_t>(10 + P::GetPukerType(cards[0]));
    cards.erase(cards.begin());
    cards.push_back(ace);
  }
  const bool grouped = type == PokerHandCode::OnePair || type == PokerHandCode::TwoPairs ||
                       type == PokerHandCode::ThreeOfAKind || type == PokerHandCode::FullHouse ||
                       type == PokerHandCode::FourOfAKind || type > PokerHandCode::RoyalFlush;
  // Cards that decide first must fill the higher bytes. A pair of nines with A, 5 and 3 is packed
  // as 9 9 14 5 3, so its key beats a pair of eights with any kickers. Types without repeated
  // ranks are already in order.
  if (grouped) {
    std::vector<uint8_t> rest(cards);
    Groups groups = T::GetAllSamePukers(rest, true);
    OrderBySizeThenFirstCard(groups);
    SortDescending(rest);
    cards.clear();
    for (const auto& g : groups) cards.insert(cards.end(), g.begin(), g.end());
    cards.insert(cards.end(), rest.begin(), rest.end());
  }
  uint64_t key = static_cast<uint64_t>(type) << 40;
  const size_t n = cards.size();
  // The first card gets the highest byte in use and the last one bits 0 to 7. A rank is at most
  // 14, so no byte carries into the next or into the type.
  for (size_t i = 0; i < n; ++i) key += static_cast<uint64_t>(Rank(cards[i])) << (8 * (n - 1 - i));
  return key;
}

}  // namespace ClientServerCodes
