#pragma once
// The game started as the executable starts it, in a fresh world over a temporary data folder,
// and restarted over the same folder; every clock the game reads follows the driver's virtual
// time. Shared by the scenario tests of the lobby and of the machines.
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
#include "framework/GameAsset.h"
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
#include "shell/UITypeDefine.h"
#include "shell/WelcomeUICtrl.h"
#include "slots/quillmoor/QuillmoorGameMain.h"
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

namespace scenariotest {

using ClientServerLib::DateTime;
using vantor::Application;
using vantor::PlayerPrefs;

inline constexpr const char* kRoot = "Canvas/UIRoot/";
// 2026-03-04 05:06:07 UTC (13:06 in the zone the tests pin).
inline constexpr int64_t kFirstStartTicks = 639081975670000000;
inline constexpr int64_t kTicksPerSecond = 10000000;

inline void DropScenarioStores() {
  CFramework::AccountDataManager::ResetForTests();
  PlayerRecordSaves::ResetForTests();
  PDM::ResetForTests();
  PlayerData::Set(nullptr);
  PlayerGD::Set(nullptr);
  PlayerGOD::Set(nullptr);
}

class GameScenarioTest : public ::testing::Test {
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
    DropScenarioStores();
    CFramework::AppConst::ResetDefaults();
    StartMain::ResetServices();
    WelcomeUICtrl::SetQuitGame({});
    LevelMapCommonLogic::ResetForTests();
    vantor::AdSimulation::ResetSettings();
    AdsSuperManager::IsCloseAds = false;
    savedEntry_ = *UITypeDefine::GameMain;
    savedRoot_ = vantor::Resources::Root();
    savedGenerated_ = vantor::Resources::GeneratedRoot();
    vantor::Resources::SetRoot(TARNWICK_RESOURCES_DIR);
    vantor::Resources::SetGeneratedRoot(TARNWICK_GENERATED_DIR);
    ClientServerLib::TimeHelper::SetClock([this] { return Now(); });
    vantor::WallClock::SetSource([this] { return (Now() - DateTime::UnixEpochTicks) / 10000; });
  }
  void TearDown() override {
    driver_.reset();
    SlotsGame::Quillmoor::QuillmoorGameMain::LevelConfig = nullptr;
    UITypeDefine::GameMain->abName = savedEntry_.abName;
    UITypeDefine::GameMain->assetName = savedEntry_.assetName;
    vantor::WallClock::SetSource({});
    ClientServerLib::TimeHelper::SetClock({});
    vantor::Resources::SetRoot(savedRoot_);
    vantor::Resources::SetGeneratedRoot(savedGenerated_);
    vantor::AdSimulation::ResetSettings();
    LevelMapCommonLogic::ResetForTests();
    WelcomeUICtrl::SetQuitGame({});
    StartMain::ResetServices();
    CFramework::AppConst::ResetDefaults();
    DropScenarioStores();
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
    DropScenarioStores();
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
  std::filesystem::path savedGenerated_;
  std::optional<std::string> savedTz_;
  std::unique_ptr<vantor::HeadlessDriver> driver_;
  CFramework::GameAsset savedEntry_{"", ""};
};

}  // namespace scenariotest
