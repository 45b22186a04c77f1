// End to end: the built `tarnwick` in a real terminal (a detached tmux session), played as a
// person would: close the start-up advert, accept the terms, collect the daily bonus, open the
// machine the lobby shows, spin three times while reading the coins off the screen, go back to
// the lobby and leave through the quit dialog. Hot keys are read off the screen once they settle.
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

struct MachineRunResult {
  int status = -1;
  std::string output;
};

// Runs argv (no shell) and collects its standard output.
MachineRunResult RunMachineProgram(const std::vector<std::string>& args) {
  MachineRunResult result;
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
  return RunMachineProgram({"tmux", "-V"}).status == 0;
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
class MachineTmux {
 public:
  MachineTmux() : socket_("tarnwick-machine-" + std::to_string(::getpid())) {}
  ~MachineTmux() { Tmux({"kill-server"}); }
  MachineTmux(const MachineTmux&) = delete;
  MachineTmux& operator=(const MachineTmux&) = delete;

  MachineRunResult Tmux(std::vector<std::string> args) const {
    std::vector<std::string> argv = {"tmux", "-L", socket_, "-f", "/dev/null"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunMachineProgram(argv);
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

  // The hot key of the first button whose label matches `label` (a pattern) anywhere on
  // screen, skipping labels that match `skip`; "".
  std::string KeyAnywhere(const std::string& label, const std::string& skip = "") const {
    const std::string screen = Screen();
    const std::regex pattern("\\(([0-9a-z])\\) (" + label + ")");
    for (auto it = std::sregex_iterator(screen.begin(), screen.end(), pattern); it != std::sregex_iterator(); ++it) {
      if (!skip.empty() && std::regex_search((*it)[2].str(), std::regex(skip))) continue;
      return (*it)[1].str();
    }
    return "";
  }
  std::string SettledKeyAnywhere(const std::string& label, const std::string& skip = "", double seconds = 20) const {
    std::string key;
    const bool settled = WithinSeconds(seconds, [&] {
      const std::string before = KeyAnywhere(label, skip);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      key = KeyAnywhere(label, skip);
      return !key.empty() && key == before;
    });
    return settled ? key : std::string();
  }
  // The coins the top bar of the screen shows (the first "Coin" count), -1 when none.
  long long Coins() const {
    const std::string screen = Screen();
    std::smatch found;
    if (!std::regex_search(screen, found, std::regex("Coin +([0-9][0-9,]*)"))) return -1;
    std::string digits;
    for (char c : found[1].str()) {
      if (c != ',') digits += c;
    }
    return std::stoll(digits);
  }
  // The coins once they read the same twice a second apart (the count has ended), or -1.
  long long SettledCoins(double seconds = 20) const {
    long long coins = -1;
    const bool settled = WithinSeconds(seconds, [&] {
      const long long before = Coins();
      std::this_thread::sleep_for(std::chrono::seconds(1));
      coins = Coins();
      return coins >= 0 && coins == before;
    });
    return settled ? coins : -1;
  }

 private:
  std::string socket_;
};

TEST(MachineTerminalTest, TermsDailyBonusThenThreeSpinsOfAMachineAndQuit) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const std::string binary = std::string(TARNWICK_BINARY_DIR) + "/tarnwick";
  ASSERT_TRUE(std::filesystem::exists(binary)) << "build the tarnwick executable first: " << binary;
  vantor::testing::TempFolder data;
  MachineTmux tmux;
  MachineRunResult started = tmux.Tmux({"new-session", "-d", "-s", "game", "-x", "100", "-y", "48", "env",
                                        "TARNWICK_DATA_DIR=" + data.path().string(), binary, ";", "set-option",
                                        "-g", "remain-on-exit", "on"});
  ASSERT_EQ(started.status, 0) << "tmux did not start";

  // The start-up advert over the lobby and the terms under it: the advert goes first.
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
  const std::string accept = tmux.SettledKey("Accept", "WelcomeUI");
  ASSERT_FALSE(accept.empty()) << tmux.Screen();
  tmux.Send(accept);
  ASSERT_TRUE(WithinSeconds(20, [&] { return tmux.Shows("┌─ DailyBounsUI"); })) << tmux.Screen();
  const std::string collect = tmux.SettledKey("Collect", "DailyBounsUI");
  ASSERT_FALSE(collect.empty()) << tmux.Screen();
  tmux.Send(collect);
  ASSERT_TRUE(WithinSeconds(20, [&] { return !tmux.Shows("┌─ DailyBounsUI") && tmux.Shows("3,500"); }))
      << tmux.Screen();

  // The machine on the lobby's page (its item is labelled "... machine", beside the page
  // buttons "Previous machine" and "Next machine").
  const std::string machine = tmux.SettledKeyAnywhere("[A-Za-z0-9 ]+ machine", "^(Previous|Next) machine$");
  ASSERT_FALSE(machine.empty()) << tmux.Screen();
  tmux.Send(machine);
  ASSERT_TRUE(WithinSeconds(20, [&] { return tmux.Shows("SPIN") && !tmux.Shows("┌─ LevelMapUI"); }))
      << "the machine replaces the lobby\n"
      << tmux.Screen();
  long long coins = tmux.SettledCoins();
  EXPECT_EQ(coins, 3500) << tmux.Screen();

  // Three spins: each takes the bet at once, so the count drops below what it was before the
  // win (if any) of the spin is paid; the spin button comes back when the reels have landed.
  for (int spin = 0; spin < 3; ++spin) {
    SCOPED_TRACE("spin " + std::to_string(spin + 1));
    const std::string key = tmux.SettledKeyAnywhere("SPIN");
    ASSERT_FALSE(key.empty()) << tmux.Screen();
    const long long before = coins;
    tmux.Send(key);
    EXPECT_TRUE(WithinSeconds(20, [&] {
      const long long now = tmux.Coins();
      return now >= 0 && now < before;
    })) << "the bet taken\n"
        << tmux.Screen();
    ASSERT_FALSE(tmux.SettledKeyAnywhere("SPIN", "", 30).empty()) << "the reels landed\n" << tmux.Screen();
    coins = tmux.SettledCoins();
    ASSERT_GE(coins, 0) << tmux.Screen();
  }
  EXPECT_FALSE(tmux.PaneDead());

  // Back to the lobby, which shows the same coins, and out through the quit dialog.
  ASSERT_FALSE(tmux.SettledKeyAnywhere("SPIN").empty()) << tmux.Screen();
  const std::string back = tmux.SettledKeyAnywhere("Back");
  ASSERT_FALSE(back.empty()) << tmux.Screen();
  tmux.Send(back);
  ASSERT_TRUE(WithinSeconds(20, [&] { return tmux.Shows("┌─ LevelMapUI") && !tmux.Shows("SPIN"); }))
      << tmux.Screen();
  // The return brings an interstitial over the lobby (the advert stand-in serves one a moment
  // later): the player closes it whenever it is up, and presses again what it covered.
  auto closeAdvert = [&] {
    for (int attempt = 0; attempt < 3 && tmux.Shows("┌─ SimulatedAd"); ++attempt) {
      const std::string close = tmux.SettledKey("Close", "SimulatedAd");
      if (!close.empty()) tmux.Send(close);
      WithinSeconds(10, [&] { return !tmux.Shows("┌─ SimulatedAd"); });
    }
    return !tmux.Shows("┌─ SimulatedAd");
  };
  WithinSeconds(5, [&] { return tmux.Shows("┌─ SimulatedAd"); });
  ASSERT_TRUE(closeAdvert()) << tmux.Screen();
  EXPECT_EQ(tmux.SettledCoins(), coins) << "the lobby shows what the machine left\n" << tmux.Screen();
  for (int attempt = 0; attempt < 3 && !tmux.PaneDead(); ++attempt) {
    ASSERT_TRUE(closeAdvert()) << tmux.Screen();
    if (!tmux.Shows("┌─ QuitUI")) tmux.Send("Escape");
    ASSERT_TRUE(WithinSeconds(20, [&] { return tmux.Shows("┌─ QuitUI"); })) << tmux.Screen();
    ASSERT_TRUE(closeAdvert()) << tmux.Screen();
    const std::string quit = tmux.SettledKey("Quit", "QuitUI");
    ASSERT_FALSE(quit.empty()) << tmux.Screen();
    tmux.Send(quit);
    WithinSeconds(10, [&] { return tmux.PaneDead(); });
  }
  ASSERT_TRUE(WithinSeconds(20, [&] { return tmux.PaneDead(); })) << tmux.Screen();
  std::string status;
  WithinSeconds(5, [&] { return !(status = tmux.ExitStatus()).empty(); });
  EXPECT_TRUE(status.empty() || status == "0") << status;
}

}  // namespace
