// The game end to end as far as the lobby goes, started as the executable starts it and
// restarted over the same data folder: the first start (loading, terms, daily bonus, lobby),
// a return the same day and the next day, the hourly credits after an hour, and the quit
// dialog. Every clock the game reads follows the driver's virtual time.
#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "engine/EngineTestSupport.h"
#include "foundation/DateTime.h"
#include "foundation/TimeHelper.h"
#include "framework/AppConst.h"
#include "player/AccountDataManager.h"
#include "player/AdsSuperManager.h"
#include "player/PDM.h"
#include "player/PlayerData.h"
#include "player/PlayerDataBase.h"
#include "player/PlayerGD.h"
#include "player/PlayerGOD.h"
#include "shell/LevelMapCommonLogic.h"
#include "shell/PCF.h"
#include "shell/StartMain.h"
#include "shell/WelcomeUICtrl.h"
#include "vantor/assets/Resources.h"
#include "vantor/core/Debug.h"
#include "vantor/core/Node.h"
#include "vantor/core/Time.h"
#include "vantor/core/World.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/platform/AdSimulation.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/PlayerPrefs.h"
#include "vantor/platform/WallClock.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/Graphic.h"

namespace {

using ClientServerLib::DateTime;
using vantor::Application;
using vantor::PlayerPrefs;

constexpr const char* kRoot = "Canvas/UIRoot/";
// 2026-03-04 05:06:07 UTC (13:06 in the zone the tests pin).
constexpr int64_t kFirstStartTicks = 639081975670000000;
constexpr int64_t kTicksPerSecond = 10000000;

void DropLoadedStores() {
  CFramework::AccountDataManager::ResetForTests();
  PlayerRecordSaves::ResetForTests();
  PDM::ResetForTests();
  PlayerData::Set(nullptr);
  PlayerGD::Set(nullptr);
  PlayerGOD::Set(nullptr);
}

class LobbyScenarioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    savedTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    vantor::Debug::SetEchoToStderr(false);
    Application::Reset();
    Application::SetPersistentDataPath(data_.str());
    PlayerPrefs::ResetForTests();
    DropLoadedStores();
    CFramework::AppConst::ResetDefaults();
    StartMain::ResetServices();
    WelcomeUICtrl::SetQuitGame({});
    LevelMapCommonLogic::ResetForTests();
    vantor::AdSimulation::ResetSettings();
    AdsSuperManager::IsCloseAds = false;
    savedRoot_ = vantor::Resources::Root();
    vantor::Resources::SetRoot(TARNWICK_RESOURCES_DIR);
    ClientServerLib::TimeHelper::SetClock([this] { return Now(); });
    vantor::WallClock::SetSource([this] { return (Now() - DateTime::UnixEpochTicks) / 10000; });
  }
  void TearDown() override {
    driver_.reset();
    vantor::WallClock::SetSource({});
    ClientServerLib::TimeHelper::SetClock({});
    vantor::Resources::SetRoot(savedRoot_);
    vantor::AdSimulation::ResetSettings();
    LevelMapCommonLogic::ResetForTests();
    WelcomeUICtrl::SetQuitGame({});
    StartMain::ResetServices();
    CFramework::AppConst::ResetDefaults();
    DropLoadedStores();
    PlayerPrefs::ResetForTests();
    Application::Reset();
    vantor::Debug::SetEchoToStderr(true);
    if (savedTz_) {
      setenv("TZ", savedTz_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

  // The clock follows the virtual time of the run, on from where the last run stopped.
  int64_t Now() const {
    const double run = driver_ ? vantor::Time::time() : 0.0;
    return clockBase_ + static_cast<int64_t>(run * kTicksPerSecond);
  }

  // Starts the game in a fresh world, as the executable does.
  void Start() {
    driver_ = std::make_unique<vantor::HeadlessDriver>();
    vantor::Canvas::CreateRoot();
    vantor::Node::Create("StartMain")->AddComponent<StartMain>();
  }
  // The process ends (nothing flushed: only what the game wrote by now survives), `away`
  // seconds pass, and the game starts again over the same data folder.
  void Restart(double away = 60) {
    clockBase_ = Now() + static_cast<int64_t>(away * kTicksPerSecond);
    driver_.reset();
    DropLoadedStores();
    Application::Reset();
    Application::SetPersistentDataPath(data_.str());
    PlayerPrefs::Reload();
    LevelMapCommonLogic::ResetForTests();
    StartMain::ResetServices();
    Start();
  }

  vantor::HeadlessDriver& driver() { return *driver_; }
  static vantor::Node* Shown(const std::string& path) {
    return vantor::World::Current()->FindActive(kRoot + path);
  }
  static std::string TextOf(const std::string& path) {
    vantor::Node* n = Shown(path);
    auto* text = n ? n->GetComponent<vantor::Text>() : nullptr;
    return text ? text->text : std::string("<none>");
  }
  bool Click(const std::string& path) { return driver().Click(kRoot + path); }
  // Runs until `path` is shown and no advert covers the game.
  bool RunUntilShown(const std::string& path, double seconds = 15) {
    return driver().RunUntil(
        [&] { return Shown(path) != nullptr && !AdsSuperManager::I()->MaskIsShown() && !AdOnScreen(); },
        seconds);
  }
  static bool AdOnScreen() { return vantor::World::Current()->FindActive("Canvas/SimulatedAd") != nullptr; }
  // Runs until the lobby's queue of this run has ended and no advert covers the game.
  bool RunUntilQueueDone(double seconds = 15) {
    return driver().RunUntil(
        [] {
          return !LevelMapCommonLogic::isShowLoading && Shown("LevelMapUI") && !AdOnScreen() &&
                 !AdsSuperManager::I()->MaskIsShown() &&
                 Shown("LevelMapUI")->GetComponent<LevelMapCommonLogic>()->taskBuilt() &&
                 PCF::TaskIsFinish(LevelMapCommonLogic::LevelMapTask);
        },
        seconds);
  }
  // The daily bonus: waits out the reveal and collects; false when it was not there.
  bool CollectDailyBonus() {
    if (!RunUntilShown("DailyBounsUI")) return false;
    driver().RunFor(3.4);
    if (!Click("DailyBounsUI/Content/CollectButton")) return false;
    return driver().RunUntil([] { return Shown("DailyBounsUI") == nullptr; }, 3);
  }
  // Plays a first start up to the lobby with nothing pending.
  void FirstStart() {
    Start();
    ASSERT_TRUE(RunUntilShown("WelcomeUI")) << "the terms after loading";
    ASSERT_TRUE(Click("WelcomeUI/Content/Accept"));
    ASSERT_TRUE(CollectDailyBonus());
    ASSERT_TRUE(RunUntilQueueDone());
    driver().RunFor(2);  // the top bar's count and the deferred saves
  }

  int64_t clockBase_ = kFirstStartTicks;

 private:
  vantor::testing::TempFolder data_;
  std::filesystem::path savedRoot_;
  std::optional<std::string> savedTz_;
  std::unique_ptr<vantor::HeadlessDriver> driver_;
};

TEST_F(LobbyScenarioTest, FirstStartShowsLoadingTermsDailyBonusThenTheLobby) {
  Start();
  driver().Step(2);
  EXPECT_NE(Shown("LoadingUI"), nullptr);
  EXPECT_EQ(Shown("LevelMapUI"), nullptr);
  ASSERT_TRUE(RunUntilShown("WelcomeUI"));
  EXPECT_NE(Shown("LevelMapUI"), nullptr);
  EXPECT_EQ(Shown("LoadingUI"), nullptr);
  EXPECT_EQ(Shown("DailyBounsUI"), nullptr);
  const std::string name = PlayerData::r().Name;
  EXPECT_EQ(name.substr(0, 2), "G_");
  EXPECT_EQ(TextOf("LevelMapUI/PlayerName"), name);
  EXPECT_EQ(TextOf("LevelMapUI/TopBar/CoinText"), "3,000");

  ASSERT_TRUE(Click("WelcomeUI/Content/Accept"));
  ASSERT_TRUE(CollectDailyBonus());
  ASSERT_TRUE(RunUntilQueueDone());
  driver().RunFor(1);
  EXPECT_EQ(PlayerGD::r().CoinCount, 3500);
  EXPECT_EQ(TextOf("LevelMapUI/TopBar/CoinText"), "3,500") << "the bar counted up";
  EXPECT_EQ(PlayerGD::r().NowVipPoint, 10);
  EXPECT_EQ(TextOf("LevelMapUI/FreeBouns/Waiting/TimeText").substr(0, 2), "59");
  EXPECT_EQ(Shown("RateGameUI"), nullptr);
  EXPECT_NE(Shown("LevelMapUI/TopBar/Set"), nullptr);
}

TEST_F(LobbyScenarioTest, ReturningTheSameDayAndTheNextDayKeepsWhatWasEarned) {
  FirstStart();
  const std::string name = PlayerData::r().Name;

  // Later the same day: no terms, no daily bonus; what was earned is all there.
  Restart(3 * 3600);
  ASSERT_TRUE(RunUntilQueueDone());
  EXPECT_EQ(Shown("WelcomeUI"), nullptr);
  EXPECT_EQ(Shown("DailyBounsUI"), nullptr);
  EXPECT_EQ(PlayerGD::r().CoinCount, 3500);
  EXPECT_EQ(PlayerGD::r().NowVipPoint, 10);
  EXPECT_EQ(PlayerData::r().Name, name);
  ASSERT_EQ(PDM::GetCollectRecord().size(), 1u);
  EXPECT_TRUE(
      ClientServerLib::TimeHelper::IsSameDay(PDM::GetCollectRecord()[0], ClientServerLib::TimeHelper::Now()));
  driver().RunFor(1);
  EXPECT_EQ(TextOf("LevelMapUI/TopBar/CoinText"), "3,500");
  driver().RunFor(2);

  // The next day: the second day of the streak pays twice the base.
  Restart(24 * 3600);
  ASSERT_TRUE(RunUntilShown("DailyBounsUI"));
  EXPECT_EQ(Shown("WelcomeUI"), nullptr);
  ASSERT_TRUE(CollectDailyBonus());
  ASSERT_TRUE(RunUntilQueueDone());
  driver().RunFor(2);
  EXPECT_EQ(PlayerGD::r().CoinCount, 4500);
  EXPECT_EQ(PDM::GetCollectRecord().size(), 2u);

  Restart();
  ASSERT_TRUE(RunUntilQueueDone());
  EXPECT_EQ(Shown("DailyBounsUI"), nullptr);
  EXPECT_EQ(PlayerGD::r().CoinCount, 4500);
  EXPECT_EQ(PlayerGD::r().NowVipPoint, 20);
  EXPECT_EQ(PDM::GetCollectRecord().size(), 2u);
}

TEST_F(LobbyScenarioTest, HourlyCreditsAfterAnHourOfPlayAreCreditedAndKept) {
  FirstStart();
  ASSERT_NE(Shown("LevelMapUI/FreeBouns/Waiting"), nullptr);
  EXPECT_EQ(Shown("LevelMapUI/FreeBouns/Ready"), nullptr);
  ASSERT_TRUE(Click("LevelMapUI/FreeBouns"));
  EXPECT_EQ(PlayerGD::r().CoinCount, 3500) << "not ready: nothing";

  // An hour of play since the account was made at the first start.
  ASSERT_TRUE(driver().RunUntil([] { return Shown("LevelMapUI/FreeBouns/Ready") != nullptr; }, 3700));
  EXPECT_GT(vantor::Time::time(), 3600);
  ASSERT_TRUE(Click("LevelMapUI/FreeBouns"));
  EXPECT_EQ(PlayerGD::r().CoinCount, 4000) << "credited when collected";
  driver().RunFor(1);
  EXPECT_NE(Shown("LevelMapUI/FreeBouns/Waiting"), nullptr);
  EXPECT_EQ(TextOf("LevelMapUI/FreeBouns/Waiting/TimeText"), "59:59");
  driver().RunFor(2);

  Restart(600);
  ASSERT_TRUE(RunUntilQueueDone());
  EXPECT_EQ(PlayerGD::r().CoinCount, 4000);
  EXPECT_EQ(Shown("LevelMapUI/FreeBouns/Ready"), nullptr) << "the collection time was kept";
  ASSERT_TRUE(Click("LevelMapUI/FreeBouns"));
  EXPECT_EQ(PlayerGD::r().CoinCount, 4000);
}

TEST_F(LobbyScenarioTest, QuitDialogEndsTheGameAndEverythingIsOnDisk) {
  FirstStart();
  // A change that the deferred saves have not written yet: the quit writes it.
  PDM::ChangeCoin(250, 0, true);
  driver().BackKey();
  ASSERT_TRUE(driver().RunUntil([] { return Shown("QuitUI") != nullptr; }, 2));
  ASSERT_TRUE(Click("QuitUI/Content/No"));
  driver().RunFor(1);
  EXPECT_EQ(Shown("QuitUI"), nullptr);
  EXPECT_FALSE(Application::IsQuitRequested());

  driver().BackKey();
  ASSERT_TRUE(driver().RunUntil([] { return Shown("QuitUI") != nullptr; }, 2));
  PDM::ChangeCoin(1, 0, true);
  ASSERT_TRUE(Click("QuitUI/Content/Yes"));
  ASSERT_TRUE(driver().RunUntil([] { return Application::IsQuitRequested(); }, 2));
  EXPECT_EQ(Application::QuitExitCode(), 0);

  Restart();
  ASSERT_TRUE(RunUntilQueueDone());
  EXPECT_EQ(Shown("WelcomeUI"), nullptr);
  EXPECT_EQ(Shown("DailyBounsUI"), nullptr);
  EXPECT_EQ(PlayerGD::r().CoinCount, 3751);
  EXPECT_EQ(PlayerGD::r().NowVipPoint, 10);
  EXPECT_EQ(PDM::GetCollectRecord().size(), 1u);
}

TEST_F(LobbyScenarioTest, QuittingByAnyPathKeepsAJustCollectedDailyBonus) {
  Start();
  ASSERT_TRUE(RunUntilShown("WelcomeUI"));
  ASSERT_TRUE(Click("WelcomeUI/Content/Accept"));
  ASSERT_TRUE(RunUntilShown("DailyBounsUI"));
  driver().RunFor(3.4);
  ASSERT_TRUE(Click("DailyBounsUI/Content/CollectButton"));
  // The terminal's own quit key, before the deferred saves have run.
  Application::Quit(0);

  Restart();
  ASSERT_TRUE(RunUntilQueueDone());
  EXPECT_EQ(Shown("DailyBounsUI"), nullptr) << "collected today";
  EXPECT_EQ(PlayerGD::r().CoinCount, 3500);
  EXPECT_EQ(PlayerGD::r().NowVipPoint, 10);
  EXPECT_EQ(PDM::GetCollectRecord().size(), 1u);
}

}  // namespace
