#include "framework/Util.h"

#include "vantor/core/Debug.h"

namespace CFramework {

MyLogLevel& Util::LogLevel() {
  static MyLogLevel level = MyLogLevel::Exception;
  return level;
}

void Util::Log(const std::string& message) {
  if (Passes(MyLogLevel::Log)) vantor::Debug::Log(message);
}

void Util::LogWarning(const std::string& message) {
  if (Passes(MyLogLevel::Warning)) vantor::Debug::LogWarning(message);
}

void Util::LogException(const std::exception& exception) {
  if (Passes(MyLogLevel::Exception)) vantor::Debug::LogException(exception.what());
}

void Util::LogException(const std::string& message) {
  if (Passes(MyLogLevel::Exception)) vantor::Debug::LogException(message);
}

void Util::LogError(const std::string& message) {
  if (Passes(MyLogLevel::Error)) vantor::Debug::LogError(message);
}

}  // namespace CFramework
