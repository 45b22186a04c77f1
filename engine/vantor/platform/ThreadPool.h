#pragma once
// The process thread pool: work items run on worker threads, at most GetMaxThreads() of them at
// once. Workers are started on demand up to the limit and live until the process ends (they are
// then stopped through a flag and joined; items still queued are dropped). The I/O-completion
// limit is kept as a setting for the callers that set it; no I/O work runs here.
//
// An exception that escapes a work item is logged through Debug::LogException and the worker
// goes on with the next item.
#include <cstddef>
#include <functional>

namespace vantor {

class ThreadPool {
 public:
  // False (and nothing changed) when either limit is below 1.
  static bool SetMaxThreads(int workerThreads, int completionPortThreads);
  static void GetMaxThreads(int& workerThreads, int& completionPortThreads);
  // Queues the item; false for an empty one.
  static bool QueueUserWorkItem(std::function<void()> work);
  // Items queued and not yet started.
  static size_t PendingCount();
};

}  // namespace vantor
