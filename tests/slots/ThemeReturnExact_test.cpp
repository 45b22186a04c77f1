// The long-run return of every theme, computed exactly from the draw rules and checked against
// the return report's paid spins. The exact figure enumerates every branch of a draw with its
// chance: the stops each theme's rules can give (written out here from the rules, apart from
// the game's own code), the corrections after the window, and each outcome priced by the
// game's evaluation. It then mixes the lucky and the plain draws in their long-run shares and
// drops the draws the win cap repeats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "slots/quillmoor/Game.h"
#include "slots/quillmoor/ReturnReport.h"

namespace {

using SlotsGame::Quillmoor::Game;
using SlotsGame::Quillmoor::ThemeName;
using Theme = Game::Theme;

constexpr std::int64_t kLineBet = 1000;
constexpr double kCapTotalBets = 100;  // a draw paying this many total bets or more is drawn again
// Paid spins of the report to compare with; fewer under the sanitizers, which run the draws
// many times slower (the bound widens with fewer spins).
#if defined(__SANITIZE_ADDRESS__)
constexpr std::int64_t kReportSpins = 100000;
#else
constexpr std::int64_t kReportSpins = 600000;
#endif

// Every branch of a sequence of random draws, one run per branch: each run replays the choices
// of the run before it up to the last one still open, and takes the next choice there.
class DrawTree {
 public:
  template <class Draw, class Leaf>
  static void Enumerate(Draw&& draw, Leaf&& leaf) {
    DrawTree tree;
    do {
      tree.depth_ = 0;
      tree.chance_ = 1;
      draw(tree);
      leaf(tree.chance_);
    } while (tree.Next());
  }

  // A whole number from a up to b - 1, each with the same chance; a for an empty range.
  int R(int a, int b) {
    if (b <= a) return a;
    const int i = Pick(b - a);
    chance_ /= (b - a);
    return a + i;
  }
  // R(0, 100) < t, drawn fresh: true in t of 100 cases.
  bool Below(int t) { return Chance(std::clamp(t, 0, 100), 100); }
  // True in k of n cases.
  bool Chance(int k, int n) {
    if (k <= 0) return false;
    if (k >= n) return true;
    const bool yes = Pick(2) == 0;
    chance_ *= yes ? static_cast<double>(k) / n : static_cast<double>(n - k) / n;
    return yes;
  }

 private:
  int Pick(int n) {
    if (depth_ == choice_.size()) {
      choice_.push_back(0);
      count_.push_back(n);
    }
    return choice_[depth_++];
  }
  bool Next() {
    choice_.resize(depth_);
    count_.resize(depth_);
    while (!choice_.empty()) {
      if (++choice_.back() < count_.back()) return true;
      choice_.pop_back();
      count_.pop_back();
    }
    return false;
  }
  std::vector<int> choice_, count_;
  size_t depth_ = 0;
  double chance_ = 1;
};

struct Stops {
  int s[3] = {0, 0, 0};
  int multiple = 0;  // bigbonus: the multiplier of the spin's wilds
};

int Even(int x) { return x - x % 2; }
int Wrap(int x, int length) { return ((x % length) + length) % length; }

// The stops of one draw with lucky chance c, as the theme's rules give them (the base draws
// R(0, L) stand only where the rules keep them).
Stops DrawStops(Theme theme, DrawTree& t, int c, const int L[3], const std::vector<int>& bonus) {
  Stops out;
  int* s = out.s;
  auto luckyOrInner = [&](int r) { return t.Below(c) ? t.R(0, L[r]) : t.R(2, L[r] - 1); };
  switch (theme) {
    case Theme::x5: {
      s[0] = t.R(0, L[0]);
      if (s[0] >= 16 && s[0] <= 18) s[0] = t.R(0, L[0]);
      s[1] = t.R(0, L[1]);
      if (s[1] == 2) s[1] = t.R(0, L[1]);
      if ((s[0] >= 16 && s[0] <= 18) || s[1] == 2) {
        const int x = t.R(0, L[2] - 3);
        s[2] = x >= 16 ? x + 3 : x;
      } else {
        s[2] = t.R(0, L[2]);
      }
      break;
    }
    case Theme::x2345: {
      if (t.Below(2 * c)) {
        s[0] = t.R(0, L[0]);
      } else {
        const int x = t.R(0, L[0] - 3);
        s[0] = x >= 9 ? x + 3 : x;
      }
      if (t.Below(c)) {
        s[1] = t.R(0, L[1]);
      } else {
        int x = t.R(0, L[1] - 6);
        if (x >= 4) x += 3;
        if (x >= 12) x += 3;
        s[1] = x;
      }
      if (t.Below(2 * c)) {
        s[2] = t.R(0, L[2]);
      } else {
        int x = t.R(0, L[2] - 3);
        if (x >= 3) x += 3;
        if (t.Below(70)) x = Wrap(x + std::abs(x + 1 - s[0]) % 2, L[2]);
        s[2] = x;
      }
      break;
    }
    case Theme::triple:
    case Theme::deluxe:
    case Theme::tripledouble:
      for (int r = 0; r < 3; ++r) s[r] = luckyOrInner(r);
      break;
    case Theme::bigbonus: {
      // A theme already played on the account (its very first spin is a case of its own).
      if (t.Below(c)) {
        s[0] = 2 * t.R(0, L[0] / 2);
      } else {
        s[0] = t.R(0, L[0]);
        if (s[0] == 0) s[0] = t.R(0, L[0]);
      }
      if (t.Below(c)) {
        s[1] = 2 * t.R(0, L[1] / 2);
        if (s[1] != 0 && s[0] != 0) s[1] = 2 * t.R(0, L[1] / 2);
      } else {
        s[1] = t.R(0, L[1]);
        if (s[1] == 0) s[1] = t.R(0, L[1]);
      }
      if (t.Below(c)) {
        s[2] = 2 * t.R(0, L[2] / 2);
        if (s[2] != 0 && s[1] != 0 && s[0] != 0) s[2] = 2 * t.R(0, L[2] / 2);
      } else {
        s[2] = t.R(0, L[2]);
      }
      // The multiplier is drawn after the stops and apart from them (MultiplierChances).
      (void)bonus;
      break;
    }
    case Theme::wildcherry:
      for (int r = 0; r < 3; ++r) {
        if (t.Below(c)) {
          s[r] = t.R(0, L[r]);
        } else {
          s[r] = t.Below(40) ? t.R(2, L[r] - 1) : t.R(1, L[r]);
        }
      }
      break;
    case Theme::rwb:
      for (int r = 0; r < 3; ++r) {
        if (t.Below(c)) {
          const int x = t.R(0, L[r]);
          s[r] = t.Below(25) ? Even(x) : x;
        } else {
          s[r] = t.R(2, L[r] - 1);
        }
      }
      break;
    case Theme::x50:
    case Theme::x100:
      for (int r = 0; r < 3; ++r) {
        if (t.Below(c)) {
          const int x = t.R(0, L[r]);
          s[r] = t.Below(theme == Theme::x50 ? 25 : 15) ? Even(x) : x;
        } else {
          const int x = t.R(0, L[r] - 1);
          s[r] = x >= 8 ? x + 1 : x;
        }
      }
      break;
    case Theme::triple9: {
      s[0] = luckyOrInner(0);
      s[1] = luckyOrInner(1);
      if (t.Below(c)) {
        s[2] = t.R(0, L[2]);
      } else {
        int x = t.R(2, L[2] - 1);
        if (c < 50 && t.Below(5)) x = Wrap(x + (x + 1 - s[0]) % 2, L[2]);
        s[2] = x;
      }
      break;
    }
    case Theme::x10:
    case Theme::triplex4:
    case Theme::american:
      for (int r = 0; r < 3; ++r) s[r] = t.R(0, L[r]);
      break;
  }
  return out;
}

// Moves a reel's stop and rebuilds its window, as the corrections do.
void Move(Game& g, int reel, int by) {
  const int length = static_cast<int>(g.REEL[static_cast<size_t>(reel)].size());
  int& stop = g.reel_index[0][static_cast<size_t>(reel)];
  stop = Wrap(length + stop + by, length);
  g.GetItem(0, reel);
}

// The win of one machine for given stops, through the corrections that follow the window.
std::int64_t PriceWithCorrections(Game& g, Theme theme, DrawTree& t, const Stops& stops, int c) {
  for (int r = 0; r < 3; ++r) g.reel_index[0][static_cast<size_t>(r)] = stops.s[r];
  for (int r = 0; r < 3; ++r) g.GetItem(0, r);
  if (theme == Theme::bigbonus) g.MULTIPLE = stops.multiple;
  auto& window = g.reel_item[0];
  auto& nudges = g.reel_adjust[0];
  if (theme == Theme::deluxe) {
    bool families = true;
    for (int r = 0; r < 3; ++r) families = families && window[r][static_cast<size_t>(1 - nudges[r])] >= 11;
    if (families && t.Below(100 - c)) {
      const int k = t.R(0, 3);
      const int n = nudges[static_cast<size_t>(k)];
      const int d = n == 0 ? (window[k][1] % 10 == 1 ? 1 : -1) : -2 * n;
      nudges[static_cast<size_t>(k)] = 0;
      Move(g, k, d);
    }
    if (window[0][1] == 2 && window[1][1] == 2 && window[2][1] == 2 && t.Below(100 - c)) Move(g, t.R(0, 3), 1);
  }
  g.GetWin(0);
  if (theme == Theme::american && c < 50 && g.win_machine[0] > 10 * kLineBet && t.Below(100 - c)) {
    const int k = t.R(0, 3);
    const int n = nudges[static_cast<size_t>(k)];
    const int v = window[static_cast<size_t>(k)][static_cast<size_t>(1 - n)];
    int d = -1;
    if (v >= 11 && v % 10 == 3) {
      d = n == 0 ? 2 : n;
    } else if (v >= 11 && (v % 10 == 1 || v % 10 == 2)) {
      d = n == 0 ? v % 10 : -2 * n;
    }
    Move(g, k, d);
    g.GetWin(0);
  }
  if (theme == Theme::x10 && g.win_machine[0] > 0) {
    auto& s = g.reel_index[0];
    if (s[0] == 0 || s[1] == 0 || s[2] == 0) {
      // R(0, 100) in single precision below 100 - 0.75 c, computed in single precision.
      const float threshold = 100.0f - 0.75f * static_cast<float>(c);
      int below = 0;
      for (int v = 0; v < 100; ++v) below += static_cast<float>(v) < threshold ? 1 : 0;
      if (t.Chance(below, 100)) {
        for (int r = 0; r < 3; ++r) {
          if (s[static_cast<size_t>(r)] != 0) continue;
          s[static_cast<size_t>(r)] = t.R(0, static_cast<int>(g.REEL[static_cast<size_t>(r)].size()));
          g.GetItem(0, r);
        }
        g.GetWin(0);
      }
    }
  }
  return g.win_machine[0];
}

using WinChances = std::map<std::int64_t, double>;

// bigbonus: the multiplier of the spin's wilds, an index into BONUS drawn once more when its
// value is above 5.
std::map<int, double> MultiplierChances(const std::vector<int>& bonus) {
  std::map<int, double> out;
  if (bonus.empty()) {
    out[0] = 1;
    return out;
  }
  int multiple = 0;
  DrawTree::Enumerate(
      [&](DrawTree& t) {
        const int n = static_cast<int>(bonus.size());
        int index = t.R(0, n);
        if (bonus[static_cast<size_t>(index)] > 5) index = t.R(0, n);
        multiple = bonus[static_cast<size_t>(index)];
      },
      [&](double chance) { out[multiple] += chance; });
  return out;
}

// One machine's win and its chance, for a draw with lucky chance c.
WinChances OneMachine(Theme theme, int c) {
  Game g(theme, nullptr, {});
  g._bet_index = static_cast<int>(std::find(Game::BET.begin(), Game::BET.end(), kLineBet) - Game::BET.begin());
  const int L[3] = {static_cast<int>(g.REEL[0].size()), static_cast<int>(g.REEL[1].size()),
                    static_cast<int>(g.REEL[2].size())};
  // First the stops (cheap), merged; then every distinct outcome priced once.
  std::unordered_map<std::int64_t, double> stopChances;
  Stops drawn;
  DrawTree::Enumerate([&](DrawTree& t) { drawn = DrawStops(theme, t, c, L, g.BONUS); },
                      [&](double chance) {
                        const std::int64_t key =
                            ((static_cast<std::int64_t>(drawn.multiple) * 64 + drawn.s[0]) * 64 + drawn.s[1]) * 64 +
                            drawn.s[2];
                        stopChances[key] += chance;
                      });
  const std::map<int, double> multiples =
      theme == Theme::bigbonus ? MultiplierChances(g.BONUS) : std::map<int, double>{{0, 1.0}};
  WinChances wins;
  for (const auto& [key, chance] : stopChances) {
    for (const auto& [multiple, multipleChance] : multiples) {
      Stops stops;
      stops.s[2] = static_cast<int>(key % 64);
      stops.s[1] = static_cast<int>(key / 64 % 64);
      stops.s[0] = static_cast<int>(key / 4096 % 64);
      stops.multiple = multiple;
      std::int64_t win = 0;
      DrawTree::Enumerate([&](DrawTree& t) { win = PriceWithCorrections(g, theme, t, stops, c); },
                          [&](double branch) { wins[win] += chance * multipleChance * branch; });
    }
  }
  return wins;
}

WinChances Convolve(const WinChances& a, const WinChances& b) {
  WinChances out;
  for (const auto& [wa, pa] : a)
    for (const auto& [wb, pb] : b) out[wa + wb] += pa * pb;
  return out;
}

struct ExactFigures {
  double rtp = 0;     // credited / staked over the paid spins
  double accept = 0;  // share of draws kept under the cap
  double sd = 0;      // standard deviation of one paid spin's return, in total bets
};

ExactFigures Exact(Theme theme) {
  Game g(theme, nullptr, {});
  // Coins far above every band: a plain draw starts a streak in 3 of 1000 cases; a streak of
  // R(5, 10) draws, 7 on average, so the lucky share of all draws is 7p / (1 + 6p).
  const double p = 3.0 / 1000.0;
  const double lucky = 7.0 * p / (1.0 + 6.0 * p);
  const WinChances plain = OneMachine(theme, g.LUCKY_BASE);
  const WinChances luckyWins = OneMachine(theme, g.LUCKY_BASE + g.LUCKY_BONUS);
  WinChances draw;  // a machine's draw in the long run
  for (const auto& [w, q] : plain) draw[w] += (1.0 - lucky) * q;
  for (const auto& [w, q] : luckyWins) draw[w] += lucky * q;
  const int machines = theme == Theme::triplex4 ? 4 : 1;
  // The machines' streaks run apart, so their draws are independent.
  WinChances total = draw;
  for (int m = 1; m < machines; ++m) total = Convolve(total, draw);
  const double totalBet = static_cast<double>(kLineBet) * machines;
  double kept = 0, paid = 0, paid2 = 0;
  for (const auto& [w, q] : total) {
    const double x = static_cast<double>(w) / totalBet;
    if (x >= kCapTotalBets) continue;
    kept += q;
    paid += q * x;
    paid2 += q * x * x;
  }
  ExactFigures out;
  out.accept = kept;
  out.rtp = paid / kept;
  out.sd = std::sqrt(paid2 / kept - out.rtp * out.rtp);
  return out;
}

class ThemeReturnExactTest : public ::testing::TestWithParam<Theme> {};

TEST_P(ThemeReturnExactTest, PaidSpinsReturnTheExactFigure) {
  const Theme theme = GetParam();
  vantor::testing::LogCapture log;  // some corrections log what they changed
  const ExactFigures exact = Exact(theme);
  RecordProperty("exact_rtp", std::to_string(exact.rtp));
  EXPECT_GT(exact.rtp, 0.0);
  EXPECT_GT(exact.accept, 0.99);

  SlotsGame::Quillmoor::ReturnReportSettings settings;
  settings.spins = kReportSpins;
  settings.lineBet = kLineBet;
  settings.coins = 1000000000;
  settings.spinCount = 1000;
  settings.seed = 20261228;
  const auto measured = SlotsGame::Quillmoor::MeasureThemeReturn(theme, settings);
  const double n = static_cast<double>(measured.paidSpins);
  const double bound = 5.0 * exact.sd / std::sqrt(n);
  std::printf("%s: exact return %.6f (draws kept %.6f), measured %.6f over %.0f spins, bound %.4f\n",
              ThemeName(theme).c_str(), exact.rtp, exact.accept, measured.Rtp(), n, bound);
  EXPECT_NEAR(measured.Rtp(), exact.rtp, bound);
  const double draws = static_cast<double>(measured.draws);
  EXPECT_NEAR(n / draws, exact.accept, 5.0 * std::sqrt(exact.accept * (1 - exact.accept) / draws));
}

INSTANTIATE_TEST_SUITE_P(EveryTheme, ThemeReturnExactTest, ::testing::ValuesIn(Game::THEME),
                         [](const ::testing::TestParamInfo<Theme>& themeInfo) { return ThemeName(themeInfo.param); });

}  // namespace
