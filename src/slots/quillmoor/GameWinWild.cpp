// Line rules of the themes built around the wild 1: triple, triplex4, deluxe, x10,
// tripledouble, bigbonus, wildcherry and triple9.
#include "slots/quillmoor/GameWinRules.h"

namespace SlotsGame::Quillmoor::WinRules {
namespace {

using Types = Game::Types;

constexpr int kWild = 1;
constexpr int kOther = -1;

// The symbol as the triple rules see it: the wild, 2, 6, or the family 3, 4, 5 of the
// variant (deluxe counts its nudge variants as the plain symbol); anything else is kOther.
int TripleClass(int id, TripleVariant variant) {
  if (id == 1 || id == 2 || id == 6) return id;
  switch (variant) {
    case TripleVariant::triple:
      if (id >= 3 && id <= 5) return id;
      break;
    case TripleVariant::deluxe:
      if (id >= 30 && id <= 32) return 3;
      if (id >= 40 && id <= 42) return 4;
      if (id >= 50 && id <= 52) return 5;
      break;
    case TripleVariant::x10:
      if (id == 30) return 3;
      if (id == 40) return 4;
      if (id == 50) return 5;
      break;
  }
  return kOther;
}

std::array<int, 3> WildFactors(const std::array<int, 3>& s, int multiple) {
  return {s[0] == kWild ? multiple : 1, s[1] == kWild ? multiple : 1, s[2] == kWild ? multiple : 1};
}

// Three of one symbol, the wild standing in.
auto Of(int symbol) {
  return [symbol](int, int id) { return id == kWild || id == symbol; };
}

// Three of a set of symbols, the wild standing in.
auto OfRange(int low, int high) {
  return [low, high](int, int id) { return id == kWild || (id >= low && id <= high); };
}

bool AllWild(const std::array<int, 3>& s) { return s[0] == kWild && s[1] == kWild && s[2] == kWild; }

int Count(const std::array<int, 3>& s, int id) {
  return (s[0] == id ? 1 : 0) + (s[1] == id ? 1 : 0) + (s[2] == id ? 1 : 0);
}

// One or two of the low symbol, the line's wilds multiplying; markers on the low symbol and
// the listed wilds.
LineOutcome LowSymbol(const std::array<int, 3>& s, int low, int kTwo, int kOne, const std::array<int, 3>& factors,
                      bool (*marked)(int)) {
  LineOutcome o = Factored(Count(s, low) == 2 ? kTwo : kOne, Types::trivial, factors);
  for (int r = 0; r < 3; ++r) o.markers[r] = (s[r] == low || marked(s[r])) ? 1 : -1;
  return o;
}

bool IsWild(int id) { return id == kWild; }

// Row of the first 1 of a reel, searching from row 0; -1 without one.
int FirstCherryRow(const std::vector<int>& rows) {
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    if (rows[row] == kWild) return row;
  }
  return -1;
}

}  // namespace

LineOutcome EvaluateTriple(const LineInput& in, TripleVariant variant) {
  const std::array<int, 3> c{TripleClass(in.symbols[0], variant), TripleClass(in.symbols[1], variant),
                             TripleClass(in.symbols[2], variant)};
  const std::array<int, 3> f = WildFactors(c, in.multiple);
  if (AllWild(c)) {
    Types top = variant == TripleVariant::deluxe ? Types::super_double
                : variant == TripleVariant::x10  ? Types::superx10
                                                 : Types::super_triple__diamond;
    return Whole(0, top);
  }
  if (ThreeOf(c, Of(2))) return Factored(1, Types::triple_seven_red, f);
  if (ThreeOf(c, Of(3))) return Factored(2, Types::awesome, f);
  if (ThreeOf(c, Of(4))) return Factored(3, Types::awesome, f);
  if (ThreeOf(c, Of(5))) return Factored(4, Types::awesome, f);
  if (ThreeOf(c, Of(6))) return Factored(5, Types::trivial, f);
  if (ThreeOf(c, OfRange(3, 5))) return Factored(6, Types::trivial, f);
  if (Count(c, 6) > 0) return LowSymbol(c, 6, 7, 8, f, IsWild);
  return {};
}

LineOutcome EvaluateTripledouble(const LineInput& in) {
  const std::array<int, 3>& s = in.symbols;
  auto isWild = [](int id) { return id == 1 || id == 2; };
  const std::array<int, 3> f{s[0] == 1 ? in.multiple : s[0] == 2 ? 2 : 1, s[1] == 1 ? in.multiple : s[1] == 2 ? 2 : 1,
                             s[2] == 1 ? in.multiple : s[2] == 2 ? 2 : 1};
  auto of = [&](int low, int high) {
    return [=](int, int id) { return isWild(id) || (id >= low && id <= high); };
  };
  if (AllWild(s)) return Whole(0, Types::super_triple__diamond);
  if (isWild(s[0]) && isWild(s[1]) && isWild(s[2])) return Whole(1, Types::triple_double);
  if (ThreeOf(s, of(3, 3))) return Factored(2, Types::triple_seven_red, f);
  if (ThreeOf(s, of(4, 4))) return Factored(3, Types::triple_seven_any, f);
  if (ThreeOf(s, of(3, 4))) return Factored(4, Types::triple_seven_any, f);
  if (ThreeOf(s, of(5, 5))) return Factored(5, Types::awesome, f);
  if (ThreeOf(s, of(6, 6))) return Factored(6, Types::awesome, f);
  if (ThreeOf(s, of(7, 7))) return Factored(7, Types::awesome, f);
  if (ThreeOf(s, of(8, 8))) return Factored(8, Types::trivial, f);
  if (ThreeOf(s, of(5, 7))) return Factored(9, Types::trivial, f);
  // The markers take the 8s and the 1s, not the 2s, though a 2 still doubles.
  if (Count(s, 8) > 0) return LowSymbol(s, 8, 10, 11, f, IsWild);
  return {};
}

LineOutcome EvaluateBigbonus(const LineInput& in) {
  const std::array<int, 3>& s = in.symbols;
  const std::array<int, 3> f = WildFactors(s, in.multiple);
  if (AllWild(s)) return Whole(0, Types::super_triple__bonus);
  if (ThreeOf(s, Of(2))) return Factored(1, Types::triple_seven_red, f);
  if (ThreeOf(s, Of(3))) return Factored(2, Types::triple_seven_any, f);
  if (ThreeOf(s, OfRange(2, 3))) return Factored(3, Types::triple_seven_any, f);
  if (ThreeOf(s, Of(4))) return Factored(4, Types::awesome, f);
  if (ThreeOf(s, Of(5))) return Factored(5, Types::awesome, f);
  if (ThreeOf(s, Of(6))) return Factored(6, Types::awesome, f);
  if (ThreeOf(s, Of(7))) return Factored(7, Types::trivial, f);
  if (ThreeOf(s, OfRange(3, 6))) return Factored(8, Types::trivial, f);
  if (Count(s, 7) > 0) return LowSymbol(s, 7, 9, 10, f, IsWild);
  return {};
}

LineOutcome EvaluateWildcherry(const LineInput& in) {
  const std::array<int, 3>& s = in.symbols;
  const std::array<int, 3> f = WildFactors(s, in.multiple);
  if (AllWild(s)) return Whole(0, Types::triple_cherry);

  // The cherry counts anywhere in the window; its markers are rows, not flags.
  std::array<int, 3> cherryRows{-1, -1, -1};
  int reelsWithCherry = 0;
  for (int r = 0; r < 3; ++r) {
    cherryRows[r] = FirstCherryRow((*in.window)[r]);
    if (cherryRows[r] >= 0) ++reelsWithCherry;
  }
  if (reelsWithCherry == 3) {
    LineOutcome o = Whole(1, Types::triple_cherry);
    o.markers = cherryRows;
    return o;
  }
  if (ThreeOf(s, Of(2))) return Factored(2, Types::triple_seven_red, f);
  if (ThreeOf(s, Of(3))) return Factored(3, Types::awesome, f);
  if (ThreeOf(s, Of(4))) return Factored(4, Types::awesome, f);
  if (ThreeOf(s, Of(5))) return Factored(5, Types::awesome, f);
  if (ThreeOf(s, OfRange(3, 5))) return Factored(6, Types::trivial, f);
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
  if (ThreeOf(s, Of(2))) return Factored(1, Types::triple_seven_red, f);
  if (ThreeOf(s, Of(3))) return Factored(2, Types::awesome, f);
  if (ThreeOf(s, Of(4))) return Factored(3, Types::awesome, f);
  if (ThreeOf(s, Of(5))) return Factored(4, Types::awesome, f);
  if (ThreeOf(s, OfRange(3, 5))) return Factored(6, Types::trivial, f);
  if (Count(s, kWild) == 2) {
    LineOutcome o = Whole(5, Types::trivial);
    for (int r = 0; r < 3; ++r) o.markers[r] = s[r] == kWild ? 1 : -1;
    return o;
  }
  return {};
}

}  // namespace SlotsGame::Quillmoor::WinRules
