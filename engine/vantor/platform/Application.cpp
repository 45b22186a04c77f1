/*
 * Holds the process-wide application settings and derives from them the folders, device identity
 * and link opening of a Linux host. Accessors go through Locked, which runs a short function on
 * one shared object under its mutex and returns a copy. Slow or foreign work, such as reading the
 * environment, calling quit listeners or starting the opener, happens after the lock is released.
 * An empty string in an override means that the value is worked out afresh on each call. Reset
 * restores the settings but leaves the quit listeners registered.
 */
#include "vantor/platform/Application.h"

#include "vantor/platform/PlatformStatus.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

#include "vantor/core/Debug.h"
#include "vantor/io/Sha256.h"

// POSIX leaves this declaration to the program. It is passed on so that the opener inherits the
// desktop session's variables.
extern char** environ;

namespace vantor {
namespace {

// The initialisers here are the defaults that Reset brings back, so a new setting needs its
// default in this struct.
struct State {
  RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
  std::string productName = "Tarnwick";
  std::string identifier = "com.brellix.tarnwick";
  std::string version = "1.0.0";
  std::string persistentOverride;
  std::string cacheOverride;
  std::string dataPathOverride;
  std::string streamingOverride;
  int targetFrameRate = -1;
  bool runInBackground = false;
  int sleepTimeout = SleepTimeout::SystemSetting;
  bool quitRequested = false;
  int quitExitCode = 0;
  std::vector<std::string> openedUrls;
  bool realOpener = false;
  Application::Launcher launcher;
  std::string deviceModel;
  std::string deviceId;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
};

// Listeners and the token counter sit beside the state, not in it, so Reset does not touch them
// and old tokens stay valid.
struct Shared {
  std::mutex mutex;
  State state;
  std::vector<std::pair<int, Application::QuitListener>> quitListeners;
  int nextToken = 1;
};

// A function-local static is built on first use, and the language makes that safe across threads,
// so start-up order does not matter.
Shared& TheShared() {
  static Shared shared;
  return shared;
}

std::string Lower(std::string text) {
  // std::tolower is undefined for negative values other than EOF, so each byte goes in as unsigned
  // char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path.push_back('/');
  return path;
}

// Strips repeated slashes but keeps a lone "/", which would otherwise become an empty path:
// "/data//" gives "/data".
std::string WithoutSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// An environment value, or "" when unset or empty.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// Tries HOME, then the user database, then the temporary folder. A relative HOME is skipped,
// because the result would depend on the working directory.
std::string HomeFolder() {
  std::string home = Env("HOME");
  if (!home.empty() && home.front() == '/') return WithoutSlash(home);
  struct passwd pw {};
  struct passwd* found = nullptr;
  char buffer[4096];
  // getpwuid_r returns 0 with a null result when the user has no entry, so both are checked.
  // pw_dir points into the local buffer and is copied into a string before that goes.
  if (::getpwuid_r(::getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/') {
    return WithoutSlash(found->pw_dir);
  }
  return WithoutSlash(std::filesystem::temp_directory_path().string());
}

// XDG base folders must be absolute; a relative value is ignored, as the XDG rules say.
std::string XdgFolder(const char* variable, const char* fallbackUnderHome) {
  std::string value = Env(variable);
  if (!value.empty() && value.front() == '/') return WithoutSlash(value);
  return HomeFolder() + "/" + fallbackUnderHome;
}

// A file that is missing, unreadable or blank in its first line gives "", so callers can move on
// to their next source with one test.
std::string FirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) return {};
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  return line;
}

std::string DefaultDeviceModel() {
  struct utsname names {};
  // On an ordinary 64-bit PC this gives "Linux x86_64".
  if (::uname(&names) != 0) return "Linux";
  return std::string(names.sysname) + " " + names.machine;
}

// Prefers a machine id file, then the host name, then a fixed text. The result is the first 40 of
// the hash's 64 hex digits. Changing the application identifier changes the id, and so does
// renaming the host where no machine id file could be read.
std::string DefaultDeviceId(const std::string& identifier) {
  std::string machine = FirstLine("/etc/machine-id");
  if (machine.empty()) machine = FirstLine("/var/lib/dbus/machine-id");
  if (machine.empty()) {
    char host[256] = {};
    // One byte is held back from the zero-filled buffer, so the name stays terminated even when it
    // is cut short.
    if (::gethostname(host, sizeof host - 1) == 0) machine = std::string("host:") + host;
  }
  if (machine.empty()) machine = "no-machine-id";
  // Keyed by the application, so two apps on one machine do not share an id.
  return Sha256Hex("vantor.device-id\n" + identifier + "\n" + machine).substr(0, 40);
}

constexpr const char* kCouldNotOpen = "Could not open the link";

bool SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  // The pointers refer to the strings in argv, which must outlive the spawn call. The cast is
  // there only because the C interface takes char*.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  // The opener must not write into the terminal front's screen.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // Looks the program up in PATH and returns an error number directly, not through errno. Zero
  // means only that a child was started; how it ended is seen by the waiting thread.
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  // Reap the child off the main thread so the frame loop never waits on the opener; an
  // opener that found nothing to open the link with says so on the status line.
  std::thread([pid] {
    int status = 0;
    pid_t done;
    // A signal can interrupt the wait, so it is repeated; giving up there would leave a zombie
    // process.
    while ((done = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    // Death by a signal counts as failure, just like a nonzero exit code.
    if (done == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) PlatformStatus::Post(kCouldNotOpen);
  }).detach();
  return true;
}

}  // namespace

const char* RuntimePlatformName(RuntimePlatform platform) {
  // There is no default case, so a compiler can warn when a new platform is added without a name.
  // The return below the switch covers values outside the enumeration.
  switch (platform) {
    case RuntimePlatform::LinuxPlayer:
      return "LinuxPlayer";
    case RuntimePlatform::LinuxEditor:
      return "LinuxEditor";
    case RuntimePlatform::WindowsPlayer:
      return "WindowsPlayer";
    case RuntimePlatform::WindowsEditor:
      return "WindowsEditor";
    case RuntimePlatform::OSXPlayer:
      return "OSXPlayer";
    case RuntimePlatform::OSXEditor:
      return "OSXEditor";
    case RuntimePlatform::Android:
      return "Android";
    case RuntimePlatform::IPhonePlayer:
      return "IPhonePlayer";
  }
  return "LinuxPlayer";
}

// Runs `f` on the shared state under its lock and returns what it returns.
template <class F>
auto Locked(F&& f) {
  // The mutex is not recursive: calling another Application method from inside `f` would deadlock.
  // The plain auto return type yields a value, never a reference into the shared state that would
  // outlive the lock.
  Shared& shared = TheShared();
  std::lock_guard<std::mutex> lock(shared.mutex);
  return f(shared);
}

RuntimePlatform Application::platform() {
  return Locked([](Shared& s) { return s.state.platform; });
}
void Application::SetPlatform(RuntimePlatform platform) {
  Locked([&](Shared& s) { s.state.platform = platform; });
}

bool Application::isEditor() {
  // Read once, so the three comparisons judge the same value even if another thread changes the
  // platform.
  RuntimePlatform p = platform();
  return p == RuntimePlatform::LinuxEditor || p == RuntimePlatform::WindowsEditor ||
         p == RuntimePlatform::OSXEditor;
}

bool Application::isMobilePlatform() {
  RuntimePlatform p = platform();
  return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

std::string Application::productName() {
  return Locked([](Shared& s) { return s.state.productName; });
}
void Application::SetProductName(const std::string& name) {
  Locked([&](Shared& s) { s.state.productName = name; });
}
std::string Application::identifier() {
  return Locked([](Shared& s) { return s.state.identifier; });
}
void Application::SetIdentifier(const std::string& id) {
  Locked([&](Shared& s) { s.state.identifier = id; });
}
std::string Application::version() {
  return Locked([](Shared& s) { return s.state.version; });
}
void Application::SetVersion(const std::string& version) {
  Locked([&](Shared& s) { s.state.version = version; });
}

// TARNWICK_DATA_DIR wins over the XDG folder and, unlike it, may be relative.
std::string Application::platformDataFolder() {
  std::string base = Env("TARNWICK_DATA_DIR");
  if (!base.empty()) return WithoutSlash(base);
  return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string Application::persistentDataPath() {
  // Both fields are taken under one lock, so they belong together; the environment is read after
  // it is released.
  auto [custom, product] =
      Locked([](Shared& s) { return std::make_pair(s.state.persistentOverride, s.state.productName); });
  if (!custom.empty()) return custom;
  // With TARNWICK_DATA_DIR=/srv/data and the product "Tarnwick" this gives "/srv/data/tarnwick/".
  // The folder is not created here.
  return platformDataFolder() + "/" + Lower(product) + "/";
}

void Application::SetPersistentDataPath(const std::string& path) {
  // The closing slash is added so that an override has the same form as the derived path and file
  // names can be appended. An empty path must stay empty, since a "/" would count as an override.
  Locked([&](Shared& s) { s.state.persistentOverride = path.empty() ? std::string() : WithSlash(path); });
}

std::string Application::temporaryCachePath() {
  auto [custom, product] =
      Locked([](Shared& s) { return std::make_pair(s.state.cacheOverride, s.state.productName); });
  if (!custom.empty()) return custom;
  return XdgFolder("XDG_CACHE_HOME", ".cache") + "/" + Lower(product) + "/";
}

void Application::SetTemporaryCachePath(const std::string& path) {
  Locked([&](Shared& s) { s.state.cacheOverride = path.empty() ? std::string() : WithSlash(path); });
}

// Unlike the persistent and cache paths, this one has no closing slash, so callers must add their
// own separator.
std::string Application::dataPath() {
  std::string custom = Locked([](Shared& s) { return s.state.dataPathOverride; });
  if (!custom.empty()) return custom;
  std::string fromEnv = Env("TARNWICK_RESOURCES_DIR");
  if (!fromEnv.empty()) return WithoutSlash(fromEnv);
  std::error_code ec;
  // The error_code form does not throw when the working directory is gone; the path is then the
  // relative "resources".
  std::filesystem::path cwd = std::filesystem::current_path(ec);
  return ec ? std::string("resources") : (cwd / "resources").string();
}

void Application::SetDataPath(const std::string& path) {
  Locked([&](Shared& s) { s.state.dataPathOverride = path.empty() ? std::string() : WithoutSlash(path); });
}

std::string Application::streamingAssetsPath() {
  std::string custom = Locked([](Shared& s) { return s.state.streamingOverride; });
  // Without its own override this follows dataPath(), so SetDataPath and TARNWICK_RESOURCES_DIR
  // move both.
  return custom.empty() ? dataPath() : custom;
}

void Application::SetStreamingAssetsPath(const std::string& path) {
  Locked([&](Shared& s) { s.state.streamingOverride = path.empty() ? std::string() : WithoutSlash(path); });
}

int Application::targetFrameRate() {
  return Locked([](Shared& s) { return s.state.targetFrameRate; });
}
void Application::SetTargetFrameRate(int fps) {
  Locked([&](Shared& s) { s.state.targetFrameRate = fps; });
}
bool Application::runInBackground() {
  return Locked([](Shared& s) { return s.state.runInBackground; });
}
void Application::SetRunInBackground(bool run) {
  Locked([&](Shared& s) { s.state.runInBackground = run; });
}
int Application::sleepTimeout() {
  return Locked([](Shared& s) { return s.state.sleepTimeout; });
}
void Application::SetSleepTimeout(int timeout) {
  Locked([&](Shared& s) { s.state.sleepTimeout = timeout; });
}

// Records the request and tells the listeners; it does not end the process itself. The first call
// wins: later ones get an empty list, so the exit code stays and no listener runs twice, until
// Reset clears the flag.
void Application::Quit(int exitCode) {
  std::vector<QuitListener> listeners = Locked([&](Shared& s) {
    std::vector<QuitListener> out;
    if (s.state.quitRequested) return out;
    s.state.quitRequested = true;
    s.state.quitExitCode = exitCode;
    // The listeners are copied in the order they were added. One that is removed by an earlier
    // listener during the same quit is therefore still called.
    for (auto& entry : s.quitListeners) out.push_back(entry.second);
    return out;
  });
  // Outside the lock: a listener may read the application state or remove itself.
  for (auto& listener : listeners) listener(exitCode);
}

bool Application::IsQuitRequested() {
  return Locked([](Shared& s) { return s.state.quitRequested; });
}
int Application::QuitExitCode() {
  return Locked([](Shared& s) { return s.state.quitExitCode; });
}

int Application::AddQuitListener(QuitListener listener) {
  return Locked([&](Shared& s) {
    // Tokens count up from 1, so 0 can serve a caller as "not registered".
    int token = s.nextToken++;
    s.quitListeners.emplace_back(token, std::move(listener));
    return token;
  });
}

void Application::RemoveQuitListener(int token) {
  Locked([&](Shared& s) {
    // An unknown or already removed token matches nothing and is ignored.
    std::erase_if(s.quitListeners, [token](const auto& entry) { return entry.first == token; });
  });
}

bool Application::IsOpenableUrl(const std::string& url) {
  if (url.size() > 8192) return false;
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return false;  // no controls or blanks: one clean argument
  }
  const std::string lower = Lower(url);
  for (std::string_view prefix : {"http://", "https://", "mailto:"}) {
    if (lower.size() > prefix.size() && lower.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

// True means that the opener was started, or that real opening is switched off; it does not mean
// that a page appeared. An opener that fails later reports through the status line.
bool Application::OpenURL(const std::string& url) {
  auto [real, launcher] = Locked([&](Shared& s) {
    // Every request is recorded before any check, so OpenedURLs() also lists refused links and
    // those asked for while real opening is off.
    s.state.openedUrls.push_back(url);
    return std::make_pair(s.state.realOpener, s.state.launcher);
  });
  if (!real) return true;
  if (!IsOpenableUrl(url)) {
    // The link itself stays out of the log: it may carry player data.
    Debug::LogError("OpenURL refused a link that is not http, https or mailto (" +
                    std::to_string(url.size()) + " characters)");
    PlatformStatus::Post(kCouldNotOpen);
    return false;
  }
  // The link is an argument of its own and passes through no shell, so characters such as "&" need
  // no quoting.
  std::vector<std::string> argv = {"xdg-open", url};
  // A launcher that has been set replaces the process start, which lets the whole path run without
  // xdg-open. It was copied out above, so it runs without the lock and may call Application
  // itself.
  bool started = launcher ? launcher(argv) : SpawnDetached(argv);
  if (!started) {
    Debug::LogError("OpenURL could not start xdg-open");
    PlatformStatus::Post(kCouldNotOpen);
  }
  return started;
}

std::vector<std::string> Application::OpenedURLs() {
  return Locked([](Shared& s) { return s.state.openedUrls; });
}
void Application::ClearOpenedURLs() {
  Locked([](Shared& s) { s.state.openedUrls.clear(); });
}
void Application::SetRealUrlOpener(bool enabled) {
  Locked([&](Shared& s) { s.state.realOpener = enabled; });
}
bool Application::RealUrlOpener() {
  return Locked([](Shared& s) { return s.state.realOpener; });
}
void Application::SetLauncher(Launcher launcher) {
  Locked([&](Shared& s) { s.state.launcher = std::move(launcher); });
}

std::string Application::deviceModel() {
  std::string model = Locked([](Shared& s) { return s.state.deviceModel; });
  return model.empty() ? DefaultDeviceModel() : model;
}

void Application::SetDeviceModel(const std::string& model) {
  Locked([&](Shared& s) { s.state.deviceModel = model; });
}

std::string Application::deviceUniqueIdentifier() {
  auto [id, identifier] =
      Locked([](Shared& s) { return std::make_pair(s.state.deviceId, s.state.identifier); });
  // An id that was set is returned as it is, neither hashed nor shortened.
  return id.empty() ? DefaultDeviceId(identifier) : id;
}

void Application::SetDeviceUniqueIdentifier(const std::string& id) {
  Locked([&](Shared& s) { s.state.deviceId = id; });
}

// Reports the stored setting; the network itself is not probed.
NetworkReachability Application::internetReachability() {
  return Locked([](Shared& s) { return s.state.reachability; });
}
void Application::SetInternetReachability(NetworkReachability reachability) {
  Locked([&](Shared& s) { s.state.reachability = reachability; });
}

void Application::Reset() {
  // This also clears the quit request, the recorded links and the launcher, so a following Quit
  // notifies the listeners again.
  Locked([](Shared& s) { s.state = State{}; });
}

}  // namespace vantor
