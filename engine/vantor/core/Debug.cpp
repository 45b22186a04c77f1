/*
 * Sends each log line to stderr and then to the registered listeners, on the thread that logged
 * it. All state sits in one process-wide sink: a mutex guards the listener list, while atomics let
 * Write and IsHeard skip the lock.
 */
#include "vantor/core/Debug.h"

#include <atomic>
#include <cstdio>
#include <utility>

namespace vantor {
namespace {

struct Sink {
  std::mutex mutex;
  std::vector<std::pair<int, Debug::Listener>> listeners;
  int nextToken = 1;
  std::atomic<bool> echo{true};
  std::atomic<int> listenerCount{0};  // mirrors listeners.size() for the lock-free check
};

// Built on first use, so code that logs during static initialisation finds it ready.
Sink& TheSink() {
  static Sink sink;
  return sink;
}

}  // namespace

const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
  }
  return "Log";
}

void Debug::Log(const std::string& message) { Write(LogType::Log, message); }
void Debug::LogWarning(const std::string& message) { Write(LogType::Warning, message); }
void Debug::LogError(const std::string& message) { Write(LogType::Error, message); }
void Debug::LogException(const std::string& message) { Write(LogType::Exception, message); }
void Debug::LogAssertion(const std::string& message) { Write(LogType::Assert, message); }

// The stack text goes to listeners only; the stderr line leaves it out.
void Debug::Write(LogType type, const std::string& message, const std::string& stack) {
  Sink& sink = TheSink();
  if (sink.echo.load(std::memory_order_relaxed)) {
    std::fprintf(stderr, "[%s] %s\n", LogTypeName(type), message.c_str());
  }
  // Nobody subscribed: no lock and no copy of the (empty) list.
  if (sink.listenerCount.load(std::memory_order_acquire) == 0) return;
  std::vector<Listener> snapshot;
  {
    // Copies the callbacks under the lock. A listener removed after this point may still receive
    // the current line, so what it uses must outlive that call.
    std::lock_guard<std::mutex> lock(sink.mutex);
    snapshot.reserve(sink.listeners.size());
    for (auto& [token, listener] : sink.listeners) snapshot.push_back(listener);
  }
  // Outside the lock, so a listener may log or unsubscribe.
  for (auto& listener : snapshot) listener(message, stack, type);
}

int Debug::AddListener(Listener listener) {
  Sink& sink = TheSink();
  std::lock_guard<std::mutex> lock(sink.mutex);
  // Tokens count up from 1 and are not reused after a removal.
  int token = sink.nextToken++;
  sink.listeners.emplace_back(token, std::move(listener));
  sink.listenerCount.store(static_cast<int>(sink.listeners.size()), std::memory_order_release);
  return token;
}

// An unknown or already removed token changes nothing.
void Debug::RemoveListener(int token) {
  Sink& sink = TheSink();
  std::lock_guard<std::mutex> lock(sink.mutex);
  for (auto it = sink.listeners.begin(); it != sink.listeners.end(); ++it) {
    if (it->first == token) {
      sink.listeners.erase(it);
      // Updated under the same lock as the list, so the count cannot fall out of step when several
      // threads edit it.
      sink.listenerCount.store(static_cast<int>(sink.listeners.size()), std::memory_order_release);
      return;
    }
  }
}

void Debug::SetEchoToStderr(bool echo) { TheSink().echo.store(echo); }
bool Debug::EchoToStderr() { return TheSink().echo.load(); }

// The answer is only a hint, since another thread may add or remove a listener right after it.
bool Debug::IsHeard() {
  const Sink& sink = TheSink();
  return sink.echo.load(std::memory_order_relaxed) || sink.listenerCount.load(std::memory_order_relaxed) > 0;
}

}  // namespace vantor
