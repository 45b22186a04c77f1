#pragma once
// Playing cards as single bytes: rank × 10 + suit. Ranks run 1 (Ace) to 13 (King); while hands
// are evaluated the Ace is also written as rank 14 (bytes 141 to 144). Suits are 1 to 4 and
// only order cards of equal rank. A hand or a deck is a plain list of such bytes.
#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/RandomHelper.h"
#include "foundation/Reflection.h"

namespace ClientServerCodes {

// Declared for callers that name suits and values; the card-list operations work on bytes.
enum class PokerCardSuit { None = -1, Spades = 0, Hearts = 1, Clubs = 2, Diamonds = 3 };
TW_ENUM(PokerCardSuit, "ClientServerCodes.PokerCardSuit", None, Spades, Hearts, Clubs, Diamonds)

enum class PokerCardValue {
  None = 0,
  One = 1,
  Two = 2,
  Three = 3,
  Four = 4,
  Five = 5,
  Six = 6,
  Seven = 7,
  Eight = 8,
  Nine = 9,
  Ten = 10,
  Jack = 11,
  Queen = 12,
  King = 13,
  Ace = 14,
};
TW_ENUM(PokerCardValue, "ClientServerCodes.PokerCardValue", None, One, Two, Three, Four, Five, Six, Seven,
        Eight, Nine, Ten, Jack, Queen, King, Ace)

class PukerExtent {
 public:
  static int GetPukerIndex(uint8_t a) { return a / 10; }
  static int GetPukerType(uint8_t a) { return a % 10; }
  static bool IsPukerFlush(uint8_t a, uint8_t b) { return GetPukerType(a) == GetPukerType(b); }
  // c, when not 0, is a card that matches anything: a or b being c counts as equal.
  static bool IsPukerEquel(uint8_t a, uint8_t b, uint8_t c) {
    if (c != 0 && (a == c || b == c)) return true;
    return GetPukerIndex(a) == GetPukerIndex(b);
  }

  // In place: drops every card of puker's rank.
  static void RemoveAtPuker(std::vector<uint8_t>& pukers, uint8_t puker);
  // A copy without, for each card of removes in order, the first remaining card of its rank.
  static std::vector<uint8_t> RemoveAtPuker(const std::vector<uint8_t>& pukers,
                                            const std::vector<uint8_t>& removes);

  // The ranks in list order; none for an empty list.
  static std::optional<std::vector<uint8_t>> ToPukerIndex(const std::vector<uint8_t>& pukers);
  static int PokerSameCount(const std::vector<uint8_t>& pokers, uint8_t puker);

  // In place, from the shared game random numbers (RandomHelper), so a seeded source repeats.
  template <class T>
  static void Shuffle(std::vector<T>& src) {
    ClientServerLib::RandomHelper::Confuse(src, 0);
  }
};

}  // namespace ClientServerCodes
