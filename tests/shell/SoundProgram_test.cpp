// The game program run headless with its sound written to a file (--audio-out), as a person
// checking what the game sounds like would run it: the file holds the whole run frame by frame,
// the lobby's music and the pop-ups' sounds are in it, and nothing reaches full scale.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "support/GameProcess.h"
#include "vantor/audio/WaveFile.h"

namespace {

namespace fs = std::filesystem;

// Runs `tarnwick` with `args`, its data in `folder`; the exit status, standard error in `err`.
int RunGame(const fs::path& folder, std::vector<std::string> args, std::string& err) {
  const tarnwick::testing::GameRun run = tarnwick::testing::RunGameProgram(
      args, {folder, {{"TARNWICK_DATA_DIR", (folder / "data").string()}}, 20});
  err = run.err;
  return run.status;
}

double Rms(const vantor::WaveData& w, double fromSeconds, double toSeconds) {
  const size_t from = static_cast<size_t>(fromSeconds * w.rate) * 2;
  const size_t to = std::min(w.samples.size(), static_cast<size_t>(toSeconds * w.rate) * 2);
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(w.samples[i]) * w.samples[i];
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
}

TEST(SoundProgramTest, AHeadlessRunWritesItsSoundFrameByFrame) {
  vantor::testing::TempFolder folder;
  const fs::path script = folder.path() / "script.txt";
  // The loading bar, the terms (accepted), the daily bonus's reveal over the lobby.
  std::ofstream(script) << "wait 7\nclick WelcomeUI/Content/Accept\nwait 5\nquit\n";
  const fs::path wav = folder.path() / "run.wav";
  std::string err;
  ASSERT_EQ(RunGame(folder.path(), {"--headless", "--script", script.string(), "--audio-out", wav.string()}, err), 0)
      << err;
  EXPECT_EQ(err.find("no sound device"), std::string::npos) << "a headless run opens no device";
  vantor::WaveData w;
  std::string why;
  ASSERT_TRUE(vantor::ReadWaveFile(wav, w, why)) << why;
  EXPECT_EQ(w.channels, 2);
  EXPECT_EQ(w.rate, 44100);
  // Twelve seconds of script at 30 frames a second (the click's two frames and start-up add a few).
  EXPECT_NEAR(static_cast<double>(w.frames()) / w.rate, 12.0, 0.3);
  EXPECT_GT(Rms(w, 7.5, 12.0), 0.02) << "the lobby's music, the terms' click and the daily bonus";
  float peak = 0;
  for (float v : w.samples) peak = std::max(peak, std::fabs(v));
  EXPECT_LT(peak, 0.99f);
  EXPECT_GT(peak, 0.2f);

  EXPECT_EQ(RunGame(folder.path(), {"--audio-out", wav.string()}, err), 2) << "only with --headless";
  EXPECT_NE(err.find("--audio-out works with --headless only"), std::string::npos) << err;
  EXPECT_EQ(RunGame(folder.path(), {"--headless", "--script", script.string(), "--audio-out",
                                    (folder.path() / "no/such/folder/x.wav").string()},
                    err),
            2);
  EXPECT_NE(err.find("cannot create"), std::string::npos) << err;
}

}  // namespace
