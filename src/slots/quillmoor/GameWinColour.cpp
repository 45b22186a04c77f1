// Line rules of the colour themes rwb and american: one line, flat awards, no factors.
#include "slots/quillmoor/GameWinRules.h"

namespace SlotsGame::Quillmoor::WinRules {
namespace {

using Types = Game::Types;

bool Is(int id, std::initializer_list<int> set) {
  for (int v : set) {
    if (v == id) return true;
  }
  return false;
}

// Each reel is tested alone, so order and repeats do not matter: with {1, 6}, both 1,6,1 and 6,6,1
// pass.
bool EachOf(const std::array<int, 3>& s, std::initializer_list<int> set) {
  return Is(s[0], set) && Is(s[1], set) && Is(s[2], set);
}

// american: the families of nudging symbols.
bool F5(int id) {
  return id >= 50 && id <= 53;
}
bool F6(int id) {
  return id >= 60 && id <= 63;
}
bool F7(int id) {
  return id >= 70 && id <= 73;
}

}  // namespace

// The first matching test decides the award, so narrow patterns must stay above the wider sets
// that contain them. Only the symbols are read, so the outcome is the same under both probe
// multiples of LineMemo::Make.
LineOutcome EvaluateRwb(const LineInput& in) {
  const std::array<int, 3>& s = in.symbols;
  auto line = [&](int a, int b, int c) { return s[0] == a && s[1] == b && s[2] == c; };
  if (line(1, 2, 3)) return Whole(0, Types::triple_seven_rwb);
  if (line(1, 1, 1)) return Whole(1, Types::triple_seven_red);
  if (line(2, 2, 2)) return Whole(2, Types::triple_seven_white);
  if (line(3, 3, 3)) return Whole(3, Types::triple_seven_blue);
  if (EachOf(s, {1, 2, 3})) return Whole(4, Types::triple_seven_any);
  if (line(6, 5, 4)) return Whole(5, Types::red_white_blue);
  if (line(4, 4, 4)) return Whole(6, Types::awesome);
  if (line(5, 5, 5)) return Whole(7, Types::awesome);
  // Takes 1,5,4, for example. The uniform cases 1,2,3 and 6,5,4 fit here too, but have already
  // returned with awards 0 and 5.
  if (Is(s[0], {1, 6}) && Is(s[1], {2, 5}) && Is(s[2], {3, 4})) return Whole(8, Types::red_white_blue);
  if (line(6, 6, 6)) return Whole(9, Types::awesome);
  if (EachOf(s, {4, 5, 6})) return Whole(10, Types::trivial);
  if (EachOf(s, {1, 6})) return Whole(11, Types::trivial);
  if (EachOf(s, {2, 5})) return Whole(12, Types::trivial);
  if (EachOf(s, {3, 4})) return Whole(13, Types::trivial);
  if (line(0, 0, 0)) return Whole(14, Types::trivial);
  return {};
}

// As in EvaluateRwb, the first match wins. A line with wilds often fits several tests, so their
// order also decides which award a wild completes.
LineOutcome EvaluateAmerican(const LineInput& in) {
  const std::array<int, 3>& s = in.symbols;
  // The wild 1 stands in for every set and never multiplies.
  auto each = [&](auto accept) {
    // The wild is checked first, so accept never sees a 1. It also gets the reel index, for
    // patterns that differ by reel.
    return (s[0] == 1 || accept(0, s[0])) && (s[1] == 1 || accept(1, s[1])) && (s[2] == 1 || accept(2, s[2]));
  };
  auto only = [](int symbol) { return [symbol](int, int id) { return id == symbol; }; };
  const int wilds = (s[0] == 1) + (s[1] == 1) + (s[2] == 1);

  if (wilds == 3) return Whole(0, Types::triple_wild);
  if (each([](int reel, int id) { return id == reel + 2; })) return Whole(1, Types::triple_seven_rwb);
  if (each(only(2))) return Whole(2, Types::triple_seven_red);
  if (each(only(3))) return Whole(3, Types::triple_seven_white);
  if (each(only(4))) return Whole(4, Types::triple_seven_blue);
  if (each([](int reel, int id) { return reel == 0 ? F7(id) : reel == 1 ? F6(id) : F5(id); })) {
    return Whole(5, Types::red_white_blue);
  }
  if (each([](int, int id) { return id >= 2 && id <= 4; })) return Whole(6, Types::triple_seven_any);
  if (each([](int, int id) { return F5(id); })) return Whole(7, Types::awesome);
  if (each([](int, int id) { return F6(id); })) return Whole(8, Types::awesome);
  // Each reel takes its single symbol or its family, so 2,61,4 gets award 9 after failing the
  // stricter tests above.
  if (each([](int reel, int id) {
        return reel == 0 ? (id == 2 || F7(id)) : reel == 1 ? (id == 3 || F6(id)) : (id == 4 || F5(id));
      })) {
    return Whole(9, Types::red_white_blue);
  }
  if (each([](int, int id) { return F7(id); })) return Whole(10, Types::awesome);
  if (each([](int, int id) { return F5(id) || F6(id) || F7(id); })) return Whole(11, Types::trivial);
  if (each([](int, int id) { return id == 2 || F7(id); })) return Whole(12, Types::trivial);
  if (each([](int, int id) { return id == 3 || F6(id); })) return Whole(13, Types::trivial);
  if (each([](int, int id) { return id == 4 || F5(id); })) return Whole(14, Types::trivial);
  // Reached when the wilds complete nothing: 1,1,0 gets award 15 and 1,0,0 award 16. Markers are 1
  // on wild reels and -1 elsewhere, here 1,1,-1 and 1,-1,-1.
  if (wilds == 2 || wilds == 1) {
    LineOutcome o = Whole(wilds == 2 ? 15 : 16, Types::trivial);
    for (int r = 0; r < 3; ++r) o.markers[r] = s[r] == 1 ? 1 : -1;
    return o;
  }
  // No wild is left at this point, so a 1 never stands in for a 0.
  if (s[0] == 0 && s[1] == 0 && s[2] == 0) return Whole(17, Types::trivial);
  return {};
}

}  // namespace SlotsGame::Quillmoor::WinRules
