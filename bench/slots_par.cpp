// The return of every Quillmoor theme, simulated: N paid spins per theme through the module's
// machines with the flow's win cap and the spin counters in memory, one line per theme.
//
//   slots_par [--spins N] [--seed S] [--coins C] [--spin-count K] [--line-bet B]
//
// Run by the benchmark loop it is handed --benchmark_* flags; it ignores them and, unless
// --spins is given, runs a short 20000 spins per theme.
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "slots/quillmoor/Game.h"
#include "slots/quillmoor/ReturnReport.h"
#include "vantor/core/Debug.h"

namespace {

using SlotsGame::Quillmoor::Game;
using SlotsGame::Quillmoor::ReturnReportSettings;

constexpr std::int64_t kShortSpins = 20000;

int Usage(const std::string& problem) {
  std::fprintf(stderr,
               "slots_par: %s\n"
               "usage: slots_par [--spins N] [--seed S] [--coins C] [--spin-count K] [--line-bet B]\n",
               problem.c_str());
  return 2;
}

bool ParseInt(std::string_view text, long long min, long long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  std::string copy(text);
  errno = 0;
  long long value = std::strtoll(copy.c_str(), &end, 10);
  if (errno != 0 || end != copy.c_str() + copy.size() || value < min) return false;
  out = value;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  ReturnReportSettings settings;
  bool spinsGiven = false;
  bool benchmarkRun = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.rfind("--benchmark_", 0) == 0) {
      benchmarkRun = true;
      continue;
    }
    if (i + 1 >= argc) return Usage("missing value after " + std::string(arg));
    std::string_view value = argv[++i];
    long long n = 0;
    if (arg == "--spins") {
      if (!ParseInt(value, 1, n)) return Usage("--spins needs a whole number of 1 or more");
      settings.spins = n;
      spinsGiven = true;
    } else if (arg == "--seed") {
      if (!ParseInt(value, 0, n)) return Usage("--seed needs a whole number of 0 or more");
      settings.seed = static_cast<std::uint64_t>(n);
    } else if (arg == "--coins") {
      if (!ParseInt(value, -(1LL << 62), n)) return Usage("--coins needs a whole number");
      settings.coins = n;
    } else if (arg == "--spin-count") {
      if (!ParseInt(value, 0, n) || n > 2147483647) return Usage("--spin-count needs a whole number from 0");
      settings.spinCount = static_cast<int>(n);
    } else if (arg == "--line-bet") {
      if (!ParseInt(value, 1, n)) return Usage("--line-bet needs a whole number");
      bool known = false;
      for (int bet : Game::BET) known = known || bet == n;
      if (!known) return Usage("--line-bet must be one of the line bets 50, 100, ..., 100000");
      settings.lineBet = n;
    } else {
      return Usage("unknown option " + std::string(arg));
    }
  }
  if (benchmarkRun && !spinsGiven) settings.spins = kShortSpins;

  // american writes a debug line for every line it prices; nobody reads them here.
  vantor::Debug::SetEchoToStderr(false);
  try {
    for (int value = 1; value <= 14; ++value) {
      const auto theme = static_cast<Game::Theme>(value);
      const auto start = std::chrono::steady_clock::now();
      const auto result = SlotsGame::Quillmoor::MeasureThemeReturn(theme, settings);
      const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
      std::printf("%s\n", SlotsGame::Quillmoor::FormatThemeReturn(result, elapsed.count()).c_str());
      if (result.unsettled > 0) {
        std::fprintf(stderr, "slots_par: %s: %lld spins stayed over the win cap\n",
                     SlotsGame::Quillmoor::ThemeName(theme).c_str(),
                     static_cast<long long>(result.unsettled));
      }
      std::fflush(stdout);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "slots_par: %s\n", e.what());
    return 1;
  }
  return 0;
}
