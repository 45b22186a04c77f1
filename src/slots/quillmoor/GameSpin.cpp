// Stop selection: one paid draw of a machine. The order of the random draws is part of the
// mathematics (a scripted range replays a spin exactly), so every draw below is made only
// where its condition is reached, in the order written.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "slots/quillmoor/Game.h"
#include "slots/quillmoor/GameMemo.h"
#include "slots/quillmoor/GameRandom.h"
#include "slots/quillmoor/QLMReelItem.h"
#include "vantor/core/Debug.h"

namespace SlotsGame::Quillmoor {
namespace {

int Even(int x) {
  return x - x % 2;
}

int Wrap(long long position, int length) {
  long long r = position % length;
  return static_cast<int>(r < 0 ? r + length : r);
}

// Counters wrap like the 32-bit counters they are; the store narrows them the same way.
int Incremented(int value) {
  return static_cast<int>(static_cast<std::uint32_t>(value) + 1u);
}

int BetIndexOf(std::int64_t lineBet) {
  for (std::size_t i = 0; i < Game::BET.size(); ++i) {
    if (Game::BET[i] == lineBet) return static_cast<int>(i);
  }
  return -1;
}

void LogChangedReel(int reel) {
  if (vantor::Debug::IsHeard()) vantor::Debug::Log("Change " + std::to_string(reel + 1) + "th reel");
}

// Whether v has more than n elements, from its length in bytes.
template <class V>
bool HoldsMore(const V& v, std::size_t n) {
  const auto bytes = static_cast<std::size_t>(reinterpret_cast<const char*>(std::to_address(v.end())) -
                                              reinterpret_cast<const char*>(std::to_address(v.begin())));
  return bytes > n * sizeof(typename V::value_type);
}

// The global counter's key, built once before any game (no guard to test after every draw).
const std::string kGlobalCountKey = Game::SpinCountKey;

[[noreturn]] void ThrowNoStrip(int reel) {
  throw std::out_of_range("Game: reel " + std::to_string(reel) + " has no strip");
}

}  // namespace

void Game::StartSpin(const QLMSpinInput* input) {
  if (input == nullptr) throw std::invalid_argument("Game: a spin needs a QLMSpinInput");
  StartSpin(input->BetCount(), input->CoinCount);
}

namespace {

// The range hook (a test's script, the front's engine range) behind the same call as the
// seeded source.
struct HookSource {
  Game* game;
  int operator()(int min, int maxExclusive) const { return game->Range(min, maxExclusive); }
};

}  // namespace

void Game::StartSpin(std::int64_t lineBet, std::int64_t coinCount) {
  // Refuse a bet the pay arithmetic cannot price before anything moves, so a bad request
  // neither advances the lucky timer nor the counters. The full 64-bit value is compared: a
  // bet that only agrees with BET in its low 32 bits is not a bet of BET.
  // The flow asks for the same line bet spin after spin: its index is looked up once.
  if (lineBet != lastLineBet_) {
    lastBetIndex_ = BetIndexOf(lineBet);
    lastLineBet_ = lineBet;
  }
  const int betIndex = lastBetIndex_;
  if (betIndex < 0) {
    throw std::out_of_range("Game: the line bet " + std::to_string(lineBet) + " is not one of BET");
  }
  if (random_) {
    Draw(*random_, betIndex, coinCount);
  } else {
    HookSource hook{this};
    Draw(hook, betIndex, coinCount);
  }
}

inline Game::ReelRefs Game::MachineReels(int machine) {
  // Every draw starts here: the arrays are checked in as few branches as they can be, their
  // lengths compared in bytes (no division by an element's size).
  const auto m = static_cast<std::size_t>(machine);
  if (!HoldsMore(reel_index, m) | !HoldsMore(reel_item, m) | !HoldsMore(reel_adjust, m) | !HoldsMore(REEL, 2)) {
    throw std::out_of_range("Game: machine " + std::to_string(machine) + " has no three reels");
  }
  std::vector<int>& stops = reel_index[m];
  std::vector<std::vector<int>>& window = reel_item[m];
  std::vector<int>& nudges = reel_adjust[m];
  if ((stops.size() < 3) | (window.size() < 3) | (nudges.size() < 3)) {
    throw std::out_of_range("Game: machine " + std::to_string(machine) + " has no three reels");
  }
  ReelRefs refs;
  refs.stops = stops.data();
  refs.nudges = nudges.data();
  for (int r = 0; r < 3; ++r) {
    const std::vector<int>& strip = REEL[static_cast<std::size_t>(r)];
    if (strip.empty()) ThrowNoStrip(r);
    std::vector<int>& rows = window[static_cast<std::size_t>(r)];
    if (rows.size() != 3) [[unlikely]]
      rows.resize(3);
    refs.rows[r] = rows.data();
    refs.strips[r] = strip.data();
    refs.lengths[r] = static_cast<int>(strip.size());
  }
  return refs;
}

// The drawn stops' reels through the strips' views (what BuildReel would write) and the stops'
// views; -1 views when REEL no longer holds the strips the views were made from.
inline void Game::ShowDrawnStops(const ReelRefs& reels, int views[3]) {
  // The three views are read before anything is written, so no read waits on a write.
  const StopView* shown[3];
  bool viewed = true;
  for (int r = 0; r < 3; ++r) {
    const int stop = reels.stops[r];
    const auto length = static_cast<std::size_t>(reels.lengths[r]);
    const StopView* strip = stripViews_[static_cast<std::size_t>(r)].Of(reels.strips[r], length);
    viewed = viewed && strip && static_cast<std::size_t>(static_cast<unsigned>(stop)) < length;
    shown[r] = viewed ? &strip[stop] : nullptr;
  }
  if (!viewed) [[unlikely]] {
    for (int r = 0; r < 3; ++r) {
      BuildReel(reels, r);  // throws for a stop outside its strip
      views[r] = -1;
    }
    return;
  }
  const StopView a = *shown[0], b = *shown[1], c = *shown[2];
  int* rows0 = reels.rows[0];
  int* rows1 = reels.rows[1];
  int* rows2 = reels.rows[2];
  rows0[0] = a.rows[0];
  rows0[1] = a.rows[1];
  rows0[2] = a.rows[2];
  rows1[0] = b.rows[0];
  rows1[1] = b.rows[1];
  rows1[2] = b.rows[2];
  rows2[0] = c.rows[0];
  rows2[1] = c.rows[1];
  rows2[2] = c.rows[2];
  reels.nudges[0] = a.nudge;
  reels.nudges[1] = b.nudge;
  reels.nudges[2] = c.nudge;
  views[0] = a.view;
  views[1] = b.view;
  views[2] = c.view;
}

// GetWin's result for the window ShowDrawnStops just wrote, from the memo, when the memo has it
// for this pricing (the same checks as GetWin's own remembered lines and windows). A theme of
// one line carries the window table's path out of line, a theme of several lines the single
// line's: either path prices either case, the template only keeps each draw's own path inline.
template <bool kSeveralLines>
inline bool Game::PriceDrawn(int machine, const ReelRefs& reels, const int views[3]) {
  pendingDrawnPrice_ = nullptr;
  LineMemo* const memo = lineMemo_.get();
  const auto m = static_cast<std::size_t>(machine);
  if (!memo || memo->theme != _theme || memo->entries.empty() ||
      (m >= win_payline.size()) | (m >= win_type.size()) | (m >= win_position.size()) | (m >= win_machine.size()))
    return false;
  const int lines = std::clamp(_payline, 0, static_cast<int>(paylines.size()));
  const auto lineCount = static_cast<std::size_t>(lines);
  if ((win_payline[m].size() != lineCount) | (win_type[m].size() != lineCount) |
      (win_position[m].size() != lineCount))
    return false;
  if (lines == 1) {
    if constexpr (kSeveralLines) {
      return PriceDrawnLineCold(m, reels);
    } else {
      return PriceDrawnLine(m, reels);
    }
  }
  if (lines < 2 || (views[0] | views[1] | views[2]) < 0) return false;
  if constexpr (kSeveralLines) {
    return PriceDrawnWindow(memo, m, lines, views);
  } else {
    return PriceDrawnWindowCold(memo, m, lines, views);
  }
}

inline bool Game::PriceDrawnLine(std::size_t m, const ReelRefs& reels) {
  static constexpr int kThree[3] = {3, 3, 3};
  return PriceCurrentLine(win_payline[m], win_type[m], win_position[m], win_machine[m], reels.rows, kThree,
                          reels.nudges);
}

bool Game::PriceDrawnLineCold(std::size_t m, const ReelRefs& reels) {
  return PriceDrawnLine(m, reels);
}

inline bool Game::PriceDrawnWindow(LineMemo* memo, std::size_t m, int lines, const int views[3]) {
  if (!memo->RepriceWindows(_bet_index, MULTIPLE, lines, PAYOUT, paylines)) return false;
  // The views are the theme's: SetTheme makes them anew and drops the memo, so a memo's table
  // is made for the views that stand and only needs making once.
  if (memo->drawWindows.empty()) [[unlikely]] {
    memo->drawViews = {stripViews_[0].views, stripViews_[1].views, stripViews_[2].views};
    memo->drawWindows.assign(static_cast<std::size_t>(memo->drawViews[0]) *
                                 static_cast<std::size_t>(memo->drawViews[1]) *
                                 static_cast<std::size_t>(memo->drawViews[2]),
                             LineMemo::WindowPrice{});
  }
  const std::array<int, 3>& counts = memo->drawViews;
  LineMemo::WindowPrice& price =
      memo->drawWindows[(static_cast<std::size_t>(views[0]) * static_cast<std::size_t>(counts[1]) +
                         static_cast<std::size_t>(views[1])) *
                            static_cast<std::size_t>(counts[2]) +
                        static_cast<std::size_t>(views[2])];
  if (price.generation != memo->windowGeneration) {
    pendingDrawnPrice_ = &price;
    return false;
  }
  memo->CopyWindow(price, lines, win_payline[m].data(), win_type[m].data(), win_position[m].data(),
                   win_machine[m], win_type_name);
  return true;
}

bool Game::PriceDrawnWindowCold(LineMemo* memo, std::size_t m, int lines, const int views[3]) {
  return PriceDrawnWindow(memo, m, lines, views);
}

// Each theme's draw is a function of its own: the theme's branches fold away and the themes'
// code does not share one body (whose layout would move every theme's speed).
template <class R>
void Game::Draw(R& rnd, int betIndex, std::int64_t coinCount) {
  switch (_theme) {
#define TARNWICK_DRAW_AS(name)                  \
  case Theme::name:                             \
    DrawAs<Theme::name>(rnd, betIndex, coinCount); \
    return;
    TARNWICK_DRAW_AS(x5)
    TARNWICK_DRAW_AS(x2345)
    TARNWICK_DRAW_AS(triple)
    TARNWICK_DRAW_AS(bigbonus)
    TARNWICK_DRAW_AS(deluxe)
    TARNWICK_DRAW_AS(wildcherry)
    TARNWICK_DRAW_AS(tripledouble)
    TARNWICK_DRAW_AS(rwb)
    TARNWICK_DRAW_AS(x10)
    TARNWICK_DRAW_AS(x50)
    TARNWICK_DRAW_AS(x100)
    TARNWICK_DRAW_AS(triple9)
    TARNWICK_DRAW_AS(triplex4)
    TARNWICK_DRAW_AS(american)
#undef TARNWICK_DRAW_AS
  }
}

template <Game::Theme T, class R>
void Game::DrawAs(R& rnd, int betIndex, std::int64_t coinCount) {
  isBonusAvailable = false;
  _bet_index = betIndex;
  _win = 0;
  win_type_name = Types::none;
  identicals.clear();

  const int c = LuckyChance(rnd, coinCount);
  // The themes whose tables price several lines (a hint for the code's layout only: a draw
  // prices whatever lines _payline asks for).
  constexpr bool kSeveralLines = T == Theme::x5 || T == Theme::x2345 || T == Theme::triple9;

  for (int m = 0; m < MACHINE; ++m) {
    const ReelRefs reels = MachineReels(m);
    for (int r = 0; r < 3; ++r) reels.stops[r] = rnd(0, reels.lengths[r]);
    DrawThemeStops<T>(rnd, reels, c);
    int views[3];
    ShowDrawnStops(reels, views);
    // A drawn window is priced from its stops' views when the memo has its price, else the long
    // way and then kept for the next time; a corrected one has no views, only its line prices.
    if (T == Theme::deluxe && CorrectDeluxe(rnd, m, c, reels)) {
      // A moved stop has no view here; its line is priced all the same.
      static constexpr int kMoved[3] = {-1, -1, -1};
      if (!PriceDrawn<kSeveralLines>(m, reels, kMoved)) GetWin(m);
    } else if (!PriceDrawn<kSeveralLines>(m, reels, views)) {
      GetWin(m);
      KeepDrawnPrice(m);
    }
    if constexpr (T == Theme::bigbonus || T == Theme::american || T == Theme::x10) CorrectAfterWin(rnd, m, c);
    if (MACHINE > 1 && win_machine[static_cast<std::size_t>(m)] > 0) identicals.push_back({m});
  }
  if (MACHINE > 1) GroupIdenticalWins();

  _win = 0;
  for (int m = 0; m < MACHINE; ++m) _win += win_machine[static_cast<std::size_t>(m)];

  spin_count = Incremented(spin_count);
  theme_spin_count = Incremented(theme_spin_count);
  SaveDrawnCounters();
}

inline void Game::SaveDrawnCounters() {
  if (!counterStore_) return;
  if (globalCountValue_ && themeCountValue_) {
    *globalCountValue_ = spin_count;
    *themeCountValue_ = theme_spin_count;
    return;
  }
  if ((globalCountSlot_ < 0) | (themeCountSlot_ < 0)) {
    SaveData();
    return;
  }
  counterStore_->SetSlotCount(globalCountSlot_, kGlobalCountKey, spin_count);
  counterStore_->SetSlotCount(themeCountSlot_, themeCountKey_, theme_spin_count);
}

void Game::SaveData() {
  if (!counterStore_) return;
  SaveCount(kGlobalCountKey, globalCountSlot_, globalCountValue_, spin_count);
  SaveCount(themeCountKey_, themeCountSlot_, themeCountValue_, theme_spin_count);
}

void Game::SaveCount(const std::string& key, int& slot, std::int64_t*& place, int value) {
  if (place) {
    *place = value;
    return;
  }
  if (slot >= 0) {
    counterStore_->SetSlotCount(slot, key, value);
    return;
  }
  counterStore_->SetCount(key, value);
  slot = counterStore_->FindSlot(key);
  if (slot >= 0) place = counterStore_->SlotValue(slot);
}

// The lucky streak: returns the lucky chance c of this spin.
template <class R>
int Game::LuckyChance(R& rnd, std::int64_t coinCount) {
  const int lucky = LUCKY_BASE + LUCKY_BONUS;
  if (lucky_timer >= 1) {
    --lucky_timer;
    return lucky;
  }
  bool start = false;
  if (spin_count == 0) {
    start = true;
  } else if (coinCount < 10LL * BET.at(static_cast<std::size_t>(_bet_index)) * MACHINE) {
    start = true;
  } else if (coinCount <= 999) {
    if (spin_count <= 49) start = rnd(0, 100) < 20;
    if (!start) start = rnd(0, 1000) < 5;
  } else if (coinCount <= 4999) {
    start = rnd(0, 1000) < 4;
  } else {
    start = rnd(0, 1000) < 3;
  }
  if (!start) return LUCKY_BASE;
  // The streak's first spin is this one.
  lucky_timer = rnd(5, 10) - 1;
  return lucky;
}

template <Game::Theme T, class R>
void Game::DrawThemeStops(R& rnd, const ReelRefs& reels, int c) {
  int* s = reels.stops;
  const int* L = reels.lengths;

  // Wild places 0, 1 and L - 1 kept out unless the spin is lucky.
  // One draw either way, so the range is chosen without a branch on the lucky draw.
  auto luckyOrInner = [&](int r) {
    const bool lucky = rnd(0, 100) < c;
    s[r] = rnd(lucky ? 0 : 2, lucky ? L[r] : L[r] - 1);
  };
  // Lucky: anywhere, a quarter (or `evenShare`) of them moved onto a symbol.
  auto luckyEven = [&](int r, int evenShare) {
    int x = rnd(0, L[r]);
    if (rnd(0, 100) < evenShare) x = Even(x);
    return x;
  };

  switch (T) {
    case Theme::x5: {
      s[0] = rnd(0, L[0]);
      if (s[0] >= 16 && s[0] <= 18) s[0] = rnd(0, L[0]);
      s[1] = rnd(0, L[1]);
      if (s[1] == 2) s[1] = rnd(0, L[1]);
      s[2] = rnd(0, L[2]);
      // Reel 2 keeps its wild (place 17) out of the window when reel 0 shows its wild or
      // reel 1 has it on the middle row.
      if ((s[0] >= 16 && s[0] <= 18) || s[1] == 2) {
        int x = rnd(0, L[2] - 3);
        if (x >= 16) x += 3;
        s[2] = x;
      }
      break;
    }
    case Theme::x2345: {
      if (rnd(0, 100) < 2 * c) {
        s[0] = rnd(0, L[0]);
      } else {
        int x = rnd(0, L[0] - 3);
        if (x >= 9) x += 3;
        s[0] = x;
      }
      if (rnd(0, 100) < c) {
        s[1] = rnd(0, L[1]);
      } else {
        int x = rnd(0, L[1] - 6);
        if (x >= 4) x += 3;
        if (x >= 12) x += 3;
        s[1] = x;
      }
      if (rnd(0, 100) < 2 * c) {
        s[2] = rnd(0, L[2]);
      } else {
        int x = rnd(0, L[2] - 3);
        if (x >= 3) x += 3;
        // Out of step with reel 0: one of them on a blank, the other on a symbol. Chosen
        // without a branch (70 in 100 is no pattern a predictor learns): x is on the strip, so
        // one more place wraps at most once.
        const bool outOfStep = rnd(0, 100) < 70;
        const int gap = x + 1 - s[0];
        int moved = x + (gap & 1);
        moved = moved >= L[2] ? moved - L[2] : moved;
        s[2] = outOfStep ? moved : x;
      }
      break;
    }
    case Theme::triple:
    case Theme::deluxe:
    case Theme::tripledouble:
      for (int r = 0; r < 3; ++r) luckyOrInner(r);
      break;
    case Theme::bigbonus:
      DrawBigbonusStops(rnd, reels, c);
      break;
    case Theme::wildcherry:
      for (int r = 0; r < 3; ++r) {
        if (rnd(0, 100) < c) {
          s[r] = rnd(0, L[r]);
        } else {
          // One draw either way, its range chosen without a branch.
          const bool inner = rnd(0, 100) < 40;
          s[r] = rnd(inner ? 2 : 1, inner ? L[r] - 1 : L[r]);
        }
      }
      break;
    case Theme::rwb:
      for (int r = 0; r < 3; ++r) s[r] = rnd(0, 100) < c ? luckyEven(r, 25) : rnd(2, L[r] - 1);
      break;
    case Theme::x50:
    case Theme::x100: {
      const int evenShare = T == Theme::x50 ? 25 : 15;
      for (int r = 0; r < 3; ++r) {
        if (rnd(0, 100) < c) {
          s[r] = luckyEven(r, evenShare);
        } else {
          // Place 8 (the symbol 8, or the multiplier on reel 2) only when lucky.
          int x = rnd(0, L[r] - 1);
          if (x >= 8) x += 1;
          s[r] = x;
        }
      }
      break;
    }
    case Theme::triple9: {
      luckyOrInner(0);
      luckyOrInner(1);
      if (rnd(0, 100) < c) {
        s[2] = rnd(0, L[2]);
      } else {
        int x = rnd(2, L[2] - 1);
        if (c < 50 && rnd(0, 100) < 5) x = Wrap(x + (x + 1 - s[0]) % 2, L[2]);
        s[2] = x;
      }
      break;
    }
    case Theme::x10:
    case Theme::triplex4:
    case Theme::american:
      break;  // the base draws stand
  }
}

template <class R>
void Game::DrawBigbonusStops(R& rnd, const ReelRefs& reels, int c) {
  int* s = reels.stops;
  const int* L = reels.lengths;
  if (theme_spin_count == 0) {
    // The theme's first spin on the account shows exactly one wild, on the middle row.
    s[0] = 2 * rnd(0, 6);
    if (s[0] > 3) s[0] += 2;
    s[1] = 2 * rnd(s[0] == 0 ? 1 : 0, 5);
    if (s[1] > 1) s[1] += 2;
    if (s[1] > 7) s[1] += 2;
    if (s[0] != 0 && s[1] != 0) {
      s[2] = 0;
    } else {
      s[2] = 2 * rnd(1, 5);
      if (s[2] > 5) s[2] += 2;
    }
  } else {
    if (rnd(0, 100) < c) {
      s[0] = 2 * rnd(0, L[0] / 2);
    } else {
      s[0] = rnd(0, L[0]);
      if (s[0] == 0) s[0] = rnd(0, L[0]);
    }
    if (rnd(0, 100) < c) {
      s[1] = 2 * rnd(0, L[1] / 2);
      if (s[1] != 0 && s[0] != 0) s[1] = 2 * rnd(0, L[1] / 2);
    } else {
      s[1] = rnd(0, L[1]);
      if (s[1] == 0) s[1] = rnd(0, L[1]);
    }
    if (rnd(0, 100) < c) {
      s[2] = 2 * rnd(0, L[2] / 2);
      if (s[2] != 0 && s[1] != 0 && s[0] != 0) s[2] = 2 * rnd(0, L[2] / 2);
    } else {
      s[2] = rnd(0, L[2]);
    }
  }
  // The multiplier of the spin's wilds; the large values are drawn twice as rarely.
  const int count = static_cast<int>(BONUS.size());
  bonus_index = rnd(0, count);
  if (BONUS.at(static_cast<std::size_t>(bonus_index)) > 5) bonus_index = rnd(0, count);
  MULTIPLE = BONUS.at(static_cast<std::size_t>(bonus_index));
}

void Game::MoveStop(int machine, int reel, int by) {
  const int length = static_cast<int>(REEL.at(reel).size());
  int& stop = reel_index.at(static_cast<std::size_t>(machine)).at(static_cast<std::size_t>(reel));
  stop = Wrap(static_cast<long long>(length) + stop + by, length);
  GetItem(machine, reel);
}

template <class R>
bool Game::CorrectDeluxe(R& rnd, int machine, int c, const ReelRefs& reels) {
  // The machine's checked arrays: a moved stop is rebuilt in place by GetItem.
  int* const* window = reels.rows;
  int* nudges = reels.nudges;

  bool moved = false;
  // Three family symbols on the middle row after the nudge: most of them are broken up.
  // Tested without a branch per reel: whether a reel shows a family symbol is a coin toss.
  const bool allFamilies = (window[0][1 - nudges[0]] >= 11) & (window[1][1 - nudges[1]] >= 11) &
                           (window[2][1 - nudges[2]] >= 11);
  if (allFamilies && rnd(0, 100) < 100 - c) {
    const int k = rnd(0, 3);
    LogChangedReel(k);
    const int n = nudges[k];
    const int d = n == 0 ? (window[k][1] % 10 == 1 ? 1 : -1) : -2 * n;
    nudges[k] = 0;
    MoveStop(machine, k, d);
    moved = true;
  }

  // Three wilds of value 2 on the middle row (before any nudge): most move on one place.
  if (((window[0][1] == 2) & (window[1][1] == 2) & (window[2][1] == 2)) && rnd(0, 100) < 100 - c) {
    const int k = rnd(0, 3);
    LogChangedReel(k);
    MoveStop(machine, k, 1);
    moved = true;
  }
  return moved;
}

template <class R>
void Game::CorrectAfterWin(R& rnd, int machine, int c) {
  const auto m = static_cast<std::size_t>(machine);
  switch (_theme) {
    case Theme::bigbonus: {
      const Types kind = win_type.at(m).at(0);
      if (kind == Types::none || kind == Types::super_triple__bonus) return;
      const auto& window = reel_item.at(m);
      if (window[0][1] == 1 || window[1][1] == 1 || window[2][1] == 1) isBonusAvailable = true;
      return;
    }
    case Theme::american: {
      if (c >= 50) return;
      if (win_machine.at(m) <= 10LL * BET.at(static_cast<std::size_t>(_bet_index))) return;
      if (rnd(0, 100) >= 100 - c) return;
      const int k = rnd(0, 3);
      const int n = reel_adjust.at(m).at(static_cast<std::size_t>(k));
      const int v = reel_item.at(m).at(static_cast<std::size_t>(k)).at(static_cast<std::size_t>(1 - n));
      const int variant = v % 10;
      int d = -1;
      if (v >= 11 && variant == 3) {
        d = n == 0 ? 2 : n;
      } else if (v >= 11 && (variant == 1 || variant == 2)) {
        d = n == 0 ? variant : -2 * n;
      }
      MoveStop(machine, k, d);
      GetWin(machine);
      return;
    }
    case Theme::x10: {
      if (win_machine.at(m) <= 0) return;
      std::vector<int>& stops = reel_index.at(m);
      if (stops[0] != 0 && stops[1] != 0 && stops[2] != 0) return;
      const float threshold = 100.0f - 0.75f * static_cast<float>(c);
      if (!(static_cast<float>(rnd(0, 100)) < threshold)) return;
      for (int r = 0; r < 3; ++r) {
        if (stops[r] != 0) continue;
        stops[r] = rnd(0, static_cast<int>(REEL[r].size()));
        GetItem(machine, r);
      }
      GetWin(machine);
      return;
    }
    default:
      return;
  }
}

// Machines whose line 0 shows the same symbols pay once per machine of their group.
void Game::GroupIdenticalWins() {
  auto sameLine = [this](int a, int b) {
    for (int r = 0; r < 3; ++r) {
      const int row = paylines[0][r];
      if (reel_item.at(a).at(r).at(row) != reel_item.at(b).at(r).at(row)) return false;
    }
    return true;
  };
  std::size_t i = 1;
  while (i < identicals.size()) {
    bool merged = false;
    for (std::size_t j = 0; j < i; ++j) {
      if (sameLine(identicals[j].front(), identicals[i].front())) {
        identicals[j].insert(identicals[j].end(), identicals[i].begin(), identicals[i].end());
        identicals.erase(identicals.begin() + static_cast<std::ptrdiff_t>(i));
        merged = true;
        break;
      }
    }
    if (!merged) ++i;
  }
  std::erase_if(identicals, [](const std::vector<int>& group) { return group.size() < 2; });
  for (const std::vector<int>& group : identicals) {
    for (int machine : group) {
      std::int64_t& win = win_machine.at(static_cast<std::size_t>(machine));
      win *= static_cast<std::int64_t>(group.size());
      if (vantor::Debug::IsHeard()) {
        vantor::Debug::Log("Machine #" + std::to_string(machine) + " Win = " + std::to_string(win));
      }
    }
  }
}

}  // namespace SlotsGame::Quillmoor
