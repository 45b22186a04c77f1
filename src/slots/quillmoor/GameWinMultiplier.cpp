// Line rules of the themes whose character is a multiplier: x5, x2345, x50 and x100.
#include "slots/quillmoor/GameWinRules.h"

namespace SlotsGame::Quillmoor::WinRules {
namespace {

using Types = Game::Types;

int Count(const std::array<int, 3>& s, int id) {
  return (s[0] == id ? 1 : 0) + (s[1] == id ? 1 : 0) + (s[2] == id ? 1 : 0);
}

// x2345: 1, 2 and 3 (middle reel only on the strips) and 4 stand in for any symbol.
bool SpecialIsWild(int, int id) {
  return id >= 1 && id <= 4;
}
bool X50Wild(int reel, int id) {
  return id == 2 || (reel == 2 && id == 1);
}
bool TwoIsWild(int, int id) {
  return id == 2;
}

}  // namespace

LineOutcome EvaluateX5(const LineInput& in) {
  const std::array<int, 3>& s = in.symbols;
  const std::array<int, 3> f{s[0] == 1 ? in.multiple : 1, s[1] == 1 ? in.multiple : 1,
                             s[2] == 1 ? in.multiple : 1};
  const int wilds = Count(s, 1);

  if (wilds == 3) {
    // The top award grows with the line: line i pays i + 1 times.
    LineOutcome o = Whole(0, Types::superx5);
    o.lineFactor = in.line + 1;
    return o;
  }
  if (ThreeIn(s, 2, 2, OneIsWild)) return Factored(1, Types::triple_seven_red, f);
  if (ThreeIn(s, 3, 3, OneIsWild)) return Factored(2, Types::triple_seven_any, f);
  if (ThreeIn(s, 2, 3, OneIsWild)) return Factored(3, Types::triple_seven_any, f);
  if (ThreeIn(s, 4, 4, OneIsWild)) return Factored(4, Types::awesome, f);
  // Before the low symbols: two wilds with a 5, 6 or 7 pay this flat award.
  if (wilds == 2) {
    LineOutcome o = Whole(5, Types::trivial);
    for (int r = 0; r < 3; ++r) o.markers[r] = s[r] == 1 ? 1 : -1;
    return o;
  }
  if (ThreeIn(s, 5, 5, OneIsWild)) return Factored(6, Types::awesome, f);
  if (ThreeIn(s, 6, 6, OneIsWild)) return Factored(7, Types::awesome, f);
  if (ThreeIn(s, 7, 7, OneIsWild)) return Factored(8, Types::awesome, f);
  if (ThreeIn(s, 3, 6, OneIsWild)) return Factored(9, Types::trivial, f);
  if (Count(s, 7) > 0) {
    LineOutcome o = Factored(Count(s, 7) == 2 ? 10 : 11, Types::trivial, f);
    for (int r = 0; r < 3; ++r) o.markers[r] = (s[r] == 7 || s[r] == 1) ? 1 : -1;
    return o;
  }
  return {};
}

LineOutcome EvaluateX2345(const LineInput& in) {
  const std::array<int, 3>& s = in.symbols;
  // 1, 2 and 3 multiply on the middle reel (their only reel); 4 doubles on every reel.
  auto factor = [](int reel, int id) {
    if (id == 4) return 2;
    if (reel == 1 && id == 1) return 5;
    if (reel == 1 && id == 2) return 4;
    if (reel == 1 && id == 3) return 3;
    return 1;
  };
  const std::array<int, 3> f{factor(0, s[0]), factor(1, s[1]), factor(2, s[2])};
  const int fours = Count(s, 4);
  const bool middleMultiplier = s[1] >= 1 && s[1] <= 3;

  if (s[0] == 4 && s[2] == 4 && SpecialIsWild(1, s[1])) {
    // Named after the middle symbol's id, not its factor, except for the 1.
    switch (s[1]) {
      case 1:
        return Whole(0, Types::superx5);
      case 2:
        return Whole(1, Types::superx2);
      case 3:
        return Whole(2, Types::superx3);
      default:
        return Whole(3, Types::superx4);
    }
  }
  if (ThreeIn(s, 5, 5, SpecialIsWild)) return Factored(4, Types::triple_seven_red, f);
  if (ThreeIn(s, 6, 6, SpecialIsWild)) return Factored(5, Types::triple_seven_any, f);
  if (ThreeIn(s, 7, 7, SpecialIsWild)) return Factored(6, Types::awesome, f);
  if (ThreeIn(s, 5, 6, SpecialIsWild)) return Factored(7, Types::triple_seven_any, f);
  if (ThreeIn(s, 8, 8, SpecialIsWild)) return Factored(9, Types::awesome, f);
  if (ThreeIn(s, 9, 9, SpecialIsWild)) return Factored(12, Types::awesome, f);
  if (ThreeIn(s, 6, 9, SpecialIsWild)) return Factored(15, Types::trivial, f);
  if (middleMultiplier && (s[0] == 4) != (s[2] == 4)) {
    static constexpr int kByMiddle[] = {0, 8, 10, 11};
    LineOutcome o = Whole(kByMiddle[s[1]], Types::trivial);
    // The outer reel without the 4 is marked 0, not -1.
    o.markers = {s[0] == 4 ? 1 : 0, 1, s[2] == 4 ? 1 : 0};
    return o;
  }
  if (fours == 2) {
    LineOutcome o = Whole(13, Types::trivial);
    for (int r = 0; r < 3; ++r) o.markers[r] = s[r] == 4 ? 1 : -1;
    return o;
  }
  if (middleMultiplier && fours == 0) {
    static constexpr int kByMiddle[] = {0, 14, 16, 17};
    LineOutcome o = Whole(kByMiddle[s[1]], Types::trivial);
    o.markers = {-1, 1, -1};
    return o;
  }
  if (fours == 1) {
    LineOutcome o = Whole(18, Types::trivial);
    for (int r = 0; r < 3; ++r) o.markers[r] = s[r] == 4 ? 1 : -1;
    return o;
  }
  return {};
}

LineOutcome EvaluateX50(const LineInput& in, bool isX100) {
  const std::array<int, 3>& s = in.symbols;
  // 2 stands in on every reel without multiplying; 1 stands in and multiplies on reel 2 only.
  const std::array<int, 3> f{1, 1, s[2] == 1 ? in.multiple : 1};

  if (s[0] == 2 && s[1] == 2 && s[2] == 1) return Whole(0, Types::superx50);
  if (s[0] == 2 && s[1] == 2 && s[2] == 2) return Whole(1, Types::triple_wild);
  if (ThreeIn(s, 3, 3, X50Wild)) return Factored(2, Types::triple_seven_red, f);
  if (ThreeIn(s, 4, 4, X50Wild)) return Factored(3, Types::triple_seven_any, f);
  if (ThreeIn(s, 3, 4, X50Wild)) return Factored(4, Types::triple_seven_any, f);
  if (ThreeIn(s, 5, 5, X50Wild)) return Factored(5, Types::awesome, f);
  if (ThreeIn(s, 6, 6, X50Wild)) return Factored(6, Types::awesome, f);
  if (ThreeIn(s, 7, 7, X50Wild)) return Factored(7, Types::awesome, f);
  // x100 does not let the multiplier stand in for three 8s.
  const bool threeEights = isX100 ? ThreeIn(s, 8, 8, TwoIsWild) : ThreeIn(s, 8, 8, X50Wild);
  if (threeEights) return Factored(8, Types::trivial, f);
  if (ThreeIn(s, 5, 7, X50Wild)) return Factored(9, Types::trivial, f);
  const int low = Count(s, 8) + Count(s, 2);
  if (low > 0) {
    LineOutcome o = Factored(low >= 2 ? 10 : 11, Types::trivial, f);
    for (int r = 0; r < 3; ++r) o.markers[r] = (s[r] == 8 || s[r] == 2) ? 1 : -1;
    return o;
  }
  if (ThreeIn(s, 3, 7, X50Wild)) return Factored(12, Types::trivial, f);
  return {};
}

}  // namespace SlotsGame::Quillmoor::WinRules
