/*
 * Collects engine log lines in static lists and writes them to a file from Update. OnEngineLog
 * adds each message for the file and, for errors and exceptions, message and stack for the screen.
 * Start registers that listener and OnDestroy removes it; the lists are static, so they outlast
 * the component.
 */
#include "framework/OutLog.h"

#include <filesystem>
#include <fstream>

#include "vantor/core/Debug.h"
#include "vantor/platform/Application.h"

namespace CFramework {

namespace {
// The engine may report lines from any thread, so the two lists share one lock.
struct OutLogLists {
  std::mutex lock;
  std::vector<std::string> mWriteTxt;
  std::vector<std::string> mLines;
};
OutLogLists& Lists() {
  static OutLogLists lists;
  return lists;
}
}  // namespace

void OutLog::AddScreenLine(const std::string& text) {
  OutLogLists& l = Lists();
  std::lock_guard<std::mutex> guard(l.lock);
  // The test runs before the push, so 20 held lines grow to 21, and from then on each new line
  // replaces the oldest.
  if (l.mLines.size() > kMaxScreenLines) l.mLines.erase(l.mLines.begin());
  l.mLines.push_back(text);
}

std::vector<std::string> OutLog::ScreenLines() {
  OutLogLists& l = Lists();
  std::lock_guard<std::mutex> guard(l.lock);
  return l.mLines;
}

std::vector<std::string> OutLog::PendingFileLines() {
  OutLogLists& l = Lists();
  std::lock_guard<std::mutex> guard(l.lock);
  return l.mWriteTxt;
}

void OutLog::OnEngineLog(const std::string& message, const std::string& stack, vantor::LogType type) {
  {
    OutLogLists& l = Lists();
    std::lock_guard<std::mutex> guard(l.lock);
    l.mWriteTxt.push_back(message);
  }
  // The lock above must be released by now, because AddScreenLine takes the same non-recursive
  // mutex.
  if (type == vantor::LogType::Error || type == vantor::LogType::Exception) {
    AddScreenLine(message);
    AddScreenLine(stack);
  }
}

void OutLog::Start() {
  outpath_ = vantor::Application::persistentDataPath() + "outLog.txt";
  std::error_code ec;
  std::filesystem::remove(outpath_, ec);
  if (listenerToken_ == 0) listenerToken_ = vantor::Debug::AddListener(&OutLog::OnEngineLog);
  node()->DontDestroyOnLoad();
}

void OutLog::Update() {
  // Writing from a copy keeps the lock free during disk work, so threads that log do not wait for
  // it.
  std::vector<std::string> snapshot = PendingFileLines();
  if (snapshot.empty()) return;
  std::string text;
  for (const std::string& line : snapshot) {
    text += line;
    text += '\n';
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(outpath_).parent_path(), ec);
  std::ofstream out(outpath_, std::ios::binary | std::ios::app);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
  if (!out) return;  // kept for the next frame
  // New lines are added only at the end, so the first snapshot.size() entries are still the ones
  // just written.
  OutLogLists& l = Lists();
  std::lock_guard<std::mutex> guard(l.lock);
  // Lines logged since the snapshot stay for the next frame.
  l.mWriteTxt.erase(l.mWriteTxt.begin(), l.mWriteTxt.begin() + static_cast<std::ptrdiff_t>(snapshot.size()));
}

void OutLog::OnDestroy() {
  if (listenerToken_ != 0) {
    vantor::Debug::RemoveListener(listenerToken_);
    listenerToken_ = 0;
  }
}

}  // namespace CFramework
