#include "vantor/io/SaveWriter.h"

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "vantor/core/MainThreadInbox.h"

namespace vantor {
namespace fs = std::filesystem;

namespace {

struct Job {
  fs::path target;
  std::vector<uint8_t> bytes;
  SaveWriter::Options options;
  SaveWriter::Done done;
  uint64_t ticket = 0;
};

struct Finished {
  uint64_t ticket = 0;
  WriteResult result = WriteResult::Ok;
  SaveWriter::Done done;
};

struct WriterState {
  std::mutex mutex;
  std::condition_variable wake;      // the writer: work or stop
  std::condition_variable finished;  // waiters: a write finished
  std::deque<Job> queue;
  bool writing = false;
  bool stop = false;
  uint64_t nextTicket = 1;
  uint64_t lastFinished = 0;  // tickets finish in order
  std::map<uint64_t, WriteResult> results;  // of WriteNow tickets, until collected
  std::vector<Finished> unreported;         // callbacks not yet handed to the main thread
  bool failedSinceWait = false;
  std::thread thread;
  pid_t owner = 0;
};

std::atomic<uint64_t> g_written{0};

// The state belongs to the process that made it: a forked child (the crash tests) has no writer
// thread and may have copied a held mutex, so it starts over with a state of its own. The old
// one is left alone, never destroyed in the child.
WriterState*& StatePointer() {
  static WriterState* state = nullptr;
  return state;
}

std::mutex& StateMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

void Run(WriterState* s);

WriterState& State() {
  std::lock_guard<std::mutex> guard(StateMutex());
  WriterState*& state = StatePointer();
  if (!state || state->owner != ::getpid()) {
    state = new WriterState;
    state->owner = ::getpid();
  }
  return *state;
}

// Runs the callbacks of finished writes on the calling (main) thread, outside the lock.
void Deliver(WriterState& s) {
  std::vector<Finished> ready;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    ready.swap(s.unreported);
  }
  for (Finished& f : ready) {
    if (f.done) f.done(f.result);
  }
}

void Run(WriterState* s) {
  std::unique_lock<std::mutex> lock(s->mutex);
  for (;;) {
    s->wake.wait(lock, [s] { return s->stop || !s->queue.empty(); });
    if (s->queue.empty()) return;  // stopping, nothing left
    Job job = std::move(s->queue.front());
    s->queue.pop_front();
    s->writing = true;
    lock.unlock();
    const fs::path backup = job.options.keepBackup ? SaveWriter::BackupPath(job.target) : fs::path();
    const WriteResult result = WriteFileAtomic(job.target, job.bytes, backup);
    g_written.fetch_add(1, std::memory_order_relaxed);
    lock.lock();
    s->writing = false;
    s->lastFinished = job.ticket;
    const bool ok = result == WriteResult::Ok || result == WriteResult::DirSyncFailed;
    if (!ok) s->failedSinceWait = true;
    s->results[job.ticket] = result;
    if (job.done) {
      s->unreported.push_back({job.ticket, result, std::move(job.done)});
      // One delivery per finished write; an earlier delivery may already have taken this one.
      MainThreadInbox::Main().Post([s] { Deliver(*s); });
    }
    s->finished.notify_all();
  }
}

// Joins the writer of this process at exit, after it has written what it was given.
struct StopAtExit {
  ~StopAtExit() { SaveWriter::Shutdown(); }
};

uint64_t Enqueue(WriterState& s, const fs::path& target, std::vector<uint8_t> bytes, SaveWriter::Options options,
                 SaveWriter::Done done) {
  const uint64_t ticket = s.nextTicket++;
  // The newest wins: a queued snapshot of the same file is replaced, and its ticket counts as
  // finished with the newer one.
  for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
    if (it->target == target) {
      s.queue.erase(it);
      break;
    }
  }
  s.queue.push_back({target, std::move(bytes), options, std::move(done), ticket});
  if (!s.thread.joinable()) {
    // The writer posts to the inbox, so it must stop before the inbox goes at exit: a static
    // made after the inbox is destroyed before it.
    MainThreadInbox::Main();
    static StopAtExit stopAtExit;
    s.stop = false;
    s.thread = std::thread(Run, &s);
  }
  s.wake.notify_one();
  return ticket;
}

}  // namespace

fs::path SaveWriter::BackupPath(const fs::path& target) {
  fs::path backup = target;
  backup += ".bak";
  return backup;
}

void SaveWriter::Submit(const fs::path& target, std::vector<uint8_t> bytes, Options options, Done done) {
  WriterState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  Enqueue(s, target, std::move(bytes), options, std::move(done));
}

WriteResult SaveWriter::WriteNow(const fs::path& target, std::vector<uint8_t> bytes, Options options) {
  WriterState& s = State();
  std::unique_lock<std::mutex> lock(s.mutex);
  const uint64_t ticket = Enqueue(s, target, std::move(bytes), options, nullptr);
  s.finished.wait(lock, [&] { return s.lastFinished >= ticket; });
  WriteResult result = s.results[ticket];
  s.results.erase(s.results.begin(), s.results.upper_bound(ticket));
  return result;
}

bool SaveWriter::WaitIdle() {
  WriterState& s = State();
  bool ok = true;
  {
    std::unique_lock<std::mutex> lock(s.mutex);
    s.finished.wait(lock, [&] { return s.queue.empty() && !s.writing; });
    ok = !s.failedSinceWait;
    s.failedSinceWait = false;
    s.results.clear();
  }
  // The callbacks would run with the next drain of the inbox; run them now, so every failure is
  // reported before the caller goes on.
  Deliver(s);
  return ok;
}

bool SaveWriter::Busy() {
  WriterState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return !s.queue.empty() || s.writing;
}

uint64_t SaveWriter::FilesWritten() {
  return g_written.load(std::memory_order_relaxed);
}

void SaveWriter::Shutdown() {
  WriterState& s = State();
  std::thread thread;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.stop = true;
    s.wake.notify_one();
    thread = std::move(s.thread);
  }
  if (thread.joinable()) thread.join();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.stop = false;
}

}  // namespace vantor
