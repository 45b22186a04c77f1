// Seven-card deals for comparing the best-five-of-seven selection with other evaluators: writes
// the deals to a file (one deal a line, seven cards in the library's form: rank x 10 + suit,
// the Ace as 1) and times PokerCalculate::GetMaxCombine over exactly those deals.
//
//   poker_deals [--count N] [--seed S] [--out FILE]
//
// bench/poker_vs_phe.sh runs it beside a script evaluator on the same file. Flags of the
// benchmark runner (--benchmark_*) are ignored, so `make bench` runs it briefly.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "poker/PokerCalculate.h"
#include "poker/PokerTools.h"

using ClientServerCodes::PokerCalculate;
using ClientServerCodes::PokerTools;
using Cards = std::vector<uint8_t>;

int main(int argc, char** argv) {
  long count = 100000;
  unsigned seed = 7;
  std::string out;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--benchmark", 0) == 0) continue;
    if (arg == "--help" || arg == "-h") {
      std::printf("usage: poker_deals [--count N] [--seed S] [--out FILE]\n");
      return 0;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "poker_deals: %s needs a value\n", arg.c_str());
      return 2;
    }
    const char* value = argv[++i];
    if (arg == "--count") {
      count = std::strtol(value, nullptr, 10);
    } else if (arg == "--seed") {
      seed = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
    } else if (arg == "--out") {
      out = value;
    } else {
      std::fprintf(stderr, "poker_deals: unknown flag %s\n", arg.c_str());
      return 2;
    }
  }
  if (count <= 0) {
    std::fprintf(stderr, "poker_deals: --count must be positive\n");
    return 2;
  }

  std::mt19937 gen(seed);
  std::vector<Cards> hands, boards;
  hands.reserve(static_cast<size_t>(count));
  boards.reserve(static_cast<size_t>(count));
  Cards deck = PokerTools::CreatePokersList();
  for (long i = 0; i < count; ++i) {
    std::shuffle(deck.begin(), deck.end(), gen);
    hands.emplace_back(deck.begin(), deck.begin() + 2);
    boards.emplace_back(deck.begin() + 2, deck.begin() + 7);
  }
  if (!out.empty()) {
    std::ofstream file(out);
    for (long i = 0; i < count; ++i) {
      for (uint8_t c : hands[static_cast<size_t>(i)]) file << int(c) << ' ';
      for (size_t k = 0; k < 5; ++k) file << int(boards[static_cast<size_t>(i)][k]) << (k < 4 ? ' ' : '\n');
    }
    if (!file) {
      std::fprintf(stderr, "poker_deals: could not write %s\n", out.c_str());
      return 1;
    }
  }

  // Passes over all deals until half a second has gone; the checksum keeps the work alive.
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  long evaluated = 0;
  unsigned long checksum = 0;
  do {
    for (long i = 0; i < count; ++i) {
      uint8_t type = 0;
      const Cards best = PokerCalculate::GetMaxCombine(hands[static_cast<size_t>(i)], boards[static_cast<size_t>(i)], type);
      checksum += type + best[0];
    }
    evaluated += count;
  } while (Clock::now() - start < std::chrono::milliseconds(500));
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("library GetMaxCombine: %ld deals in %.3f s, %.0f deals/s (checksum %lu)\n", evaluated, seconds,
              static_cast<double>(evaluated) / seconds, checksum);
  return 0;
}
