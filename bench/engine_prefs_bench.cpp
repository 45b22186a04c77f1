// How long PlayerPrefs.Save takes for a store of 1,000 keys (a third each int, float, string),
// written atomically with fsync of the file and its folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "vantor/platform/Application.h"
#include "vantor/platform/PlayerPrefs.h"

namespace {

// Fills a store in a scratch folder named after the process id, then times repeated saves of the
// same unchanged keys. The path is set before the store is reset and filled, and the file size is
// read before the folder is removed.
void BM_PlayerPrefsSave1000Keys(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("vantor-prefs-bench-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  vantor::Application::SetPersistentDataPath(folder.string());
  vantor::PlayerPrefs::ResetForTests();
  for (int i = 0; i < 1000; ++i) {
    const std::string key = "datakey_" + std::to_string(i);
    // The remainder picks the type: 0 to 999 gives 334 ints, 333 floats and 333 strings, so
    // datakey_4 holds the float 4/7.
    switch (i % 3) {
      case 0:
        vantor::PlayerPrefs::SetInt(key, i * 7919);
        break;
      case 1:
        vantor::PlayerPrefs::SetFloat(key, static_cast<float>(i) / 7.0f);
        break;
      default:
        vantor::PlayerPrefs::SetString(key, "{\"UniqueId\":\"" + std::to_string(i) + "\",\"UserType\":2}");
    }
  }
  for (auto _ : state) {
    if (!vantor::PlayerPrefs::Save()) state.SkipWithError("PlayerPrefs.Save failed");
  }
  // file_size throws when the file is absent, so it has to run before the cleanup.
  state.counters["bytes"] = static_cast<double>(fs::file_size(folder / "PlayerPrefs.json"));
  vantor::PlayerPrefs::ResetForTests();
  vantor::Application::SetPersistentDataPath("");
  fs::remove_all(folder);
}
BENCHMARK(BM_PlayerPrefsSave1000Keys)->Unit(benchmark::kMicrosecond);

}  // namespace
