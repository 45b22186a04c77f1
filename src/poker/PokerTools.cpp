/*
 * Builds, filters, rewrites, sorts and groups lists of card bytes, without keeping state between
 * calls. Most functions return new lists; the sorts and the removing form of GetAllSamePukers
 * change the caller's list. Grouping looks at neighbours, so a list normally passes through a sort
 * first, and an Ace written as 1 does not group with one written as 14.
 */
#include "poker/PokerTools.h"

#include <algorithm>

namespace ClientServerCodes {
namespace {

using P = PukerExtent;

bool Holds(const std::vector<uint8_t>& list, uint8_t card) {
  return std::find(list.begin(), list.end(), card) != list.end();
}

// Appends the open group to groups; with isRemove drops its cards, which start at `from`.
void CloseGroup(std::vector<std::vector<uint8_t>>& groups, std::vector<uint8_t>& group,
                std::vector<uint8_t>& pukers, bool isRemove, size_t from) {
  // The group's cards are contiguous and `from` is the lowest position among them, so one range
  // erase removes exactly that group.
  if (isRemove) {
    auto first = pukers.begin() + static_cast<std::ptrdiff_t>(from);
    pukers.erase(first, first + static_cast<std::ptrdiff_t>(group.size()));
  }
  groups.push_back(std::move(group));
  // A moved-from vector has unspecified contents; clearing it makes the caller's group.empty()
  // test reliable for the next run.
  group.clear();
}

}  // namespace

std::vector<uint8_t> PokerTools::CreatePokersList() {
  std::vector<uint8_t> deck;
  deck.reserve(52);
  for (int rank = 1; rank <= 13; ++rank) {
    for (int suit = 1; suit <= 4; ++suit) deck.push_back(static_cast<uint8_t>(rank * 10 + suit));
  }
  return deck;
}

std::vector<uint8_t> PokerTools::GetEquelPokers(uint8_t poker) {
  // The way the rank is written is kept: 11 gives 11 to 14, while 141 gives 141 to 144.
  const int base = P::GetPukerIndex(poker) * 10;
  return {static_cast<uint8_t>(base + 1), static_cast<uint8_t>(base + 2), static_cast<uint8_t>(base + 3),
          static_cast<uint8_t>(base + 4)};
}

std::vector<uint8_t> PokerTools::GetSamePokers(const std::vector<uint8_t>& pokers, uint8_t poker) {
  std::vector<uint8_t> out;
  for (uint8_t c : pokers) {
    if (P::GetPukerIndex(c) == P::GetPukerIndex(poker)) out.push_back(c);
  }
  return out;
}

std::vector<uint8_t> PokerTools::GetSameTypePokers(const std::vector<uint8_t>& pokers, uint8_t poker) {
  std::vector<uint8_t> out;
  for (uint8_t c : pokers) {
    if (P::IsPukerFlush(c, poker)) out.push_back(c);
  }
  return out;
}

int PokerTools::GetMaxPoker(const std::vector<uint8_t>& pokers, const std::vector<uint8_t>& excepts) {
  for (auto it = pokers.rbegin(); it != pokers.rend(); ++it) {
    if (!Holds(excepts, *it)) return *it;
  }
  return -1;
}

std::vector<uint8_t> PokerTools::ReplaceAce(const std::vector<uint8_t>& pukers) {
  std::vector<uint8_t> out(pukers);
  for (uint8_t& c : out) {
    // Only the byte changes, not its position: 11, 52 becomes 141, 52, so a caller that needs
    // ascending order must sort again.
    if (P::GetPukerIndex(c) == 1) c = static_cast<uint8_t>(140 + P::GetPukerType(c));
  }
  return out;
}

std::vector<uint8_t> PokerTools::ReplaceAceBack(const std::vector<uint8_t>& pukers) {
  std::vector<uint8_t> out(pukers);
  for (uint8_t& c : out) {
    if (P::GetPukerIndex(c) == 14) c = static_cast<uint8_t>(10 + P::GetPukerType(c));
  }
  return out;
}

void PokerTools::SortPukersNoTingYong(std::vector<uint8_t>& pukers) {
  SortPukers(pukers, [](uint8_t a, uint8_t b) { return b < a; });
}

void PokerTools::SortHaveTingYongPukers(std::vector<uint8_t>& pukers, const std::vector<uint8_t>* tingyong) {
  if (tingyong == nullptr) {
    SortPukersNoTingYong(pukers);
    return;
  }
  // This is an exchange rule for SortPukers, not an ordering fit for std::sort, since two wild
  // cards each ask to be moved behind the other. With 161 wild, the list 161, 52, 31 goes to 52,
  // 161, 31, then 31, 161, 52, then 31, 52, 161. Wild cards end up last but in no particular order
  // among themselves.
  SortPukers(pukers, [tingyong](uint8_t a, uint8_t b) {
    if (Holds(*tingyong, a)) return true;
    if (Holds(*tingyong, b)) return false;
    return b < a;
  });
}

bool PokerTools::IsFlush(const std::vector<uint8_t>& pukers) {
  // Comparing with the first card is enough, and a list of no cards or one card counts as a flush.
  for (size_t i = 1; i < pukers.size(); ++i) {
    if (!P::IsPukerFlush(pukers[0], pukers[i])) return false;
  }
  return true;
}

std::vector<std::vector<uint8_t>> PokerTools::GetAllSamePukers(std::vector<uint8_t>& pukers, bool isRemove) {
  std::vector<std::vector<uint8_t>> groups;
  // Besides having no pair to offer, an empty list would make size() - 1 wrap around below.
  if (pukers.size() < 2) return groups;
  std::vector<uint8_t> group;
  // Walking down keeps the indexes below k valid while groups above it are cut out.
  for (size_t k = pukers.size() - 1; k >= 1; --k) {
    if (P::IsPukerEquel(pukers[k], pukers[k - 1], 0)) {
      if (group.empty()) group.push_back(pukers[k]);
      group.push_back(pukers[k - 1]);
      // At the bottom no differing neighbour is left to close the group, so it is closed here. For
      // 21, 22, 51, 52, 53 the threes of rank 5 close at k = 2 and the pair of rank 2 closes here.
      if (k == 1) {
        CloseGroup(groups, group, pukers, isRemove, 0);
        break;
      }
    } else if (!group.empty()) {
      CloseGroup(groups, group, pukers, isRemove, k);
    }
  }
  return groups;
}

std::vector<std::vector<uint8_t>> PokerTools::GetAllSamePukers(const std::vector<uint8_t>& pukers) {
  std::vector<uint8_t> copy(pukers);
  return GetAllSamePukers(copy, false);
}

std::vector<uint8_t> PokerTools::GetHaveSamePukers(const std::vector<uint8_t>& pukers) {
  std::vector<uint8_t> out;
  int run = 0;
  for (size_t i = 0; i + 1 < pukers.size(); ++i) {
    if (P::IsPukerEquel(pukers[i], pukers[i + 1], 0)) {
      // A run reports its first card once: 21, 22, 23, 51, 61, 62 gives 21 and 61.
      if (run == 0) out.push_back(pukers[i]);
      ++run;
    } else {
      run = 0;
    }
  }
  return out;
}

std::vector<uint8_t> PokerTools::GetMaxSameCountPokers(const std::vector<uint8_t>& pukers) {
  std::vector<std::vector<uint8_t>> groups = GetAllSamePukers(pukers);
  std::vector<uint8_t>* best = nullptr;
  for (auto& g : groups) {
    // The strict comparison keeps the earlier group on a tie. Groups are listed from the end, so
    // 21, 22, 51, 52 yields 52, 51.
    if (best == nullptr || g.size() > best->size()) best = &g;
  }
  return best == nullptr ? std::vector<uint8_t>{} : *best;
}

}  // namespace ClientServerCodes
