/*
 * Links the game to its device plug-ins: requests go out as static calls on a plug-in class
 * handle, and answers come back as JSON text that is routed by tag to a registered callback.
 * Init() has to run before the requests, which do nothing or return a fallback while sdkManager_
 * is null, and Start() registers the answer that TakePhoto() waits for. A std::exception from a
 * plug-in call is caught and logged where it happens, so a failing plug-in costs one function and
 * not the game. Notifications go through AndroidNotificationCenter instead of the handle.
 */
#include "player/SDKManager.h"

#include <cstdio>
#include <exception>

#include "foundation/JsonHelper.h"
#include "foundation/TimeHelper.h"
#include "framework/AppConst.h"
#include "framework/JsonExtend.h"
#include "framework/Util.h"
#include "player/NotificationManger.h"
#include "player/PDM.h"
#include "framework/ProjectDefine.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/DeviceInfo.h"

using CFramework::Util;
using ClientServerLib::NullableString;
using namespace Vantor::Notifications::Android;

namespace {

// RFC 3986 percent-encoding; `keep` lists reserved characters left as they are.
std::string PercentEncode(const std::string& text, const char* keep = "") {
  std::string out;
  // Works on bytes, so a UTF-8 character becomes one escape per byte. Unsigned keeps bytes above
  // 127 positive, and 0xC3 prints as %C3 without sign extension.
  for (unsigned char c : text) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved ||
        (c != 0 && std::string_view(keep).find(static_cast<char>(c)) != std::string_view::npos)) {
      out.push_back(static_cast<char>(c));
    } else {
      // Room for the percent sign, two digits and the terminating null; a space gives %20.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace

std::string SDKManager::MailtoLink(const std::string& to, const std::string& title, const std::string& body) {
  // The @ of the address stays readable. In title and body an ampersand is encoded, since a bare
  // one would end the field: "a&b" becomes "a%26b".
  return "mailto:" + PercentEncode(to, "@") + "?subject=" + PercentEncode(title) + "&body=" + PercentEncode(body);
}

bool SDKManager::OnDevice() {
  return vantor::PluginHost::Available();
}

void SDKManager::Start() {
  // Registered once for all photo requests; TakePhoto() only swaps _onTakePhoto. A code other than
  // 1 runs nothing and leaves the stored callback in place.
  AddEvent(kTakePhotoTag, [this](int code, const NullableString&) {
    if (code == 1 && _onTakePhoto) _onTakePhoto();
  });
}

void SDKManager::OnDestroy() {
  // The event holds a pointer to this object, so the handler must go before the object does, or a
  // later notification would call into a destroyed one.
  AndroidNotificationCenter::OnNotificationReceived().RemoveTarget(this);
  CFramework::SingleObject<SDKManager>::OnDestroy();
}

void SDKManager::Init() {
  // The crash handler has its own try block, so its failure does not keep the plug-in class below
  // from being set up.
  if (CFramework::AppConfigs::CollectCrashInfo && OnDevice()) {
    try {
      crashHandler_ = std::make_shared<vantor::PluginClass>(kCrashHandlerClassName);
      crashHandler_->CallStatic("init", {ProjectDefine::LogPath()});
      Util::LogWarning("SetExceptionHandler succeed!");
    } catch (const std::exception& e) {
      // The object may exist already when "init" throws; dropping it makes TestException() create
      // a new one.
      crashHandler_.reset();
      Util::LogWarning(e.what());
    }
  }
  try {
    sdkManager_ = std::make_shared<vantor::PluginClass>(kPluginClassName);
    Util::LogWarning("Android java class is init finish");
    // The handle is already assigned here, so an exception from this call keeps it usable but
    // skips the notification set-up that follows.
    sdkManager_->CallStatic("SetStrictMode");
    if (AndroidNotificationCenter::Initialize()) {
      AndroidNotificationCenter::CancelAllNotifications();
      // What was scheduled is gone now; a list that still named it would refuse a new
      // reminder as a duplicate of one that will never come.
      NotificationManger::ForgetScheduled();
    }
  } catch (const std::exception& e) {
    Util::LogException(e);
  }
  // The flag keeps a second Init() from adding the handler twice. This step sits outside the try
  // block, so it runs even when the plug-in class could not be made.
  if (!notificationHandlerAdded_) {
    AndroidNotificationCenter::OnNotificationReceived().Add(
        AndroidNotificationCenter::ReceivedHandler(this, &SDKManager::OnAndroidNotificationCallback));
    notificationHandlerAdded_ = true;
  }
}

void SDKManager::AddEvent(const std::string& tag, SdkEvent callback) {
  if (!callback) return;
  _sdkEvents[tag] = std::move(callback);
}

void SDKManager::RemoveEvent(const std::string& tag) {
  _sdkEvents.erase(tag);
}

bool SDKManager::HasEvent(const std::string& tag) const {
  return _sdkEvents.count(tag) != 0;
}

void SDKManager::OnPluginMessage(const std::string& method, const std::string& text) {
  if (method == "AndroidToVantor") {
    AndroidToVantor(text);
  } else {
    Util::LogWarning("SDKManager has no message " + method);
  }
}

void SDKManager::AndroidToVantor(const std::string& json) {
  Util::LogWarning("AndroidToVantor message ---->>>:" + std::to_string(json.size()) + " bytes");
  if (json.empty()) return;
  std::string tag;
  int code = -1;
  NullableString data;
  // All three fields are read before the lookup, so a callback is not run with a half-read
  // message. The two explicit throws join parse errors in the one catch that drops it.
  try {
    ClientServerLib::JsonNode message = ClientServerLib::JsonHelper::Parse(json);
    if (!message.is_object()) throw ClientServerLib::JsonException("the message is no JSON object");
    NullableString tagText = CFramework::JsonExtend::GetString(&message, "tag");
    if (!tagText) throw ClientServerLib::JsonException("the tag is no text");
    tag = *tagText;
    code = CFramework::JsonExtend::GetInt(&message, "code");
    data = CFramework::JsonExtend::GetString(&message, "data");
  } catch (const std::exception& e) {
    Util::LogWarning(std::string("AndroidToVantor dropped a malformed message: ") + e.what());
    return;
  }
  auto it = _sdkEvents.find(tag);
  if (it == _sdkEvents.end()) {
    Util::LogWarning("AndroidToVantor: no callback for tag \"" + tag + "\" (code " + std::to_string(code) +
                     ")");
    return;
  }
  // A copy: the callback may replace or remove its own registration.
  SdkEvent callback = it->second;
  // The callback is game code; its exception is logged with the tag and stops here instead of
  // travelling back into whatever delivered the message.
  try {
    callback(code, data);
  } catch (const std::exception& e) {
    Util::LogException("AndroidToVantor callback of tag \"" + tag + "\" failed: " + e.what());
  }
}

void SDKManager::SendEmail(const std::string& emailto, const std::string& title, const std::string& content) {
  using vantor::Application;
  // Tested before OnDevice(), because the link goes through the engine's URL opener and needs no
  // plug-in.
  if (Application::platform() == vantor::RuntimePlatform::IPhonePlayer) {
    Application::OpenURL(MailtoLink(emailto, title, content));
    return;
  }
  if (!OnDevice()) return;
  if (!sdkManager_) {
    Util::LogWarning("android email class dont init");
    return;
  }
  Util::Log("call send Email for android");
  try {
    sdkManager_->CallStatic("SendEmail", {emailto, title, content});
  } catch (const std::exception& e) {
    Util::LogException(e);
  }
}

void SDKManager::QuitGame() {
  // The preferences, and with them every pending record, table and account store write.
  if (!PDM::Save()) Util::LogError("quitting: the player's data could not all be written");
  if (OnDevice() && sdkManager_) {
    try {
      sdkManager_->CallStatic("QuitGame");
    } catch (const std::exception& e) {
      Util::LogException(e);
    }
  }
  // Reached whatever happened above: a failed save or a failed plug-in call is logged but does not
  // stop the quitting.
  vantor::Application::Quit();
}

bool SDKManager::CloseActivity(const std::string& name) {
  if (!OnDevice()) return true;
  if (!sdkManager_) return false;
  try {
    return sdkManager_->CallStatic<bool>("CloseActivity", {name});
  } catch (const std::exception& e) {
    Util::LogException(e);
    return false;
  }
}

std::string SDKManager::GetSystemLanguage() {
  if (OnDevice() && sdkManager_) {
    try {
      std::string language = sdkManager_->CallStatic<std::string>("GetSystemyLanguage");
      // An empty answer, like an exception, falls through to the culture name below.
      if (!language.empty()) return language;
    } catch (const std::exception& e) {
      Util::LogException(e);
    }
  }
  return vantor::DeviceInfo::CultureName();
}

void SDKManager::Vibrate(float time) {
  // The handle alone decides here; it is null until Init() has made the class.
  if (!sdkManager_) return;
  try {
    sdkManager_->CallStatic("Vibrator", {time});
  } catch (const std::exception& e) {
    Util::LogException(e);
  }
}

bool SDKManager::IsInstallApp(const std::string& packageName) {
  if (!OnDevice() || !sdkManager_) return false;
  try {
    return sdkManager_->CallStatic<bool>("IsInstallApp", {packageName});
  } catch (const std::exception& e) {
    Util::LogException(e);
    return false;
  }
}

void SDKManager::TakePhoto(int type, const std::string& fileName, std::function<void()> callback) {
  if (!sdkManager_) return;
  // Stored before the request goes out, so an answer that arrives during the call already finds
  // it. A second request replaces the callback of one still waiting, and a failed call leaves it
  // stored.
  _onTakePhoto = std::move(callback);
  if (!OnDevice()) return;
  try {
    sdkManager_->CallStatic("TakePhoto", {int32_t{type}, fileName});
  } catch (const std::exception& e) {
    Util::LogException(e);
  }
}

void SDKManager::CopyToClipBoard(const std::string& data) {
  // The engine has no clipboard of its own, so only the plug-in can copy.
  if (!OnDevice() || !sdkManager_) return;
  try {
    sdkManager_->CallStatic("CopyToClipBoard", {data});
  } catch (const std::exception& e) {
    Util::LogException(e);
  }
}

void SDKManager::GetDevicedAdId() {
  if (!OnDevice() || !sdkManager_) return;
  try {
    sdkManager_->CallStatic("GetGoogleAdId");
  } catch (const std::exception& e) {
    Util::LogException(e);
  }
}

std::string SDKManager::GetMacAddr() {
  std::string s;
  // The sources are tried in order, each only when the one before gave nothing: on the device a
  // missing handle, an exception or an empty address all leave s empty and lead to the engine's
  // identifier.
  if (OnDevice()) {
    if (sdkManager_) {
      try {
        s = sdkManager_->CallStatic<std::string>("GetMacaddr");
      } catch (const std::exception& e) {
        Util::LogException(e);
      }
    }
  } else {
    s = vantor::DeviceInfo::FirstHardwareAddress();
  }
  if (s.empty()) {
    s = vantor::Application::deviceUniqueIdentifier();
    if (s == "n/a") s.clear();
  }
  // An empty text is not hashed: its MD5 is a fixed, valid-looking value that all devices without
  // an id would share.
  return s.empty() ? std::string() : Util::Md5String(s);
}

bool SDKManager::SavePicToDICM(const std::string& picPath) {
  if (!sdkManager_) return true;
  try {
    return sdkManager_->CallStatic<bool>("SavePicToPhoto", {picPath, vantor::Application::productName()});
  } catch (const std::exception& e) {
    Util::LogException(e);
    return false;
  }
}

void SDKManager::ShareText(const std::string& title, const std::string& text) {
  if (!sdkManager_) return;
  try {
    sdkManager_->CallStatic("ShareText", {title, text});
  } catch (const std::exception& e) {
    Util::LogException(e);
  }
}

void SDKManager::SharePic(const std::string& picPath, const std::string& title, const std::string& text) {
  if (!sdkManager_) return;
  try {
    sdkManager_->CallStatic("SharePic", {picPath, title, text});
  } catch (const std::exception& e) {
    Util::LogException(e);
  }
}

void SDKManager::TestException(const std::string& info) {
  try {
    // Created on demand, so the test also works when Init() skipped the crash handler or failed to
    // set it up. "init" is not called on a handler made here.
    if (!crashHandler_) crashHandler_ = std::make_shared<vantor::PluginClass>(kCrashHandlerClassName);
    crashHandler_->CallStatic("crashTest", {info});
  } catch (const std::exception& e) {
    Util::LogException(e);
  }
}

void SDKManager::Notification(int time, const std::string& title, const std::string& content,
                              RegistCallback onRegistCallback) {
  ScheduleNotification(time, title, content, false, onRegistCallback);
}

void SDKManager::CustomNotification(int time, const std::string& title, const std::string& content,
                                    RegistCallback onRegistCallback) {
  ScheduleNotification(time, title, content, true, onRegistCallback);
}

void SDKManager::ScheduleNotification(int time, const std::string& title, const std::string& content,
                                      bool custom, const RegistCallback& onRegistCallback) {
  if (!OnDevice()) return;
  // The delay becomes an absolute local time: 3600 asked for at 10:00 fires at 11:00.
  AndroidNotification notification(title, content, ClientServerLib::TimeHelper::Now().AddSeconds(time));
  notification.SmallIcon = "icon_small";
  notification.LargeIcon = "icon_large";
  notification.ShouldAutoCancel = true;
  if (custom) {
    notification.NotificationType = NotificationTypes::Custom;
    notification.PlaneBackground = "plane_background";
  }
  int32_t id = AndroidNotificationCenter::SendNotification(notification, vantor::Application::identifier());
  if (id < 0) return;  // no notification centre on this device
  // Runs before this method returns, so the caller has the id in hand at once; an empty callback
  // is allowed.
  if (onRegistCallback) onRegistCallback(std::to_string(id));
}

void SDKManager::RemoveAllNotifiCation() {
  if (!OnDevice()) return;
  // Init() pairs its cancelling with NotificationManger::ForgetScheduled(); this method does not,
  // so keeping that list in step is left to the caller.
  AndroidNotificationCenter::CancelAllScheduledNotifications();
}

void SDKManager::OnAndroidNotificationCallback(const AndroidNotificationIntentData& data) {
  if (!OnDevice()) return;
  // The status is checked first because cancelling a notification that is still waiting would lose
  // the reminder.
  if (AndroidNotificationCenter::CheckScheduledNotificationStatus(data.Id) == NotificationStatus::Delivered) {
    AndroidNotificationCenter::CancelNotification(data.Id);
  }
}
