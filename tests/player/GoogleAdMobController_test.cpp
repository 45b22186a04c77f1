/*
 * Checks the AdMob controller, which holds one interstitial and one rewarded video at a time,
 * against the simulated SDK. Init starts the SDK and, once that is ready, requests one of each;
 * the driver then supplies the time for loading, opening and closing. Showing an advert uses it
 * up, so another request is needed before the next show. The close of an interstitial goes out
 * through OnAdClosedEvent, while a reward goes to the handler given to ShowRewardedAd.
 */
#include "player/GoogleAdMobController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/AdsSettings.h"
#include "player/StorageTestSupport.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/platform/AdSimulation.h"

namespace {

using vantor::AdSimulation;
using vantor::LogType;

class GoogleAdMobControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AdSimulation::ResetSettings();
    auto& s = AdSimulation::settings();
    s.initDelaySeconds = 0.5;
    s.loadDelaySeconds = 1.0;
    s.openDelaySeconds = 0.1;
    s.interstitialCloseAfterSeconds = 2.0;
    ctrl = GoogleAdMobController::I();
  }
  void TearDown() override { AdSimulation::ResetSettings(); }

  // Initialised, with one of each advert loaded.
  void InitAndLoad(bool openLog = true) {
    ctrl->Init(AdsSettings::AdMobInterstitialUnitId, AdsSettings::AdMobRewardedUnitId, openLog);
    // 0.5 s for the SDK to start plus 1 s to load: by now both requests have been answered, with
    // an advert or with a failure if the test switched filling off.
    driver.RunFor(1.5);
  }

  storagetest::Logs logs;
  vantor::HeadlessDriver driver;
  GoogleAdMobController* ctrl = nullptr;
};

TEST_F(GoogleAdMobControllerTest, ReadySdkLoadsOneOfEachAndLogsWithoutTheUnitIds) {
  ctrl->Init(AdsSettings::AdMobInterstitialUnitId, AdsSettings::AdMobRewardedUnitId, true);
  EXPECT_EQ(ctrl->interstitialAdUnitId, AdsSettings::AdMobInterstitialUnitId);
  EXPECT_FALSE(ctrl->currentIntersIsLoadOk());
  driver.Step(15);  // 0.5 s: the SDK is ready, both requests go out
  EXPECT_TRUE(logs.Has(LogType::Log, "Admob Init Back...."));
  EXPECT_TRUE(logs.Has(LogType::Log, "google 视频开始加载 "));
  EXPECT_EQ(AdSimulation::counters().interstitialLoads, 1);
  EXPECT_EQ(AdSimulation::counters().videoLoads, 1);
  // 30 frames make up the 1 s load delay, so both adverts arrive within this step.
  driver.Step(30);
  EXPECT_TRUE(ctrl->currentIntersIsLoadOk());
  EXPECT_TRUE(ctrl->currentVidoAdIsLoadOk());
  EXPECT_TRUE(logs.Has(LogType::Log, "google 插页加载成功"));
  EXPECT_TRUE(logs.Has(LogType::Log, "google 视频加载成功:"));
  for (const auto& line : logs.lines)
    EXPECT_EQ(line.first.find("4027395168240713"), std::string::npos) << line.first;
}

TEST_F(GoogleAdMobControllerTest, LoadLogsFollowTheSwitchAndFailuresCarryTheSdkMessage) {
  AdSimulation::settings().interstitialFills = false;
  AdSimulation::settings().videoFills = false;
  InitAndLoad(true);
  // The SDK's own message is appended directly to the controller's text, which is why "No fill."
  // follows without a space.
  EXPECT_TRUE(logs.Has(LogType::Log, "google 插页加载失败No fill."));
  EXPECT_TRUE(logs.Has(LogType::Log, "google 视频加载失败:No fill."));
  EXPECT_FALSE(ctrl->currentIntersIsLoadOk());
  EXPECT_FALSE(ctrl->currentVidoAdIsLoadOk());

  logs.lines.clear();
  AdSimulation::settings().interstitialFills = true;
  // The switch is consulted when a load is logged, not just at Init, so turning it off here
  // silences the next request. The lines were cleared above because the earlier failures had been
  // logged.
  ctrl->openLog = false;
  ctrl->RequestInterstitial();
  driver.RunFor(1.0);
  EXPECT_TRUE(ctrl->currentIntersIsLoadOk());
  EXPECT_TRUE(logs.lines.empty());
}

TEST_F(GoogleAdMobControllerTest, RequestsReplaceWhatIsHeldExceptALoadedVideo) {
  InitAndLoad();
  // Keeping this reference lets the test read the old advert's state after the controller has let
  // go of it. A replacement destroys it at once, so nothing is ready to show until the new load
  // ends.
  auto firstInter = ctrl->interstitialAd;
  ctrl->RequestInterstitial();  // a loaded interstitial is replaced all the same
  EXPECT_NE(ctrl->interstitialAd, firstInter);
  EXPECT_EQ(firstInter->state(), vantor::FullScreenAd::State::Destroyed);
  EXPECT_FALSE(ctrl->currentIntersIsLoadOk());
  EXPECT_EQ(AdSimulation::counters().interstitialLoads, 2);

  auto firstVideo = ctrl->rewardedAd;
  ctrl->LoadRewardedAd();  // loaded: nothing new
  EXPECT_EQ(ctrl->rewardedAd, firstVideo);
  EXPECT_EQ(AdSimulation::counters().videoLoads, 1);

  AdSimulation::settings().videoOutcome = vantor::VideoOutcome::ClosedEarly;
  // A null handler will do: a video closed early earns no reward, so there is nothing to pass on.
  ctrl->ShowRewardedAd(nullptr);
  driver.RunFor(2.0);  // shown and closed: used up
  ctrl->LoadRewardedAd();
  EXPECT_NE(ctrl->rewardedAd, firstVideo);
  EXPECT_EQ(AdSimulation::counters().videoLoads, 2);
  driver.RunFor(1.0);
  EXPECT_TRUE(ctrl->currentVidoAdIsLoadOk());
}

TEST_F(GoogleAdMobControllerTest, TheInterstitialsCloseIsPassedOnOnce) {
  InitAndLoad();
  int closes = 0;
  ctrl->OnAdClosedEvent = [&] { ++closes; };
  ctrl->ShowInterstitialAd();
  EXPECT_FALSE(ctrl->currentIntersIsLoadOk());
  ctrl->ShowInterstitialAd();  // used up: nothing
  // The advert opens after 0.1 s and closes 2 s later, at 2.1 s, so its close is still due at 2.0
  // s and has arrived by 2.2 s.
  driver.RunFor(2.0);
  EXPECT_EQ(closes, 0);
  driver.RunFor(0.2);
  EXPECT_EQ(closes, 1);
  // The extra time would bring a second close if the repeated show had opened anything.
  driver.RunFor(5.0);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(AdSimulation::counters().interstitialShows, 1);
}

TEST_F(GoogleAdMobControllerTest, ANewRequestWhileAnInterstitialShowsKeepsItsClose) {
  InitAndLoad();
  int closes = 0;
  ctrl->OnAdClosedEvent = [&] { ++closes; };
  ctrl->ShowInterstitialAd();
  driver.RunFor(0.5);
  // A request normally destroys the held advert, but one on screen has to stay, or its close would
  // never be reported. The new advert loads by 1.5 s and the old one closes at 2.1 s, both before
  // the checks at 2.5 s.
  ctrl->RequestInterstitial();
  EXPECT_EQ(AdSimulation::ShowingCount(), 1u) << "the shown advert stays on screen";
  driver.RunFor(2.0);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(ctrl->currentIntersIsLoadOk()) << "and the new one loaded beside it";
}

TEST_F(GoogleAdMobControllerTest, TheRewardReachesTheHandlerOnlyWhenEarned) {
  struct Case {
    vantor::VideoOutcome outcome;
    std::vector<bool> calls;
  };
  InitAndLoad();
  // An empty list is expected for a video that closes early or fails to show: the handler is then
  // not called at all, rather than called with false.
  for (const Case& c :
       {Case{vantor::VideoOutcome::Watched, {true}}, Case{vantor::VideoOutcome::ClosedEarly, {}},
        Case{vantor::VideoOutcome::FailsToShow, {}}}) {
    SCOPED_TRACE(static_cast<int>(c.outcome));
    AdSimulation::settings().videoOutcome = c.outcome;
    // On the first turn the video from InitAndLoad is still loaded and this changes nothing; on
    // later turns the last one is used up and a new one is requested.
    ctrl->LoadRewardedAd();
    driver.RunFor(1.0);
    ASSERT_TRUE(ctrl->currentVidoAdIsLoadOk());
    std::vector<bool> calls;
    ctrl->ShowRewardedAd([&](bool ok) { calls.push_back(ok); });
    driver.RunFor(5.0);
    EXPECT_EQ(calls, c.calls);
    // The handler refers to the local list, which ends with this turn. The controller may still
    // hold it when no reward came, so it is cleared before a later call could write to a dead
    // object.
    ctrl->m_CurrentWatchVidoCallback = nullptr;
  }
  std::vector<bool> calls;
  ctrl->ShowRewardedAd([&](bool ok) { calls.push_back(ok); });  // nothing loaded
  driver.RunFor(5.0);
  EXPECT_TRUE(calls.empty());
  // One show for each case, the failing one included; the last call had nothing loaded and adds
  // none.
  EXPECT_EQ(AdSimulation::counters().videoShows, 3);
}

TEST_F(GoogleAdMobControllerTest, AVideoRequestedWhileOneShowsDoesNotCostItsReward) {
  AdSimulation::settings().videoOutcome = vantor::VideoOutcome::Watched;
  InitAndLoad();
  int rewards = 0;
  ctrl->ShowRewardedAd([&](bool) { ++rewards; });
  driver.RunFor(1.0);
  // A video being shown no longer counts as loaded, so this makes a real request. It must neither
  // close the one on screen nor drop the handler waiting for its reward.
  ctrl->LoadRewardedAd();  // the 50-s reload of the watch-video button, mid-video
  driver.RunFor(4.0);
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(ctrl->currentVidoAdIsLoadOk());
  EXPECT_EQ(AdSimulation::ShowingCount(), 0u);
}

TEST_F(GoogleAdMobControllerTest, ShowingWithNothingHeldIsRefusedQuietly) {
  // Init has not run, so no advert is held: showing only logs a warning, and destroying below is
  // harmless too.
  ctrl->ShowInterstitialAd();
  EXPECT_TRUE(logs.Has(LogType::Warning, "no interstitial is held"));
  ctrl->DestroyInterstitialAd();
  InitAndLoad();
  // Destroying also clears the pointer, so later checks meet null instead of a destroyed advert.
  ctrl->DestroyInterstitialAd();
  EXPECT_EQ(ctrl->interstitialAd, nullptr);
  EXPECT_FALSE(ctrl->currentIntersIsLoadOk());
}

}  // namespace
