// End-to-end: the built executable in a real terminal (a detached tmux session). This one
// test waits on the wall clock (bounded), because it watches another process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "EngineTestSupport.h"

extern char** environ;

namespace vantor {
namespace {

struct Outcome {
  int status = -1;
  std::string output;
};

// Runs argv (no shell) and collects its standard output.
Outcome RunProgram(const std::vector<std::string>& args) {
  Outcome result;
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

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string all = path;
  size_t start = 0;
  while (start <= all.size()) {
    size_t colon = all.find(':', start);
    std::string dir = all.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return false;
}

// A tmux server of its own (its own socket), killed when the test ends.
class TmuxSession {
 public:
  TmuxSession() : socket_("vantor-front-" + std::to_string(::getpid()) + "-" + std::to_string(serial_++)) {}
  ~TmuxSession() { Tmux({"kill-server"}); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  Outcome Tmux(std::vector<std::string> args) const {
    std::vector<std::string> argv = {"tmux", "-L", socket_, "-f", "/dev/null"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv);
  }
  // Polls `probe` every 50 ms for up to `seconds`; true once it holds.
  template <typename Probe>
  static bool Within(double seconds, Probe probe) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (probe()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return probe();
  }
  std::string Screen() const { return Tmux({"capture-pane", "-p", "-t", "game"}).output; }
  bool PaneDead() const {
    return Tmux({"display-message", "-p", "-t", "game", "#{pane_dead}"}).output == "1\n";
  }
  // Waits for the game to end; then its exit status as tmux saw it ("" when tmux marked the
  // pane dead on the terminal's close and had not reaped the process yet).
  bool Ended(std::string& status) const {
    if (!Within(10, [&] { return PaneDead(); })) return false;
    Within(2, [&] { return StatusText() != "\n"; });
    status = StatusText();
    if (!status.empty() && status.back() == '\n') status.pop_back();
    return true;
  }

 private:
  std::string StatusText() const {
    return Tmux({"display-message", "-p", "-t", "game", "#{pane_dead_status}"}).output;
  }
  static inline int serial_ = 0;
  std::string socket_;
};

class TerminalFrontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("tmux")) GTEST_SKIP() << "tmux is not installed";
    binary_ = std::string(TARNWICK_BINARY_DIR) + "/tarnwick";
    ASSERT_TRUE(std::filesystem::exists(binary_)) << "build the tarnwick executable first: " << binary_;
  }

  // Starts the game in an 80x24 terminal, the preferences in a folder of the test's own,
  // and waits for the loading panel of the start.
  void Start(TmuxSession& tmux) {
    Outcome started = tmux.Tmux({"new-session", "-d", "-s", "game", "-x", "80", "-y", "24", "env",
                                 "TARNWICK_DATA_DIR=" + data_.path().string(), binary_, ";", "set-option",
                                 "-g", "remain-on-exit", "on"});
    ASSERT_EQ(started.status, 0) << "tmux did not start";
    bool shown =
        TmuxSession::Within(10, [&] { return tmux.Screen().find("┌─ LoadingUI") != std::string::npos; });
    ASSERT_TRUE(shown) << tmux.Screen();
  }

  std::string binary_;
  testing::TempFolder data_;
};

TEST_F(TerminalFrontTest, TheTermsPanelAfterLoadingQuitsOnItsCloseHotKey) {
  TmuxSession tmux;
  Start(tmux);
  EXPECT_NE(tmux.Screen().find("q/F10 quit"), std::string::npos) << tmux.Screen();
  // A first run: the lobby and the terms over it once the loading bar has filled.
  ASSERT_TRUE(TmuxSession::Within(15, [&] {
    return tmux.Screen().find("┌─ WelcomeUI") != std::string::npos;
  })) << tmux.Screen();
  // The hot keys follow the buttons on screen, the lobby's first (its machine list may still be
  // gliding to the remembered page): read them off the screen once it has settled. `from`
  // limits the search to what follows that text (the frame of one panel).
  auto keyOf = [&](const std::string& label, const std::string& from = "") {
    std::smatch found;
    std::string screen = tmux.Screen();
    if (!from.empty()) {
      const size_t at = screen.find(from);
      screen = at == std::string::npos ? std::string() : screen.substr(at);
    }
    return std::regex_search(screen, found, std::regex("\\(([0-9a-z])\\) " + label)) ? found[1].str()
                                                                                     : std::string();
  };
  auto settledKey = [&](const std::string& label, const std::string& from = "") {
    std::string key;
    const bool settled = TmuxSession::Within(10, [&] {
      const std::string before = keyOf(label, from);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      key = keyOf(label, from);
      return !key.empty() && key == before;
    });
    return settled ? key : std::string();
  };
  // The start-up interstitial shows over the lobby; the player closes it first.
  ASSERT_TRUE(TmuxSession::Within(15, [&] {
    return tmux.Screen().find("┌─ SimulatedAd") != std::string::npos;
  })) << tmux.Screen();
  const std::string adClose = settledKey("Close", "┌─ SimulatedAd");
  ASSERT_FALSE(adClose.empty()) << tmux.Screen();
  tmux.Tmux({"send-keys", "-t", "game", adClose});
  ASSERT_TRUE(TmuxSession::Within(10, [&] {
    const std::string now = tmux.Screen();
    return now.find("┌─ SimulatedAd") == std::string::npos && now.find("┌─ AdsSuperManager") == std::string::npos;
  })) << tmux.Screen();
  const std::string closeKey = settledKey("Close", "┌─ WelcomeUI");
  ASSERT_FALSE(closeKey.empty()) << tmux.Screen();
  EXPECT_FALSE(keyOf("Accept", "┌─ WelcomeUI").empty()) << tmux.Screen();

  // A key no button has only says so; the game goes on.
  tmux.Tmux({"send-keys", "-t", "game", "z"});
  EXPECT_TRUE(TmuxSession::Within(10, [&] {
    return tmux.Screen().find("no button has the key z") != std::string::npos;
  })) << tmux.Screen();
  EXPECT_FALSE(tmux.PaneDead());

  tmux.Tmux({"send-keys", "-t", "game", closeKey});
  std::string status;
  ASSERT_TRUE(tmux.Ended(status)) << closeKey << "\n" << tmux.Screen();
  EXPECT_TRUE(status.empty() || status == "0") << status;
  // The preferences were saved on the way out.
  EXPECT_TRUE(std::filesystem::exists(data_.path() / "tarnwick" / "PlayerPrefs.json"));
}

TEST_F(TerminalFrontTest, TheQuitKeyEndsTheGameAndRestoresTheTerminal) {
  TmuxSession tmux;
  Start(tmux);
  tmux.Tmux({"send-keys", "-t", "game", "F10"});
  std::string status;
  ASSERT_TRUE(tmux.Ended(status)) << tmux.Screen();
  EXPECT_TRUE(status.empty() || status == "0") << status;
  // Left the alternate screen: the game's frame is gone from the pane.
  EXPECT_EQ(tmux.Screen().find("┌─ LoadingUI"), std::string::npos) << tmux.Screen();
}

}  // namespace
}  // namespace vantor
