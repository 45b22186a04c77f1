#pragma once
// Background work handles. Spawned work must hand its results to the main thread through a
// locked queue; nothing here touches game state.
#include <functional>
#include <future>

namespace ClientServerLib {

class ThreadHelper {
 public:
  // Runs `action` on a worker thread; the handle's get() rethrows what the action threw.
  // An empty action gives an invalid handle (valid() is false) and runs nothing.
  static std::shared_future<void> Spawn(std::function<void()> action);
  // A handle that completes after `millisecondsTimeout` ms. A negative time throws
  // std::invalid_argument.
  static std::shared_future<void> Delay(int millisecondsTimeout);
};

}  // namespace ClientServerLib
