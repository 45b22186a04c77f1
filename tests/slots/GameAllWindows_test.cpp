// Every stop triple of every theme, priced by Game and by a second evaluation written here
// from the rule lists, on the strips of the mathematics sheet (nudges applied, no corrections,
// line bet 1000, bigbonus with its multiplier at 3). The reference works in whole tenths of
// a coin, so it shares neither code nor arithmetic with Game.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "slots/QuillmoorSheet.h"
#include "slots/quillmoor/Game.h"
#include "vantor/core/Debug.h"

namespace {

using SlotsGame::Quillmoor::Game;
using SlotsGame::Quillmoor::TypesName;
using Types = Game::Types;
using Syms = std::array<int, 3>;
using Markers = std::array<int, 3>;
using Window = std::array<std::array<int, 3>, 3>;  // [reel][row]

// Pay entries are whole tenths, so an entry times 1000 divides by 10 without a remainder: 5 tenths
// give 5000 / 10 = 500 coins. A line bet that is no multiple of 10 could lose a fraction in
// Evaluate.
constexpr long long kLineBet = 1000;

// What a rule may look at for one pay line. The test fills window once per stop triple and then
// overwrites line and s for each pay line, so rules must not keep a reference to it.
struct Ctx {
  Syms s;         // the line, reel 0 .. 2, after the nudges
  int line;       // pay-line index
  // Taken before the nudges, unlike s; the cherry rules of wildcherry read it, and the other rules
  // work from s.
  Window window;  // the drawn window
};

// One row of a theme's pay list. Evaluate takes the first rule whose when holds, so a rule's place
// in the list is its priority; entry gives the index into the pay table and need not follow that
// order.
struct Rule {
  std::function<bool(const Ctx&)> when;
  std::function<int(const Ctx&)> entry;
  Types kind;
  bool factors = false;
  std::function<Markers(const Ctx&)> markers;  // empty: the whole line
  // Multiplies the pay by the one-based line number; used for the top win of x5.
  bool timesLineNumber = false;
};

// A theme as data for Evaluate. The defaults describe one pay line without wilds or multipliers;
// an empty rule list marks a theme name that ReferenceFor does not know.
struct RefTheme {
  int paylines = 1;
  std::function<bool(int reel, int id)> standsIn = [](int, int) { return false; };
  std::function<long long(int reel, int id)> factor = [](int, int) { return 1LL; };
  std::vector<Rule> rules;
};

// --- small rule builders ---

using Pred = std::function<bool(const Ctx&)>;

int CountIn(const Syms& s, const std::set<int>& set) {
  return static_cast<int>(std::count_if(s.begin(), s.end(), [&](int id) { return set.count(id) > 0; }));
}

// Compares literal ids reel by reel, so a wild does not stand in here.
Pred Exactly(int a, int b, int c) {
  return [=](const Ctx& x) { return x.s == Syms{a, b, c}; };
}

// Each reel's symbol is in that reel's set (or stands in, when standsIn is given).
Pred PerReel(std::set<int> a, std::set<int> b, std::set<int> c, std::function<bool(int, int)> standsIn) {
  // The closure holds its own copies of the sets and of standsIn; later changes to the theme do
  // not reach a predicate that is already built.
  return [=](const Ctx& x) {
    // These point at the closure's copies, not at the arguments of PerReel, which are gone by the
    // time the predicate runs.
    const std::set<int>* sets[3] = {&a, &b, &c};
    for (int r = 0; r < 3; ++r) {
      // standsIn is tested before it is called because rules without wilds pass nullptr, and
      // calling an empty std::function throws.
      if (!sets[r]->count(x.s[r]) && !(standsIn && standsIn(r, x.s[r]))) return false;
    }
    return true;
  };
}

std::function<int(const Ctx&)> Entry(int k) {
  return [k](const Ctx&) { return k; };
}

std::function<Markers(const Ctx&)> MarkOn(std::set<int> set) {
  return [set](const Ctx& x) {
    Markers m{};
    for (int r = 0; r < 3; ++r) m[r] = set.count(x.s[r]) ? 1 : -1;
    return m;
  };
}

std::set<int> Join(std::initializer_list<std::set<int>> parts) {
  std::set<int> s;
  for (const auto& p : parts) s.insert(p.begin(), p.end());
  return s;
}

// A theme whose wilds stand in everywhere: "three of S".
struct Builder {
  RefTheme t;
  // Copies t.standsIn at the moment of the call, so a theme has to set standsIn before it adds its
  // first rule of this form; otherwise its wilds would count as ordinary symbols.
  Pred Three(const std::set<int>& s) const { return PerReel(s, s, s, t.standsIn); }
  // Appends at the end, so callers add the narrower combination before the wider one that would
  // also accept it.
  void Add(Pred when, int k, Types kind, bool factors, std::function<Markers(const Ctx&)> markers = {}) {
    t.rules.push_back({std::move(when), Entry(k), kind, factors, std::move(markers)});
  }
  void AddPicked(Pred when, std::function<int(const Ctx&)> entry, Types kind, bool factors,
                 std::function<Markers(const Ctx&)> markers = {}) {
    // timesLineNumber stays at its default of false; a rule that needs it is pushed by hand, as X5
    // does.
    t.rules.push_back({std::move(when), std::move(entry), kind, factors, std::move(markers)});
  }
};

// Pays for one or two of a low symbol: two give kTwo, one gives kOne.
std::function<int(const Ctx&)> OneOrTwo(std::set<int> low, int kTwo, int kOne) {
  // Zero symbols would also give kOne, so this is paired with a condition that demands at least
  // one. Wilds count only when they are in the set.
  return [=](const Ctx& x) { return CountIn(x.s, low) >= 2 ? kTwo : kOne; };
}

Pred AtLeastOne(std::set<int> set) {
  return [=](const Ctx& x) { return CountIn(x.s, set) >= 1; };
}

Pred ExactlyN(std::set<int> set, int n) {
  return [=](const Ctx& x) { return CountIn(x.s, set) == n; };
}

// --- the themes, rule by rule ---

// triple, triplex4, deluxe and x10: the same list over their own symbol sets.
RefTheme TripleLike(long long multiple, std::set<int> b3, std::set<int> b4, std::set<int> b5, Types top) {
  Builder b;
  b.t.standsIn = [](int, int id) { return id == 1; };
  b.t.factor = [multiple](int, int id) { return id == 1 ? multiple : 1LL; };
  // Has to come first, since three wilds also satisfy each Three rule below. It pays its entry
  // without the wild's factor.
  b.Add(Exactly(1, 1, 1), 0, top, false);
  b.Add(b.Three({2}), 1, Types::triple_seven_red, true);
  b.Add(b.Three(b3), 2, Types::awesome, true);
  b.Add(b.Three(b4), 3, Types::awesome, true);
  b.Add(b.Three(b5), 4, Types::awesome, true);
  b.Add(b.Three({6}), 5, Types::trivial, true);
  // Mixed lines get here after the three equal ones have been taken; 3, 1, 4 completes the joined
  // set through the wild.
  b.Add(b.Three(Join({b3, b4, b5})), 6, Types::trivial, true);
  // Three of 6, wilds included, were taken above. On 6, 1, 3 the wild does not count as a 6, so
  // entry 8 applies, but it still multiplies, and the markers are 1, 1, -1.
  b.AddPicked(AtLeastOne({6}), OneOrTwo({6}, 7, 8), Types::trivial, true, MarkOn({6, 1}));
  return b.t;
}

// Two wilds, 1 with factor 3 and 2 with factor 2, which combine: 3, 1, 2 pays entry 2 times 6.
RefTheme Tripledouble() {
  Builder b;
  b.t.standsIn = [](int, int id) { return id == 1 || id == 2; };
  b.t.factor = [](int, int id) { return id == 1 ? 3LL : id == 2 ? 2LL : 1LL; };
  b.Add(Exactly(1, 1, 1), 0, Types::super_triple__diamond, false);
  // Any other mix of the two wilds. It must stand before the Three rules, which would accept an
  // all-wild line and apply the factors.
  b.Add(PerReel({1, 2}, {1, 2}, {1, 2}, nullptr), 1, Types::triple_double, false);
  b.Add(b.Three({3}), 2, Types::triple_seven_red, true);
  b.Add(b.Three({4}), 3, Types::triple_seven_any, true);
  b.Add(b.Three({3, 4}), 4, Types::triple_seven_any, true);
  b.Add(b.Three({5}), 5, Types::awesome, true);
  b.Add(b.Three({6}), 6, Types::awesome, true);
  b.Add(b.Three({7}), 7, Types::awesome, true);
  b.Add(b.Three({8}), 8, Types::trivial, true);
  b.Add(b.Three({5, 6, 7}), 9, Types::trivial, true);
  // A 2 multiplies here without being marked: 8, 2, 5 pays entry 11 times 2 with markers 1, -1,
  // -1.
  b.AddPicked(AtLeastOne({8}), OneOrTwo({8}, 10, 11), Types::trivial, true, MarkOn({8, 1}));
  return b.t;
}

// The multiplier is an argument because it is not fixed by the theme's rules; the test's Game has
// to run with the same value, which it takes from the sheet's constants.
RefTheme Bigbonus(long long multiple) {
  Builder b;
  b.t.standsIn = [](int, int id) { return id == 1; };
  b.t.factor = [multiple](int, int id) { return id == 1 ? multiple : 1LL; };
  b.Add(Exactly(1, 1, 1), 0, Types::super_triple__bonus, false);
  b.Add(b.Three({2}), 1, Types::triple_seven_red, true);
  b.Add(b.Three({3}), 2, Types::triple_seven_any, true);
  b.Add(b.Three({2, 3}), 3, Types::triple_seven_any, true);
  b.Add(b.Three({4}), 4, Types::awesome, true);
  b.Add(b.Three({5}), 5, Types::awesome, true);
  b.Add(b.Three({6}), 6, Types::awesome, true);
  b.Add(b.Three({7}), 7, Types::trivial, true);
  // The symbol 2 is left out of this mixed set, so 2, 4, 4 pays nothing although 3, 4, 4 does.
  b.Add(b.Three({3, 4, 5, 6}), 8, Types::trivial, true);
  b.AddPicked(AtLeastOne({7}), OneOrTwo({7}, 9, 10), Types::trivial, true, MarkOn({7, 1}));
  return b.t;
}

// Rows of the first 1 of each reel of the window, -1 for a reel without one.
Markers CherryRows(const Ctx& x) {
  Markers m{-1, -1, -1};
  for (int r = 0; r < 3; ++r) {
    // Runs from the last row to the first so that the topmost 1 is written last and wins: a column
    // 1, 3, 1 gives row 0.
    for (int row = 2; row >= 0; --row) {
      if (x.window[r][row] == 1) m[r] = row;
    }
  }
  return m;
}

// A reel with several 1s in its window counts once.
int ReelsWithCherry(const Ctx& x) {
  Markers m = CherryRows(x);
  return static_cast<int>(std::count_if(m.begin(), m.end(), [](int v) { return v >= 0; }));
}

RefTheme Wildcherry() {
  Builder b;
  b.t.standsIn = [](int, int id) { return id == 1; };
  b.t.factor = [](int, int id) { return id == 1 ? 2LL : 1LL; };
  b.Add(Exactly(1, 1, 1), 0, Types::triple_cherry, false);
  // Looks at the whole window, not the line, and therefore follows the rule for 1, 1, 1 on the
  // line, which would often satisfy this one too. Its markers are row numbers instead of 1 and -1.
  b.Add([](const Ctx& x) { return ReelsWithCherry(x) == 3; }, 1, Types::triple_cherry, false, CherryRows);
  b.Add(b.Three({2}), 2, Types::triple_seven_red, true);
  b.Add(b.Three({3}), 3, Types::awesome, true);
  b.Add(b.Three({4}), 4, Types::awesome, true);
  b.Add(b.Three({5}), 5, Types::awesome, true);
  b.Add(b.Three({3, 4, 5}), 6, Types::trivial, true);
  // Three reels were handled above, so two give entry 7 and one gives entry 8. Line wins come
  // first: 3, 3, 1 pays entry 3 doubled and not a cherry pay.
  b.AddPicked([](const Ctx& x) { return ReelsWithCherry(x) >= 1; },
              [](const Ctx& x) { return ReelsWithCherry(x) == 2 ? 7 : 8; }, Types::trivial, false,
              CherryRows);
  return b.t;
}

RefTheme Triple9() {
  Builder b;
  b.t.paylines = 9;
  b.t.standsIn = [](int, int id) { return id == 1; };
  b.t.factor = [](int, int id) { return id == 1 ? 3LL : 1LL; };
  b.Add(Exactly(1, 1, 1), 0, Types::super_triple__diamond, false);
  b.Add(b.Three({2}), 1, Types::triple_seven_red, true);
  b.Add(b.Three({3}), 2, Types::awesome, true);
  b.Add(b.Three({4}), 3, Types::awesome, true);
  b.Add(b.Three({5}), 4, Types::awesome, true);
  b.Add(b.Three({3, 4, 5}), 6, Types::trivial, true);
  // Reached when the third symbol is none of 2 to 5; 1, 1, 3 has already paid entry 2 times 9.
  // Here the two wilds pay a flat entry.
  b.Add(ExactlyN({1}, 2), 5, Types::trivial, false, MarkOn({1}));
  return b.t;
}

RefTheme X5() {
  Builder b;
  b.t.paylines = 5;
  b.t.standsIn = [](int, int id) { return id == 1; };
  b.t.factor = [](int, int id) { return id == 1 ? 5LL : 1LL; };
  // Pushed directly to set timesLineNumber: three 1s on line index 4 pay five times entry 0.
  b.t.rules.push_back({Exactly(1, 1, 1), Entry(0), Types::superx5, false, {}, true});
  b.Add(b.Three({2}), 1, Types::triple_seven_red, true);
  b.Add(b.Three({3}), 2, Types::triple_seven_any, true);
  b.Add(b.Three({2, 3}), 3, Types::triple_seven_any, true);
  b.Add(b.Three({4}), 4, Types::awesome, true);
  // Its place matters: 1, 1, 4 matches the rule above and pays entry 4 times 25, while 1, 1, 5
  // stops here and pays entry 5 without factors.
  b.Add(ExactlyN({1}, 2), 5, Types::trivial, false, MarkOn({1}));
  b.Add(b.Three({5}), 6, Types::awesome, true);
  b.Add(b.Three({6}), 7, Types::awesome, true);
  b.Add(b.Three({7}), 8, Types::awesome, true);
  b.Add(b.Three({3, 4, 5, 6}), 9, Types::trivial, true);
  b.AddPicked(AtLeastOne({7}), OneOrTwo({7}, 10, 11), Types::trivial, true, MarkOn({7, 1}));
  return b.t;
}

RefTheme X2345() {
  Builder b;
  b.t.paylines = 9;
  b.t.standsIn = [](int, int id) { return id >= 1 && id <= 4; };
  b.t.factor = [](int reel, int id) -> long long {
    if (id == 4) return 2;
    if (reel != 1) return 1;
    return id == 1 ? 5 : id == 2 ? 4 : id == 3 ? 3 : 1;
  };
  // 4-m-4 with m in W, each middle symbol with its own entry and kind.
  const Types topKinds[] = {Types::superx5, Types::superx2, Types::superx3, Types::superx4};
  // The middle symbol m picks entry m - 1 and the kind at the same index: 4, 1, 4 pays entry 0 as
  // superx5, and 4, 4, 4 pays entry 3 as superx4.
  for (int m = 1; m <= 4; ++m) b.Add(Exactly(4, m, 4), m - 1, topKinds[m - 1], false);
  b.Add(b.Three({5}), 4, Types::triple_seven_red, true);
  b.Add(b.Three({6}), 5, Types::triple_seven_any, true);
  b.Add(b.Three({7}), 6, Types::awesome, true);
  b.Add(b.Three({5, 6}), 7, Types::triple_seven_any, true);
  b.Add(b.Three({8}), 9, Types::awesome, true);
  b.Add(b.Three({9}), 12, Types::awesome, true);
  b.Add(b.Three({6, 7, 8, 9}), 15, Types::trivial, true);
  // A middle 1, 2 or 3 with a 4 on exactly one outer reel; the bools add up as 0 or 1. Lines that
  // complete a set through these wilds have been paid above.
  b.AddPicked([](const Ctx& x) { return x.s[1] >= 1 && x.s[1] <= 3 && ((x.s[0] == 4) + (x.s[2] == 4)) == 1; },
              [](const Ctx& x) {
                // The condition limits the middle symbol to 1 to 3, which keeps the index within
                // the three entries.
                return std::vector<int>{8, 10, 11}[x.s[1] - 1];
              },
              Types::trivial, false,
              [](const Ctx& x) {
                // The outer reel without a 4 gets 0 here, where MarkOn would give -1; the test
                // compares these values exactly.
                return Markers{x.s[0] == 4 ? 1 : 0, 1, x.s[2] == 4 ? 1 : 0};
              });
  b.Add(ExactlyN({4}, 2), 13, Types::trivial, false, MarkOn({4}));
  b.AddPicked([](const Ctx& x) { return x.s[1] >= 1 && x.s[1] <= 3 && CountIn(x.s, {4}) == 0; },
              [](const Ctx& x) {
                return std::vector<int>{14, 16, 17}[x.s[1] - 1];
              },
              Types::trivial, false,
              [](const Ctx&) {
                return Markers{-1, 1, -1};
              });
  // What remains is a single 4 without a 1, 2 or 3 in the middle, as the rule with those middle
  // symbols stands earlier.
  b.Add(ExactlyN({4}, 1), 18, Types::trivial, false, MarkOn({4}));
  return b.t;
}

RefTheme X50Like(long long multiple, bool x100) {
  Builder b;
  b.t.standsIn = [](int reel, int id) { return id == 2 || (reel == 2 && id == 1); };
  b.t.factor = [multiple](int reel, int id) { return reel == 2 && id == 1 ? multiple : 1LL; };
  b.Add(Exactly(2, 2, 1), 0, Types::superx50, false);
  b.Add(Exactly(2, 2, 2), 1, Types::triple_wild, false);
  b.Add(b.Three({3}), 2, Types::triple_seven_red, true);
  b.Add(b.Three({4}), 3, Types::triple_seven_any, true);
  b.Add(b.Three({3, 4}), 4, Types::triple_seven_any, true);
  b.Add(b.Three({5}), 5, Types::awesome, true);
  b.Add(b.Three({6}), 6, Types::awesome, true);
  b.Add(b.Three({7}), 7, Types::awesome, true);
  // The themes differ on 8, 8, 1: for x50 the 1 completes the three and entry 8 is paid, while for
  // x100 it does not and the line falls to entry 10. The factor of the 1 applies in both.
  b.Add(x100 ? PerReel({8, 2}, {8, 2}, {8, 2}, nullptr) : b.Three({8}), 8, Types::trivial, true);
  b.Add(b.Three({5, 6, 7}), 9, Types::trivial, true);
  // The wild 2 counts as a low symbol here, so 2, 5, 3 pays entry 11 and never reaches the last
  // rule.
  b.AddPicked(AtLeastOne({8, 2}), OneOrTwo({8, 2}, 10, 11), Types::trivial, true, MarkOn({8, 2}));
  // Left for lines without 8 or 2, such as 3, 5, 1, which pays entry 12 times the multiple.
  b.Add(b.Three({3, 4, 5, 6, 7}), 12, Types::trivial, true);
  return b.t;
}

RefTheme Rwb() {
  Builder b;
  // No symbol stands in for another in this theme, and no rule applies factors.
  auto each = [](std::set<int> s) { return PerReel(s, s, s, nullptr); };
  b.Add(Exactly(1, 2, 3), 0, Types::triple_seven_rwb, false);
  b.Add(Exactly(1, 1, 1), 1, Types::triple_seven_red, false);
  b.Add(Exactly(2, 2, 2), 2, Types::triple_seven_white, false);
  b.Add(Exactly(3, 3, 3), 3, Types::triple_seven_blue, false);
  b.Add(each({1, 2, 3}), 4, Types::triple_seven_any, false);
  b.Add(Exactly(6, 5, 4), 5, Types::red_white_blue, false);
  b.Add(Exactly(4, 4, 4), 6, Types::awesome, false);
  b.Add(Exactly(5, 5, 5), 7, Types::awesome, false);
  // Accepts what the 1, 2, 3 and 6, 5, 4 rules accept as well, so it must follow them; new here
  // are mixes such as 1, 5, 3.
  b.Add(PerReel({1, 6}, {2, 5}, {3, 4}, nullptr), 8, Types::red_white_blue, false);
  b.Add(Exactly(6, 6, 6), 9, Types::awesome, false);
  b.Add(each({4, 5, 6}), 10, Types::trivial, false);
  b.Add(each({1, 6}), 11, Types::trivial, false);
  b.Add(each({2, 5}), 12, Types::trivial, false);
  b.Add(each({3, 4}), 13, Types::trivial, false);
  b.Add(Exactly(0, 0, 0), 14, Types::trivial, false);
  return b.t;
}

// The wild 1 completes combinations but does not multiply. Each of the symbols 5, 6 and 7 comes as
// a family of four ids, and the last digit decides the nudge.
RefTheme American() {
  Builder b;
  auto wild = [](int, int id) { return id == 1; };
  const std::set<int> f5{50, 51, 52, 53}, f6{60, 61, 62, 63}, f7{70, 71, 72, 73};
  auto each = [&](std::set<int> s) { return PerReel(s, s, s, wild); };
  b.Add(Exactly(1, 1, 1), 0, Types::triple_wild, false);
  // Stands before the three-of-a-kind rules, so 2, 1, 1 pays entry 1 rather than entry 2; 1, 2, 1
  // does not fit the positions and goes on to entry 2.
  b.Add(PerReel({2}, {3}, {4}, wild), 1, Types::triple_seven_rwb, false);
  b.Add(each({2}), 2, Types::triple_seven_red, false);
  b.Add(each({3}), 3, Types::triple_seven_white, false);
  b.Add(each({4}), 4, Types::triple_seven_blue, false);
  b.Add(PerReel(f7, f6, f5, wild), 5, Types::red_white_blue, false);
  b.Add(each({2, 3, 4}), 6, Types::triple_seven_any, false);
  b.Add(each(f5), 7, Types::awesome, false);
  b.Add(each(f6), 8, Types::awesome, false);
  b.Add(PerReel(Join({{2}, f7}), Join({{3}, f6}), Join({{4}, f5}), wild), 9, Types::red_white_blue, false);
  b.Add(each(f7), 10, Types::awesome, false);
  b.Add(each(Join({f5, f6, f7})), 11, Types::trivial, false);
  b.Add(each(Join({{2}, f7})), 12, Types::trivial, false);
  b.Add(each(Join({{3}, f6})), 13, Types::trivial, false);
  b.Add(each(Join({{4}, f5})), 14, Types::trivial, false);
  b.Add(ExactlyN({1}, 2), 15, Types::trivial, false, MarkOn({1}));
  // One wild beside two symbols that form no combination, for example 1, 2, 60.
  b.Add(ExactlyN({1}, 1), 16, Types::trivial, false, MarkOn({1}));
  b.Add(Exactly(0, 0, 0), 17, Types::trivial, false);
  return b.t;
}

RefTheme ReferenceFor(const std::string& name) {
  if (name == "triple" || name == "triplex4")
    return TripleLike(3, {3}, {4}, {5}, Types::super_triple__diamond);
  if (name == "deluxe") return TripleLike(2, {30, 31, 32}, {40, 41, 42}, {50, 51, 52}, Types::super_double);
  if (name == "x10") return TripleLike(10, {30}, {40}, {50}, Types::superx10);
  if (name == "tripledouble") return Tripledouble();
  if (name == "bigbonus") return Bigbonus(3);
  if (name == "wildcherry") return Wildcherry();
  if (name == "triple9") return Triple9();
  if (name == "x5") return X5();
  if (name == "x2345") return X2345();
  if (name == "x50") return X50Like(50, false);
  if (name == "x100") return X50Like(100, true);
  if (name == "rwb") return Rwb();
  if (name == "american") return American();
  return {};
}

// The defaults are the result of a losing line: no win, kind none and no marked reel.
struct LineResult {
  long long win = 0;
  Types kind = Types::none;
  Markers markers{-1, -1, -1};
};

// Returns the result of the first matching rule. The multiplications come before the division by
// 10, so everything stays in whole numbers.
LineResult Evaluate(const RefTheme& t, const std::vector<long long>& tenths, const Ctx& x) {
  for (const Rule& rule : t.rules) {
    if (!rule.when(x)) continue;
    // at throws for an entry outside the pay table, so a wrong index in a rule list cannot pass
    // unnoticed.
    long long w = tenths.at(static_cast<std::size_t>(rule.entry(x))) * kLineBet;
    if (rule.timesLineNumber) w *= x.line + 1;
    if (rule.factors) {
      for (int r = 0; r < 3; ++r) w *= t.factor(r, x.s[r]);
    }
    return {w / 10, rule.kind, rule.markers ? rule.markers(x) : Markers{1, 1, 1}};
  }
  return {};
}

// The nudge of a drawn reel: symbols of 11 or more move by their last digit.
int Nudge(int row0, int row2) {
  // Brings the symbol to the middle row: a 32 in row 0 moves down by one, a 31 in row 2 moves up
  // by one. A last digit of 3 moves from either side, and row 0 is asked first. The limit of 11
  // keeps the plain ids 2 and 3 still.
  if (row0 >= 11 && (row0 % 10 == 2 || row0 % 10 == 3)) return 1;
  if (row2 >= 11 && (row2 % 10 == 1 || row2 % 10 == 3)) return -1;
  return 0;
}

// The row read on each reel for each pay line. Themes with one line use the middle row, and those
// with five use the first five entries.
const int kLines[9][3] = {{1, 1, 1}, {2, 2, 2}, {0, 0, 0}, {2, 1, 0}, {0, 1, 2},
                          {1, 2, 1}, {1, 0, 1}, {0, 1, 0}, {2, 1, 2}};

struct Totals {
  long long paying = 0;
  long long largest = 0;
  long long sum = 0;
  bool operator==(const Totals&) const = default;
};

void PrintTo(const Totals& t, std::ostream* os) {
  *os << "{paying " << t.paying << ", largest " << t.largest << ", sum " << t.sum << "}";
}

// Figures of the enumeration, as the reference evaluation gives them; Game has to agree with
// both the reference on every window and these totals.
struct Expected {
  const char* theme;
  // The product of the three strip lengths, so a strip of another length shows up here before the
  // wins are looked at.
  long long windows;
  Totals totals;
};

const std::vector<Expected> kExpected{
    {"x5", 10648, {5534, 2000000, 32780000}},           {"x2345", 11616, {8674, 652400, 61766100}},
    {"triple", 27000, {6111, 1000000, 49257000}},       {"bigbonus", 32768, {7594, 3000000, 55080000}},
    {"deluxe", 27000, {9207, 1000000, 67209000}},       {"wildcherry", 17576, {6165, 1000000, 35057000}},
    {"tripledouble", 27000, {6144, 1000000, 57684000}}, {"rwb", 32768, {5985, 2400000, 32126000}},
    {"x10", 64000, {15668, 5000000, 272038000}},        {"x50", 54872, {13129, 4000000, 232783000}},
    {"x100", 54872, {13129, 5000000, 313656000}},       {"triple9", 17576, {6190, 309000, 36171000}},
    {"triplex4", 27000, {6111, 1000000, 49257000}},     {"american", 10648, {2854, 2000000, 31991000}},
};

void PrintTo(const Expected& e, std::ostream* os) {
  *os << e.theme;
}

class QuillmoorAllWindows : public ::testing::TestWithParam<Expected> {
 protected:
  // The echo setting is global, so the old value is kept and put back in TearDown for the tests
  // that follow in the same process.
  void SetUp() override {
    echo_ = vantor::Debug::EchoToStderr();
    vantor::Debug::SetEchoToStderr(false);  // american logs every line it prices
  }
  void TearDown() override { vantor::Debug::SetEchoToStderr(echo_); }
  bool echo_ = true;
};

// Walks through all stop triples of one theme, prices each with both evaluations and compares
// nudged window, wins, kinds and markers, then the sums.
TEST_P(QuillmoorAllWindows, GameAgreesWithTheReferenceOnEveryStopTriple) {
  const Expected& expected = GetParam();
  const std::string name = expected.theme;
  const auto* constants =
      &*std::find_if(quillmoor_sheet::kConstants.begin(), quillmoor_sheet::kConstants.end(),
                     [&](const auto& c) { return name == c.theme; });
  const RefTheme ref = ReferenceFor(name);
  // Without rules the reference would price every line as a loss, so an unknown theme name stops
  // the test here.
  ASSERT_FALSE(ref.rules.empty());
  ASSERT_EQ(ref.paylines, constants->paylines);
  const std::vector<long long> tenths = quillmoor_sheet::PayTenths(name);
  std::vector<int> strips[3];
  for (int r = 0; r < 3; ++r) strips[r] = quillmoor_sheet::Strip(name, r);

  Game game(static_cast<Game::Theme>(constants->value), nullptr, {});
  // Game takes the line bet as an index into BET; the lookup keeps it at the amount the reference
  // uses.
  game._bet_index =
      static_cast<int>(std::find(Game::BET.begin(), Game::BET.end(), kLineBet) - Game::BET.begin());
  game.MULTIPLE = constants->multiple;  // bigbonus: its multiplier at 3, as set by the theme

  Totals mine, reference;
  long long windows = 0;
  int reported = 0;
  // Counts every mismatch but prints the first eight, so that one wrong rule does not flood the
  // output. The count is checked after the loops.
  auto report = [&](const std::string& what) {
    if (++reported <= 8) ADD_FAILURE() << name << " " << what;
  };

  const int l0 = static_cast<int>(strips[0].size()), l1 = static_cast<int>(strips[1].size()),
            l2 = static_cast<int>(strips[2].size());
  for (int s0 = 0; s0 < l0; ++s0) {
    for (int s1 = 0; s1 < l1; ++s1) {
      for (int s2 = 0; s2 < l2; ++s2) {
        const int stops[3] = {s0, s1, s2};
        ++windows;
        // The reference window: drawn rows, nudges, and the rows shown after the nudges.
        Ctx x{};
        Window shown{};
        for (int r = 0; r < 3; ++r) {
          const auto& strip = strips[r];
          const int length = static_cast<int>(strip.size());
          // The stop is the middle row. Adding length keeps the index from going negative: stop 0
          // puts the last strip symbol in row 0.
          for (int row = 0; row < 3; ++row) x.window[r][row] = strip[(stops[r] - 1 + row + length) % length];
          // Computed from the drawn rows and subtracted from the stop below: with nudge 1 the
          // middle row shows what was drawn in row 0.
          const int nudge = Nudge(x.window[r][0], x.window[r][2]);
          for (int row = 0; row < 3; ++row)
            shown[r][row] = strip[(stops[r] - nudge - 1 + row + length) % length];
        }
        long long refWin = 0;
        std::vector<LineResult> refLines;
        for (int i = 0; i < ref.paylines; ++i) {
          x.line = i;
          for (int r = 0; r < 3; ++r) x.s[r] = shown[r][kLines[i][r]];
          refLines.push_back(Evaluate(ref, tenths, x));
          refWin += refLines.back().win;
        }

        // The stops are set first, then GetItem runs for each reel, and GetWin prices the result.
        game.reel_index[0] = {s0, s1, s2};
        for (int r = 0; r < 3; ++r) game.GetItem(0, r);
        // The same Game serves all triples, so the kind is set back before each pricing instead of
        // starting from the previous one.
        game.win_type_name = Types::none;
        game.GetWin(0);

        const std::string at =
            "stops " + std::to_string(s0) + "|" + std::to_string(s1) + "|" + std::to_string(s2);
        const auto adjusted = game.GetReelAdjustResultItems();
        for (int r = 0; r < 3; ++r) {
          if (adjusted[r] != std::vector<int>(shown[r].begin(), shown[r].end()))
            report(at + ": nudged window");
        }
        if (game.win_machine[0] != refWin) {
          report(at + ": win " + std::to_string(game.win_machine[0]) + ", reference " +
                 std::to_string(refWin));
        }
        // The smaller enumerator counts as the better kind, so starting at none relies on none
        // lying above the winning kinds.
        Types best = Types::none;
        for (int i = 0; i < ref.paylines; ++i) {
          const LineResult& want = refLines[i];
          best = std::min(best, want.kind);
          if (game.win_payline[0][i] != want.win || game.win_type[0][i] != want.kind ||
              game.win_position[0][i] != std::vector<int>(want.markers.begin(), want.markers.end())) {
            // The message holds win and kind only; if both sides read the same, the markers are
            // what differs.
            report(at + " line " + std::to_string(i) + ": " + std::to_string(game.win_payline[0][i]) + " " +
                   TypesName(game.win_type[0][i]) + ", reference " + std::to_string(want.win) + " " +
                   TypesName(want.kind));
          }
        }
        if (game.win_type_name != best) report(at + ": best kind " + TypesName(game.win_type_name));

        // Both sides are summed by the same steps, and a window counts as paying once however many
        // of its lines win.
        for (auto [totals, win] :
             {std::pair<Totals*, long long>{&mine, game.win_machine[0]}, {&reference, refWin}}) {
          if (win > 0) ++totals->paying;
          totals->largest = std::max(totals->largest, win);
          totals->sum += win;
        }
      }
    }
  }
  EXPECT_EQ(reported, 0);
  EXPECT_EQ(windows, expected.windows);
  EXPECT_EQ(mine, reference);
  // Pins the reference itself, so a change to a strip, a pay entry or a rule made alike on both
  // sides still fails.
  EXPECT_EQ(reference, expected.totals) << name << " reference: paying " << reference.paying << ", largest "
                                        << reference.largest << ", sum " << reference.sum;
}

// The theme name becomes the end of the test name, so one theme can be run by filter; GoogleTest
// allows letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Themes, QuillmoorAllWindows, ::testing::ValuesIn(kExpected),
                         [](const ::testing::TestParamInfo<Expected>& p) {
                           return std::string(p.param.theme);
                         });

}  // namespace
