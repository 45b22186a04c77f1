#pragma once
// Texas hold'em: the best five of a player's hand cards and the public cards, the comparison of
// two players over the same public cards, and a 64-bit key that orders best fives.
//
// Ranks compare with the Ace as 14, except in the wheel A-2-3-4-5, a 5-high straight. Best
// fives come in the order of their code: high card and flush highest first; one pair, two pairs,
// three and four of a kind the groups first (higher first), then the kickers highest first; a
// full house the three, then the pair; a straight from its lowest card to its top card.
//
// The selection takes five to seven standard cards (ranks 1 to 14, suits 1 to 4, no card
// twice); jokers, wild cards and larger sets throw std::invalid_argument.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace ClientServerCodes {

class PokerCalculate {
 public:
  // 1 when A's best five is better, −1 when B's is, 0 when equal; −2 (PokerTools::kCountsDiffer)
  // when the two best fives of the same code hold different numbers of cards, which is no win.
  static int ComparePokers(const std::vector<uint8_t>& aHandPokers, const std::vector<uint8_t>& bHandPokers,
                           const std::vector<uint8_t>& publicPokers);
  // The best five and its code, the Aces as 1. With fewer than four public cards there is no
  // choice: the hand and the public cards as they are, with their natural code.
  static std::vector<uint8_t> GetMaxCombine(const std::vector<uint8_t>& handPokers,
                                            const std::vector<uint8_t>& publicPokers, uint8_t& type);
  // The best five of cards given with the Ace as 14; the result keeps the Ace as 14 (the wheel,
  // found with the Aces as 1, keeps its Ace as 1).
  static std::vector<uint8_t> GetMaxCombineForManyPokers(const std::vector<uint8_t>& pokers, uint8_t& type);

  // The best straight of an ascending list (Ace 14), empty when there is none.
  static std::vector<uint8_t> IsStraight(const std::vector<uint8_t>& allPokersArray, bool& isFS);
  // One scan for the best straight with the Ace at the rank written; minCount is unused.
  static std::vector<uint8_t> GetMaxStraightPokers(const std::vector<uint8_t>& allPokers, int minCount,
                                                   bool& isFS);
  // The suit with the most cards (the lower suit on a tie) and its number of cards.
  static int GetMaxSameTypePokerCount(const std::vector<uint8_t>& allPokers, int& count);
  // Rewrites each card of the straight to its rank's card of suit maxType when allPokers has it;
  // true when the five then share one suit.
  static bool CheckIsFlushAndReplace(std::vector<uint8_t>& straightPokersCache,
                                     const std::vector<uint8_t>& allPokers, int maxType);
  static uint8_t GetAddPokerFormSamePoker(const std::vector<uint8_t>& samePokes, uint8_t nexPoker,
                                          int maxSameType);
  // Entry suit − 1 holds that suit's cards in list order (empty when the suit is absent).
  static std::array<std::vector<uint8_t>, 4> GetFlushs(const std::vector<uint8_t>& allPokersArray);
  // The five highest cards of the longest suit, highest first; none below five cards.
  static std::optional<std::vector<uint8_t>> IsFlush(const std::vector<uint8_t>& allPokersArray);

  // Selections on the same-rank groups (ordered larger first, then higher rank first) and the
  // ascending cards of no group; none when the cards hold no hand of that kind.
  static std::optional<std::vector<uint8_t>> IsFourCard(
      const std::vector<std::vector<uint8_t>>& allSamePokers, const std::vector<uint8_t>& samePokerLosts);
  static std::optional<std::vector<uint8_t>> IsFullhouse(
      const std::vector<std::vector<uint8_t>>& allSamePokers);
  static std::optional<std::vector<uint8_t>> IsThreeCard(
      const std::vector<std::vector<uint8_t>>& allSamePokers, const std::vector<uint8_t>& samePokerLosts);
  // High card, one pair or two pairs (of three pairs the lowest counts as kickers).
  static std::vector<uint8_t> IsTwoPairs(const std::vector<std::vector<uint8_t>>& allSamePokers,
                                         const std::vector<uint8_t>& samePokerLosts, uint8_t& type);
  // Appends up to count cards from the end of src backwards.
  static void AddSameLostPokerToTarget(std::vector<uint8_t>& target, const std::vector<uint8_t>& src,
                                       int count);

  // code × 2^40 + the ranks in hand order, one byte each, the first card highest; for best fives
  // of five cards the keys order the hands as ComparePokers does. More than five cards throw.
  static uint64_t GetMaxCombineValue(const std::vector<uint8_t>& maxConbine, uint8_t type);
};

}  // namespace ClientServerCodes
