// Comparison of two hands of cards; the Ace counts 14 except in the wheel A-2-3-4-5.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "poker/PokerTools.h"

namespace ClientServerCodes {
namespace {

using P = PukerExtent;

// Both spellings of the Ace, 1 and 14, give 14, so callers need not rewrite their lists first.
int HighRank(uint8_t c) {
  int r = P::GetPukerIndex(c);
  return r == 1 ? 14 : r;
}

// Gives exactly 1, −1 or 0, so a verdict cannot be confused with kCountsDiffer, as a plain
// difference of −2 could be.
int16_t Sign(int a, int b) {
  return a > b ? 1 : (a < b ? -1 : 0);
}

// Exactly the five ranks Ace, 2, 3, 4, 5.
bool IsWheel(const std::vector<uint8_t>& hand) {
  if (hand.size() != 5) return false;
  bool seen[6] = {};
  for (uint8_t c : hand) {
    int r = HighRank(c);
    if (r == 14) r = 1;
    // The range test comes first so that seen is not indexed past its end. Five cards with no
    // repeated rank from 1 to 5 must cover all five ranks.
    if (r > 5 || seen[r]) return false;
    seen[r] = true;
  }
  return true;
}

// The straight's top card: its highest rank, but 5 for the wheel.
int StraightTop(const std::vector<uint8_t>& hand) {
  // Without this case 11, 21, 31, 41, 52 would report 14 through its Ace and beat every straight
  // below the Ace-high one.
  if (IsWheel(hand)) return 5;
  int top = 0;
  for (uint8_t c : hand) top = std::max(top, HighRank(c));
  return top;
}

int16_t CompareTops(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return PokerTools::kCountsDiffer;
  return Sign(StraightTop(a), StraightTop(b));
}

// Same-rank groups of a sorted hand, larger first and equal sizes by rank, higher first; rest
// receives the cards of no group.
std::vector<std::vector<uint8_t>> OrderedGroups(const std::vector<uint8_t>& sorted,
                                                std::vector<uint8_t>& rest) {
  rest = sorted;
  auto groups = PokerTools::GetAllSamePukers(rest, true);
  // Groups arrive by position, so a pair of Aces written as 1 comes last and has to move up: 11,
  // 12, 51, 52, 131 becomes the Aces, then the fives, with 131 in rest. Size goes first so that a
  // full house is judged by its three before its pair.
  std::stable_sort(groups.begin(), groups.end(), [](const auto& x, const auto& y) {
    if (x.size() != y.size()) return x.size() > y.size();
    return HighRank(x[0]) > HighRank(y[0]);
  });
  return groups;
}

}  // namespace

int16_t PokerTools::ComparePukers(const std::vector<uint8_t>& pukersA, const std::vector<uint8_t>& pukersB) {
  const uint8_t a = GetTypeTimes(pukersA);
  const uint8_t b = GetTypeTimes(pukersB);
  if (a != b) return Sign(a, b);
  // CompareTimeSame may sort its arguments, so the copies keep the caller's hands unchanged.
  std::vector<uint8_t> copyA(pukersA);
  std::vector<uint8_t> copyB(pukersB);
  return CompareTimeSame(copyA, copyB, a);
}

int16_t PokerTools::CompareTimeSame(std::vector<uint8_t>& pukersA, std::vector<uint8_t>& pukersB, int time) {
  if (time < PokerHandCode::HighCard || time > PokerHandCode::RoyalFlush) {
    throw std::invalid_argument("CompareTimeSame: no comparison for hand code " + std::to_string(time));
  }
  if (time == PokerHandCode::HighCard || time == PokerHandCode::Flush ||
      time == PokerHandCode::StraightFlush || time == PokerHandCode::RoyalFlush) {
    if (time == PokerHandCode::StraightFlush && pukersA.size() == pukersB.size()) {
      // The wheel's Ace plays low: it is the lowest straight flush.
      const bool wheelA = IsWheel(pukersA);
      const bool wheelB = IsWheel(pukersB);
      // Otherwise LinerCompare would count the Ace as 14 and put A-2-3-4-5 above 2-3-4-5-6.
      if (wheelA || wheelB) return wheelA == wheelB ? 0 : (wheelA ? -1 : 1);
    }
    return LinerCompare(pukersA, pukersB, true);
  }
  SortPukersNoTingYong(pukersA);
  SortPukersNoTingYong(pukersB);
  // Five consecutive ranks are fixed by their top card, so nothing else needs comparing.
  if (time == PokerHandCode::Straight) return CompareTops(pukersA, pukersB);

  std::vector<uint8_t> restA, restB;
  auto groupsA = OrderedGroups(pukersA, restA);
  auto groupsB = OrderedGroups(pukersB, restB);
  if (groupsA.size() != groupsB.size()) return kCountsDiffer;
  for (size_t i = 0; i < groupsA.size(); ++i) {
    // A group shares one rank, so its first card stands for it; a later group matters only when
    // the earlier ones are equal.
    int16_t s = Sign(HighRank(groupsA[i][0]), HighRank(groupsB[i][0]));
    if (s != 0) return s;
  }
  if (restA.empty() || restB.empty()) return 0;
  // Kickers decide once the groups tie: with equal pairs, 31, 52, 111 loses to 32, 53, 121 at the
  // last card.
  return LinerCompare(restA, restB, true);
}

int16_t PokerTools::LinerCompare(const std::vector<uint8_t>& pukersA, const std::vector<uint8_t>& pukersB,
                                 bool needSort) {
  if (pukersA.size() != pukersB.size()) return kCountsDiffer;
  std::vector<uint8_t> a = ReplaceAce(pukersA);
  std::vector<uint8_t> b = ReplaceAce(pukersB);
  // ReplaceAce leaves the Ace in place, so an ascending 11, 51 turns into 141, 51 and must be
  // sorted again for the Ace to be compared first.
  if (needSort) {
    SortPukersNoTingYong(a);
    SortPukersNoTingYong(b);
  }
  // The test before the decrement lets the unsigned index reach 0 and stop without wrapping. Ranks
  // alone are compared, so hands that differ just in suits are equal.
  for (size_t i = a.size(); i-- > 0;) {
    int16_t s = Sign(P::GetPukerIndex(a[i]), P::GetPukerIndex(b[i]));
    if (s != 0) return s;
  }
  return 0;
}

int16_t PokerTools::CompareStraight(std::vector<uint8_t>& pukersA, std::vector<uint8_t>& pukersB) {
  const bool flushA = IsFlush(pukersA);
  const bool flushB = IsFlush(pukersB);
  if (flushA && !flushB) return 1;
  if (flushB && !flushA) return -1;
  // The verdict does not depend on this order, since StraightTop scans the whole hand, but callers
  // see their lists sorted afterwards.
  SortPukersNoTingYong(pukersA);
  SortPukersNoTingYong(pukersB);
  return CompareTops(pukersA, pukersB);
}

}  // namespace ClientServerCodes
