/*
 * Plays two plug-in classes in memory, each as one process-wide object whose Call picks the
 * behaviour by method name. Arguments are read through the checked Plugin readers, so a missing or
 * wrongly typed one ends the call with PluginError. Effects are kept in fields that Reset clears,
 * and some are also posted to PlatformStatus. Most results return at once; a photo's outcome is
 * sent later as a plug-in answer.
 */
#include "vantor/platform/SdkPluginStandIn.h"

#include <filesystem>
#include <span>

#include "vantor/core/Debug.h"
#include "vantor/io/AtomicFile.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/DeviceInfo.h"
#include "vantor/platform/PlatformStatus.h"

namespace vantor {

std::shared_ptr<SdkPluginStandIn> SdkPluginStandIn::Shared() {
  static std::shared_ptr<SdkPluginStandIn> shared(new SdkPluginStandIn());
  return shared;
}

const std::vector<uint8_t>& SdkPluginStandIn::DefaultPhoto() {
  static const std::vector<uint8_t> png = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
      0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xfd,
      0xd4, 0x9a, 0x73, 0x00, 0x00, 0x00, 0x10, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xb8,
      0xb0, 0x20, 0x01, 0x88, 0x18, 0x20, 0x14, 0x00, 0x34, 0x8e, 0x07, 0x41, 0x06, 0x19, 0x83,
      0xeb, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  return png;
}

// Covers only this object's fields; a photo answer already handed to PostPluginAnswer is not
// recalled here.
void SdkPluginStandIn::Reset() {
  answerDelayFrames = 2;
  language.clear();
  macAddress.clear();
  installedPackages.clear();
  photoCancelled = false;
  photo = DefaultPhoto();
  mails.clear();
  clipboard.clear();
  vibratedSeconds = 0;
  quitRequests = 0;
  savedPictures.clear();
}

PluginValue SdkPluginStandIn::Call(const std::string& method, const PluginArgs& args) {
  // Arguments are not looked at, so these two accept any list; the empty braces give monostate,
  // the "no value" result.
  if (method == "SetStrictMode" || method == "GetGoogleAdId") return {};
  if (method == "SendEmail") {
    // Braces evaluate left to right and all three reads finish before anything is posted or
    // stored, so a bad argument leaves no half-made mail.
    Mail mail{PluginString(PluginArg(args, 0)), PluginString(PluginArg(args, 1)),
              PluginString(PluginArg(args, 2))};
    // Must come before the move below, which takes the strings out of mail.
    PlatformStatus::Post("Mail to " + mail.to + ": " + mail.title);
    mails.push_back(std::move(mail));
    return {};
  }
  if (method == "QuitGame") {
    ++quitRequests;
    Application::Quit();
    return {};
  }
  if (method == "CloseActivity") {
    // The text is discarded; the read is there for its check, which throws when the argument is
    // missing or not a string. SavePicToPhoto, ShareText and SharePic do the same with arguments
    // they do not use.
    PluginString(PluginArg(args, 0));
    return true;
  }
  if (method == "GetSystemyLanguage") {
    if (!language.empty()) return language;
    std::string culture = DeviceInfo::CultureName();
    return culture.empty() ? std::string("en-US") : culture;
  }
  if (method == "Vibrator") {
    vibratedSeconds += PluginFloat(PluginArg(args, 0));
    return {};
  }
  // The comparison turns the count into a bool, the kind a typed CallStatic<bool> accepts.
  if (method == "IsInstallApp") return installedPackages.count(PluginString(PluginArg(args, 0))) != 0;
  if (method == "TakePhoto") {
    TakePhoto(PluginInt(PluginArg(args, 0)), PluginString(PluginArg(args, 1)));
    return {};
  }
  if (method == "CopyToClipBoard") {
    clipboard = PluginString(PluginArg(args, 0));
    return {};
  }
  if (method == "GetMacaddr") return macAddress.empty() ? DeviceInfo::FirstHardwareAddress() : macAddress;
  if (method == "SavePicToPhoto") {
    std::string path = PluginString(PluginArg(args, 0));
    PluginString(PluginArg(args, 1));
    std::error_code ec;
    // With the error_code overload a path that cannot be examined gives false instead of a
    // filesystem exception. Only the path is recorded; the picture is not copied.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
    savedPictures.push_back(path);
    return true;
  }
  if (method == "ShareText") {
    PlatformStatus::Post("Shared: " + PluginString(PluginArg(args, 0)));
    PluginString(PluginArg(args, 1));
    return {};
  }
  if (method == "SharePic") {
    PluginString(PluginArg(args, 0));
    PlatformStatus::Post("Shared picture: " + PluginString(PluginArg(args, 1)));
    PluginString(PluginArg(args, 2));
    return {};
  }
  throw PluginError("java.lang.NoSuchMethodError: " + std::string(kClassName) + "." + method);
}

// Code 1 means the photo was written; a cancelled photo, an empty path and a failed write all
// answer 0. The file is written before the answer is queued, so it is in place when the game hears
// of it. With a delay of 2, a call in frame 10 is answered at the start of frame 12.
void SdkPluginStandIn::TakePhoto(int /*type*/, const std::string& path) {
  int code = 0;
  if (!photoCancelled && !path.empty()) {
    WriteResult result = WriteFileAtomic(path, std::span<const uint8_t>(photo));
    if (result == WriteResult::Ok || result == WriteResult::DirSyncFailed) {
      code = 1;
    } else {
      Debug::LogWarning(std::string("photo could not be written: ") + WriteResultName(result));
    }
  }
  PostPluginAnswer("takephoto", code, "", answerDelayFrames);
}

std::shared_ptr<CrashHandlerStandIn> CrashHandlerStandIn::Shared() {
  static std::shared_ptr<CrashHandlerStandIn> shared(new CrashHandlerStandIn());
  return shared;
}

// With the folder cleared, crashTest throws until init is called again.
void CrashHandlerStandIn::Reset() {
  logFolder.clear();
  reports.clear();
}

PluginValue CrashHandlerStandIn::Call(const std::string& method, const PluginArgs& args) {
  if (method == "init") {
    logFolder = PluginString(PluginArg(args, 0));
    return {};
  }
  if (method == "crashTest") {
    std::string info = PluginString(PluginArg(args, 0));
    if (logFolder.empty())
      throw PluginError("java.lang.IllegalStateException: crash handler not initialised");
    // Numbered from the reports already written: the first is crash-1.log. A failed write adds no
    // report, so the next try uses the same number, and after Reset numbering starts at 1 again.
    std::filesystem::path path =
        std::filesystem::path(logFolder) / ("crash-" + std::to_string(reports.size() + 1) + ".log");
    WriteResult result = WriteFileAtomic(path, "crash test: " + info + "\n");
    if (result != WriteResult::Ok && result != WriteResult::DirSyncFailed) {
      throw PluginError(std::string("java.io.IOException: ") + WriteResultName(result));
    }
    reports.push_back(path.string());
    PlatformStatus::Post("Crash report written");
    return {};
  }
  throw PluginError("java.lang.NoSuchMethodError: " + std::string(kClassName) + "." + method);
}

}  // namespace vantor
