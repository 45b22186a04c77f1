// Costs of the framework's per-frame support paths: the log queue, the log file's line
// keeping and reads of node-attached values.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "framework/DataContaner.h"
#include "framework/LogManger.h"
#include "vantor/core/Debug.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/platform/Application.h"

using namespace CFramework;

namespace {

// Posting 20 lines and one frame forwarding them (the console filter drops them).
void BM_LogQueuePostAndForward(benchmark::State& state) {
  vantor::Debug::SetEchoToStderr(false);
  vantor::HeadlessDriver driver;
  LogManger::I();
  const std::string line = "network packet 1234 handled";
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) LogManger::Log(line);
    driver.Step();
  }
  state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_LogQueuePostAndForward);

// One console line formatted and kept for the log file.
void BM_LogFileLineKept(benchmark::State& state) {
  vantor::Debug::SetEchoToStderr(false);
  const auto dir = std::filesystem::temp_directory_path() / "tarnwick-bench-log";
  vantor::Application::SetPersistentDataPath(dir.string());
  {
    vantor::HeadlessDriver driver;
    LogManger* manager = LogManger::I();
    manager->Init(true, MyLogLevel::Log);
    int n = 0;
    for (auto _ : state) {
      vantor::Debug::Log("spin finished with win 1200");
      if (++n == 4096) {
        state.PauseTiming();
        manager->FlushToFile();
        n = 0;
        state.ResumeTiming();
      }
    }
  }
  std::filesystem::remove_all(dir);
  vantor::Application::SetPersistentDataPath("");
}
BENCHMARK(BM_LogFileLineKept);

// A panel's open flag read from its node (cache hit).
void BM_AttachedValueRead(benchmark::State& state) {
  vantor::HeadlessDriver driver;
  vantor::Node* panel = vantor::Node::Create("Panel");
  AttachDataExtention::AddData(panel, "isOpen", true);
  for (auto _ : state) benchmark::DoNotOptimize(AttachDataExtention::GetData<bool>(panel, "isOpen"));
}
BENCHMARK(BM_AttachedValueRead);

// A counter updated in place.
void BM_AttachedValueUpdate(benchmark::State& state) {
  vantor::HeadlessDriver driver;
  vantor::Node* tip = vantor::Node::Create("Tip");
  for (auto _ : state) AttachDataExtention::UpdateData<int>(tip, "waitCount", [](int n) { return n + 1; });
}
BENCHMARK(BM_AttachedValueUpdate);

}  // namespace
