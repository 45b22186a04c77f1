// The account store with 1,000 keys (a quarter each integer, double, JSON text, byte block):
// the whole-file rewrite (encode, write, fsync the file and its folder, rename), the encode
// alone, and opening the account (read and parse).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "player/AccountDataManager.h"
#include "vantor/platform/Application.h"

namespace {

using CFramework::AccountDataManager;
namespace fs = std::filesystem;

// The folder name carries the process id, so two runs at the same time never share a store. The
// data path has to be set before Init, since the account is opened under it.
struct StoreFolder {
  StoreFolder() : path(fs::temp_directory_path() / ("tarnwick-storage-bench-" + std::to_string(::getpid()))) {
    fs::remove_all(path);
    vantor::Application::SetPersistentDataPath(path.string());
    AccountDataManager::ResetForTests();
    AccountDataManager::Init("Guest");
    for (int i = 0; i < 1000; ++i) {
      const std::string key = "datakey_" + std::to_string(i);
      // 1,000 keys over four cases gives 250 of each kind.
      switch (i % 4) {
        case 0:
          AccountDataManager::SetLong(key, int64_t{i} * 7919, false);
          break;
        case 1:
          AccountDataManager::SetDouble(key, i / 7.0, false);
          break;
        case 2:
          // Key 2 gets {"CoinCount":2000,"Level":3}, so the text length grows a little with the
          // index.
          AccountDataManager::SetString(key, "{\"CoinCount\":" + std::to_string(i * 1000) + ",\"Level\":3}",
                                        false);
          break;
        default:
          // The cast keeps the low eight bits: key 259 holds 64 bytes of value 3.
          AccountDataManager::SetBytes(key, std::vector<uint8_t>(64, static_cast<uint8_t>(i)), false);
      }
    }
    // Written once here, so the store is on disk before a benchmark measures it or opens it again.
    AccountDataManager::SaveData(true);
  }
  ~StoreFolder() {
    // The store lets go of the account first, and only then do the path and the folder go.
    AccountDataManager::ResetForTests();
    vantor::Application::SetPersistentDataPath("");
    fs::remove_all(path);
  }
  fs::path path;
};

void BM_AccountStoreRewrite1000Keys(benchmark::State& state) {
  StoreFolder folder;
  for (auto _ : state) {
    if (!AccountDataManager::SaveData(true)) state.SkipWithError("SaveData failed");
  }
  // Read while the folder object is still alive, because its destructor deletes the file.
  state.counters["bytes"] = static_cast<double>(fs::file_size(AccountDataManager::dataFilePath()));
}
BENCHMARK(BM_AccountStoreRewrite1000Keys)->Unit(benchmark::kMillisecond);

void BM_AccountStoreEncode1000Keys(benchmark::State& state) {
  StoreFolder folder;
  // The reference stays good through the loop because nothing resets or reopens the store
  // meanwhile.
  const AccountDataManager::Table& table = *AccountDataManager::dataCache();
  for (auto _ : state) benchmark::DoNotOptimize(AccountDataManager::SerializeStore(table));
}
BENCHMARK(BM_AccountStoreEncode1000Keys)->Unit(benchmark::kMicrosecond);

void BM_AccountStoreOpen1000Keys(benchmark::State& state) {
  StoreFolder folder;
  AccountDataManager::Close(true);
  for (auto _ : state) {
    // The reset sits inside the timed loop, so its cost is part of the figure. Without it, Init
    // would meet an account that is already open.
    AccountDataManager::ResetForTests();
    if (!AccountDataManager::Init("Guest")) state.SkipWithError("Init failed");
    benchmark::DoNotOptimize(AccountDataManager::dataCache()->size());
  }
}
BENCHMARK(BM_AccountStoreOpen1000Keys)->Unit(benchmark::kMicrosecond);

}  // namespace
