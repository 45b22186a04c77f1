/*
 * Plays a theme's paid spins on real QuillmoorMachine objects and adds up stakes, credits and
 * hits. MeasureThemeReturn checks the settings, builds the machines over an in-memory workbook,
 * then draws each spin until it falls under the win cap or the attempts run out. The machines
 * share one random stream and one counter store, so the order in which they spin is part of a
 * repeatable result. FormatThemeReturn turns the totals into one text line.
 */
#include "slots/quillmoor/ReturnReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>
#include <vector>

#include "slots/common/MemoryMachineConfigSource.h"
#include "slots/quillmoor/GameRandom.h"
#include "slots/quillmoor/MemorySpinCountStore.h"
#include "slots/quillmoor/QuillmoorMachine.h"
#include "slots/quillmoor/SlotsLevelConfig.h"

namespace SlotsGame::Quillmoor {
namespace {

// Holds just what the machine's setup checks: three reels of three rows, and a bet list written
// from Game::BET so that the two cannot drift apart.
std::shared_ptr<Commom::MemoryMachineConfigSource> ModuleWorkbook() {
  auto source = std::make_shared<Commom::MemoryMachineConfigSource>();
  std::string bets = "[";
  for (std::size_t i = 0; i < Game::BET.size(); ++i) bets += (i ? "," : "") + std::to_string(Game::BET[i]);
  bets += "]";
  source->workbooks["SlotLevelConfig_QLM"].vertSheets["MachineConfig"] = {{"Reels", "[3,3,3]"},
                                                                          {"BetList", bets}};
  return source;
}

}  // namespace

ThemeReturn MeasureThemeReturn(Game::Theme theme, const ReturnReportSettings& settings,
                               Game::RandomRange range, std::shared_ptr<ISpinCountStore> counters) {
  if (std::find(Game::BET.begin(), Game::BET.end(), settings.lineBet) == Game::BET.end()) {
    throw std::invalid_argument("the line bet " + std::to_string(settings.lineBet) + " is not one of BET");
  }
  if (settings.spinCount < 0) throw std::invalid_argument("the spin count must be 0 or more");
  // Without a range every machine of the theme draws from one seeded stream.
  std::shared_ptr<GameRandom> stream;
  if (!range) {
    // Adding the theme's number gives each theme its own seed under the same setting. The unsigned
    // product may wrap, which is harmless here.
    stream = std::make_shared<GameRandom>(settings.seed * 0x100000001B3ULL + static_cast<std::uint64_t>(theme));
  }
  // A store passed in keeps its own counts; settings.spinCount is then checked but not applied.
  if (!counters) {
    counters = std::make_shared<MemorySpinCountStore>();
    counters->SetCount(Game::SpinCountKey, settings.spinCount);
  }

  ThemeReturn result;
  result.theme = theme;
  result.machines = theme == Game::Theme::triplex4 ? 4 : 1;
  auto source = ModuleWorkbook();
  std::vector<std::unique_ptr<QuillmoorMachine>> machines;
  for (int i = 0; i < result.machines; ++i) {
    ExcelReadCode::SlotsLevelConfig row;
    row.Id = static_cast<int>(theme);
    row.Level = static_cast<int>(theme);
    row.MachineId = ThemeName(theme);
    row.GameType = theme;
    machines.push_back(std::make_unique<QuillmoorMachine>(row, source, counters, range));
    // Set before InitMachine, so that a draw made during setup would already come from the shared
    // stream.
    if (stream) machines.back()->QLMGame().SetRandomSource(stream);
    machines.back()->InitMachine();
  }

  const std::int64_t totalBet = settings.lineBet * result.machines;
  auto request = std::make_shared<QLMSpinInput>(Core::SlotSpinType::Cost, settings.lineBet);
  request->CoinCount = settings.coins;
  // A bound of 0 or less still allows one draw; without it no spin could ever be kept.
  const int bound = std::max(settings.maxDrawsPerSpin, 1);
  for (std::int64_t spin = 0; spin < settings.spins; ++spin) {
    double payout = 0;
    bool kept = false;
    for (int attempt = 0; attempt < bound && !kept; ++attempt) {
      payout = 0;
      for (auto& machine : machines) payout += machine->Spin(request)->PayOutSum();
      ++result.draws;
      // The cap looks at all machines together. With a line bet of 1000 on triplex4 the total bet
      // is 4000, so 399999 is kept and 400000 is drawn again.
      kept = payout / static_cast<double>(totalBet) < 100.0;
    }
    ++result.paidSpins;
    result.staked += totalBet;
    // The stake is already counted, so an unsettled spin lowers the return as a loss would.
    if (!kept) {
      ++result.unsettled;
      continue;
    }
    // Fractions of a coin are dropped, so a payout of 0.6 credits nothing and is no winning spin.
    const auto win = static_cast<std::int64_t>(payout);
    result.credited += win;
    const double spinReturn = static_cast<double>(win) / static_cast<double>(totalBet);
    result.squaredReturns += spinReturn * spinReturn;
    if (win >= 1) ++result.winningSpins;
  }
  return result;
}

std::string FormatThemeReturn(const ThemeReturn& result, double seconds) {
  const double rate = seconds > 0 ? static_cast<double>(result.paidSpins) / seconds : 0.0;
  char line[256];
  // The draws field prints paidSpins, not result.draws; the cap's repeats show only in the accept
  // field.
  std::snprintf(line, sizeof line, "theme=%s draws=%lld rtp=%.4f hit=%.4f accept=%.4f draws_per_s=%lld",
                ThemeName(result.theme).c_str(), static_cast<long long>(result.paidSpins), result.Rtp(),
                result.HitRate(), result.AcceptRate(), static_cast<long long>(std::llround(rate)));
  return line;
}

}  // namespace SlotsGame::Quillmoor
