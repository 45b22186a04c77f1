// The sound's cost and its safety margin.
//
// BM_MixBuffer: one device buffer (1024 frames, 23.2 ms of sound) of the mix, as SDL's audio
// thread asks for it, with the music and 0, 4 or 16 effects sounding over it. Reports the share
// of the buffer's own duration the mix takes.
//
// BM_AutomaticSpinsOnTheDevice: the game started as the executable starts it and a machine left
// spinning automatically, its frames paced in real time at 30 a second, while the sound device
// (SDL's disk driver into /dev/null, which pulls buffers in real time as a sound card does)
// takes the mix. Counts the buffers whose mix took longer than they last: each would be an
// underrun on a sound card.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "player/AccountDataManager.h"
#include "player/AdsSuperManager.h"
#include "player/PDM.h"
#include "player/PlayerData.h"
#include "player/PlayerDataBase.h"
#include "player/PlayerGD.h"
#include "player/PlayerGOD.h"
#include "shell/LevelMapCommonLogic.h"
#include "shell/StartMain.h"
#include "slots/quillmoor/QuillmoorModule.h"
#include "shell/UITypeDefine.h"
#include "slots/quillmoor/LevelMapUICtrl.h"
#include "slots/quillmoor/QuillmoorGameMain.h"
#include "vantor/assets/Resources.h"
#include "vantor/audio/AudioClip.h"
#include "vantor/audio/AudioMixer.h"
#include "vantor/audio/AudioOutput.h"
#include "vantor/core/Debug.h"
#include "vantor/core/Node.h"
#include "vantor/core/World.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/PlayerPrefs.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/RectTransform.h"
#include "AutomaticPlayRig.h"


namespace {

using SlotsGame::Commom::SGMState;
using SlotsGame::Quillmoor::QuillmoorGameMain;
using vantor::AudioMixer;

constexpr int kBufferFrames = 1024;

std::shared_ptr<vantor::AudioClip> Noise(const char* name, size_t samples, uint32_t seed) {
  std::vector<float> data(samples);
  for (float& v : data) {
    seed = seed * 1664525u + 1013904223u;
    v = static_cast<float>(seed >> 8) / 16777216.0f * 0.4f - 0.2f;
  }
  return vantor::AudioClip::FromSamples(name, std::move(data), AudioMixer::kRate);
}

void BM_MixBuffer(benchmark::State& state) {
  AudioMixer& mixer = AudioMixer::Instance();
  mixer.Attach();
  auto music = Noise("music", 60 * AudioMixer::kRate, 1);
  mixer.Play(AudioMixer::NewVoiceId(), 1, music, 1, true, false, AudioMixer::Bus::Music);
  std::vector<std::shared_ptr<vantor::AudioClip>> effects;
  for (int i = 0; i < state.range(0); ++i) {
    effects.push_back(Noise("effect", 5 * AudioMixer::kRate, static_cast<uint32_t>(i + 2)));
    // Looping, so the count stays the same however long the benchmark runs.
    mixer.Play(AudioMixer::NewVoiceId(), 2, effects.back(), 1, true, false, AudioMixer::Bus::Effects);
  }
  std::vector<float> out(kBufferFrames * AudioMixer::kChannels);
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    mixer.Render(out.data(), kBufferFrames);
    benchmark::DoNotOptimize(out.data());
  }
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  mixer.Detach();
  const double bufferSeconds = static_cast<double>(kBufferFrames) / AudioMixer::kRate;
  state.counters["voices"] = static_cast<double>(state.range(0) + 1);
  state.counters["share_of_buffer_%"] =
      state.iterations() ? 100.0 * took / static_cast<double>(state.iterations()) / bufferSeconds : 0.0;
}
BENCHMARK(BM_MixBuffer)->Arg(0)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

using benchrig::StartAndSpin;

void BM_AutomaticSpinsOnTheDevice(benchmark::State& state) {
  namespace fs = std::filesystem;
  vantor::Debug::SetEchoToStderr(false);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  const fs::path data = fs::temp_directory_path() / ("tarnwick-audio-bench-" + std::to_string(::getpid()));
  vantor::Resources::SetRoot(TARNWICK_RESOURCES_DIR);
  vantor::Resources::SetGeneratedRoot(TARNWICK_GENERATED_DIR);
  const double seconds = static_cast<double>(state.range(0));
  AudioMixer::Stats stats;
  long spins = 0;
  for (auto _ : state) {
    benchrig::FreshGame(data);
    if (!vantor::AudioOutput::OpenDevice()) {
      state.SkipWithError("SDL's disk audio driver did not open");
      break;
    }
    {
      vantor::HeadlessDriver driver;
      const std::string failed = StartAndSpin(driver);
      if (!failed.empty()) {
        state.SkipWithError(failed.c_str());
        vantor::AudioOutput::CloseDevice();
        break;
      }
      AudioMixer::Instance().ResetStats();
      bool idle = false;
      auto next = std::chrono::steady_clock::now();
      const auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(driver.step()));
      for (int f = driver.FramesFor(seconds); f > 0; --f) {
        driver.Step(1);
        const bool spinning = QuillmoorGameMain::I && QuillmoorGameMain::I->GameMainState != SGMState::ReadingSpin;
        if (spinning && idle) ++spins;
        idle = !spinning;
        next += frame;
        std::this_thread::sleep_until(next);
      }
      stats = AudioMixer::Instance().stats();
      if (!QuillmoorGameMain::I || !QuillmoorGameMain::I->IsAutoSpin) state.SkipWithError("automatic play ended");
    }
    vantor::AudioOutput::CloseDevice();
  }
  fs::remove_all(data);
  state.counters["spins"] = static_cast<double>(spins);
  state.counters["buffers"] = static_cast<double>(stats.buffers);
  state.counters["late_buffers"] = static_cast<double>(stats.lateBuffers);
  state.counters["worst_mix_us"] = stats.maxRenderSeconds * 1e6;
  state.counters["mean_mix_us"] =
      stats.buffers ? stats.totalRenderSeconds / static_cast<double>(stats.buffers) * 1e6 : 0.0;
  state.counters["most_voices"] = stats.maxVoices;
}
BENCHMARK(BM_AutomaticSpinsOnTheDevice)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
