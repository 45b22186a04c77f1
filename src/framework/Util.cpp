/*
 * Filters log lines by one shared level before they reach the engine log, and wraps digests,
 * folders and the memory release. The level and the releaser live in function statics, which
 * callers reach by reference.
 */
#include "framework/Util.h"

#include <mutex>
#include <utility>

#include "foundation/EncryptHelper.h"
#include "vantor/core/Debug.h"
#include "vantor/platform/Application.h"

namespace CFramework {

namespace {
// Built on first use, so a releaser can be installed even while other statics are being
// initialised.
std::function<void()>& AssetsReleaser() {
  static std::function<void()> releaser;
  return releaser;
}
}  // namespace

MyLogLevel& Util::LogLevel() {
  // The default drops Log and Warning lines and lets Exception, Assert and Error through.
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

std::string Util::Md5String(const std::string& text) {
  return MD5Bytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::string Util::MD5Bytes(const std::vector<uint8_t>* datas) {
  if (datas == nullptr) return std::string();
  return MD5Bytes(std::span<const uint8_t>(*datas));
}

std::string Util::MD5Bytes(std::span<const uint8_t> datas) {
  // The other digest functions end here, so text and byte arrays with the same bytes give the same
  // digest.
  return ClientServerLib::EncryptHelper::MD5Bytes(datas);
}

void Util::ClearMemory() {
  // Copied first: a releaser may replace itself.
  std::function<void()> releaser = AssetsReleaser();
  if (releaser) releaser();
}

void Util::SetUnusedAssetsReleaser(std::function<void()> releaser) {
  AssetsReleaser() = std::move(releaser);
}

std::string Util::persistentDataPath() {
  return vantor::Application::persistentDataPath();
}

std::string Util::streamingAssetsPath() {
  return vantor::Application::streamingAssetsPath() + "/";
}

std::string Util::GetFilePathToWWWPath(const std::string& path) {
  if (path.find("file://") != std::string::npos) return path;
  return "file:///" + path;
}

}  // namespace CFramework
