/*
 * Checks the application's static settings: platform, folders, quitting, links and device
 * identity. Overrides set in code win over environment variables, and those win over defaults, so
 * the tests set both and read the result through the getters. The state is shared by the whole
 * process, hence the reset around each test and the scoped environment variables. Links pass
 * through a replaceable launcher, which lets most tests watch what would be started without
 * starting it.
 */
#include "vantor/platform/Application.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>

#include "engine/EngineTestSupport.h"

namespace vantor {
namespace {

using vantor::testing::LogCapture;
using vantor::testing::ScopedEnv;
using vantor::testing::TempFolder;

// Reset runs on both sides of a test: before, so that it does not depend on what another suite
// left behind, and after, so that its own overrides do not reach the next one.
class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override { Application::Reset(); }
  void TearDown() override { Application::Reset(); }
};

TEST_F(ApplicationTest, DefaultsAndResetRestoresThem) {
  EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
  EXPECT_EQ(Application::productName(), "Tarnwick");
  EXPECT_EQ(Application::identifier(), "com.brellix.tarnwick");
  EXPECT_EQ(Application::version(), "1.0.0");
  EXPECT_EQ(Application::targetFrameRate(), -1);
  EXPECT_FALSE(Application::runInBackground());
  EXPECT_EQ(Application::sleepTimeout(), SleepTimeout::SystemSetting);
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);

  // Settings are moved off their defaults, and a link and a quit request are left pending, so that
  // Reset has something to undo in each check below.
  Application::SetPlatform(RuntimePlatform::Android);
  Application::SetProductName("Other");
  Application::SetTargetFrameRate(30);
  Application::SetRunInBackground(true);
  Application::SetSleepTimeout(SleepTimeout::NeverSleep);
  Application::SetPersistentDataPath("/tmp/x");
  Application::SetDeviceUniqueIdentifier("fixed");
  Application::SetInternetReachability(NetworkReachability::NotReachable);
  Application::OpenURL("https://example.test/");
  Application::Quit(3);
  Application::Reset();
  EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
  EXPECT_EQ(Application::productName(), "Tarnwick");
  EXPECT_EQ(Application::targetFrameRate(), -1);
  EXPECT_FALSE(Application::runInBackground());
  EXPECT_EQ(Application::sleepTimeout(), SleepTimeout::SystemSetting);
  // The getter ends the path with a slash, so the comparison needs one too. Against "/tmp/x" it
  // would pass even if the override had survived.
  EXPECT_NE(Application::persistentDataPath(), "/tmp/x/");
  EXPECT_NE(Application::deviceUniqueIdentifier(), "fixed");
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_TRUE(Application::OpenedURLs().empty());
  EXPECT_FALSE(Application::IsQuitRequested());
}

TEST_F(ApplicationTest, PlatformChecks) {
  struct Case {
    RuntimePlatform platform;
    bool editor, mobile;
  };
  const Case cases[] = {
      {RuntimePlatform::LinuxPlayer, false, false},   {RuntimePlatform::LinuxEditor, true, false},
      {RuntimePlatform::WindowsPlayer, false, false}, {RuntimePlatform::WindowsEditor, true, false},
      {RuntimePlatform::OSXPlayer, false, false},     {RuntimePlatform::OSXEditor, true, false},
      {RuntimePlatform::Android, false, true},        {RuntimePlatform::IPhonePlayer, false, true},
  };
  // The rows run in one test without a reset between them, so each SetPlatform must fully replace
  // the previous platform. The trace names the row that failed.
  for (const Case& c : cases) {
    SCOPED_TRACE(RuntimePlatformName(c.platform));
    Application::SetPlatform(c.platform);
    EXPECT_EQ(Application::platform(), c.platform);
    EXPECT_EQ(Application::isEditor(), c.editor);
    EXPECT_EQ(Application::isMobilePlatform(), c.mobile);
  }
}

// The folder is chosen in order: TARNWICK_DATA_DIR, then XDG_DATA_HOME, then .local/share under
// HOME. The product name in lower case is appended, with exactly one slash at the end whether or
// not the variable had one.
TEST_F(ApplicationTest, PersistentFolderRules) {
  struct Case {
    // An empty optional stands for a variable that is not set, which is kept apart from one set to
    // an empty string.
    std::optional<std::string> dataDir, xdgData, home;
    std::string expected;
  };
  const Case cases[] = {
      {"/srv/t", "/xdg", "/home/p", "/srv/t/tarnwick/"},
      {"/srv/t/", std::nullopt, "/home/p", "/srv/t/tarnwick/"},
      {"", "/xdg/data/", "/home/p", "/xdg/data/tarnwick/"},  // empty counts as unset
      {std::nullopt, "/xdg", "/home/p", "/xdg/tarnwick/"},
      {std::nullopt, std::nullopt, "/home/p", "/home/p/.local/share/tarnwick/"},
      {std::nullopt, "relative/dir", "/home/p/", "/home/p/.local/share/tarnwick/"},  // XDG wants absolute
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // All three variables are fixed for each row, otherwise the values of the machine running the
    // test would decide the outcome. The path follows every change, so it is not kept from an
    // earlier call.
    ScopedEnv data("TARNWICK_DATA_DIR", c.dataDir);
    ScopedEnv xdg("XDG_DATA_HOME", c.xdgData);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(Application::persistentDataPath(), c.expected);
  }
  ScopedEnv data("TARNWICK_DATA_DIR", "/srv/t");
  // Only the case of the product name changes; the space stays in the folder name. The platform
  // data folder below is the same base without the product's part and without the closing slash.
  Application::SetProductName("TarnWick Deluxe");
  EXPECT_EQ(Application::persistentDataPath(), "/srv/t/tarnwick deluxe/");
  EXPECT_EQ(Application::platformDataFolder(), "/srv/t");
  // An override is used as the whole path: it gets a slash but no product folder. Setting it to an
  // empty string removes it and brings the environment rule back.
  Application::SetPersistentDataPath("/tmp/override");
  EXPECT_EQ(Application::persistentDataPath(), "/tmp/override/");
  Application::SetPersistentDataPath("");
  EXPECT_EQ(Application::persistentDataPath(), "/srv/t/tarnwick deluxe/");
}

// The cache folder follows the same pattern with XDG_CACHE_HOME and then .cache under HOME.
// Resource folders differ: they are returned without a closing slash, even when they were given
// one.
TEST_F(ApplicationTest, CacheAndResourceFolders) {
  {
    ScopedEnv cache("XDG_CACHE_HOME", "/var/cache/u");
    EXPECT_EQ(Application::temporaryCachePath(), "/var/cache/u/tarnwick/");
  }
  {
    ScopedEnv cache("XDG_CACHE_HOME", std::nullopt);
    ScopedEnv home("HOME", "/home/p");
    EXPECT_EQ(Application::temporaryCachePath(), "/home/p/.cache/tarnwick/");
  }
  Application::SetTemporaryCachePath("/tmp/c");
  EXPECT_EQ(Application::temporaryCachePath(), "/tmp/c/");

  ScopedEnv resources("TARNWICK_RESOURCES_DIR", "/opt/tarnwick/resources/");
  EXPECT_EQ(Application::dataPath(), "/opt/tarnwick/resources");
  EXPECT_EQ(Application::streamingAssetsPath(), "/opt/tarnwick/resources");
  // Streaming assets follow the data path until they are given a path of their own, so this one
  // call changes both getters.
  Application::SetDataPath("/data/res");
  EXPECT_EQ(Application::dataPath(), "/data/res");
  EXPECT_EQ(Application::streamingAssetsPath(), "/data/res");
  Application::SetStreamingAssetsPath("/data/stream/");
  EXPECT_EQ(Application::streamingAssetsPath(), "/data/stream");
}

TEST_F(ApplicationTest, QuitIsRequestedOnceAndListenersHearIt) {
  std::vector<int> heard;
  int kept = Application::AddQuitListener([&](int code) { heard.push_back(code); });
  // This listener would add -100 to the list, so a removal that failed would show in the
  // comparison below.
  int removed = Application::AddQuitListener([&](int) { heard.push_back(-100); });
  Application::RemoveQuitListener(removed);
  EXPECT_FALSE(Application::IsQuitRequested());
  Application::Quit(2);
  // The first request wins: the exit code stays 2 and listeners are not called again. Reset clears
  // the request, after which Quit can be heard once more, this time with its default code 0.
  Application::Quit(5);  // already asked: nothing more
  EXPECT_TRUE(Application::IsQuitRequested());
  EXPECT_EQ(Application::QuitExitCode(), 2);
  EXPECT_EQ(heard, std::vector<int>{2});
  Application::Reset();  // listeners stay with their owners
  Application::Quit();
  EXPECT_EQ(heard, (std::vector<int>{2, 0}));
  // Reset does not drop listeners, and this one writes to a vector local to the test. Left
  // registered, it would write to a dead object on the next Quit.
  Application::RemoveQuitListener(kept);
}

// With the real opener off, OpenURL reports success for whatever it is given, keeps it in order
// and never calls the launcher. The list therefore includes strings that the real opener refuses.
TEST_F(ApplicationTest, HeadlessOpenUrlOnlyRecords) {
  int launches = 0;
  Application::SetLauncher([&](const std::vector<std::string>&) {
    ++launches;
    return true;
  });
  const std::vector<std::string> urls = {"https://play.example.test/store?id=1", "x; rm -rf ~",
                                         "$(touch /tmp/owned)", "file:///etc/passwd"};
  for (const std::string& url : urls) EXPECT_TRUE(Application::OpenURL(url));
  EXPECT_EQ(Application::OpenedURLs(), urls);
  EXPECT_EQ(launches, 0);
  Application::ClearOpenedURLs();
  EXPECT_TRUE(Application::OpenedURLs().empty());
}

TEST_F(ApplicationTest, RealOpenerTakesOnlyWebAndMailLinksAsOneArgument) {
  LogCapture log;
  std::vector<std::vector<std::string>> launched;
  Application::SetLauncher([&](const std::vector<std::string>& argv) {
    launched.push_back(argv);
    return true;
  });
  // From here on a link is checked before it is launched. The scheme must be http, https or mailto
  // in upper or lower case, something must follow the slashes, and a space or a line break causes
  // refusal.
  Application::SetRealUrlOpener(true);
  struct Case {
    std::string url;
    bool accepted;
  };
  const Case cases[] = {
      {"https://example.test/a?b=1;c=$(id)", true},  // harmless: never seen by a shell
      {"http://example.test/", true},
      {"HTTPS://EXAMPLE.TEST/", true},
      {"mailto:support@example.test?subject=Feedback", true},
      {"x; rm -rf ~", false},
      {"$(touch /tmp/owned)", false},
      {"`id`", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"--help", false},
      {"http://", false},
      {"https://example.test/a b", false},
      {"https://example.test/\nrm", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // Both records are emptied for each row, so the counts below belong to this link alone: one
    // launch and no error, or no launch and one error.
    launched.clear();
    log.lines.clear();
    EXPECT_EQ(Application::OpenURL(c.url), c.accepted);
    EXPECT_EQ(Application::OpenedURLs().back(), c.url);  // recorded as given either way
    if (c.accepted) {
      ASSERT_EQ(launched.size(), 1u);
      // The link is a single element of the argument list, with its characters unchanged and not
      // split at ";" or "&".
      EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", c.url}));
      EXPECT_EQ(log.Count(LogType::Error), 0u);
    } else {
      EXPECT_TRUE(launched.empty());
      EXPECT_EQ(log.Count(LogType::Error), 1u);
    }
  }
  // A link that passes the checks still gives false when the launcher cannot start the program.
  Application::SetLauncher([](const std::vector<std::string>&) { return false; });
  EXPECT_FALSE(Application::OpenURL("https://example.test/"));
}

TEST_F(ApplicationTest, RealOpenerStartsTheProgramWithoutAShell) {
  // A stand-in xdg-open on PATH writes what it was given into a pipe the test reads; a
  // blocking read, so no waiting on the clock.
  TempFolder bin;
  const std::string pipe = bin.str() + "argv.pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  {
    std::ofstream script(bin.path() / "xdg-open");
    // The script writes the number of its arguments, a bar, and the first argument. The count
    // shows whether the link was split on the way.
    script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << pipe << "'\n";
  }
  std::filesystem::permissions(bin.path() / "xdg-open", std::filesystem::perms::owner_all);
  const char* oldPath = std::getenv("PATH");
  ScopedEnv path("PATH", bin.path().string() + ":" + (oldPath ? oldPath : "/usr/bin:/bin"));

  Application::SetRealUrlOpener(true);
  // A shell would cut this at ";" and "&" and expand "${IFS}" and "$(id)". Arriving letter for
  // letter shows that none read it.
  const std::string url = "https://example.test/?a=1;touch${IFS}/tmp/owned&b=$(id)";
  // OpenURL has to return while the program is still running. The script blocks on opening the
  // pipe until the test opens the other end below, so waiting here for it to finish would hang
  // both.
  ASSERT_TRUE(Application::OpenURL(url));
  int fd = ::open(pipe.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  std::string got;
  char buffer[512];
  // The read gives 0 once the script has closed its end, which ends the loop. The bytes carry no
  // terminator, so they are appended by count.
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) got.append(buffer, size_t(n));
  ::close(fd);
  EXPECT_EQ(got, "1|" + url);
}

// The id is 40 lower-case hex digits and the same on each call, but it changes with the
// application identifier.
TEST_F(ApplicationTest, DeviceIdIsAStableDigestNeverTheRawMachineId) {
  std::string id = Application::deviceUniqueIdentifier();
  EXPECT_EQ(id.size(), 40u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(Application::deviceUniqueIdentifier(), id);
  std::ifstream machine("/etc/machine-id");
  std::string raw;
  if (machine >> raw) {
    // Looking for just the first 16 characters also catches an id that contains a shortened
    // machine id. Where the file cannot be read, this check is skipped.
    EXPECT_EQ(id.find(raw.substr(0, 16)), std::string::npos);
  }
  Application::SetIdentifier("com.example.other");
  EXPECT_NE(Application::deviceUniqueIdentifier(), id);
  // An override is returned as given and need not look like a digest.
  Application::SetDeviceUniqueIdentifier("n/a");
  EXPECT_EQ(Application::deviceUniqueIdentifier(), "n/a");
  EXPECT_FALSE(Application::deviceModel().empty());
  Application::SetDeviceModel("Pixel 7");
  EXPECT_EQ(Application::deviceModel(), "Pixel 7");
}

}  // namespace
}  // namespace vantor
