#pragma once
// The game's side of the makers' device plug-ins: platform functions the engine lacks (mail,
// quitting, language, vibration, install checks, photos, clipboard, device id, sharing), the
// crash handler, local notifications, and the one entry of every plug-in answer.
//
// Plug-ins answer with the text of one JSON object {"tag", "code", "data"} sent to
// AndroidToVantor on "[GameManager]"; the answer goes to the callback registered for its tag
// (AddEvent). A "code" given as a numeric text counts as its number, a missing one as -1; a
// missing "data" reads as "", one that is not a text as none. A message that does not parse,
// or whose tag has no callback, is logged and dropped; the log names the tag and code only,
// never the data (purchase payloads travel in it).
//
// "On the device" below means where the plug-in classes can be made: on Android, and on the
// desktop while the engine's stand-ins play them (vantor::PluginHost::Available()).
//
// Lives on "[GameManager]" (SingleObject). Main thread.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "foundation/Reflection.h"
#include "framework/SingleObject.h"
#include "player/AndroidNotificationCenter.h"
#include "vantor/platform/PluginBridge.h"

class SDKManager : public CFramework::SingleObject<SDKManager>, public vantor::PluginMessageReceiver {
 public:
  static constexpr const char* kPluginClassName = "com.palvoran.palvorangame.SDKManager";
  static constexpr const char* kCrashHandlerClassName = "com.palvoran.palvorangame.crash.CrashHandler";
  static constexpr const char* kTakePhotoTag = "takephoto";

  // (code, data) of a plug-in answer.
  using SdkEvent = std::function<void(int code, const ClientServerLib::NullableString& data)>;
  using RegistCallback = std::function<void(const std::string& id)>;

  // True where the plug-ins can be reached.
  static bool OnDevice();

  // Start-up: crash handler, plug-in class, notification centre (every notification of the
  // app cancelled, and the list of scheduled ones forgotten with them), and the handler of
  // notifications delivered while the game runs.
  void Init();

  // An empty callback is ignored; otherwise it replaces the tag's earlier one.
  void AddEvent(const std::string& tag, SdkEvent callback);
  void RemoveEvent(const std::string& tag);
  bool HasEvent(const std::string& tag) const;
  void AndroidToVantor(const std::string& json);

  // iPhone: a mailto link through the engine's opener (each part percent-encoded); on the
  // device: the plug-in's mail; elsewhere nothing.
  // A mail link with every part percent-encoded, for the platform's URL opener.
  static std::string MailtoLink(const std::string& to, const std::string& title, const std::string& body);
  void SendEmail(const std::string& emailto, const std::string& title, const std::string& content);
  // Saves the preferences, the player records, the level tables and the account store
  // (PDM::Save), tells the plug-in (on the device) and asks the application to quit.
  void QuitGame();
  // Off the device true; on it the plug-in's answer (false without the plug-in class).
  bool CloseActivity(const std::string& name);
  // On the device the plug-in's language tag ("zh-CN"); elsewhere, or when the plug-in has
  // none, the user's culture name.
  std::string GetSystemLanguage();
  void Vibrate(float time);
  // False off the device or without the plug-in class.
  bool IsInstallApp(const std::string& packageName);
  // Without the plug-in class nothing (the callback is not kept). Otherwise the callback runs
  // when the plug-in answers "takephoto" with code 1 (the file is written then).
  void TakePhoto(int type, const std::string& fileName, std::function<void()> callback);
  void CopyToClipBoard(const std::string& data);
  // Asks the plug-in for the advertising id; no answer is read, and it is never logged.
  void GetDevicedAdId();
  // The device id: the MD5 (32 lower-case hex digits) of the plug-in's MAC address on the
  // device, of the first network interface's hardware address elsewhere, or, when that is
  // empty, of the engine's device identifier ("n/a" counts as empty); "" when all are empty.
  // The raw address is never returned, logged or stored.
  std::string GetMacAddr();
  // True without the plug-in class; otherwise the plug-in's answer, false when it failed.
  bool SavePicToDICM(const std::string& picPath);
  void ShareText(const std::string& title, const std::string& text);
  void SharePic(const std::string& picPath, const std::string& title, const std::string& text);
  // The crash handler's crash test.
  void TestException(const std::string& info);

  // --- local notifications ---
  // Schedule `time` seconds from now on the device (elsewhere nothing, and the callback never
  // runs); the callback gets the new id as decimal text at once. The custom layout carries the
  // background picture "plane_background".
  void Notification(int time, const std::string& title, const std::string& content,
                    RegistCallback onRegistCallback);
  void CustomNotification(int time, const std::string& title, const std::string& content,
                          RegistCallback onRegistCallback);
  // On the device: cancels every scheduled notification of the app.
  void RemoveAllNotifiCation();
  // A notification delivered while the game runs is taken off the tray at once.
  void OnAndroidNotificationCallback(
      const Vantor::Notifications::Android::AndroidNotificationIntentData& data);

  // The plug-in class, or null where it could not be made.
  const std::shared_ptr<vantor::PluginClass>& sdkManager() const { return sdkManager_; }

  void Start() override;
  void OnDestroy() override;
  void OnPluginMessage(const std::string& method, const std::string& text) override;

 private:
  void ScheduleNotification(int time, const std::string& title, const std::string& content, bool custom,
                            const RegistCallback& onRegistCallback);

  std::shared_ptr<vantor::PluginClass> sdkManager_;
  std::shared_ptr<vantor::PluginClass> crashHandler_;
  std::function<void()> _onTakePhoto;
  std::map<std::string, SdkEvent> _sdkEvents;
  bool notificationHandlerAdded_ = false;
};
