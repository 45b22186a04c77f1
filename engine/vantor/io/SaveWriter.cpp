#include "vantor/io/SaveWriter.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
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
  // WriteNow tickets this write answers (also those of the snapshots it replaced).
  std::vector<uint64_t> waiters;
  bool urgent = false;  // written without waiting out the interval
};

struct Finished {
  WriteResult result = WriteResult::Ok;
  SaveWriter::Done done;
};

struct WriterState {
  std::mutex mutex;
  std::condition_variable wake;      // the writer: work, a flush, a moved clock or stop
  std::condition_variable finished;  // waiters: a write finished
  std::deque<Job> queue;
  bool writing = false;
  bool stop = false;
  int flushing = 0;  // WaitIdle calls under way: everything queued is due
  uint64_t nextTicket = 1;
  std::map<uint64_t, WriteResult> results;  // of WriteNow tickets, until collected
  std::vector<Finished> unreported;         // callbacks not yet handed to the main thread
  bool failedSinceWait = false;
  std::map<fs::path, double> lastStarted;  // per file, by the pacing clock
  SaveWriter::Clock clock;                 // null: the steady clock
  std::thread thread;
  pid_t owner = 0;
};

std::atomic<uint64_t> g_written{0};
std::atomic<double> g_interval{SaveWriter::kDefaultInterval};

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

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

WriterState& State() {
  std::lock_guard<std::mutex> guard(StateMutex());
  WriterState*& state = StatePointer();
  if (!state || state->owner != ::getpid()) {
    state = new WriterState;
    state->owner = ::getpid();
  }
  return *state;
}

// Under the lock.
double Now(const WriterState& s) {
  return s.clock ? s.clock() : SteadySeconds();
}

// When the job may be written, by the pacing clock (under the lock).
double DueAt(const WriterState& s, const Job& job) {
  if (job.urgent || s.flushing > 0 || s.stop) return -std::numeric_limits<double>::infinity();
  auto it = s.lastStarted.find(job.target);
  if (it == s.lastStarted.end()) return -std::numeric_limits<double>::infinity();
  return it->second + g_interval.load(std::memory_order_relaxed);
}

// The first queued job that is due by `now`, if any (under the lock).
std::optional<size_t> FirstDue(const WriterState& s, double now) {
  for (size_t i = 0; i < s.queue.size(); ++i) {
    if (DueAt(s, s.queue[i]) <= now) return i;
  }
  return std::nullopt;
}

// The earliest due time of the queue, infinity when it is empty (under the lock).
double EarliestDue(const WriterState& s) {
  double earliest = std::numeric_limits<double>::infinity();
  for (const Job& job : s.queue) earliest = std::min(earliest, DueAt(s, job));
  return earliest;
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
    const double now = Now(*s);
    const std::optional<size_t> due = FirstDue(*s, now);
    if (!due) {
      if (s->queue.empty() && s->stop) return;
      const double next = EarliestDue(*s);
      if (s->clock || next == std::numeric_limits<double>::infinity()) {
        s->wake.wait(lock);
      } else {
        // The steady clock: sleep until the first interval is up, or something new comes.
        const auto until = std::chrono::steady_clock::time_point(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(next)));
        s->wake.wait_until(lock, until);
      }
      continue;
    }
    Job job = std::move(s->queue[*due]);
    s->queue.erase(s->queue.begin() + static_cast<std::ptrdiff_t>(*due));
    s->writing = true;
    s->lastStarted[job.target] = now;
    lock.unlock();
    const fs::path backup = job.options.keepBackup ? SaveWriter::BackupPath(job.target) : fs::path();
    const WriteResult result = WriteFileAtomic(job.target, job.bytes, backup);
    g_written.fetch_add(1, std::memory_order_relaxed);
    lock.lock();
    s->writing = false;
    const bool ok = result == WriteResult::Ok || result == WriteResult::DirSyncFailed;
    if (!ok) s->failedSinceWait = true;
    for (uint64_t ticket : job.waiters) s->results[ticket] = result;
    if (job.done) {
      s->unreported.push_back({result, std::move(job.done)});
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

// Queues the snapshot; a WriteNow passes its ticket in `waiter` (under the lock).
void Enqueue(WriterState& s, const fs::path& target, std::vector<uint8_t> bytes, SaveWriter::Options options,
             SaveWriter::Done done, std::optional<uint64_t> waiter) {
  Job job{target, std::move(bytes), options, std::move(done), {}, waiter.has_value()};
  // The newest wins: a queued snapshot of the same file is replaced, and whoever waits for it
  // is answered by the newer one's write.
  for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
    if (it->target == target) {
      job.waiters = std::move(it->waiters);
      job.urgent = job.urgent || it->urgent;
      s.queue.erase(it);
      break;
    }
  }
  if (waiter) job.waiters.push_back(*waiter);
  s.queue.push_back(std::move(job));
  if (!s.thread.joinable()) {
    // The writer posts to the inbox, so it must stop before the inbox goes at exit: a static
    // made after the inbox is destroyed before it.
    MainThreadInbox::Main();
    static StopAtExit stopAtExit;
    s.stop = false;
    s.thread = std::thread(Run, &s);
  }
  s.wake.notify_one();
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
  Enqueue(s, target, std::move(bytes), options, std::move(done), std::nullopt);
}

WriteResult SaveWriter::WriteNow(const fs::path& target, std::vector<uint8_t> bytes, Options options) {
  WriterState& s = State();
  std::unique_lock<std::mutex> lock(s.mutex);
  const uint64_t ticket = s.nextTicket++;
  Enqueue(s, target, std::move(bytes), options, nullptr, ticket);
  s.finished.wait(lock, [&] { return s.results.count(ticket) > 0; });
  const WriteResult result = s.results[ticket];
  s.results.erase(ticket);
  return result;
}

bool SaveWriter::WaitIdle() {
  WriterState& s = State();
  bool ok = true;
  {
    std::unique_lock<std::mutex> lock(s.mutex);
    ++s.flushing;
    s.wake.notify_one();
    s.finished.wait(lock, [&] { return s.queue.empty() && !s.writing; });
    --s.flushing;
    ok = !s.failedSinceWait;
    s.failedSinceWait = false;
  }
  // The callbacks would run with the next drain of the inbox; run them now, so every failure is
  // reported before the caller goes on.
  Deliver(s);
  return ok;
}

void SaveWriter::WaitDue() {
  WriterState& s = State();
  std::unique_lock<std::mutex> lock(s.mutex);
  s.wake.notify_one();
  s.finished.wait(lock, [&] { return !s.writing && !FirstDue(s, Now(s)); });
}

bool SaveWriter::Busy() {
  WriterState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return !s.queue.empty() || s.writing;
}

uint64_t SaveWriter::FilesWritten() {
  return g_written.load(std::memory_order_relaxed);
}

double SaveWriter::Interval() {
  return g_interval.load(std::memory_order_relaxed);
}

void SaveWriter::SetInterval(double seconds) {
  WriterState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  g_interval.store(seconds > 0 ? seconds : 0, std::memory_order_relaxed);
  s.wake.notify_one();
}

void SaveWriter::SetClock(Clock clock) {
  WriterState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.clock = std::move(clock);
  // Times of one clock mean nothing on another.
  s.lastStarted.clear();
  s.wake.notify_one();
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
