// Line rules of the themes built around the wild 1: triple, triplex4, deluxe, x10,
// tripledouble, bigbonus, wildcherry and triple9.
#include "slots/quillmoor/GameWinRules.h"

namespace SlotsGame::Quillmoor::WinRules {
namespace {

using Types = Game::Types;

// Id 1 is the wild in all themes of these rules, and TripleClass passes it through unchanged, so
// this constant works on raw ids and on classes alike.
constexpr int kWild = 1;
// Lies below every range the triple rules test, so one such symbol is enough to break any
// three-of.
constexpr int kOther = -1;

// The symbol as the triple rules see it: the wild, 2, 6, or the family 3, 4, 5 of the
// variant (deluxe counts its nudge variants as the plain symbol); anything else is kOther.
int TripleClass(int id, TripleVariant variant) {
  // These three ids mean the same in every variant and return early; only the family 3, 4, 5 has
  // ids of its own per variant.
  if (id == 1 || id == 2 || id == 6) return id;
  switch (variant) {
    case TripleVariant::triple:
      if (id >= 3 && id <= 5) return id;
      break;
    // Stops 30, 31 and 32 all become 3, so one of each on a line pays as three 3s.
    case TripleVariant::deluxe:
      if (id >= 30 && id <= 32) return 3;
      if (id >= 40 && id <= 42) return 4;
      if (id >= 50 && id <= 52) return 5;
      break;
    // Only the plain ids count here: 31, or a bare 3, ends as kOther.
    case TripleVariant::x10:
      if (id == 30) return 3;
      if (id == 40) return 4;
      if (id == 50) return 5;
      break;
  }
  return kOther;
}

// Keeps one factor per reel instead of a product: 1, 5, 1 with a multiple of 3 gives {3, 1, 3}.
std::array<int, 3> WildFactors(const std::array<int, 3>& s, int multiple) {
  return {s[0] == kWild ? multiple : 1, s[1] == kWild ? multiple : 1, s[2] == kWild ? multiple : 1};
}

// The reel is taken only because ThreeIn passes it; both ids stand in on all three reels.
bool OneOrTwoIsWild(int, int id) {
  return id == 1 || id == 2;
}

// Has to be tested before any ThreeIn, which would accept three wilds for whatever range it is
// given.
bool AllWild(const std::array<int, 3>& s) {
  return s[0] == kWild && s[1] == kWild && s[2] == kWild;
}

// Exact matches only: a wild is not counted as the symbol it could stand for.
int Count(const std::array<int, 3>& s, int id) {
  return (s[0] == id ? 1 : 0) + (s[1] == id ? 1 : 0) + (s[2] == id ? 1 : 0);
}

// One or two of the low symbol, the line's wilds multiplying; markers on the low symbol and
// the listed wilds.
LineOutcome LowSymbol(const std::array<int, 3>& s, int low, int kTwo, int kOne,
                      const std::array<int, 3>& factors, bool (*marked)(int)) {
  // Any count but 2 selects kOne, so the caller must have seen at least one low symbol and already
  // ruled out three. A wild does not raise the count: 6, 1, 3 under the triple variant pays kOne,
  // entry 8, with the wild's factor on the middle reel.
  LineOutcome o = Factored(Count(s, low) == 2 ? kTwo : kOne, Types::trivial, factors);
  // Factored has set all markers to 1; this clears the reel that adds nothing, so 6, 1, 3 ends
  // with {1, 1, -1}.
  for (int r = 0; r < 3; ++r) o.markers[r] = (s[r] == low || marked(s[r])) ? 1 : -1;
  return o;
}

bool IsWild(int id) {
  return id == kWild;
}

// Row of the first 1 of a reel, searching from row 0; -1 without one.
int FirstCherryRow(const std::vector<int>& rows) {
  // With several 1s on the reel the lowest row index wins, and an empty reel gives -1 like a reel
  // without one.
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    if (rows[row] == kWild) return row;
  }
  return -1;
}

}  // namespace

// Works on classes instead of raw ids, so one set of ranges serves all variants. Order matters:
// the exact threes come before the mix 3 to 5, which would also accept three 3s.
LineOutcome EvaluateTriple(const LineInput& in, TripleVariant variant) {
  const std::array<int, 3> c{TripleClass(in.symbols[0], variant), TripleClass(in.symbols[1], variant),
                             TripleClass(in.symbols[2], variant)};
  const std::array<int, 3> f = WildFactors(c, in.multiple);
  if (AllWild(c)) {
    // The variant changes only the kind; all pay entry 0, and Whole leaves the factors off.
    Types top = variant == TripleVariant::deluxe ? Types::super_double
                : variant == TripleVariant::x10  ? Types::superx10
                                                 : Types::super_triple__diamond;
    return Whole(0, top);
  }
  if (ThreeIn(c, 2, 2, OneIsWild)) return Factored(1, Types::triple_seven_red, f);
  if (ThreeIn(c, 3, 3, OneIsWild)) return Factored(2, Types::awesome, f);
  if (ThreeIn(c, 4, 4, OneIsWild)) return Factored(3, Types::awesome, f);
  if (ThreeIn(c, 5, 5, OneIsWild)) return Factored(4, Types::awesome, f);
  if (ThreeIn(c, 6, 6, OneIsWild)) return Factored(5, Types::trivial, f);
  if (ThreeIn(c, 3, 5, OneIsWild)) return Factored(6, Types::trivial, f);
  // Reached only when the 6s share the line with something that is neither a 6 nor a wild, so
  // Count is 1 or 2.
  if (Count(c, 6) > 0) return LowSymbol(c, 6, 7, 8, f, IsWild);
  // The default k of -1 means no win, as for 2, 1, 3, or for two wilds beside a kOther symbol.
  return {};
}

LineOutcome EvaluateTripledouble(const LineInput& in) {
  const std::array<int, 3>& s = in.symbols;
  const std::array<int, 3> f{s[0] == 1   ? in.multiple
                             : s[0] == 2 ? 2
                                         : 1,
                             s[1] == 1   ? in.multiple
                             : s[1] == 2 ? 2
                                         : 1,
                             s[2] == 1   ? in.multiple
                             : s[2] == 2 ? 2
                                         : 1};
  if (AllWild(s)) return Whole(0, Types::super_triple__diamond);
  // Three 1s would pass this test too, so they must have returned above; what is left holds at
  // least one 2.
  if (OneOrTwoIsWild(0, s[0]) && OneOrTwoIsWild(1, s[1]) && OneOrTwoIsWild(2, s[2]))
    return Whole(1, Types::triple_double);
  if (ThreeIn(s, 3, 3, OneOrTwoIsWild)) return Factored(2, Types::triple_seven_red, f);
  if (ThreeIn(s, 4, 4, OneOrTwoIsWild)) return Factored(3, Types::triple_seven_any, f);
  if (ThreeIn(s, 3, 4, OneOrTwoIsWild)) return Factored(4, Types::triple_seven_any, f);
  if (ThreeIn(s, 5, 5, OneOrTwoIsWild)) return Factored(5, Types::awesome, f);
  if (ThreeIn(s, 6, 6, OneOrTwoIsWild)) return Factored(6, Types::awesome, f);
  if (ThreeIn(s, 7, 7, OneOrTwoIsWild)) return Factored(7, Types::awesome, f);
  if (ThreeIn(s, 8, 8, OneOrTwoIsWild)) return Factored(8, Types::trivial, f);
  if (ThreeIn(s, 5, 7, OneOrTwoIsWild)) return Factored(9, Types::trivial, f);
  // The markers take the 8s and the 1s, not the 2s, though a 2 still doubles.
  if (Count(s, 8) > 0) return LowSymbol(s, 8, 10, 11, f, IsWild);
  return {};
}

LineOutcome EvaluateBigbonus(const LineInput& in) {
  const std::array<int, 3>& s = in.symbols;
  const std::array<int, 3> f = WildFactors(s, in.multiple);
  if (AllWild(s)) return Whole(0, Types::super_triple__bonus);
  if (ThreeIn(s, 2, 2, OneIsWild)) return Factored(1, Types::triple_seven_red, f);
  if (ThreeIn(s, 3, 3, OneIsWild)) return Factored(2, Types::triple_seven_any, f);
  if (ThreeIn(s, 2, 3, OneIsWild)) return Factored(3, Types::triple_seven_any, f);
  if (ThreeIn(s, 4, 4, OneIsWild)) return Factored(4, Types::awesome, f);
  if (ThreeIn(s, 5, 5, OneIsWild)) return Factored(5, Types::awesome, f);
  if (ThreeIn(s, 6, 6, OneIsWild)) return Factored(6, Types::awesome, f);
  if (ThreeIn(s, 7, 7, OneIsWild)) return Factored(7, Types::trivial, f);
  // Shares the 3 with the mix above but leaves out the 2: 3, 3, 4 pays entry 8, while 2, 4, 4 pays
  // nothing.
  if (ThreeIn(s, 3, 6, OneIsWild)) return Factored(8, Types::trivial, f);
  if (Count(s, 7) > 0) return LowSymbol(s, 7, 9, 10, f, IsWild);
  return {};
}

LineOutcome EvaluateWildcherry(const LineInput& in) {
  const std::array<int, 3>& s = in.symbols;
  const std::array<int, 3> f = WildFactors(s, in.multiple);
  // Comes before the window scan, because three 1s on the line also put one on each reel and would
  // take entry 1.
  if (AllWild(s)) return Whole(0, Types::triple_cherry);

  // The cherry counts anywhere in the window; its markers are rows, not flags.
  std::array<int, 3> cherryRows{-1, -1, -1};
  int reelsWithCherry = 0;
  for (int r = 0; r < 3; ++r) {
    // Reads the whole window, not the line, so in.window must be set and hold at least three
    // reels.
    cherryRows[r] = FirstCherryRow((*in.window)[r]);
    if (cherryRows[r] >= 0) ++reelsWithCherry;
  }
  // Beats the line's own combinations: 2, 1, 1 pays entry 1 when the first reel shows a 1 in
  // another row.
  if (reelsWithCherry == 3) {
    LineOutcome o = Whole(1, Types::triple_cherry);
    o.markers = cherryRows;
    return o;
  }
  if (ThreeIn(s, 2, 2, OneIsWild)) return Factored(2, Types::triple_seven_red, f);
  if (ThreeIn(s, 3, 3, OneIsWild)) return Factored(3, Types::awesome, f);
  if (ThreeIn(s, 4, 4, OneIsWild)) return Factored(4, Types::awesome, f);
  if (ThreeIn(s, 5, 5, OneIsWild)) return Factored(5, Types::awesome, f);
  if (ThreeIn(s, 3, 5, OneIsWild)) return Factored(6, Types::trivial, f);
  // One or two reels remain possible here. The pay is flat even if a 1 lies on the line, and since
  // 0 is a valid row, only -1 marks a reel without a cherry.
  if (reelsWithCherry > 0) {
    LineOutcome o = Whole(reelsWithCherry == 2 ? 7 : 8, Types::trivial);
    o.markers = cherryRows;
    return o;
  }
  return {};
}

LineOutcome EvaluateTriple9(const LineInput& in) {
  const std::array<int, 3>& s = in.symbols;
  const std::array<int, 3> f = WildFactors(s, in.multiple);
  if (AllWild(s)) return Whole(0, Types::super_triple__diamond);
  if (ThreeIn(s, 2, 2, OneIsWild)) return Factored(1, Types::triple_seven_red, f);
  if (ThreeIn(s, 3, 3, OneIsWild)) return Factored(2, Types::awesome, f);
  if (ThreeIn(s, 4, 4, OneIsWild)) return Factored(3, Types::awesome, f);
  if (ThreeIn(s, 5, 5, OneIsWild)) return Factored(4, Types::awesome, f);
  // Entry 6 is tried before entry 5: the pay-table index is not the order of the tests.
  if (ThreeIn(s, 3, 5, OneIsWild)) return Factored(6, Types::trivial, f);
  // Must follow the threes: 1, 1, 4 pays entry 3 with both wilds multiplying, and only a third
  // symbol outside 2 to 5 leaves two wilds to this flat award.
  if (Count(s, kWild) == 2) {
    LineOutcome o = Whole(5, Types::trivial);
    for (int r = 0; r < 3; ++r) o.markers[r] = s[r] == kWild ? 1 : -1;
    return o;
  }
  return {};
}

}  // namespace SlotsGame::Quillmoor::WinRules
