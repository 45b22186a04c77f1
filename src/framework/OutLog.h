#pragma once
// Debug overlay: a component a scene may carry (no code adds it). While it lives, every console
// line is appended to "outLog.txt" in the persistent folder (emptied when the overlay starts),
// and errors and exceptions are also shown on screen with their stack. OutLog::Log puts any
// values on screen; the screen keeps the last 21 lines. The engine has no immediate-mode
// drawing, so a front draws ScreenLines() (red, top to bottom).
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "foundation/Reflection.h"
#include "vantor/core/Component.h"
#include "vantor/core/Debug.h"

namespace CFramework {

class OutLog : public vantor::Component {
 public:
  static constexpr size_t kMaxScreenLines = 20;

  // The values' texts joined with ", ", as one screen line.
  template <class... Values>
  static void Log(const Values&... values) {
    std::string text;
    bool first = true;
    ((text += (first ? "" : ", "), text += Text(values), first = false), ...);
    AddScreenLine(text);
  }

  static std::vector<std::string> ScreenLines();
  // Lines waiting for the file.
  static std::vector<std::string> PendingFileLines();

  const std::string& filePath() const { return outpath_; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  template <class T>
  static std::string Text(const T& value) {
    if constexpr (std::is_pointer_v<T> && std::is_convertible_v<T, const char*>) {
      return value ? std::string(value) : std::string();
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      return std::string(std::string_view(value));
    } else {
      return ClientServerLib::detail::ValueText(value);
    }
  }
  static void AddScreenLine(const std::string& text);
  static void OnEngineLog(const std::string& message, const std::string& stack, vantor::LogType type);

  std::string outpath_;
  int listenerToken_ = 0;
};

}  // namespace CFramework
