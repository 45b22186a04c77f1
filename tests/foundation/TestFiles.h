/*
 * Gives tests a folder of their own, simple file reading and writing, and a way to run Python
 * scripts. TempDir owns its folder and deletes it with all its contents when it goes out of scope,
 * so paths taken from it must not be used after that. RunPython finds the interpreter through
 * FindPython, starts it and waits for it to end.
 */
#pragma once
// Fresh temporary folders and small file helpers for the foundation tests.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Handed to posix_spawn so that the child gets this process's environment.
extern char** environ;

namespace testfiles {

class TempDir {
 public:
  TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "tarnwick-test-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place with a unique ending, so path_ must be set
    // after the call.
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code form reports failure without throwing, which matters in a destructor.
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would delete the same folder while the other object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& rel) const { return (path_ / rel).string(); }

 private:
  std::filesystem::path path_;
};

inline void WriteFile(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

inline std::string ReadFile(const std::filesystem::path& p) {
  // A file that cannot be opened reads as empty text, so a test cannot tell it from an empty file.
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

inline std::string FindPython() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // Equality is allowed so that an empty entry after a trailing colon is still tried; an empty
  // entry means the current directory.
  while (start <= dirs.size()) {
    size_t colon = dirs.find(':', start);
    std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    std::string candidate = (dir.empty() ? "." : dir) + "/python3";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return {};
}

// Runs python3 -c script args... with an argv (no shell); returns its exit code, -1 when it
// could not be started.
inline int RunPython(const std::string& script, const std::vector<std::string>& args) {
  std::string python = FindPython();
  if (python.empty()) return -1;
  std::vector<std::string> argvText = {python, "-c", script};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into argvText, which must not change until the process has been spawned.
  // The list has to end with a null pointer.
  for (auto& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, python.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // A child ended by a signal has no exit code and also gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testfiles
