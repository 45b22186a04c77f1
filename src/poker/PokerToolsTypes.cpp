// Five-card classification, natural and with wild cards.
#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "poker/PokerTools.h"

namespace ClientServerCodes {
namespace {

using P = PukerExtent;

int Rank(uint8_t c) {
  return P::GetPukerIndex(c);
}
bool IsAce(uint8_t c) {
  return Rank(c) == 1 || Rank(c) == 14;
}
// 10, Jack, Queen, King or Ace.
bool IsBroadway(uint8_t c) {
  return Rank(c) >= 10 || Rank(c) == 1;
}

// Five ordinary cards are classified from one mask built by table look-ups, with no branch on
// the cards themselves: random hands change their code from one hand to the next, so branches
// on it would mostly be mispredicted.
//
// The mask: rank r (1 = Ace to 13 = King) owns the nibble at bits 4r to 4r + 3, one bit per suit;
// bits 56 to 59 say which suits occur; bit 63 marks a byte that is no such card (an Ace written
// as 14, a joker, a wild card, anything else), which sends the hand to the walk.
constexpr uint64_t kRankBits = 0x00FFFFFFFFFFFFF0ULL;
constexpr uint64_t kNotACard = uint64_t{1} << 63;
constexpr int kSuitShift = 56;

constexpr std::array<uint64_t, 256> kCardMask = [] {
  std::array<uint64_t, 256> t{};
  for (unsigned c = 0; c < 256; ++c) {
    const unsigned rank = c / 10;
    const unsigned suit = c % 10;
    t[c] = rank >= 1 && rank <= 13 && suit >= 1 && suit <= 4
               ? (uint64_t{1} << (rank * 4 + suit - 1)) | (uint64_t{1} << (kSuitShift + suit - 1))
               : kNotACard;
  }
  return t;
}();

// The code from what the mask says about the hand, packed into a byte: the number of ranks
// (bits 0-2), a rank held three times (bit 3), a rank held four times (bit 4), five ranks in a
// row (bit 5), 10 to Ace (bit 6), one suit (bit 7). Patterns no five distinct cards give stay 0.
enum : unsigned { kThree = 8, kFour = 16, kRun = 32, kAceHigh = 64, kOneSuit = 128 };

constexpr std::array<uint8_t, 256> kCodeOfPattern = [] {
  std::array<uint8_t, 256> t{};
  for (unsigned p = 0; p < 256; ++p) {
    const unsigned ranks = p & 7;
    const bool three = p & kThree, four = p & kFour, straight = p & (kRun | kAceHigh),
               oneSuit = p & kOneSuit;
    uint8_t code = PokerHandCode::HighCard;
    switch (ranks) {
      case 2:
        code = four ? PokerHandCode::FourOfAKind : PokerHandCode::FullHouse;
        break;
      case 3:
        code = three ? PokerHandCode::ThreeOfAKind : PokerHandCode::TwoPairs;
        break;
      case 4:
        code = PokerHandCode::OnePair;
        break;
      case 5:
        if (straight && oneSuit) {
          code = (p & kAceHigh) ? PokerHandCode::RoyalFlush : PokerHandCode::StraightFlush;
        } else if (oneSuit) {
          code = PokerHandCode::Flush;
        } else if (straight) {
          code = PokerHandCode::Straight;
        }
        break;
      default:
        break;
    }
    t[p] = code;
  }
  return t;
}();

constexpr uint8_t kNotFast = 255;

// The code of five distinct ordinary cards; kNotFast for anything else, which the walk then
// classifies. The codes are those of the walk (the exhaustive test holds the two together).
uint8_t FastFiveCode(const uint8_t* cards) {
  const uint64_t mask =
      kCardMask[cards[0]] | kCardMask[cards[1]] | kCardMask[cards[2]] | kCardMask[cards[3]] | kCardMask[cards[4]];
  constexpr uint64_t ones = 0x1111111111111111ULL;
  // Cards per rank, one nibble each (0 to 4).
  const uint64_t bits = mask & kRankBits;
  uint64_t counts = bits - ((bits >> 1) & 0x5555555555555555ULL);
  counts = (counts & 0x3333333333333333ULL) + ((counts >> 2) & 0x3333333333333333ULL);
  // The nibbles summed into the top one: the number of different cards (5 unless one repeats).
  const uint64_t cardCount = (counts * ones) >> 60;
  if ((mask & kNotACard) != 0 || cardCount != 5) return kNotFast;

  const uint64_t present = (counts | (counts >> 1) | (counts >> 2)) & ones;  // rank r at bit 4r
  const uint64_t ranks = (present * ones) >> 60;
  const bool three = (counts & (counts >> 1) & ones) != 0;  // a nibble of 3
  const bool four = (counts & (ones << 2)) != 0;            // a nibble of 4
  constexpr uint64_t tenToAce = (uint64_t{1} << 4) | (uint64_t{1} << 40) | (uint64_t{1} << 44) |
                                (uint64_t{1} << 48) | (uint64_t{1} << 52);
  const uint64_t lowest = present & (~present + 1);
  const bool run = present == lowest * 0x11111ULL;  // five ranks in a row
  const bool aceHigh = present == tenToAce;
  const unsigned suits = static_cast<unsigned>(mask >> kSuitShift) & 15u;
  const bool oneSuit = (suits & (suits - 1)) == 0;
  const unsigned pattern = static_cast<unsigned>(ranks) | (three ? kThree : 0u) | (four ? kFour : 0u) |
                           (run ? kRun : 0u) | (aceHigh ? kAceHigh : 0u) | (oneSuit ? kOneSuit : 0u);
  return kCodeOfPattern[pattern];
}

}  // namespace

uint8_t PokerTools::GetTypeTimes(const std::vector<uint8_t>& pukers) {
  if (pukers.size() == 5) {
    if (const uint8_t code = FastFiveCode(pukers.data()); code != kNotFast) return code;
  }
  return GetTypeTimesByWalk(pukers);  // refuses more than five cards
}

uint8_t PokerTools::GetTypeTimesByWalk(const std::vector<uint8_t>& pukers) {
  if (pukers.size() > 5) {
    throw std::invalid_argument("GetTypeTimes: a hand of " + std::to_string(pukers.size()) +
                                " cards; at most 5 are classified");
  }
  std::vector<uint8_t> copy(pukers);
  SortPukersNoTingYong(copy);
  uint8_t samePuker = 0;
  int m = GetMaxSameCount(copy, samePuker);
  if (m != 0) return CheckHaveSameCount(copy, m, samePuker);
  if (copy.size() < 5) return PokerHandCode::HighCard;
  return CheckNoSameCount(copy);
}

uint8_t PokerTools::GetTypeTimes(std::vector<uint8_t>& pukers, const std::vector<uint8_t>* tingyong) {
  if (tingyong == nullptr) throw std::invalid_argument("GetTypeTimes: no list of wild cards");
  int w = GetTingYongCount(pukers, *tingyong);
  if (w == 0) return GetTypeTimes(static_cast<const std::vector<uint8_t>&>(pukers));
  if (pukers.size() != 5) {
    throw std::invalid_argument("GetTypeTimes: a hand with wild cards must have 5 cards, not " +
                                std::to_string(pukers.size()));
  }
  SortHaveTingYongPukers(pukers, tingyong);
  return TingYongGetTypeTimes(pukers, tingyong, w);
}

int PokerTools::GetMaxSameCount(const std::vector<uint8_t>& pukers, uint8_t& puker) {
  int best = 0;
  int run = 0;
  for (size_t i = 0; i + 1 < pukers.size(); ++i) {
    if (P::IsPukerEquel(pukers[i], pukers[i + 1], 0)) {
      ++run;
      continue;
    }
    if (run > best) {
      best = run;
      puker = pukers[i];
    }
    run = 0;
  }
  if (run > best) {
    best = run;
    puker = pukers.back();
  }
  return best;
}

uint8_t PokerTools::CheckHaveSameCount(const std::vector<uint8_t>& pukers, int sameCount, uint8_t samePuker) {
  switch (sameCount) {
    case 1:
      return IsTwopairs(pukers, samePuker) ? PokerHandCode::TwoPairs : PokerHandCode::OnePair;
    case 2:
      return IsFullhouse(pukers, samePuker) ? PokerHandCode::FullHouse : PokerHandCode::ThreeOfAKind;
    case 3:
      return PokerHandCode::FourOfAKind;
    default:
      return PokerHandCode::HighCard;
  }
}

bool PokerTools::IsTwopairs(const std::vector<uint8_t>& pukers, uint8_t samePuker) {
  std::vector<uint8_t> rest(pukers);
  P::RemoveAtPuker(rest, samePuker);
  uint8_t unused = 0;
  return GetMaxSameCount(rest, unused) != 0;
}

bool PokerTools::IsFullhouse(const std::vector<uint8_t>& pukers, uint8_t samePuker) {
  if (pukers.size() != 5) return false;
  std::vector<uint8_t> rest(pukers);
  P::RemoveAtPuker(rest, samePuker);
  return rest.size() >= 2 && P::IsPukerEquel(rest[0], rest[1], 0);
}

uint8_t PokerTools::CheckNoSameCount(const std::vector<uint8_t>& pukers) {
  uint8_t top = 0;
  const bool straight = IsStraight(pukers, top);
  const bool flush = IsFlush(pukers);
  if (straight && flush) return IsAce(top) ? PokerHandCode::RoyalFlush : PokerHandCode::StraightFlush;
  if (flush) return PokerHandCode::Flush;
  if (straight) return PokerHandCode::Straight;
  return PokerHandCode::HighCard;
}

bool PokerTools::IsStraight(const std::vector<uint8_t>& pukers, uint8_t& maxPuker) {
  if (pukers.size() < 5) return false;
  for (size_t i = 1; i + 1 < pukers.size(); ++i) {
    if (Rank(pukers[i + 1]) != Rank(pukers[i]) + 1) return false;
  }
  if (Rank(pukers[1]) == Rank(pukers[0]) + 1) {
    maxPuker = pukers[4];
    return true;
  }
  // Ace, 10, Jack, Queen, King: the Ace sorted first plays high.
  if (Rank(pukers[4]) == 13 && Rank(pukers[0]) == 1) {
    maxPuker = pukers[0];
    return true;
  }
  return false;
}

int PokerTools::GetTingYongCount(const std::vector<uint8_t>& pukers, const std::vector<uint8_t>& tingyong) {
  return static_cast<int>(std::count_if(pukers.begin(), pukers.end(), [&tingyong](uint8_t c) {
    return std::find(tingyong.begin(), tingyong.end(), c) != tingyong.end();
  }));
}

std::vector<uint8_t> PokerTools::GetNoTingYongPukers(const std::vector<uint8_t>& sortedPukers,
                                                     int tingyongCount) {
  const size_t keep = tingyongCount <= 0 ? sortedPukers.size()
                                         : sortedPukers.size() - std::min(sortedPukers.size(),
                                                                          static_cast<size_t>(tingyongCount));
  return std::vector<uint8_t>(sortedPukers.begin(), sortedPukers.begin() + static_cast<std::ptrdiff_t>(keep));
}

uint8_t PokerTools::TingYongGetTypeTimes(const std::vector<uint8_t>& sortedPukers,
                                         const std::vector<uint8_t>*, int tingyongCount) {
  std::vector<uint8_t> natural = GetNoTingYongPukers(sortedPukers, tingyongCount);
  if (tingyongCount >= 4) return GetNowTimeByMangyTiongCount(natural, tingyongCount);
  uint8_t samePuker = 0;
  int m = GetMaxSameCount(natural, samePuker);
  uint8_t a = m != 0 ? GetHaveSameCountTimes(natural, m, tingyongCount) : GetNoHaveSameCountTimes(natural);
  return GetNowTimeByTingYongCount(a, tingyongCount);
}

uint8_t PokerTools::GetNowTimeByMangyTiongCount(const std::vector<uint8_t>& noTingYongPukers,
                                                int tingyongCount) {
  if (tingyongCount == 4) {
    // Four wild cards make a hand only with a natural card beside them.
    if (noTingYongPukers.empty()) throw std::invalid_argument("GetTypeTimes: a hand of wild cards only");
    return IsBroadway(noTingYongPukers[0]) ? PokerHandCode::Wild + PokerHandCode::RoyalFlush
                                           : PokerHandCode::FiveOfAKind;
  }
  if (tingyongCount == 5) return PokerHandCode::Wild + PokerHandCode::RoyalFlush;
  return PokerHandCode::FiveOfAKind;
}

uint8_t PokerTools::GetHaveSameCountTimes(const std::vector<uint8_t>& noTingYongPukers, int maxSamCount,
                                          int tingyongCount) {
  switch (maxSamCount + tingyongCount) {
    case 4:
      return PokerHandCode::FiveOfAKind;
    case 3:
      return PokerHandCode::Wild + PokerHandCode::FourOfAKind;
    case 2: {
      const auto& n = noTingYongPukers;
      const bool twoPairs = n.size() >= 4 && P::IsPukerEquel(n[0], n[1], 0) && P::IsPukerEquel(n[2], n[3], 0);
      return twoPairs ? PokerHandCode::Wild + PokerHandCode::FullHouse
                      : PokerHandCode::Wild + PokerHandCode::ThreeOfAKind;
    }
    default:
      return PokerHandCode::HighCard;
  }
}

uint8_t PokerTools::GetNoHaveSameCountTimes(const std::vector<uint8_t>& noTingYongPukers) {
  const bool straight = IsStraight(noTingYongPukers, 5);
  const bool flush = IsFlush(noTingYongPukers);
  if (!(straight && flush)) {
    if (flush) return PokerHandCode::Wild + PokerHandCode::Flush;
    if (straight) return PokerHandCode::Wild + PokerHandCode::Straight;
    return PokerHandCode::HighCard;
  }
  constexpr uint8_t royal = PokerHandCode::Wild + PokerHandCode::RoyalFlush;
  constexpr uint8_t straightFlush = PokerHandCode::Wild + PokerHandCode::StraightFlush;
  const auto& n = noTingYongPukers;
  if (Rank(n[0]) > 9) return royal;
  if (Rank(n[0]) != 1) return straightFlush;
  return n.size() > 1 && Rank(n[1]) > 9 ? royal : straightFlush;
}

bool PokerTools::IsStraight(const std::vector<uint8_t>& sortedPukers, int allPaiCount) {
  if (sortedPukers.empty()) return false;
  if (Rank(sortedPukers.back()) - Rank(sortedPukers.front()) < allPaiCount) return true;
  if (Rank(sortedPukers.front()) != 1) return false;
  // Try the Ace high: drop it from the front and put it back as rank 14.
  std::vector<uint8_t> aceHigh(sortedPukers.begin() + 1, sortedPukers.end());
  aceHigh.push_back(141);
  return Rank(aceHigh.back()) - Rank(aceHigh.front()) < allPaiCount;
}

uint8_t PokerTools::GetNowTimeByTingYongCount(uint8_t nowtimes, int tingyongCount) {
  if (nowtimes == PokerHandCode::HighCard && tingyongCount == 1)
    return PokerHandCode::Wild + PokerHandCode::OnePair;
  if (nowtimes == PokerHandCode::HighCard && tingyongCount == 2) {
    return PokerHandCode::Wild + PokerHandCode::ThreeOfAKind;
  }
  if (tingyongCount == 3 && nowtimes % 20 < 8) return PokerHandCode::Wild + PokerHandCode::FourOfAKind;
  return nowtimes;
}

}  // namespace ClientServerCodes
