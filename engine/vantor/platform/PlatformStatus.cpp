/*
 * Keeps the latest status lines in one process-wide deque, with a post counter beside it. Each
 * call takes the same mutex and reads come back as copies, so no caller holds a reference into the
 * shared state.
 */
#include "vantor/platform/PlatformStatus.h"

#include <deque>
#include <mutex>

namespace vantor {
namespace {

struct StatusState {
  std::mutex mutex;
  std::deque<std::string> lines;
  uint64_t serial = 0;
};

StatusState& TheStatus() {
  static StatusState state;
  return state;
}

}  // namespace

void PlatformStatus::Post(const std::string& text) {
  StatusState& s = TheStatus();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.lines.push_back(text);
  while (s.lines.size() > kKeptLines) s.lines.pop_front();
  // Keeps counting when old lines drop out: after 25 posts there are 20 lines and the serial is
  // 25.
  ++s.serial;
}

std::string PlatformStatus::Last() {
  StatusState& s = TheStatus();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.lines.empty() ? std::string() : s.lines.back();
}

uint64_t PlatformStatus::Serial() {
  StatusState& s = TheStatus();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.serial;
}

std::vector<std::string> PlatformStatus::Recent() {
  StatusState& s = TheStatus();
  std::lock_guard<std::mutex> lock(s.mutex);
  return {s.lines.begin(), s.lines.end()};
}

void PlatformStatus::Clear() {
  StatusState& s = TheStatus();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.lines.clear();
  s.serial = 0;
}

}  // namespace vantor
