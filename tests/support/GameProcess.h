// Runs the built `tarnwick` program as its own process, the way a person starts it: no shell,
// standard input from /dev/null, standard output and error into files, the environment of the
// test minus its TARNWICK_ settings plus the run's own. A run that does not end in time is
// killed by an alarm, and the caller sees the signal.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace tarnwick::testing {

struct GameRun {
  int status = -1;  // the exit status; 128 + n when signal n ended it; -1 when it did not start
  std::string out;
  std::string err;

  std::string Describe() const {
    return "exit " + std::to_string(status) + "\n--- stdout ---\n" + out + "--- stderr ---\n" + err;
  }
};

struct GameRunSettings {
  std::filesystem::path folder;                              // where out/err files are written
  std::vector<std::pair<std::string, std::string>> env;      // set for the run (TARNWICK_DATA_DIR, TZ...)
  unsigned timeoutSeconds = 30;
};

inline std::string ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::string GameBinary() {
  return std::string(TARNWICK_BINARY_DIR) + "/tarnwick";
}

inline GameRun RunGameProgram(const std::vector<std::string>& args, const GameRunSettings& settings) {
  const std::filesystem::path outFile = settings.folder / "out.txt", errFile = settings.folder / "err.txt";
  std::vector<std::string> argv = {GameBinary()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env;
  for (const auto& [name, value] : settings.env) env.push_back(name + "=" + value);
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("TARNWICK_", 0) == 0) continue;
    bool overridden = false;
    for (const auto& [name, value] : settings.env) overridden = overridden || entry.rfind(name + "=", 0) == 0;
    if (!overridden) env.push_back(entry);
  }
  // Everything the child needs is built before fork: after it only async-signal-safe calls.
  std::vector<char*> cargv, cenv;
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  for (std::string& e : env) cenv.push_back(e.data());
  cenv.push_back(nullptr);
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = ::open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0) ::_exit(126);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::dup2(in, 0);
    ::alarm(settings.timeoutSeconds);
    ::execve(cargv[0], cargv.data(), cenv.data());
    ::_exit(127);
  }
  GameRun run;
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid)
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadWholeFile(outFile);
  run.err = ReadWholeFile(errFile);
  return run;
}

}  // namespace tarnwick::testing
