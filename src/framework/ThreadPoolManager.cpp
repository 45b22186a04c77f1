/*
 * Caps the shared thread pool's size and runs callbacks on it, logging what they throw.
 */
#include "framework/ThreadPoolManager.h"

#include <exception>
#include <utility>

#include "framework/LogManger.h"
#include "vantor/platform/ThreadPool.h"

namespace CFramework {

void ThreadPoolManager::Init() {
  ClientServerLib::SingleSysObj<ThreadPoolManager>::Init();
  vantor::ThreadPool::SetMaxThreads(kMaxWorkerThreads, kMaxIoThreads);
}

void ThreadPoolManager::DoThing(WaitCallback callBack, ClientServerLib::Object state) {
  if (!callBack) return;
  // Callback and state are moved into the work item, which owns them until it runs, after DoThing
  // may have returned.
  vantor::ThreadPool::QueueUserWorkItem([callBack = std::move(callBack), state = std::move(state)] {
    try {
      callBack(state);
    } catch (const std::exception& e) {
      LogManger::LogException(e);
    } catch (...) {
      LogManger::LogException("unknown exception in a thread pool item");
    }
  });
}

}  // namespace CFramework
