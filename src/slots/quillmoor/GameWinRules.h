#pragma once
// The line rules of the themes, shared by the pay-line walk in GameWin.cpp. Each theme's
// rules are tried in their order and the first that matches decides the pay-table entry,
// the kind, the markers and the factors of the line.
#include <array>
#include <vector>

#include "slots/quillmoor/Game.h"

namespace SlotsGame::Quillmoor::WinRules {

struct LineOutcome {
  int k = -1;  // index into PAYOUT; -1 when the line does not win
  Game::Types kind = Game::Types::none;
  std::array<int, 3> markers{-1, -1, -1};
  bool withFactors = false;
  std::array<int, 3> factors{1, 1, 1};  // per reel, only with factors
  int lineFactor = 0;                   // x5's three wilds: the line number, applied before the bet
};

struct LineInput {
  std::array<int, 3> symbols;  // reel 0, 1, 2 as shown on the line after the nudge
  int line;
  int multiple;                                 // the theme's MULTIPLE
  const std::vector<std::vector<int>>* window;  // the machine's window [reel][row]
};

inline LineOutcome Whole(int k, Game::Types kind) {
  LineOutcome o;
  o.k = k;
  o.kind = kind;
  o.markers = {1, 1, 1};
  return o;
}

inline LineOutcome Factored(int k, Game::Types kind, const std::array<int, 3>& factors) {
  LineOutcome o = Whole(k, kind);
  o.withFactors = true;
  o.factors = factors;
  return o;
}

// "Three of" a set of symbols low .. high: each symbol of the line is in the set or is one
// of the theme's wilds on its reel (wild(reel, id)).
template <class Wild>
inline bool ThreeIn(const std::array<int, 3>& s, int low, int high, Wild wild) {
  for (int r = 0; r < 3; ++r) {
    if (!(wild(r, s[r]) || (s[r] >= low && s[r] <= high))) return false;
  }
  return true;
}

inline bool OneIsWild(int, int id) {
  return id == 1;
}

// Wild-symbol themes.
enum class TripleVariant { triple, deluxe, x10 };
LineOutcome EvaluateTriple(const LineInput& in, TripleVariant variant);
LineOutcome EvaluateTripledouble(const LineInput& in);
LineOutcome EvaluateBigbonus(const LineInput& in);
LineOutcome EvaluateWildcherry(const LineInput& in);
LineOutcome EvaluateTriple9(const LineInput& in);

// Multiplier-symbol themes.
LineOutcome EvaluateX5(const LineInput& in);
LineOutcome EvaluateX2345(const LineInput& in);
LineOutcome EvaluateX50(const LineInput& in, bool isX100);

// Red, white and blue themes.
LineOutcome EvaluateRwb(const LineInput& in);
LineOutcome EvaluateAmerican(const LineInput& in);

}  // namespace SlotsGame::Quillmoor::WinRules
