/*
 * Queues log messages from callers and forwards them in limited batches, and separately copies
 * engine log output to a file. Post fills a static queue that Update drains into the Util log
 * calls. When Init turns file logging on, an engine listener filters and formats lines into the
 * sink's cache, and the scheduled FlushTick appends them to the file. The queue is guarded by
 * QueueLock and the cache by the sink's own lock, so neither half waits for the other's.
 */
#include "framework/LogManger.h"

#include "framework/SchudleManger.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "foundation/TimeHelper.h"
#include "framework/ProjectDefine.h"
#include "vantor/core/Time.h"

namespace CFramework {

namespace fs = std::filesystem;

LogManger::~LogManger() {
  RemoveListener();
}

// The lock, the queue and the counter are function-local statics, built on first use, so posting
// needs no LogManger object and works even during static initialization.
std::mutex& LogManger::QueueLock() {
  static std::mutex lock;
  return lock;
}

std::deque<LogManger::LogItem>& LogManger::Queue() {
  static std::deque<LogItem> queue;
  return queue;
}

std::atomic<size_t>& LogManger::QueueCount() {
  static std::atomic<size_t> count{0};
  return count;
}

void LogManger::Post(MyLogLevel level, const std::string& message) {
  // The message is copied and stamped before the lock is taken, which keeps the locked part short.
  LogItem item{level, message, ClientServerLib::TimeHelper::Now()};
  std::lock_guard<std::mutex> guard(QueueLock());
  Queue().push_back(std::move(item));
  // The count is written while the lock is held, so it matches the queue, and readers can test for
  // work without taking the mutex.
  QueueCount().store(Queue().size(), std::memory_order_release);
}

void LogManger::Log(const std::string& message) {
  Post(MyLogLevel::Log, message);
}
void LogManger::LogWarning(const std::string& message) {
  Post(MyLogLevel::Warning, message);
}
void LogManger::LogException(const std::string& message) {
  Post(MyLogLevel::Exception, message);
}
void LogManger::LogException(const std::exception& exception) {
  // Only the text is kept, so the exception need not outlive the call.
  Post(MyLogLevel::Exception, exception.what());
}
void LogManger::LogError(const std::string& message) {
  Post(MyLogLevel::Error, message);
}

size_t LogManger::PendingCount() {
  return QueueCount().load(std::memory_order_acquire);
}

void LogManger::Update() {
  // The cheap check first: most frames post nothing.
  if (QueueCount().load(std::memory_order_acquire) > 0) {
    _nowLogCount = 0;
    // Taken out under the lock, forwarded outside it: a console listener may post again.
    std::vector<LogItem> batch;
    {
      std::lock_guard<std::mutex> guard(QueueLock());
      std::deque<LogItem>& queue = Queue();
      // The limit spreads a burst over several frames: with a limit of 10, 25 queued items leave
      // in batches of 10, 10 and 5. The oldest go first.
      while (!queue.empty() && _nowLogCount < _perframeMaxLogsCount) {
        batch.push_back(std::move(queue.front()));
        queue.pop_front();
        ++_nowLogCount;
      }
      // Publishes what is left over, so the next Update carries on even if nothing new is posted.
      QueueCount().store(queue.size(), std::memory_order_release);
    }
    for (const LogItem& item : batch) {
      switch (item.type) {
        case MyLogLevel::Log:
          Util::Log(item.message);
          break;
        case MyLogLevel::Warning:
          Util::LogWarning(item.message);
          break;
        case MyLogLevel::Exception:
          Util::LogException(item.message);
          break;
        case MyLogLevel::Error:
          Util::LogError(item.message);
          break;
        default:
          break;  // no console call for other levels
      }
    }
  }

}

bool LogManger::FlushTick(float, int) {
  // An exception goes on to the scheduler's handler, which logs it as a warning and drops this
  // item; file logging stops so that lines no longer pile up in memory.
  try {
    FlushToFile();
  } catch (...) {
    // Stopping comes before the rethrow, so that the warning about this failure is not cached for
    // the file that just failed.
    StopFileLogging();
    throw;
  }
  return true;
}

void LogManger::OnDestroy() {
  // The scheduler may already be gone at shutdown, hence the check. The action is built from the
  // same object and method as in Init, so that it names the same entry.
  if (flushScheduled_ && SchudleManger::I()) SchudleManger::I()->RemoveLoopSchudle(SchudleManger::LoopAction(this, &LogManger::FlushTick));
  flushScheduled_ = false;
  if (IsFileLogging()) {
    try {
      // Saves the lines cached since the last tick. A failure is only warned about, so that the
      // rest of the teardown still runs.
      FlushToFile();
    } catch (const std::exception& e) {
      Util::LogWarning(e.what());
    }
  }
  RemoveListener();
  SingleObject<LogManger>::OnDestroy();
}

void LogManger::Init(bool isLogToFile, MyLogLevel logLevel) {
  {
    std::lock_guard<std::mutex> guard(sink_->lock);
    sink_->_islogToFile = isLogToFile;
    sink_->_loglevel = logLevel;
  }
  // A repeated call changes the flag and level but does not schedule or listen twice. Passing
  // false leaves an existing listener in place; OnEngineLog then drops its lines because of the
  // flag.
  if (!isLogToFile || IsFileLogging()) return;

  const std::string path = logFilePath();
  std::error_code ec;
  // With an error code this overload reports failures without throwing, and a folder that already
  // exists is no error.
  fs::create_directories(fs::path(path).parent_path(), ec);
  if (ec) {
    Util::LogError("log folder cannot be made: " + ec.message());
    return;
  }
  std::error_code sizeError;
  const auto size = fs::file_size(path, sizeError);
  // A file that does not exist yet gives sizeError and is skipped. An oversized one is emptied by
  // opening it with trunc and closing it at once. The size is tested only here, so the file may
  // pass the limit during a run.
  if (!sizeError && size > static_cast<uintmax_t>(kMaxLogFileBytes)) {
    std::ofstream(path, std::ios::binary | std::ios::trunc);
  }
  SchudleManger::I()->LoopSchudle(SchudleManger::LoopAction(this, &LogManger::FlushTick), _logToFileSpeed);
  flushScheduled_ = true;
  listenerToken_ = vantor::Debug::AddListener(
      [sink = sink_](const std::string& message, const std::string& stack, vantor::LogType type) {
        sink->OnEngineLog(message, stack, type);
      });
}

MyLogLevel LogManger::VantorLogToMyLogLevel(vantor::LogType type) {
  switch (type) {
    case vantor::LogType::Error:
      return MyLogLevel::Error;
    case vantor::LogType::Assert:
      return MyLogLevel::Assert;
    case vantor::LogType::Warning:
      return MyLogLevel::Warning;
    case vantor::LogType::Log:
      return MyLogLevel::Log;
    case vantor::LogType::Exception:
      return MyLogLevel::Exception;
  }
  // Reached only by a value outside the listed ones, which then counts as an ordinary log.
  return MyLogLevel::Log;
}

std::string LogManger::logFilePath() {
  // Joined without a separator, so LogPath must end with one for the file to land inside that
  // folder.
  return ProjectDefine::LogPath() + "app.log";
}

std::string LogManger::FormatFileLine(const ClientServerLib::DateTime& localTime, MyLogLevel level,
                                      const std::string& message) {
  char stamp[32];
  // The year is cut to two digits: 5 March 2024, 07:08:09 gives "24-03-05 07:08:09", 17 characters
  // plus the terminator.
  std::snprintf(stamp, sizeof(stamp), "%02d-%02d-%02d %02d:%02d:%02d", localTime.Year() % 100,
                localTime.Month(), localTime.Day(), localTime.Hour(), localTime.Minute(), localTime.Second());
  return std::string(stamp) + ":" +
         ClientServerLib::EnumInfoOf<MyLogLevel>().NameOf(static_cast<int64_t>(level)) + "-->>>" + message;
}

void LogManger::FileSink::OnEngineLog(const std::string& message, const std::string& stack,
                                      vantor::LogType type) {
  const MyLogLevel level = VantorLogToMyLogLevel(type);
  std::lock_guard<std::mutex> guard(lock);
  if (!_islogToFile) return;
  // Filters by the numeric order of MyLogLevel, so reordering that enum changes what reaches the
  // file. A message exactly at the set level is kept.
  if (static_cast<int>(level) < static_cast<int>(_loglevel)) return;
  std::string text = message;
  // Stack traces are added for errors and exceptions only; an assert is written without one.
  if (level == MyLogLevel::Error || level == MyLogLevel::Exception) text += kStackTraceTail + stack;
  _logToFileLogCache.push_back(FormatFileLine(ClientServerLib::TimeHelper::Now(), level, text));
}

void LogManger::FlushToFile() {
  std::vector<std::string> lines;
  {
    std::lock_guard<std::mutex> guard(sink_->lock);
    if (sink_->_logToFileLogCache.empty()) return;
    // The swap empties the cache in one short step, so logging is not held up by the file access
    // below.
    lines.swap(sink_->_logToFileLogCache);
  }
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  const std::string path = logFilePath();
  // Append mode keeps earlier lines, and binary mode leaves each newline as a single byte on all
  // platforms.
  std::ofstream out(path, std::ios::binary | std::ios::app);
  if (!out) throw std::runtime_error("log file cannot be opened: " + path);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
  // Checked after the flush, because write may only fill the stream's buffer and a full disk can
  // show up first when it is emptied.
  if (!out) throw std::runtime_error("log file cannot be written: " + path);
}

size_t LogManger::CachedLineCount() const {
  std::lock_guard<std::mutex> guard(sink_->lock);
  return sink_->_logToFileLogCache.size();
}

MyLogLevel LogManger::loglevel() const {
  std::lock_guard<std::mutex> guard(sink_->lock);
  return sink_->_loglevel;
}

bool LogManger::islogToFile() const {
  std::lock_guard<std::mutex> guard(sink_->lock);
  return sink_->_islogToFile;
}

void LogManger::StopFileLogging() {
  // The listener goes first and the flag is cleared under the lock afterwards. A callback still
  // under way either adds its line before the clear, which drops it, or sees the flag off.
  RemoveListener();
  std::lock_guard<std::mutex> guard(sink_->lock);
  sink_->_islogToFile = false;
  sink_->_logToFileLogCache.clear();
}

void LogManger::RemoveListener() {
  // Zero means no listener is registered, so OnDestroy, StopFileLogging and the destructor can all
  // call this in any order.
  if (listenerToken_ != 0) {
    vantor::Debug::RemoveListener(listenerToken_);
    listenerToken_ = 0;
  }
}

}  // namespace CFramework
