/*
 * Works on cards by rank alone: cards are matched through GetPukerIndex, so suit plays no part,
 * and an Ace written 11 (rank 1) does not match one written 141 (rank 14).
 */
#include "poker/PukerExtent.h"

#include <algorithm>

namespace ClientServerCodes {

void PukerExtent::RemoveAtPuker(std::vector<uint8_t>& pukers, uint8_t puker) {
  const int rank = GetPukerIndex(puker);
  std::erase_if(pukers, [rank](uint8_t c) { return GetPukerIndex(c) == rank; });
}

// Each entry of removes takes at most one card: from {21, 22, 31}, removing {23} leaves {22, 31},
// and an entry without a match changes nothing.
std::vector<uint8_t> PukerExtent::RemoveAtPuker(const std::vector<uint8_t>& pukers,
                                                const std::vector<uint8_t>& removes) {
  std::vector<uint8_t> out(pukers);
  for (uint8_t r : removes) {
    auto it =
        std::find_if(out.begin(), out.end(), [r](uint8_t c) { return GetPukerIndex(c) == GetPukerIndex(r); });
    if (it != out.end()) out.erase(it);
  }
  return out;
}

// Suits are lost here: 112 becomes 11.
std::optional<std::vector<uint8_t>> PukerExtent::ToPukerIndex(const std::vector<uint8_t>& pukers) {
  if (pukers.empty()) return std::nullopt;
  std::vector<uint8_t> out;
  out.reserve(pukers.size());
  for (uint8_t c : pukers) out.push_back(static_cast<uint8_t>(GetPukerIndex(c)));
  return out;
}

int PukerExtent::PokerSameCount(const std::vector<uint8_t>& pokers, uint8_t puker) {
  const int rank = GetPukerIndex(puker);
  return static_cast<int>(
      std::count_if(pokers.begin(), pokers.end(), [rank](uint8_t c) { return GetPukerIndex(c) == rank; }));
}

}  // namespace ClientServerCodes
