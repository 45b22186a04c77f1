// The return of the Quillmoor themes, simulated: N paid spins per theme through the module's
// machines with the flow's win cap and the spin counters in memory, one line per theme with
// the return, the hit rate, the standard error of the return and the spins per second.
//
// The spins of a theme are shared among the threads; each thread draws its share from its own
// stream (thread 0 from the seed itself) and the counts are merged in thread order, so for a
// given seed and thread count every figure but the rate is the same on every run.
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
#include <thread>
#include <vector>

#include "slots/quillmoor/Game.h"
#include "slots/quillmoor/ReturnReport.h"
#include "vantor/core/Debug.h"

namespace {

using SlotsGame::Quillmoor::Game;
using SlotsGame::Quillmoor::ReturnReportSettings;
using SlotsGame::Quillmoor::ThemeReturn;

constexpr std::int64_t kShortSpins = 20000;
constexpr long long kMaxThreads = 1024;

constexpr const char* kUsage =
    "usage: slots_par [--spins N] [--seed S] [--coins C] [--spin-count K] [--line-bet B]\n"
    "                 [--theme NAME]... [--threads N] [--help]\n"
    "  --spins N       paid spins per theme (default 1000000)\n"
    "  --seed S        seed of the draws (default 1)\n"
    "  --coins C       the balance every spin request carries\n"
    "  --spin-count K  the stored global spin counter at the start (default 1000)\n"
    "  --line-bet B    the line bet, one of 50, 100, ..., 100000 (default 1000)\n"
    "  --theme NAME    only this theme (repeatable; default all 14)\n"
    "  --threads N     threads sharing each theme's spins (default: every core)\n"
    "Prints per theme: theme, paid spins, rtp, hit rate, accept rate, spins per second,\n"
    "the standard error of the rtp and the thread count.\n";

int Usage(const std::string& problem) {
  std::fprintf(stderr, "slots_par: %s\n%s", problem.c_str(), kUsage);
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

// The seed of thread t's stream: the run's seed for thread 0, well-mixed others after it.
std::uint64_t ThreadSeed(std::uint64_t seed, int thread) {
  if (thread == 0) return seed;
  std::uint64_t z = seed + 0x9E3779B97F4A7C15ULL * static_cast<std::uint64_t>(thread);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

ThemeReturn MeasureShared(Game::Theme theme, const ReturnReportSettings& settings, int threads) {
  std::vector<ThemeReturn> parts(static_cast<std::size_t>(threads));
  std::vector<std::exception_ptr> faults(static_cast<std::size_t>(threads));
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    ReturnReportSettings share = settings;
    share.seed = ThreadSeed(settings.seed, t);
    share.spins = settings.spins * (t + 1) / threads - settings.spins * t / threads;
    workers.emplace_back([theme, share, &parts, &faults, t] {
      try {
        if (share.spins > 0)
          parts[static_cast<std::size_t>(t)] = SlotsGame::Quillmoor::MeasureThemeReturn(theme, share);
      } catch (...) {
        faults[static_cast<std::size_t>(t)] = std::current_exception();
      }
    });
  }
  for (auto& worker : workers) worker.join();
  for (const auto& fault : faults) {
    if (fault) std::rethrow_exception(fault);
  }
  ThemeReturn total;
  total.theme = theme;
  total.machines = theme == Game::Theme::triplex4 ? 4 : 1;
  for (const ThemeReturn& part : parts) total.Merge(part);
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  ReturnReportSettings settings;
  bool spinsGiven = false;
  bool benchmarkRun = false;
  std::vector<Game::Theme> themes;
  long long threads = std::thread::hardware_concurrency();
  if (threads < 1) threads = 1;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.rfind("--benchmark_", 0) == 0) {
      benchmarkRun = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      std::printf("%s", kUsage);
      return 0;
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
    } else if (arg == "--theme") {
      const auto theme = SlotsGame::Quillmoor::ParseTheme(value);
      if (!theme) return Usage("unknown theme \"" + std::string(value) + "\" (x5, x2345, ..., american)");
      themes.push_back(*theme);
    } else if (arg == "--threads") {
      if (!ParseInt(value, 1, n) || n > kMaxThreads)
        return Usage("--threads needs a whole number from 1 to 1024");
      threads = n;
    } else {
      return Usage("unknown option " + std::string(arg));
    }
  }
  if (benchmarkRun && !spinsGiven) settings.spins = kShortSpins;
  if (themes.empty()) {
    for (int value = 1; value <= 14; ++value) themes.push_back(static_cast<Game::Theme>(value));
  }

  // american writes a debug line for every line it prices; nobody reads them here.
  vantor::Debug::SetEchoToStderr(false);
  try {
    for (Game::Theme theme : themes) {
      const auto start = std::chrono::steady_clock::now();
      const ThemeReturn result = MeasureShared(theme, settings, static_cast<int>(threads));
      const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
      std::printf("%s rtp_se=%.4f threads=%lld\n",
                  SlotsGame::Quillmoor::FormatThemeReturn(result, elapsed.count()).c_str(),
                  result.RtpStandardError(), threads);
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
