// The game program run headless with its sound written to a file (--audio-out), as a person
// checking what the game sounds like would run it: the file holds the whole run frame by frame,
// the lobby's music and the pop-ups' sounds are in it, and nothing reaches full scale.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "vantor/audio/WaveFile.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs `tarnwick` with `args` (no shell), bounded by timeout(1), its data in `folder`; the
// exit status, standard error in `err`.
int RunGame(const fs::path& folder, std::vector<std::string> args, std::string& err) {
  args.insert(args.begin(), {"timeout", "20", std::string(TARNWICK_BINARY_DIR) + "/tarnwick"});
  std::vector<std::string> env = {"TARNWICK_DATA_DIR=" + (folder / "data").string()};
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("TARNWICK_", 0) != 0) env.push_back(entry);
  }
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string outFile = (folder / "out.txt").string();
  const std::string errFile = (folder / "err.txt").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  err = ReadAll(errFile);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
