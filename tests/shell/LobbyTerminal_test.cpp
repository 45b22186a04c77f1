// End to end: the built `tarnwick` in a real terminal (a detached tmux session), played as a
// person would: close the start-up advert, accept the terms, collect the daily bonus, watch
// the coins change, and leave through the quit dialog. Hot keys are read off the screen.
// This test waits on the wall clock (bounded, generously), because it watches another process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/EngineTestSupport.h"

extern char** environ;

namespace {

struct LobbyRunResult {
  int status = -1;
  std::string output;
};

// Runs argv (no shell) and collects its standard output.
LobbyRunResult RunLobbyProgram(const std::vector<std::string>& args) {
  LobbyRunResult result;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Not inside any tmux the tests may run under.
  std::vector<std::string> envStore;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "TMUX=", 5) != 0) envStore.emplace_back(*e);
  }
  std::vector<char*> envp;
  for (std::string& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (rc == 0) {
    char buf[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0) result.output.append(buf, static_cast<size_t>(n));
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ::close(pipeFds[0]);
  return result;
}

bool TmuxInstalled() {
  return RunLobbyProgram({"tmux", "-V"}).status == 0;
}

// Polls `probe` every 50 ms for up to `seconds`; true once it holds.
template <typename Probe>
bool WithinSeconds(double seconds, Probe probe) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (probe()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return probe();
}

// A tmux server of its own (its own socket) running the game, killed when the test ends.
class LobbyTmux {
 public:
  LobbyTmux() : socket_("tarnwick-lobby-" + std::to_string(::getpid())) {}
  ~LobbyTmux() { Tmux({"kill-server"}); }
  LobbyTmux(const LobbyTmux&) = delete;
  LobbyTmux& operator=(const LobbyTmux&) = delete;

  LobbyRunResult Tmux(std::vector<std::string> args) const {
    std::vector<std::string> argv = {"tmux", "-L", socket_, "-f", "/dev/null"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunLobbyProgram(argv);
  }
  std::string Screen() const { return Tmux({"capture-pane", "-p", "-t", "game"}).output; }
  bool Shows(const std::string& text) const { return Screen().find(text) != std::string::npos; }
  void Send(const std::string& key) const { Tmux({"send-keys", "-t", "game", key}); }
  bool PaneDead() const {
    return Tmux({"display-message", "-p", "-t", "game", "#{pane_dead}"}).output == "1\n";
  }
  std::string ExitStatus() const {
    std::string s = Tmux({"display-message", "-p", "-t", "game", "#{pane_dead_status}"}).output;
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }

  // The hot key of the button labelled `label` inside the panel framed as `panel` (the text
  // after its title), or "".
  std::string KeyOf(const std::string& label, const std::string& panel) const {
    std::string screen = Screen();
    const size_t at = screen.find("┌─ " + panel);
    if (at == std::string::npos) return "";
    screen = screen.substr(at);
    std::smatch found;
    return std::regex_search(screen, found, std::regex("\\(([0-9a-z])\\) " + label)) ? found[1].str() : "";
  }
  // The key once it reads the same twice half a second apart (the screen has settled).
  std::string SettledKey(const std::string& label, const std::string& panel, double seconds = 20) const {
    std::string key;
    const bool settled = WithinSeconds(seconds, [&] {
      const std::string before = KeyOf(label, panel);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      key = KeyOf(label, panel);
      return !key.empty() && key == before;
    });
    return settled ? key : std::string();
  }

 private:
  std::string socket_;
};

TEST(LobbyTerminalTest, AdvertTermsDailyBonusCoinsAndQuitDialog) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const std::string binary = std::string(TARNWICK_BINARY_DIR) + "/tarnwick";
  ASSERT_TRUE(std::filesystem::exists(binary)) << "build the tarnwick executable first: " << binary;
  vantor::testing::TempFolder data;
  LobbyTmux tmux;
  // Tall enough for the lobby and a pop-up over it.
  LobbyRunResult started = tmux.Tmux({"new-session", "-d", "-s", "game", "-x", "100", "-y", "48", "env",
                                      "TARNWICK_DATA_DIR=" + data.path().string(), binary, ";", "set-option",
                                      "-g", "remain-on-exit", "on"});
  ASSERT_EQ(started.status, 0) << "tmux did not start";
  ASSERT_TRUE(WithinSeconds(20, [&] { return tmux.Shows("┌─ LevelMapUI"); })) << tmux.Screen();

  // The start-up interstitial over the lobby (the advert stand-in always serves one) and, a
  // moment later, the terms under it. Once both are up the keys stay put; the player closes
  // the advert (pressing again if a key shifted under the first press).
  ASSERT_TRUE(WithinSeconds(20, [&] { return tmux.Shows("┌─ SimulatedAd") && tmux.Shows("┌─ WelcomeUI"); }))
      << tmux.Screen();
  bool adClosed = false;
  for (int attempt = 0; attempt < 3 && !adClosed; ++attempt) {
    const std::string close = tmux.SettledKey("Close", "SimulatedAd");
    ASSERT_FALSE(close.empty()) << tmux.Screen();
    tmux.Send(close);
    adClosed = WithinSeconds(10, [&] { return !tmux.Shows("┌─ SimulatedAd"); });
  }
  ASSERT_TRUE(adClosed) << tmux.Screen();

  // A first run: the terms.
  ASSERT_TRUE(WithinSeconds(20, [&] { return tmux.Shows("┌─ WelcomeUI"); })) << tmux.Screen();
  const std::string accept = tmux.SettledKey("Accept", "WelcomeUI");
  ASSERT_FALSE(accept.empty()) << tmux.Screen();
  EXPECT_TRUE(tmux.Shows("3,000")) << "the new player's coins in the top bar\n" << tmux.Screen();
  tmux.Send(accept);

  // Then the daily bonus; its collect button takes its key once the reveal has ended.
  ASSERT_TRUE(WithinSeconds(20, [&] { return tmux.Shows("┌─ DailyBounsUI"); })) << tmux.Screen();
  EXPECT_FALSE(tmux.Shows("┌─ WelcomeUI")) << tmux.Screen();
  const std::string collect = tmux.SettledKey("Collect", "DailyBounsUI");
  ASSERT_FALSE(collect.empty()) << tmux.Screen();
  tmux.Send(collect);
  ASSERT_TRUE(WithinSeconds(20, [&] { return !tmux.Shows("┌─ DailyBounsUI") && tmux.Shows("3,500"); }))
      << "the coins counted up in the top bar\n"
      << tmux.Screen();
  EXPECT_FALSE(tmux.Shows("3,000")) << tmux.Screen();
  EXPECT_FALSE(tmux.PaneDead());

  // The back key (Escape) opens the quit dialog; its Quit button ends the game.
  tmux.Send("Escape");
  ASSERT_TRUE(WithinSeconds(20, [&] { return tmux.Shows("┌─ QuitUI"); })) << tmux.Screen();
  const std::string quit = tmux.SettledKey("Quit", "QuitUI");
  ASSERT_FALSE(quit.empty()) << tmux.Screen();
  tmux.Send(quit);
  ASSERT_TRUE(WithinSeconds(20, [&] { return tmux.PaneDead(); })) << tmux.Screen();
  std::string status;
  WithinSeconds(5, [&] { return !(status = tmux.ExitStatus()).empty(); });
  EXPECT_TRUE(status.empty() || status == "0") << status;
  // The quit saved the account: its file holds the player's records.
  EXPECT_TRUE(std::filesystem::exists(data.path() / "tarnwick" / "GameData" / "AccountData" / "Guest" /
                                      "gameData.gb"));
  EXPECT_TRUE(std::filesystem::exists(data.path() / "tarnwick" / "PlayerPrefs.json"));
}

}  // namespace
