#pragma once
// The game's door to the process thread pool. The first read of I() limits the pool to 5 worker
// and 5 I/O threads. Work items run on pool threads: they may hand results to the main thread
// only through the message bus or the log queue (LogManger). An exception that escapes an item
// is posted to the log queue at the exception level.
#include <functional>

#include "foundation/Reflection.h"
#include "foundation/SingleSysObj.h"

namespace CFramework {

class ThreadPoolManager : public ClientServerLib::SingleSysObj<ThreadPoolManager> {
 public:
  static constexpr int kMaxWorkerThreads = 5;
  static constexpr int kMaxIoThreads = 5;

  void Init() override;

  using WaitCallback = std::function<void(ClientServerLib::Object state)>;
  // Queues `callBack(state)` on the pool; an empty callback queues nothing.
  void DoThing(WaitCallback callBack, ClientServerLib::Object state);
};

}  // namespace CFramework
