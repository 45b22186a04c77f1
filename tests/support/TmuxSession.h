#pragma once
// The built game in a real terminal: a detached tmux session on a server of its own, read
// with capture-pane and driven with send-keys. Hot keys are read off the screen. These tests
// wait on the wall clock (bounded, generously), because they watch another process.
//
//   termtest::TmuxSession tmux;
//   tmux.Tmux({"new-session", "-d", "-s", "game", "-x", "100", "-y", "48", binary});
//   ASSERT_TRUE(termtest::Within(20, [&] { return tmux.Shows("┌─ LevelMapUI"); }));
//   tmux.Send(tmux.SettledKey("Accept", "WelcomeUI"));
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace termtest {

struct Outcome {
  int status = -1;
  std::string output;
};

// Runs argv (no shell), outside any tmux the tests may run under, and collects its standard
// output.
inline Outcome RunProgram(const std::vector<std::string>& args) {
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

// Whether `program` is an executable on PATH.
inline bool OnPath(const std::string& program) {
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

// Polls `probe` every 50 ms for up to `seconds`; true once it holds.
template <typename Probe>
bool Within(double seconds, Probe probe) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (probe()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return probe();
}

// Plays the start of a first run on the headless driver (a moment in wall time) over the data
// folder `data`: the terms accepted and, unless `collectDailyBonus` is false, the day's bonus
// collected. A terminal run started on the folder the same day then goes straight to the
// lobby. True when the script ran to its end.
inline bool PlayFirstRunHeadless(const std::string& binary, const std::string& data, bool collectDailyBonus = true) {
  const std::string script = data + "/first-run.txt";
  FILE* f = std::fopen(script.c_str(), "w");
  if (!f) return false;
  std::fputs("wait 10\nclick WelcomeUI/Content/Accept\n", f);
  if (collectDailyBonus) std::fputs("wait 4\nclick DailyBounsUI/Content/CollectButton\nwait 3\n", f);
  std::fputs("quit\n", f);
  std::fclose(f);
  return RunProgram({"env", "TARNWICK_DATA_DIR=" + data, binary, "--headless", "--script", script}).status == 0;
}

// A tmux server of its own (its own socket) for one session named "game", killed when the
// test ends.
class TmuxSession {
 public:
  TmuxSession() : socket_("tarnwick-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial_++)) {}
  ~TmuxSession() { Tmux({"kill-server"}); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  Outcome Tmux(std::vector<std::string> args) const {
    std::vector<std::string> argv = {"tmux", "-L", socket_, "-f", "/dev/null"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv);
  }
  // Kept for the tests written against the session's own poll.
  template <typename Probe>
  static bool Within(double seconds, Probe probe) {
    return termtest::Within(seconds, probe);
  }
  std::string Screen() const { return Tmux({"capture-pane", "-p", "-t", "game"}).output; }
  bool Shows(const std::string& text) const { return Screen().find(text) != std::string::npos; }
  void Send(const std::string& key) const { Tmux({"send-keys", "-t", "game", key}); }
  bool PaneDead() const {
    return Tmux({"display-message", "-p", "-t", "game", "#{pane_dead}"}).output == "1\n";
  }
  // The game's exit status as tmux saw it; "" while tmux has not reaped the process.
  std::string ExitStatus() const {
    std::string s = Tmux({"display-message", "-p", "-t", "game", "#{pane_dead_status}"}).output;
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  // Waits for the game to end; then its exit status ("" when tmux marked the pane dead on the
  // terminal's close and had not reaped the process yet).
  bool Ended(std::string& status) const {
    if (!termtest::Within(10, [&] { return PaneDead(); })) return false;
    termtest::Within(0.5, [&] { return !ExitStatus().empty(); });
    status = ExitStatus();
    return true;
  }

  // The hot key of the button labelled `label` inside the panel framed as `panel` (the text
  // after its title; the whole screen for an empty panel), or "".
  std::string KeyOf(const std::string& label, const std::string& panel = "") const {
    std::string screen = Screen();
    if (!panel.empty()) {
      const size_t at = screen.find("┌─ " + panel);
      if (at == std::string::npos) return "";
      screen = screen.substr(at);
    }
    std::smatch found;
    return std::regex_search(screen, found, std::regex("\\(([0-9a-z])\\) " + label)) ? found[1].str() : "";
  }
  // The titles of the frames on screen, in order: what changes when a panel opens or closes.
  std::string Titles() const {
    const std::string screen = Screen();
    std::string titles;
    for (size_t at = screen.find("┌─ "); at != std::string::npos; at = screen.find("┌─ ", at + 1))
      titles += screen.substr(at, screen.find(" ─", at + 4) - at) + "\n";
    return titles;
  }
  // The key once it and the panels on screen read the same twice half a second apart (the
  // screen has settled: the game drops keys that come while a panel opens or closes).
  std::string SettledKey(const std::string& label, const std::string& panel = "", double seconds = 20) const {
    std::string key;
    const bool settled = termtest::Within(seconds, [&] {
      const std::string before = KeyOf(label, panel), titles = Titles();
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      key = KeyOf(label, panel);
      return !key.empty() && key == before && Titles() == titles;
    });
    return settled ? key : std::string();
  }
  // Starts the game in the session, width x height, over the data folder; the pane stays when
  // the game ends, so its last screen and exit status can be read.
  bool StartGame(const std::string& binary, const std::string& data, int width, int height) const {
    return Tmux({"new-session", "-d", "-s", "game", "-x", std::to_string(width), "-y", std::to_string(height), "env",
                 "TARNWICK_DATA_DIR=" + data, binary, ";", "set-option", "-g", "remain-on-exit", "on"})
               .status == 0;
  }
  // Closes the start-up advert once it is up, pressing again when the first press came too
  // quick, as a player would; true when it is gone.
  bool CloseAdvert() const {
    if (!termtest::Within(8, [&] { return Shows("┌─ Advert"); })) return false;
    for (int attempt = 0; attempt < 3 && Shows("┌─ Advert"); ++attempt) {
      const std::string close = SettledKey("Close", "Advert", 3);
      if (!close.empty()) Send(close);
      termtest::Within(1.5, [&] { return !Shows("┌─ Advert"); });
    }
    return !Shows("┌─ Advert");
  }
  // Waits until the panels on screen stay the same for half a second.
  bool Settled(double seconds = 5) const {
    return termtest::Within(seconds, [&] {
      const std::string titles = Titles();
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      return Titles() == titles;
    });
  }

 private:
  static inline int serial_ = 0;
  std::string socket_;
};

}  // namespace termtest
