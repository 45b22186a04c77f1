#pragma once
// Work handed to the main thread: any thread posts, the main thread drains once a frame.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace vantor {

class MainThreadInbox {
 public:
  // The process-wide inbox that the frame loop drains.
  static MainThreadInbox& Main();

  // Safe from any thread. Callbacks of one posting thread run in the order they were posted.
  void Post(std::function<void()> callback);

  // Runs up to `max` of the callbacks queued when the drain began, in post order, on the
  // calling thread and outside the lock. A callback posted meanwhile (even by one of them)
  // waits for the next drain. An exception is logged through Debug::LogException and the
  // drain goes on. Returns how many callbacks ran.
  size_t Drain(size_t max = SIZE_MAX);

  size_t Pending() const;
  // Drops everything queued without running it.
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
};

}  // namespace vantor
