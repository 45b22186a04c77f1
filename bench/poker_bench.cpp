// Cost of the card-hand library: the best five of seven cards (two hand cards and five public
// cards), and the classification of a five-card hand, natural and with wild cards. Each run
// walks a fixed set of seeded random deals so the figures compare across builds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "poker/PokerCalculate.h"
#include "poker/PokerTools.h"

namespace {

using ClientServerCodes::PokerCalculate;
using ClientServerCodes::PokerTools;
using Cards = std::vector<uint8_t>;

constexpr size_t kDeals = 4096;

std::vector<Cards> Deals(size_t cards, uint32_t seed) {
  std::mt19937 gen(seed);
  std::vector<Cards> deals;
  deals.reserve(kDeals);
  for (size_t i = 0; i < kDeals; ++i) {
    Cards deck = PokerTools::CreatePokersList();
    std::shuffle(deck.begin(), deck.end(), gen);
    deals.emplace_back(deck.begin(), deck.begin() + static_cast<std::ptrdiff_t>(cards));
  }
  return deals;
}

void BM_BestFiveOfSeven(benchmark::State& state) {
  std::vector<Cards> hands, boards;
  for (const Cards& deal : Deals(7, 7)) {
    hands.emplace_back(deal.begin(), deal.begin() + 2);
    boards.emplace_back(deal.begin() + 2, deal.end());
  }
  size_t i = 0;
  for (auto _ : state) {
    uint8_t type = 0;
    Cards best = PokerCalculate::GetMaxCombine(hands[i], boards[i], type);
    benchmark::DoNotOptimize(best.data());
    benchmark::DoNotOptimize(type);
    i = (i + 1) % kDeals;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BestFiveOfSeven);

void BM_ComparePlayers(benchmark::State& state) {
  const std::vector<Cards> deals = Deals(9, 9);
  std::vector<Cards> a, b, boards;
  for (const Cards& deal : deals) {
    a.emplace_back(deal.begin(), deal.begin() + 2);
    b.emplace_back(deal.begin() + 2, deal.begin() + 4);
    boards.emplace_back(deal.begin() + 4, deal.end());
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PokerCalculate::ComparePokers(a[i], b[i], boards[i]));
    i = (i + 1) % kDeals;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComparePlayers);

void BM_ClassifyFive(benchmark::State& state) {
  const std::vector<Cards> hands = Deals(5, 5);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PokerTools::GetTypeTimes(hands[i]));
    i = (i + 1) % kDeals;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClassifyFive);

// Hands of four natural cards and one wild card; the classification reorders its list, so each
// pass works on a fresh copy (the copy is part of the figure).
void BM_ClassifyFiveWithWild(benchmark::State& state) {
  std::vector<Cards> hands = Deals(4, 4);
  for (Cards& h : hands) h.insert(h.begin(), PokerTools::wildPukers[0]);
  size_t i = 0;
  for (auto _ : state) {
    Cards hand = hands[i];
    benchmark::DoNotOptimize(PokerTools::GetTypeTimes(hand, PokerTools::wildPukers));
    i = (i + 1) % kDeals;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClassifyFiveWithWild);

void BM_HandKey(benchmark::State& state) {
  std::vector<Cards> bests;
  std::vector<uint8_t> types;
  for (const Cards& deal : Deals(7, 11)) {
    uint8_t type = 0;
    bests.push_back(PokerCalculate::GetMaxCombine(Cards(deal.begin(), deal.begin() + 2),
                                                  Cards(deal.begin() + 2, deal.end()), type));
    types.push_back(type);
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PokerCalculate::GetMaxCombineValue(bests[i], types[i]));
    i = (i + 1) % kDeals;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HandKey);

}  // namespace
