#pragma once
// The start of the game: the component of the first scene. On its first frame it reads the
// service settings file (ServiceSettings), copies the start-up settings into the settings
// classes, resets stored data when asked, brings the managers up in order, registers the
// configuration tables, deletes old cached pictures and opens the loading panel, which ends by
// opening the lobby.
//
//   StartMainSettings settings = StartMainSettings::FromFile(path);   // optional
//   std::vector<std::string> rest = settings.ParseArgs(args);          // flags it knows
//   Node::Create("StartMain")->AddComponent<StartMain>()->settings = settings;
#include <functional>
#include <string>
#include <vector>

#include "foundation/Reflection.h"
#include "framework/AppConst.h"
#include "framework/Util.h"
#include "vantor/core/Component.h"

enum class ServerIP : int { Remote = 0, LocalStab = 1, LocalDevelop = 2 };
TW_ENUM(ServerIP, "ServerIP", Remote, LocalStab, LocalDevelop)

struct StartMainSettings {
  ServerIP serverIp = ServerIP::LocalDevelop;
  CFramework::GameChannel channel = CFramework::GameChannel::None;
  // Whether the channel was chosen ("channel" in the file or --channel). On the desktop, a
  // game with no channel chosen sells through the sandbox billing stand-in (the Google one).
  bool channelGiven = false;
  bool isClearnData = false;
  bool isOpenLevel = false;
  bool debugMode = false;
  CFramework::MyLogLevel logLevel = CFramework::MyLogLevel::Exception;
  bool isBundleModel = false;
  bool isUpdateModel = false;
  bool isOpenHeartBet = false;
  bool isExportExcel = false;

  // The name of the settings file in the persistent folder.
  static constexpr const char* kFileName = "StartMain.json";

  // Settings from a JSON object of the field names above (enumerations by name or number).
  // A missing file gives the defaults; an unreadable one or a bad value is logged and skipped.
  // "isClearnData" is never taken from the file: a reset needs the explicit flag.
  static StartMainSettings FromFile(const std::string& path);
  // Applies the flags it knows ("--serverIp X", "--channel X", "--logLevel X", "--isClearnData",
  // "--isOpenLevel", "--debugMode", "--isBundleModel", "--isUpdateModel", "--isOpenHeartBet",
  // "--isExportExcel") and returns the other arguments in order. A bad value throws
  // std::invalid_argument naming the flag.
  std::vector<std::string> ParseArgs(const std::vector<std::string>& args);
  // The flags above with their values, for --help.
  static std::string Usage();
};

class StartMain : public vantor::Component {
 public:
  using Action = std::function<void()>;

  // The services start-up calls. The advert seams default to the advert facade
  // (AdsSuperManager, whose SDKs are the engine's stand-ins); tests may replace any of them,
  // and an empty one is skipped (an empty isInterAdLoaded reports none loaded, an empty
  // showInterAd just runs willShow). onSdkReady runs right after the platform bridge has
  // started (the account is open by then).
  struct Services {
    std::function<void()> onSdkReady;
    std::function<void()> adsInit;
    std::function<void()> loadInterAd;
    std::function<bool()> isInterAdLoaded;
    // Shows an interstitial: runs willShow at once in every case, then end (may be null).
    std::function<void(Action willShow, Action end)> showInterAd;
  };
  static Services& services();
  // Back to the defaults, the advert facade included.
  static void ResetServices();
  // The defaults: the advert seams on the facade, nothing else.
  static Services FacadeServices();

  StartMainSettings settings;

  void Start() override;
  void OnDestroy() override;

  // The loading panel's maximum time: 2 s in the editor, 5 s elsewhere.
  static float LoadingTime();
  // Registers the configuration tables; false when the definition is missing or cannot be read.
  static bool InitTableDataManager();

  // A configuration table definition that cannot be read stops start-up: no loading panel and
  // no lobby, but a message naming the file and the fault, whose button quits with
  // kStartFailedExitCode. The program reports StartFailure() on standard error and exits
  // non-zero however the game ends.
  static constexpr const char* kStartFailedTitle = "The game cannot start";
  static constexpr int kStartFailedExitCode = 1;
  // Why start-up stopped; empty when it did not.
  static const std::string& StartFailure();
  static void ResetStartFailure();
  // The toolkit and panel components that templates place by name.
  static void RegisterTypes();
  // Hands the lower layers what they call of the shell (login's loading mask and version
  // check). Start() does it first; test fixtures that use those layers alone call it too.
  static void HandOverServices();

 private:
  void ApplySettings();
  // The store's confirmation of sandbox purchases and its notice when nothing is sold.
  static void InitStoreNotices();
  void ChangePortToLockStab();
  void ClearnData();
  void InitData();
  void InitManager();
  void StartGame();
  void StopStart(const std::string& why);
  static std::string& StartFailureText();

  // Writes the player's data when the application is asked to quit by any path (the front's
  // own quit key too), not only through the quit dialog.
  int quitListener_ = -1;
};
