#pragma once
// The return of a Quillmoor theme measured the way a slot mathematician checks a machine:
// paid spins through the module's machines, with the spin flow's win cap (every machine draws
// again while the spin pays 100 total bets or more) and the spin counters in memory.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "slots/quillmoor/Game.h"

namespace SlotsGame::Quillmoor {

struct ReturnReportSettings {
  std::int64_t spins = 1000000;     // paid spins per theme
  std::uint64_t seed = 1;           // of the draws; each theme derives its own stream
  std::int64_t coins = 1000000000;  // the balance every request carries
  int spinCount = 1000;             // the stored global spin counter at the start
  std::int64_t lineBet = 1000;      // must be one of Game::BET
  int maxDrawsPerSpin = 1000;       // the win cap's bound, as the spin flow's
};

struct ThemeReturn {
  Game::Theme theme = Game::Theme::x5;
  int machines = 1;
  std::int64_t paidSpins = 0;
  std::int64_t draws = 0;  // every draw of all machines together, cap repeats included
  std::int64_t winningSpins = 0;
  std::int64_t credited = 0;   // coins paid back
  std::int64_t staked = 0;     // total bet of every paid spin
  std::int64_t unsettled = 0;  // spins still over the cap at the bound, settled as no win
  double squaredReturns = 0;   // sum over paid spins of (spin's credit / its total bet) squared

  double Rtp() const {
    return staked > 0 ? static_cast<double>(credited) / static_cast<double>(staked) : 0.0;
  }
  double HitRate() const {
    return paidSpins > 0 ? static_cast<double>(winningSpins) / static_cast<double>(paidSpins) : 0.0;
  }
  // Standard error of Rtp(): the spread of one spin's return over the root of the spins.
  double RtpStandardError() const {
    if (paidSpins < 2 || staked <= 0) return 0.0;
    const double n = static_cast<double>(paidSpins);
    const double mean = Rtp();
    const double variance = (squaredReturns / n - mean * mean) * n / (n - 1);
    return variance > 0 ? std::sqrt(variance / n) : 0.0;
  }
  // Adds the counts of another run of the same theme (a share of the spins drawn elsewhere).
  void Merge(const ThemeReturn& other) {
    paidSpins += other.paidSpins;
    draws += other.draws;
    winningSpins += other.winningSpins;
    credited += other.credited;
    staked += other.staked;
    unsettled += other.unsettled;
    squaredReturns += other.squaredReturns;
  }
  // Share of draws kept under the cap.
  double AcceptRate() const {
    return draws > 0 ? static_cast<double>(paidSpins - unsettled) / static_cast<double>(draws) : 0.0;
  }
};

// Runs the paid spins of one theme (four machines per spin for triplex4). With a range the
// draws come from it instead of the seeded stream; with a store the counters live there.
// Throws std::invalid_argument for a line bet outside Game::BET or a spin count below 0.
ThemeReturn MeasureThemeReturn(Game::Theme theme, const ReturnReportSettings& settings,
                               Game::RandomRange range = {},
                               std::shared_ptr<ISpinCountStore> counters = nullptr);

// "theme=<name> draws=<paid spins> rtp=<4 decimals> hit=<4 decimals> accept=<4 decimals>
// draws_per_s=<integer>"; the rate is paid spins over the seconds given.
std::string FormatThemeReturn(const ThemeReturn& result, double seconds);

}  // namespace SlotsGame::Quillmoor
