#pragma once
// The console log: one line to the engine log per call, filtered by one global level. A filter at
// level L lets through every line of level L or higher.
//
// The level lives in Util::LogLevel(); the settings class keeps it there too
// (AppConfigs::logLevel is a reference to it), so start-up writes the setting and the filter
// sees it at once. Main thread only.
//
// Besides the log: MD5 digests as hex text, the game's folders and the memory release.
#include <cstdint>
#include <exception>
#include <functional>
#include <span>
#include <string>
#include <vector>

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

  // --- digests ---
  // MD5 of the text's UTF-8 bytes as 32 lower-case hex digits.
  static std::string Md5String(const std::string& text);
  // "" for no array (null); the digest of the bytes otherwise (an empty array has one too).
  static std::string MD5Bytes(const std::vector<uint8_t>* datas);
  static std::string MD5Bytes(std::span<const uint8_t> datas);

  // --- memory ---
  // Releases what nothing uses any more. Objects are freed as they die here, so there is no
  // collection to run; what remains is the asset cache's release of unreferenced assets,
  // which the asset loader installs through SetUnusedAssetsReleaser.
  static void ClearMemory();
  static void SetUnusedAssetsReleaser(std::function<void()> releaser);

  // --- folders ---
  // The game's persistent folder, ending in "/". It is the engine's persistent folder, which
  // already ends in the lower-cased product name (AppConst::AppName() is that name), e.g.
  // "$TARNWICK_DATA_DIR/tarnwick/"; a folder set on the engine replaces it whole.
  static std::string persistentDataPath();
  // The packaged resources folder + "/".
  static std::string streamingAssetsPath();
  // `path` unchanged when it already contains "file://", else "file:///" + path.
  static std::string GetFilePathToWWWPath(const std::string& path);

 private:
  static bool Passes(MyLogLevel level) { return static_cast<int>(LogLevel()) <= static_cast<int>(level); }
};

}  // namespace CFramework
