#pragma once
// Shared bits of the manager runtime tests: a component that runs test code in its Update or
// LateUpdate at chosen frames, and a capture of the console's warnings.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/Util.h"
#include "vantor/core/Component.h"
#include "vantor/core/Debug.h"
#include "vantor/core/Time.h"

namespace CFramework::testing {

// Runs the functions queued for the current frame in its Update (or LateUpdate). It lives on
// an ordinary node, so it updates after the managers of "[GameManager]".
class FrameScript : public vantor::Component {
 public:
  using Fn = std::function<void()>;
  void AtUpdate(uint64_t frame, Fn fn) { updates_[frame].push_back(std::move(fn)); }
  void AtLateUpdate(uint64_t frame, Fn fn) { lates_[frame].push_back(std::move(fn)); }
  void Update() override { Run(updates_); }
  void LateUpdate() override { Run(lates_); }

 private:
  static void Run(std::map<uint64_t, std::vector<Fn>>& table) {
    auto it = table.find(vantor::Time::frameCount());
    if (it == table.end()) return;
    std::vector<Fn> fns = std::move(it->second);
    table.erase(it);
    for (auto& fn : fns) fn();
  }
  std::map<uint64_t, std::vector<Fn>> updates_;
  std::map<uint64_t, std::vector<Fn>> lates_;
};

// Collects the engine log lines of one kind while alive; lets warnings through the console
// filter and mutes stderr.
class LogCapture {
 public:
  explicit LogCapture(vantor::LogType kind = vantor::LogType::Warning) : saved_(Util::LogLevel()) {
    Util::LogLevel() = MyLogLevel::Log;
    vantor::Debug::SetEchoToStderr(false);
    token_ = vantor::Debug::AddListener(
        [this, kind](const std::string& msg, const std::string&, vantor::LogType t) {
          if (t == kind) lines.push_back(msg);
        });
  }
  ~LogCapture() {
    vantor::Debug::RemoveListener(token_);
    vantor::Debug::SetEchoToStderr(true);
    Util::LogLevel() = saved_;
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines;

 private:
  MyLogLevel saved_;
  int token_ = 0;
};

}  // namespace CFramework::testing
