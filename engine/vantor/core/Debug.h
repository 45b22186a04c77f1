#pragma once
// The engine's log sink: every line goes to stderr (unless muted) and to every
// subscriber of LogMessageReceived, with its stack text and kind.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace vantor {

// Same order and values as the engine's log kinds.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

class Debug {
 public:
  using Listener = std::function<void(const std::string& message, const std::string& stack, LogType type)>;

  static void Log(const std::string& message);
  static void LogWarning(const std::string& message);
  static void LogError(const std::string& message);
  static void LogException(const std::string& message);
  static void LogAssertion(const std::string& message);
  static void Write(LogType type, const std::string& message, const std::string& stack = {});

  // Subscribers are called on the thread that logged; they get a token to remove themselves.
  static int AddListener(Listener listener);
  static void RemoveListener(int token);

  // Tests mute stderr; subscribers still hear everything.
  static void SetEchoToStderr(bool echo);
  static bool EchoToStderr();

  // Whether a line written now would reach anyone (stderr or a subscriber). Two relaxed
  // loads: callers on hot paths test it before they build their text.
  static bool IsHeard();
};

}  // namespace vantor
