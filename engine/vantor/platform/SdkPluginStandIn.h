#pragma once
// Stand-ins for the makers' platform plug-in "com.palvoran.palvorangame.SDKManager" and its crash
// handler "com.palvoran.palvorangame.crash.CrashHandler".
//
// Static methods of the platform plug-in and what the stand-in does:
//   SetStrictMode()                          nothing
//   SendEmail(to, title, content)            keeps the mail; status line "Mail to <to>: <title>"
//   QuitGame()                               asks the application to quit
//   CloseActivity(name) -> bool              true
//   GetSystemyLanguage() -> String           the language knob, else the user's culture, else "en-US"
//   Vibrator(float seconds)                  counts the seconds
//   IsInstallApp(package) -> bool            whether the package is in the installed list
//   TakePhoto(int type, path)                writes the photo knob's picture to `path`, then
//                                            answers tag "takephoto" code 1; a cancelled photo
//                                            (or a write that failed) answers code 0
//   CopyToClipBoard(text)                    keeps the text
//   GetGoogleAdId()                          nothing (the device answers nothing the game reads)
//   GetMacaddr() -> String                   the address knob, else the first hardware address
//   SavePicToPhoto(path, product) -> bool    true when the file exists; kept in the saved list
//   ShareText(title, text)                   status line "Shared: <title>"
//   SharePic(path, title, text)              status line "Shared picture: <title>"
// Answers arrive `answerDelayFrames` frames later (2 by default).
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "vantor/platform/PluginBridge.h"

namespace vantor {

class SdkPluginStandIn : public PluginStandIn {
 public:
  static constexpr const char* kClassName = "com.palvoran.palvorangame.SDKManager";
  static std::shared_ptr<SdkPluginStandIn> Shared();
  static SdkPluginStandIn& Get() { return *Shared(); }

  struct Mail {
    std::string to, title, content;
  };

  std::string RecordName() const override { return kClassName; }
  void Reset() override;

  // --- knobs ---
  int answerDelayFrames = 2;
  std::string language;    // "" answers the culture of the environment
  std::string macAddress;  // "" answers DeviceInfo::FirstHardwareAddress()
  std::set<std::string> installedPackages;
  bool photoCancelled = false;  // the player backs out of the camera
  std::vector<uint8_t> photo;   // the picture written by TakePhoto; a small PNG by default

  // --- what the game did ---
  std::vector<Mail> mails;
  std::string clipboard;
  double vibratedSeconds = 0;
  int quitRequests = 0;
  std::vector<std::string> savedPictures;

  // A 2x2 PNG picture.
  static const std::vector<uint8_t>& DefaultPhoto();

 protected:
  PluginValue Call(const std::string& method, const PluginArgs& args) override;

 private:
  SdkPluginStandIn() { Reset(); }
  void TakePhoto(int type, const std::string& path);
};

class CrashHandlerStandIn : public PluginStandIn {
 public:
  static constexpr const char* kClassName = "com.palvoran.palvorangame.crash.CrashHandler";
  static std::shared_ptr<CrashHandlerStandIn> Shared();
  static CrashHandlerStandIn& Get() { return *Shared(); }

  std::string RecordName() const override { return kClassName; }
  void Reset() override;

  // The folder given to init ("" before it).
  std::string logFolder;
  // Reports written by crashTest, as paths.
  std::vector<std::string> reports;

 protected:
  // init(folder) keeps the folder; crashTest(info) writes "crash-<n>.log" with `info` into it
  // (the device would also end the app; the stand-in does not).
  PluginValue Call(const std::string& method, const PluginArgs& args) override;

 private:
  CrashHandlerStandIn() = default;
};

}  // namespace vantor
