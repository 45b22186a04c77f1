/*
 * Queues closures under a mutex and runs them in batches on whichever thread calls Drain. The lock
 * covers only the deque itself. Callbacks run, and dropped closures are destroyed, after it is
 * released, so either may call Post without deadlocking on the non-recursive mutex.
 */
#include "vantor/core/MainThreadInbox.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "vantor/core/Debug.h"

namespace vantor {

MainThreadInbox& MainThreadInbox::Main() {
  static MainThreadInbox inbox;
  return inbox;
}

void MainThreadInbox::Post(std::function<void()> callback) {
  if (!callback) return;
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.push_back(std::move(callback));
}

size_t MainThreadInbox::Drain(size_t max) {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The count is fixed while the lock is held: with 5 queued and max 2, two are moved out and
    // three stay queued. An empty queue gives 0 and skips both loops.
    size_t count = std::min(max, queue_.size());
    batch.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      batch.push_back(std::move(queue_.front()));
      queue_.pop_front();
    }
  }
  for (auto& callback : batch) {
    try {
      callback();
    } catch (const std::exception& e) {
      Debug::LogException(std::string("MainThreadInbox callback threw: ") + e.what());
    } catch (...) {
      Debug::LogException("MainThreadInbox callback threw an unknown exception");
    }
  }
  return batch.size();
}

size_t MainThreadInbox::Pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size();
}

void MainThreadInbox::Clear() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    dropped.swap(queue_);
  }
  // Destroyed outside the lock: a captured object's destructor may post again.
}

}  // namespace vantor
