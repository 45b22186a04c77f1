/*
 * Runs work in the background and reports its end through shared futures, using the thread pool
 * for actions and a separate async thread for delays.
 */
#include "foundation/ThreadHelper.h"

#include <chrono>
#include <exception>
#include <memory>
#include <stdexcept>
#include <thread>

#include "vantor/platform/ThreadPool.h"

namespace ClientServerLib {

std::shared_future<void> ThreadHelper::Spawn(std::function<void()> action) {
  if (!action) return {};
  // A std::async handle would block its last owner until the work ends; the pool's does not.
  auto done = std::make_shared<std::promise<void>>();
  // The future is taken before queuing, because the work may finish before this function returns.
  std::shared_future<void> handle = done->get_future().share();
  vantor::ThreadPool::QueueUserWorkItem([done, action = std::move(action)] {
    try {
      action();
      done->set_value();
    } catch (...) {
      // An exception is stored for the handle's get() instead of escaping into the pool's thread.
      done->set_exception(std::current_exception());
    }
  });
  return handle;
}

std::shared_future<void> ThreadHelper::Delay(int millisecondsTimeout) {
  if (millisecondsTimeout < 0) throw std::invalid_argument("negative delay");
  if (millisecondsTimeout == 0) {
    std::promise<void> done;
    done.set_value();
    return done.get_future().share();
  }
  // This handle comes from std::async, so releasing its last copy blocks until the sleep ends.
  return std::async(std::launch::async,
                    [millisecondsTimeout] {
                      std::this_thread::sleep_for(std::chrono::milliseconds(millisecondsTimeout));
                    })
      .share();
}

}  // namespace ClientServerLib
