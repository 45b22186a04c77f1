#pragma once
// Background work handles. Spawned work must hand its results to the main thread through a
// locked queue; nothing here touches game state.
#include <functional>
#include <future>

namespace ClientServerLib {

class ThreadHelper {
 public:
  // Queues `action` on the process thread pool and returns at once; the handle's get()
  // rethrows what the action threw. Dropping the handle neither waits for nor cancels the
  // work. An empty action gives an invalid handle (valid() is false) and runs nothing; so
  // does a pool that is shutting down (the handle then reports a broken promise).
  static std::shared_future<void> Spawn(std::function<void()> action);
  // A handle that completes after `millisecondsTimeout` ms. A negative time throws
  // std::invalid_argument.
  static std::shared_future<void> Delay(int millisecondsTimeout);
};

}  // namespace ClientServerLib
