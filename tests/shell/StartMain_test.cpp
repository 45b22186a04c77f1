/*
 * Runs the whole start in a headless world and checks what the player gets: server addresses, the
 * loading bar, the lobby, the terms panel, settings and install rewards. StartFolders gives each
 * test a temporary data folder and resets the process-wide stores before and after it, while
 * StartedGame builds a canvas and a StartMain on a driver of its own. Tests script the services
 * first, then make a StartedGame, then step virtual time. Because the stores outlive a world, a
 * test that starts the game more than once has to reset between starts whatever must not carry
 * over.
 */
#include "shell/StartMain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "foundation/TimeHelper.h"
#include "framework/AppConst.h"
#include "framework/UIManager.h"
#include "player/AccountDataManager.h"
#include "player/AppInstallManager.h"
#include "player/PDM.h"
#include "player/PlayerData.h"
#include "player/PlayerGD.h"
#include "player/PlayerGOD.h"
#include "shell/LevelMapCommonLogic.h"
#include "shell/LoadUICtrl.h"
#include "shell/PCF.h"
#include "framework/ProjectDefine.h"
#include "shell/TipUIManagerCtrl.h"
#include "shell/UITypeDefine.h"
#include "shell/WelcomeUICtrl.h"
#include "vantor/assets/Resources.h"
#include "vantor/core/Node.h"
#include "vantor/core/Time.h"
#include "vantor/core/World.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/front/ScriptRunner.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/PlayerPrefs.h"
#include "vantor/platform/PluginBridge.h"
#include "vantor/platform/SdkPluginStandIn.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/Controls.h"
#include "vantor/ui/Graphic.h"

namespace {

using CFramework::AppConst;
using vantor::Application;
using vantor::Node;
using vantor::PlayerPrefs;

constexpr const char* kLoading = "Canvas/UIRoot/LoadingUI";
constexpr const char* kLobby = "Canvas/UIRoot/LevelMapUI";
constexpr const char* kTerms = "Canvas/UIRoot/WelcomeUI";

// Drops the player data held in statics. A new world does not clear it, so tests also call this
// between two starts.
void ResetStores() {
  CFramework::AccountDataManager::ResetForTests();
  PDM::ResetForTests();
  PlayerData::Set(nullptr);
  PlayerGD::Set(nullptr);
  PlayerGOD::Set(nullptr);
  LevelMapCommonLogic::ResetForTests();
}

// The start without adverts: these tests script the advert seams themselves.
void NoAdverts() {
  auto& s = StartMain::services();
  s.adsInit = nullptr;
  s.loadInterAd = nullptr;
  s.isInterAdLoaded = nullptr;
  s.showInterAd = nullptr;
}

// A fresh data folder, the game's resources, default settings and no outside services.
class StartFolders {
 public:
  // The old resource root is read before SetRoot replaces it, so that the destructor can put it
  // back. NoAdverts has to follow ResetServices, which could otherwise fill the four advert
  // entries again.
  StartFolders() {
    vantor::Debug::SetEchoToStderr(false);
    Application::Reset();
    Application::SetPersistentDataPath(data_.str());
    PlayerPrefs::ResetForTests();
    ResetStores();
    AppConst::ResetDefaults();
    StartMain::ResetServices();
    NoAdverts();
    WelcomeUICtrl::SetQuitGame({});
    savedRoot_ = vantor::Resources::Root();
    vantor::Resources::SetRoot(TARNWICK_RESOURCES_DIR);
  }
  // The body runs before the members are destroyed, so the stores are reset while the temporary
  // folder still exists.
  ~StartFolders() {
    vantor::Resources::SetRoot(savedRoot_);
    StartMain::ResetServices();
    WelcomeUICtrl::SetQuitGame({});
    AppConst::ResetDefaults();
    ResetStores();
    PlayerPrefs::ResetForTests();
    Application::Reset();
    vantor::Debug::SetEchoToStderr(true);
  }
  // A copy would run the destructor's resets a second time, in the middle of a test.
  StartFolders(const StartFolders&) = delete;
  StartFolders& operator=(const StartFolders&) = delete;
  std::filesystem::path path() const { return data_.str(); }

 private:
  vantor::testing::TempFolder data_;
  std::filesystem::path savedRoot_;
};

// The game started in a fresh world, as the executable starts it.
class StartedGame {
 public:
  // The driver member already exists when this body runs, so the nodes are made in its world. The
  // settings are assigned after AddComponent but before any frame is stepped, which is early
  // enough because the start reads them on the first frame.
  explicit StartedGame(StartMainSettings settings = {}) {
    vantor::Canvas::CreateRoot();
    Node::Create("StartMain")->AddComponent<StartMain>()->settings = settings;
  }
  Node* Find(const char* path) { return driver.world().FindActive(path); }
  bool Loading() { return Find(kLoading) != nullptr; }
  // Steps until the loading panel has gone; the virtual time it went, or -1.
  double RunUntilLoaded(double timeout = 10) {
    // The start runs on the first frame and the panel appears within it.
    if (driver.frame() == 0) driver.Step(1);
    // No panel after the first frame counts as a failure, just like a time-out. The value returned
    // on success is the world's clock and not the time spent in this call: a test that has already
    // run 2.5 s still gets about 5.
    if (!Loading()) return -1;
    if (!driver.RunUntil([this] { return !Loading(); }, timeout)) return -1;
    return vantor::Time::time();
  }

  vantor::HeadlessDriver driver;
};

class StartMainTest : public ::testing::Test {
 protected:
  StartFolders folders;
};

TEST_F(StartMainTest, ServerChoiceSetsAddressesAndStabPorts) {
  struct Case {
    ServerIP server;
    std::string game, res;
    int portShift;
  };
  // With the address list set below, the development server is entry 2, the stable one entry 1 and
  // the remote one entry 0. Only Remote keeps the separate resource address; the local choices use
  // the game address for resources too.
  const std::vector<Case> cases = {
      {ServerIP::LocalDevelop, "10.0.0.2", "10.0.0.2", 0},
      {ServerIP::LocalStab, "10.0.0.1", "10.0.0.1", 10000},
      {ServerIP::Remote, "10.0.0.0", "res.default", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.server));
    // Each start changes these globals. Without the reset the 10000 added to the ports for
    // LocalStab would still be there in the Remote round.
    AppConst::ResetDefaults();
    AppConst::ServersIps = {"10.0.0.0", "10.0.0.1", "10.0.0.2"};
    AppConst::ResServerIp = "res.default";
    // Taken before the start, so the expected ports are relative to the defaults: the game port
    // must end at game + 10000 for LocalStab and at game for the others.
    const int game = AppConst::ServerPort, web = AppConst::WebServerPort, res = AppConst::ResServerPort;
    StartMainSettings settings;
    settings.serverIp = c.server;
    StartedGame started(settings);
    started.driver.Step(1);
    EXPECT_EQ(AppConst::ServerIp, c.game);
    EXPECT_EQ(AppConst::WebServerIp, c.game);
    EXPECT_EQ(AppConst::ResServerIp, c.res);
    EXPECT_EQ(AppConst::ServerPort, game + c.portShift);
    EXPECT_EQ(AppConst::WebServerPort, web + c.portShift);
    EXPECT_EQ(AppConst::ResServerPort, res + c.portShift);
  }
}

TEST_F(StartMainTest, FirstStartLoadsForFiveSecondsThenShowsLobbyAndTerms) {
  int loadRequests = 0;
  // Counts the requests only. With isInterAdLoaded left null no advert ever becomes ready, so the
  // bar runs its full time.
  StartMain::services().loadInterAd = [&] { ++loadRequests; };
  StartedGame started;
  started.driver.Step(2);
  ASSERT_TRUE(started.Loading());
  auto* ctrl = LoadUICtrl::I.Get();
  ASSERT_NE(ctrl, nullptr);
  EXPECT_FLOAT_EQ(ctrl->maxWaitTime, 5.0f);
  ASSERT_TRUE(ctrl->ProgressSlider);
  ASSERT_TRUE(ctrl->ProgressText);

  started.driver.RunFor(2.5);
  // About 2.5 s of the 5 s have passed, so the slider stands near 2.5 / 5 = 0.5; the tolerance
  // covers the few frames around the start.
  EXPECT_NEAR(ctrl->ProgressSlider->value(), 0.5, 0.03);
  EXPECT_EQ(loadRequests, 1);  // the 2 s check found no interstitial
  EXPECT_EQ(started.Find(kLobby), nullptr);

  double end = started.RunUntilLoaded();
  EXPECT_NEAR(end, 5.0, 0.1);
  EXPECT_NE(started.Find(kLobby), nullptr);
  // The lobby's pop-ups start 0.5 s after the loading panel has finished.
  EXPECT_EQ(started.Find(kTerms), nullptr);
  // 0.6 s is just past the 0.5 s delay, so the terms panel must be up by now.
  started.driver.RunFor(0.6);
  EXPECT_NE(started.Find(kTerms), nullptr);
  // The static reference must be empty once the panel has gone, or later code would reach a closed
  // panel through it.
  EXPECT_FALSE(LoadUICtrl::I);
}

TEST_F(StartMainTest, WaitTestShortensTheBar) {
  struct Case {
    std::string name;
    bool editor;
    bool removeAds;
    double adLoadsAt;  // < 0: never
    double expectedEnd;
    bool adShown;
    // False only for the player who bought the removal of adverts: that bar ends after 1 s, before
    // the check is due.
    bool loadAsked;  // by the check 2 s after the start
  };
  // An interstitial ends the bar one second after it has loaded: 3.0 gives 4.0, and 4.5 gives 5.5,
  // which is later than the 5 s the bar takes with no advert. The editor waits 2 s and a player
  // without adverts 1 s.
  const std::vector<Case> cases = {
      {"device, nothing to wait for", false, false, -1, 5.0, false, true},
      {"editor", true, false, -1, 2.0, false, true},
      {"remove-ads bought", false, true, -1, 1.0, false, false},
      {"interstitial loads at 3 s", false, false, 3.0, 4.0, true, true},
      {"interstitial loads at 4.5 s", false, false, 4.5, 5.5, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Application::SetPlatform(c.editor ? vantor::RuntimePlatform::LinuxEditor
                                      : vantor::RuntimePlatform::LinuxPlayer);
    // Removes the callbacks of the previous round, which refer to that round's local variables.
    StartMain::ResetServices();
    NoAdverts();
    bool loadAsked = false, shown = false, lobbyBeforeShow = false;
    auto& s = StartMain::services();
    // Runs after the account is open, before the loading panel.
    s.onSdkReady = [&] {
      if (c.removeAds) PlayerGD::r().IsBuyRemoveAd = true;
    };
    s.loadInterAd = [&] { loadAsked = true; };
    // The sign check is needed for the cases that never load: with -1 alone, time() >= -1 would be
    // true from the first frame.
    s.isInterAdLoaded = [&] { return c.adLoadsAt >= 0 && vantor::Time::time() >= c.adLoadsAt; };
    // The start calls this in every case, even with no advert loaded, which is why lobbyBeforeShow
    // is expected to be true throughout. The lobby has to be open as soon as willShow returns, so
    // that it is already there behind the advert.
    s.showInterAd = [&](StartMain::Action willShow, StartMain::Action) {
      willShow();
      lobbyBeforeShow = vantor::World::Current()->FindActive(kLobby) != nullptr;
      shown = c.adLoadsAt >= 0;
    };
    // The removal of adverts bought in one case lives in the player data and would shorten the bar
    // in the next, so both the stores and the preferences are emptied.
    ResetStores();
    PlayerPrefs::DeleteAll();
    {
      StartedGame started;
      double end = started.RunUntilLoaded();
      // The panel starts on the second frame and ends on the first frame past its time.
      EXPECT_NEAR(end, c.expectedEnd + 0.07, 0.05);
      EXPECT_TRUE(lobbyBeforeShow);
      EXPECT_EQ(shown, c.adShown);
      EXPECT_EQ(loadAsked, c.loadAsked);
    }
  }
}

TEST_F(StartMainTest, TermsShownOnlyUntilAcceptedAndDataResetAsksAgain) {
  // Stored before the start, as if the player had accepted in an earlier run. SoundSwitch only
  // serves as a second key that shows whether the preferences were wiped.
  PlayerPrefs::SetInt(WelcomeUICtrl::kAcceptKey, 1);
  PlayerPrefs::SetInt("SoundSwitch", 0);
  {
    StartedGame started;
    started.RunUntilLoaded();
    started.driver.RunFor(0.6);
    EXPECT_NE(started.Find(kLobby), nullptr);
    EXPECT_EQ(started.Find(kTerms), nullptr);
    EXPECT_TRUE(PlayerPrefs::HasKey("SoundSwitch"));
  }
  // The first game's world ended with the block above, but the player data in statics did not.
  ResetStores();
  StartMainSettings reset;
  reset.isClearnData = true;
  StartedGame started(reset);
  started.driver.Step(1);
  // One frame is enough: the wipe happens during the start itself and not when loading ends.
  EXPECT_FALSE(PlayerPrefs::HasKey("SoundSwitch"));
  EXPECT_TRUE(AppConst::IsClearnData);
  started.RunUntilLoaded();
  started.driver.RunFor(0.6);
  // The stored acceptance was wiped with the other preferences, so the panel comes back.
  EXPECT_NE(started.Find(kTerms), nullptr);
}

TEST_F(StartMainTest, AcceptActsOnceAndIsSavedAtOnce) {
  StartedGame started;
  started.driver.Step(1);
  int calls = 0;
  bool result = false;
  Node* panel = WelcomeUICtrl::Show(vantor::Canvas::CreateRoot()->Find("UIRoot"), [&](bool ok) {
    ++calls;
    result = ok;
  });
  ASSERT_NE(panel, nullptr);
  started.driver.Step(1);
  auto* ctrl = panel->GetComponent<WelcomeUICtrl>();
  ASSERT_TRUE(ctrl->_acceptButton);
  // Pressed twice without a frame between, before the panel has had a chance to close; the second
  // press must not lead to a second callback.
  ctrl->_acceptButton->onClick.Invoke();
  ctrl->_acceptButton->onClick.Invoke();
  EXPECT_TRUE(WelcomeUICtrl::isAcceptPrivate());
  // On disk before the panel has even closed.
  PlayerPrefs::Reload();
  // Reload drops the values held in memory, so finding the key proves that accepting had already
  // written it out.
  EXPECT_EQ(PlayerPrefs::GetInt(WelcomeUICtrl::kAcceptKey), 1);
  started.driver.RunFor(0.4);
  // The callback waits for the panel to close: nothing after 0.4 s, exactly one call by 0.6 s.
  EXPECT_EQ(calls, 0);
  started.driver.RunFor(0.2);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(result);
  started.driver.Step(1);
  EXPECT_EQ(started.Find(kTerms), nullptr);

  // Accepted: the callback comes at once, with nothing shown; no callback is fine too.
  int again = 0;
  // The sum tells the outcomes apart: one call with true gives 1, while a call with false would
  // add 100 and a repeated call would give 2.
  EXPECT_EQ(WelcomeUICtrl::Show(nullptr, [&](bool ok) { again += ok ? 1 : 100; }), nullptr);
  EXPECT_EQ(again, 1);
  EXPECT_EQ(WelcomeUICtrl::Show(nullptr, nullptr), nullptr);
}

TEST_F(StartMainTest, TermsLinksOpenPagesAndCloseQuitsWithoutCallback) {
  StartedGame started;
  started.driver.Step(1);
  // Addresses opened earlier are dropped, because the list is compared as a whole and in order
  // below.
  Application::ClearOpenedURLs();
  int quits = 0, calls = 0;
  // Stands in for leaving the game, which would otherwise end the test run.
  WelcomeUICtrl::SetQuitGame([&] { ++quits; });
  Node* panel = WelcomeUICtrl::Show(vantor::Canvas::CreateRoot()->Find("UIRoot"), [&](bool) { ++calls; });
  ASSERT_NE(panel, nullptr);
  started.driver.Step(1);
  auto* ctrl = panel->GetComponent<WelcomeUICtrl>();
  ctrl->_termsButton->onClick.Invoke();
  ctrl->_privacyPolicy->onClick.Invoke();
  EXPECT_EQ(Application::OpenedURLs(),
            (std::vector<std::string>{ProjectDefine::TermHttpUrl, ProjectDefine::PolicyHttpUrl}));
  // Two presses quit once. Refusing is not reported through the callback and stores nothing, so
  // the next start would ask again.
  ctrl->_closeUI->onClick.Invoke();
  ctrl->_closeUI->onClick.Invoke();
  started.driver.RunFor(1);
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(WelcomeUICtrl::isAcceptPrivate());
}

TEST_F(StartMainTest, LoadingTextRoundsUp) {
  // Any fraction of a percent counts as a whole one: 0.001 is 0.1 percent and shows 1%, 0.991 is
  // 99.1 percent and shows 100%. The text can therefore read 100% slightly before the bar is full,
  // but reads 0% only at zero.
  const std::vector<std::pair<float, std::string>> cases = {{0.0f, "0%"},  {0.001f, "1%"},   {0.29f, "29%"},
                                                            {0.5f, "50%"}, {0.991f, "100%"}, {1.0f, "100%"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(LoadUICtrl::PercentText(value), text) << value;
}

TEST_F(StartMainTest, LoadingPanelFinishesInOrderWithoutDisplay) {
  StartedGame started;
  started.driver.Step(1);
  // Another loading panel made directly, with no slider or text.
  std::vector<std::string> order;
  // Closes the panel the start opened, so that only the bare one made below is running.
  CFramework::UIManager::I()->Close(UITypeDefine::LoadingUI, true);
  Node* bare = Node::Create("Bare");
  auto* ctrl = bare->AddComponent<LoadUICtrl>();
  // Set before the first frame of the new component. The run of 1.2 s leaves 0.2 s for the frames
  // around the 1 s wait.
  ctrl->maxWaitTime = 1;
  ctrl->onFinish.push_back([&] { order.push_back("first"); });
  ctrl->onFinish.push_back([&] { order.push_back("second"); });
  started.driver.RunFor(1.2);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST_F(StartMainTest, SettingsFromFileAndFlags) {
  auto file = folders.path() / StartMainSettings::kFileName;
  // Holds good values, a reset request and a string where a boolean belongs, to show that one bad
  // entry does not spoil the others.
  std::ofstream(file) << R"({"serverIp":"Remote","channel":1,"logLevel":"Log","debugMode":true,
                           "isClearnData":true,"isOpenLevel":"yes"})";
  StartMainSettings s = StartMainSettings::FromFile(file.string());
  EXPECT_EQ(s.serverIp, ServerIP::Remote);
  EXPECT_EQ(s.channel, CFramework::GameChannel::Google);
  EXPECT_EQ(s.logLevel, CFramework::MyLogLevel::Log);
  EXPECT_TRUE(s.debugMode);
  EXPECT_FALSE(s.isClearnData);  // a reset needs the explicit flag
  EXPECT_FALSE(s.isOpenLevel);   // a bad value is skipped

  // Flags are applied over the values from the file, so serverIp changes from Remote to LocalStab.
  // Whatever is not a setting comes back in its original order for the caller to handle, including
  // --script together with its value.
  auto rest = s.ParseArgs({"--serverIp", "LocalStab", "--headless", "--isClearnData", "--script", "x"});
  EXPECT_EQ(s.serverIp, ServerIP::LocalStab);
  EXPECT_TRUE(s.isClearnData);
  EXPECT_EQ(rest, (std::vector<std::string>{"--headless", "--script", "x"}));
  // Unlike the file, the command line is strict: an unknown value throws, and so does a flag whose
  // value is missing.
  EXPECT_THROW(s.ParseArgs({"--serverIp", "Moon"}), std::invalid_argument);
  EXPECT_THROW(s.ParseArgs({"--logLevel"}), std::invalid_argument);
  // A file that does not exist is no error and leaves the defaults.
  EXPECT_EQ(StartMainSettings::FromFile((folders.path() / "none.json").string()).serverIp,
            ServerIP::LocalDevelop);
}

TEST_F(StartMainTest, OldCachedPicturesAreDeleted) {
  namespace fs = std::filesystem;
  fs::path dir = folders.path() / "pics";
  fs::create_directories(dir / "sub");
  for (const char* name : {"old.jpg", "fresh.jpg", "unknown.jpg", "sub/keep.jpg"})
    std::ofstream(dir / name) << "x";
  // Read once, so both access times below are measured from the same moment.
  auto now = ClientServerLib::TimeHelper::Now();
  // One minute over the month, so this picture is just too old, while the fresh one was used a day
  // ago.
  PCF::SetFileLastAccessTime("old.jpg",
                             ClientServerLib::DateTime(now.Ticks() - ProjectDefine::MonthTimeSpan.Ticks() -
                                                       ClientServerLib::TimeSpan::TicksPerMinute));
  PCF::SetFileLastAccessTime("fresh.jpg",
                             ClientServerLib::DateTime(now.Ticks() - ClientServerLib::TimeSpan::TicksPerDay));
  PCF::DeleteTimeOutFile(dir.string(), ProjectDefine::MonthTimeSpan);
  EXPECT_FALSE(fs::exists(dir / "old.jpg"));
  // A picture without a recorded access time counts as out of date.
  EXPECT_FALSE(fs::exists(dir / "unknown.jpg"));
  EXPECT_TRUE(fs::exists(dir / "fresh.jpg"));
  // Only the files directly in the folder are looked at; this one has no access time either and
  // would be deleted if subfolders were searched.
  EXPECT_TRUE(fs::exists(dir / "sub/keep.jpg"));
  // A folder that does not exist must simply be passed over; an exception here would fail the
  // test.
  PCF::DeleteTimeOutFile((folders.path() / "missing").string(), ProjectDefine::MonthTimeSpan);
}

TEST_F(StartMainTest, InstallRewardsCountTheSiblingAppsOfTheDevice) {
  vantor::PluginHost::Reset();
  StartedGame started;
  started.driver.Step(1);
  AppInstallManager& tracker = AppInstallManager::I();
  // Sets the baseline with no sibling app present. The app added below then counts as newly
  // installed and not as one that was there from the beginning.
  tracker.Init();  // nothing installed on the first run
  const std::string app = ProjectDefine::SiblingAppPackageNames.at(1);
  vantor::SdkPluginStandIn::Get().installedPackages = {app};
  const int64_t before = PlayerGD::r().CoinCount;
  PCF::CheckInstall();
  EXPECT_EQ(tracker.GetNewInstallCount(false, false), 0) << "the check cleared the mark it paid";
  ASSERT_NE(tracker.GetItemByPkgName(app), nullptr);
  EXPECT_EQ(tracker.GetItemByPkgName(app)->state, AppItemState::Installed);
  ASSERT_NE(TipUIManagerCtrl::I(), nullptr);
  // The reward is shown in a tip first. The test closes it and runs a second before it looks at
  // the coins.
  TipUIManagerCtrl::I()->ColseRewardTip();
  started.driver.RunFor(1.0);
  EXPECT_EQ(PlayerGD::r().CoinCount, before + CFramework::GameConfig::InstallReward);
  // Paid once.
  PCF::CheckInstall();
  // Given the same time as the first payment, so a late second reward would show up as well.
  started.driver.RunFor(1.0);
  EXPECT_EQ(PlayerGD::r().CoinCount, before + CFramework::GameConfig::InstallReward);
  // The counter and the plugin state outlive this world, so both are cleared for the tests that
  // follow.
  PCF::SetNewInstallCounter(nullptr);
  vantor::PluginHost::Reset();
}

TEST_F(StartMainTest, ScriptSeesLoadingBarAndAcceptsTerms) {
  StartedGame started;
  std::ostringstream out;
  vantor::ScriptRunner runner(started.driver, out);
  // The first show comes at 1 s, with the bar still running. After five more seconds the 5 s of
  // loading and the 0.5 s delay of the pop-ups have passed, so the Accept button is there to
  // click. The last wait lets the panel close.
  int rc = runner.Run("wait 1\nshow\nwait 5\nshow\nclick WelcomeUI/Content/Accept\nwait 1\nshow\n");
  EXPECT_EQ(rc, vantor::ScriptRunner::kOk) << out.str();
  // Holds the output of all three shows together, so the searches prove that each text appeared at
  // some point, not in which show.
  const std::string screen = out.str();
  EXPECT_NE(screen.find("Loading..."), std::string::npos) << screen;
  EXPECT_NE(screen.find("Accept"), std::string::npos);
  EXPECT_NE(screen.find("Tarnwick Lobby"), std::string::npos);
  EXPECT_TRUE(WelcomeUICtrl::isAcceptPrivate());
  EXPECT_EQ(started.Find(kTerms), nullptr);
}

}  // namespace
