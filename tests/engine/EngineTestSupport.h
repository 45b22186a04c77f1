#pragma once
// Small helpers shared by the engine tests: a fresh temporary folder, an environment
// variable set for one test, and a capture of the engine log.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "vantor/core/Debug.h"

namespace vantor::testing {

class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> serial{0};
    path_ = std::filesystem::temp_directory_path() /
            ("vantor-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The folder with a trailing "/", as the engine's folder settings are written.
  std::string str() const { return path_.string() + "/"; }

  // File names directly inside the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

// Sets (or, with nullopt, unsets) an environment variable and restores it when destroyed.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Mutes stderr and keeps every log line for the test to inspect.
class LogCapture {
 public:
  struct Line {
    std::string message;
    LogType type;
  };
  LogCapture() : echo_(Debug::EchoToStderr()) {
    Debug::SetEchoToStderr(false);
    token_ = Debug::AddListener([this](const std::string& m, const std::string&, LogType t) {
      lines.push_back({m, t});
      if (t == LogType::Error) {
        errors.push_back(m);
      } else if (t == LogType::Warning) {
        warnings.push_back(m);
      } else if (t == LogType::Exception) {
        exceptions.push_back(m);
      }
    });
  }
  ~LogCapture() {
    Debug::RemoveListener(token_);
    Debug::SetEchoToStderr(echo_);
  }
  size_t Count(LogType type) const {
    size_t n = 0;
    for (const Line& line : lines) n += line.type == type;
    return n;
  }
  bool AnyErrorContains(const std::string& text) const {
    for (auto& e : errors) {
      if (e.find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<Line> lines;
  std::vector<std::string> errors, warnings, exceptions;

 private:
  int token_ = 0;
  bool echo_;
};

}  // namespace vantor::testing
