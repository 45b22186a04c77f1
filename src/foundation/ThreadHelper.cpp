#include "foundation/ThreadHelper.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace ClientServerLib {

std::shared_future<void> ThreadHelper::Spawn(std::function<void()> action) {
  if (!action) return {};
  return std::async(std::launch::async, std::move(action)).share();
}

std::shared_future<void> ThreadHelper::Delay(int millisecondsTimeout) {
  if (millisecondsTimeout < 0) throw std::invalid_argument("negative delay");
  if (millisecondsTimeout == 0) {
    std::promise<void> done;
    done.set_value();
    return done.get_future().share();
  }
  return std::async(std::launch::async,
                    [millisecondsTimeout] {
                      std::this_thread::sleep_for(std::chrono::milliseconds(millisecondsTimeout));
                    })
      .share();
}

}  // namespace ClientServerLib
