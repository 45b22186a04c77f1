#pragma once
// What the game asks of the application and the device: platform checks, names, folders,
// frame and sleep settings, quitting and opening links. Headless by default and fully
// injectable, so tests can pose as a phone or an editor.
#include <functional>
#include <string>
#include <vector>

namespace vantor {

enum class RuntimePlatform {
  LinuxPlayer,
  LinuxEditor,
  WindowsPlayer,
  WindowsEditor,
  OSXPlayer,
  OSXEditor,
  Android,
  IPhonePlayer,
};

const char* RuntimePlatformName(RuntimePlatform platform);

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork,
};

// Values for Application::sleepTimeout.
struct SleepTimeout {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
};

class Application {
 public:
  // --- platform ---
  static RuntimePlatform platform();
  static void SetPlatform(RuntimePlatform platform);
  static bool isEditor();          // LinuxEditor, WindowsEditor, OSXEditor
  static bool isMobilePlatform();  // Android, IPhonePlayer

  // --- names ---
  static std::string productName();  // "Tarnwick"
  static void SetProductName(const std::string& name);
  static std::string identifier();  // "com.brellix.tarnwick"
  static void SetIdentifier(const std::string& id);
  static std::string version();  // "1.0.0"
  static void SetVersion(const std::string& version);

  // --- folders ---
  // The game's own data folder, always ending in "/": the base is $TARNWICK_DATA_DIR when set,
  // else $XDG_DATA_HOME (when absolute), else ~/.local/share; then "/" + lower-cased product
  // name + "/". Read on every call, so a test may change the variables between calls.
  // SetPersistentDataPath overrides the whole rule (a "/" is appended when missing); an empty
  // path removes the override.
  static std::string persistentDataPath();
  static void SetPersistentDataPath(const std::string& path);
  // The base folder of the rule above, before the product folder is added (no trailing "/").
  static std::string platformDataFolder();
  // A cache folder the game may lose at any time, ending in "/": $XDG_CACHE_HOME (when
  // absolute) or ~/.cache, + "/" + lower-cased product name + "/"; overridable like above.
  static std::string temporaryCachePath();
  static void SetTemporaryCachePath(const std::string& path);
  // The packaged resources: $TARNWICK_RESOURCES_DIR when set, else "resources" under the
  // working folder; no trailing "/". streamingAssetsPath follows dataPath unless set itself.
  static std::string dataPath();
  static void SetDataPath(const std::string& path);
  static std::string streamingAssetsPath();
  static void SetStreamingAssetsPath(const std::string& path);

  // --- frame loop settings (the fronts read them) ---
  static int targetFrameRate();  // -1: the front's own default
  static void SetTargetFrameRate(int fps);
  static bool runInBackground();
  static void SetRunInBackground(bool run);
  static int sleepTimeout();  // SleepTimeout::SystemSetting by default
  static void SetSleepTimeout(int timeout);

  // --- quitting ---
  // Marks the application as asked to quit and tells every quit listener, once per request
  // (later calls while the request stands only keep the first exit code). The front ends
  // the frame loop when it sees the flag; nothing is torn down here.
  static void Quit(int exitCode = 0);
  static bool IsQuitRequested();
  static int QuitExitCode();
  using QuitListener = std::function<void(int exitCode)>;
  static int AddQuitListener(QuitListener listener);  // returns a token
  static void RemoveQuitListener(int token);

  // --- links ---
  // Every URL is recorded as given (tests read OpenedURLs). Headless, nothing else happens.
  // With the real opener on (terminal front), only http, https and mailto links are handed
  // to the desktop's opener, as one argv entry and never through a shell; anything else is
  // refused with a logged error. Returns false when the link was refused or could not start.
  static bool OpenURL(const std::string& url);
  static std::vector<std::string> OpenedURLs();
  static void ClearOpenedURLs();
  static void SetRealUrlOpener(bool enabled);
  static bool RealUrlOpener();
  // Starts the opener with the given argv ({"xdg-open", url}); true when it started. Tests
  // replace it to see the argv; an empty function restores posix_spawnp.
  using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
  static void SetLauncher(Launcher launcher);
  // True when `url` may be handed to the desktop opener.
  static bool IsOpenableUrl(const std::string& url);

  // --- device ---
  static std::string deviceModel();
  static void SetDeviceModel(const std::string& model);
  // A stable id for this installation: a SHA-256 digest (40 hex characters) of the machine
  // id and the application identifier, or of the host name when the machine has no id.
  // Never a network address or the raw machine id.
  static std::string deviceUniqueIdentifier();
  static void SetDeviceUniqueIdentifier(const std::string& id);
  static NetworkReachability internetReachability();
  static void SetInternetReachability(NetworkReachability reachability);

  // Restores every default: platform, names, overrides, settings, quit state, recorded URLs,
  // launcher and the real-opener switch. Quit listeners stay: their owners remove them.
  static void Reset();
};

}  // namespace vantor
