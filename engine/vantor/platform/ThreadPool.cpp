/*
 * Runs queued callables on a set of worker threads shared by the whole process. The static
 * ThreadPool methods forward to one Pool, built on first use, whose single mutex guards the queue,
 * the limits and the counters. Queueing an item may start a worker; each worker then loops, taking
 * the front item under the lock and running it with the lock released.
 */
#include "vantor/platform/ThreadPool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "vantor/core/Debug.h"

namespace vantor {

namespace {

class Pool {
 public:
  // Drops the items not yet started, but each join waits for a running item to return. The joins
  // happen outside the lock because a worker must retake it to see stop_.
  ~Pool() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      stop_ = true;
      queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
  }

  bool SetMax(int workers, int io) {
    if (workers < 1 || io < 1) return false;
    {
      std::lock_guard<std::mutex> guard(lock_);
      maxWorkers_ = workers;
      maxIo_ = io;
      StartWorkersLocked();
    }
    // All workers are woken because a raised limit can make the wait condition true for several at
    // once.
    wake_.notify_all();
    return true;
  }

  void GetMax(int& workers, int& io) {
    std::lock_guard<std::mutex> guard(lock_);
    workers = maxWorkers_;
    io = maxIo_;
  }

  bool Queue(std::function<void()> work) {
    if (!work) return false;
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (stop_) return false;
      queue_.push_back(std::move(work));
      StartWorkersLocked();
    }
    wake_.notify_one();
    return true;
  }

  size_t Pending() {
    std::lock_guard<std::mutex> guard(lock_);
    return queue_.size();
  }

 private:
  // New workers while waiting items outnumber the idle workers and the limit allows. Threads
  // beyond a lowered limit stay but take no work while the limit is reached (see Run).
  void StartWorkersLocked() {
    // A new worker counts as idle at once, before its thread runs, so one queued item with no idle
    // worker starts exactly one thread. idle_ plus running_ equals the number of workers.
    while (workers_.size() < static_cast<size_t>(maxWorkers_) && static_cast<size_t>(idle_) < queue_.size()) {
      workers_.emplace_back([this] { Run(); });
      ++idle_;
    }
  }

  void Run() {
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
      wake_.wait(guard, [this] { return stop_ || (!queue_.empty() && running_ < maxWorkers_); });
      if (stop_) return;
      std::function<void()> work = std::move(queue_.front());
      queue_.pop_front();
      --idle_;
      ++running_;
      guard.unlock();
      try {
        work();
      } catch (const std::exception& e) {
        Debug::LogException(e.what());
      } catch (...) {
        Debug::LogException("unknown exception in a thread pool item");
      }
      // Destroys the callable and its captures while unlocked, so a captured object's destructor
      // may queue more work without deadlocking.
      work = nullptr;
      guard.lock();
      --running_;
      ++idle_;
      // A slot is free: another waiting worker may take the next item.
      if (!queue_.empty()) wake_.notify_one();
    }
  }

  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> workers_;
  // hardware_concurrency may return 0 when the count is unknown; the floor keeps at least two
  // workers.
  int maxWorkers_ = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
  int maxIo_ = maxWorkers_;
  int running_ = 0;
  int idle_ = 0;
  bool stop_ = false;
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

}  // namespace

bool ThreadPool::SetMaxThreads(int workerThreads, int completionPortThreads) {
  return ThePool().SetMax(workerThreads, completionPortThreads);
}

void ThreadPool::GetMaxThreads(int& workerThreads, int& completionPortThreads) {
  ThePool().GetMax(workerThreads, completionPortThreads);
}

bool ThreadPool::QueueUserWorkItem(std::function<void()> work) {
  return ThePool().Queue(std::move(work));
}

size_t ThreadPool::PendingCount() {
  return ThePool().Pending();
}

}  // namespace vantor
