#pragma once
// The console log: one line to the engine log per call, filtered by one global level. A filter at
// level L lets through every line of level L or higher.
//
// The level lives in Util::LogLevel(); the settings class keeps it there too, e.g.
//   static inline MyLogLevel& logLevel = CFramework::Util::LogLevel();
// so start-up writes the setting and the filter sees it at once. Main thread only.
#include <exception>
#include <string>

#include "foundation/Reflection.h"

namespace CFramework {

enum class MyLogLevel : int { Log = 0, Warning = 1, Exception = 2, Assert = 3, Error = 4 };
TW_ENUM(MyLogLevel, "CFramework.MyLogLevel", Log, Warning, Exception, Assert, Error)

class Util {
 public:
  // The console filter; Exception by default.
  static MyLogLevel& LogLevel();

  static void Log(const std::string& message);
  static void LogWarning(const std::string& message);
  static void LogException(const std::exception& exception);
  static void LogException(const std::string& message);
  static void LogError(const std::string& message);

 private:
  static bool Passes(MyLogLevel level) { return static_cast<int>(LogLevel()) <= static_cast<int>(level); }
};

}  // namespace CFramework
