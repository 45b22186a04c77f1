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
  std::stable_sort(groups.begin(), groups.end(), [](const auto& x, const auto& y) {
    if (x.size() != y.size()) return x.size() > y.size();
    return x[0] > y[0];
  });
}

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
    if (rank < 1 || rank > 14 || suit < 1 || suit > 4) {
      throw std::invalid_argument("GetMaxCombine: card " + std::to_string(c) + " is not a playing card");
    }
    const int key = HighRank(c) * 10 + suit;
    if (seen[key]) throw std::invalid_argument("GetMaxCombine: card " + std::to_string(c) + " given twice");
    seen[key] = true;
  }
}

}  // namespace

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
  std::vector<uint8_t> all(handPokers);
  all.insert(all.end(), publicPokers.begin(), publicPokers.end());
  if (publicPokers.size() < 4) {
    type = T::GetTypeTimes(all);
    return all;
  }
  return T::ReplaceAceBack(GetMaxCombineForManyPokers(T::ReplaceAce(all), type));
}

std::vector<uint8_t> PokerCalculate::GetMaxCombineForManyPokers(const std::vector<uint8_t>& pokers,
                                                                uint8_t& type) {
  CheckSelectable(pokers);
  std::vector<uint8_t> sorted(pokers);
  T::SortPukersNoTingYong(sorted);

  bool isFS = false;
  std::vector<uint8_t> straight = IsStraight(sorted, isFS);
  if (isFS) {
    type = HighRank(straight[4]) == 14 ? PokerHandCode::RoyalFlush : PokerHandCode::StraightFlush;
    return straight;
  }

  std::vector<uint8_t> losts(sorted);
  Groups groups = T::GetAllSamePukers(losts, true);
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

std::vector<uint8_t> PokerCalculate::GetMaxStraightPokers(const std::vector<uint8_t>& allPokers, int,
                                                          bool& isFS) {
  int suitCount = 0;
  const int suit = GetMaxSameTypePokerCount(allPokers, suitCount);
  isFS = false;
  std::vector<uint8_t> result;

  std::vector<uint8_t> ranks;
  for (uint8_t c : allPokers) {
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
    const bool fs = suitCount >= 5 && CheckIsFlushAndReplace(window, allPokers, suit);
    if (fs) {
      result = window;
      isFS = true;
    } else if (!isFS) {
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
    T::SortPukersNoTingYong(losts);
  }
  type = PokerHandCode::TwoPairs;
  result = groups[0];
  result.insert(result.end(), groups[1].begin(), groups[1].end());
  AddSameLostPokerToTarget(result, losts, 1);
  return result;
}

void PokerCalculate::AddSameLostPokerToTarget(std::vector<uint8_t>& target, const std::vector<uint8_t>& src,
                                              int count) {
  for (size_t i = src.size(); i-- > 0 && count > 0; --count) target.push_back(src[i]);
}

uint64_t PokerCalculate::GetMaxCombineValue(const std::vector<uint8_t>& maxConbine, uint8_t type) {
  if (maxConbine.size() > 5) {
    throw std::invalid_argument("GetMaxCombineValue: " + std::to_string(maxConbine.size()) +
                                " cards; a key holds at most 5");
  }
  std::vector<uint8_t> cards = T::ReplaceAce(maxConbine);
  SortDescending(cards);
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
  for (size_t i = 0; i < n; ++i) key += static_cast<uint64_t>(Rank(cards[i])) << (8 * (n - 1 - i));
  return key;
}

}  // namespace ClientServerCodes
