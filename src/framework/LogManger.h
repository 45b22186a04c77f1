#pragma once
// The framework's logging entry for every thread, and the log file.
//
// LogManger::Log/LogWarning/LogException/LogError may be called from any thread: they queue the
// line, and the manager's update forwards at most 20 queued lines a frame to the console
// (Util, which filters by level) on the main thread.
//
// Init(true, level) also starts the file ProjectDefine::LogPath() + "app.log": every console
// line at or above `level` is formatted as "yy-MM-dd HH:mm:ss:Level-->>>message" (errors and
// exceptions carry their stack trace) and kept in memory; FlushToFile() appends the kept lines
// every 2 s of scaled time. A file over 5,242,880 bytes is emptied when the file starts. If a
// flush fails (a full disk, a folder taken away) a warning is logged and file writing stops for
// the rest of the run. The lines still kept when the manager goes are flushed then.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/DateTime.h"
#include "framework/SingleObject.h"
#include "framework/Util.h"
#include "vantor/core/Debug.h"

namespace CFramework {

class LogManger : public SingleObject<LogManger> {
 public:
  struct LogItem {
    MyLogLevel type = MyLogLevel::Log;
    std::string message;
    ClientServerLib::DateTime time;  // local time of the post
  };

  static constexpr int64_t kMaxLogFileBytes = 5242880;
  static constexpr const char* kStackTraceTail = " \r\n  StackTrace:-->";

  ~LogManger() override;

  // --- posts, from any thread ---
  static void Log(const std::string& message);
  static void LogWarning(const std::string& message);
  static void LogException(const std::string& message);
  static void LogException(const std::exception& exception);
  static void LogError(const std::string& message);
  // Lines posted and not yet forwarded (all managers share the one queue).
  static size_t PendingCount();

  // Stores both; with isLogToFile starts the log file.
  void Init(bool isLogToFile, MyLogLevel logLevel);

  static MyLogLevel VantorLogToMyLogLevel(vantor::LogType type);
  // ProjectDefine::LogPath() + "app.log".
  static std::string logFilePath();
  // The file line of one console line.
  static std::string FormatFileLine(const ClientServerLib::DateTime& localTime, MyLogLevel level,
                                    const std::string& message);

  // Appends the kept lines to the file, each followed by a line break, and forgets them.
  // Throws std::runtime_error when the file cannot be opened or written.
  void FlushToFile();
  // True while file lines are kept and flushed.
  bool IsFileLogging() const { return listenerToken_ != 0; }
  size_t CachedLineCount() const;
  // The lowest level written to the file, and whether file writing is on.
  MyLogLevel loglevel() const;
  bool islogToFile() const;

  void Update() override;
  void OnDestroy() override;

  int _perframeMaxLogsCount = 20;
  int _nowLogCount = 0;
  float _logToFileSpeed = 2;

 private:
  static void Post(MyLogLevel level, const std::string& message);
  static std::mutex& QueueLock();
  static std::deque<LogItem>& Queue();
  static std::atomic<size_t>& QueueCount();

  // The file state. Console lines may arrive from any thread, even just after the listener
  // was removed, so the listener shares this state instead of pointing at the manager.
  struct FileSink {
    std::mutex lock;
    MyLogLevel _loglevel = MyLogLevel::Exception;
    bool _islogToFile = true;
    std::vector<std::string> _logToFileLogCache;
    void OnEngineLog(const std::string& message, const std::string& stack, vantor::LogType type);
  };

  void StopFileLogging();
  void RemoveListener();

  std::shared_ptr<FileSink> sink_ = std::make_shared<FileSink>();
  int listenerToken_ = 0;
  // The repeating scheduler item that flushes the file cache every _logToFileSpeed seconds.
  bool FlushTick(float age, int calls);
  bool flushScheduled_ = false;
};

}  // namespace CFramework
