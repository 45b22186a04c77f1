/*
 * Runs three save steps in a row whatever each one returns, while a temporary log listener gathers
 * the error texts that become the result when a step fails.
 */
#include "vantor/front/ExitSave.h"

#include <mutex>
#include <vector>

#include "vantor/core/Debug.h"
#include "vantor/io/SaveWriter.h"
#include "vantor/platform/PlayerPrefs.h"

namespace vantor {

namespace {

ExitSave::Hook& TheHook() {
  static ExitSave::Hook hook;
  return hook;
}

}  // namespace

void ExitSave::SetHook(Hook hook) {
  TheHook() = std::move(hook);
}

std::string ExitSave::Run() {
  std::mutex mutex;
  std::vector<std::string> errors;
  const int token = Debug::AddListener([&](const std::string& message, const std::string&, LogType type) {
    if (type != LogType::Error && type != LogType::Exception && type != LogType::Assert) return;
    std::lock_guard<std::mutex> lock(mutex);
    errors.push_back(message);
  });
  bool ok = true;
  try {
    if (const Hook& hook = TheHook()) ok = hook();
  } catch (const std::exception& e) {
    Debug::LogError(std::string("saving at exit threw: ") + e.what());
    ok = false;
  }
  // The call stands left of && so that it runs even when ok is already false: a failed hook does
  // not keep the preferences from being written.
  ok = PlayerPrefs::Save() && ok;
  ok = SaveWriter::WaitIdle() && ok;
  Debug::RemoveListener(token);
  if (ok) return {};
  std::lock_guard<std::mutex> lock(mutex);
  std::string text;
  for (const std::string& e : errors) text += e + "\n";
  // A step can fail without logging, and an empty result would mean success.
  if (text.empty()) text = "a file could not be written\n";
  return text;
}

}  // namespace vantor
