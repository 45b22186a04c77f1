// The start with the real advert facade over the engine's SDK stand-ins: the interstitial
// check 2 s after the start, the loading panel's early end and the interstitial over the lobby.
#include <gtest/gtest.h>

#include <string>

#include "framework/AppConst.h"
#include "player/AdsSuperManager.h"
#include "player/AdsTestSupport.h"
#include "player/PlayerGD.h"
#include "shell/LoadUICtrl.h"
#include "shell/StartMain.h"
#include "shell/WelcomeUICtrl.h"
#include "vantor/core/Node.h"
#include "vantor/core/Time.h"
#include "vantor/core/World.h"
#include "vantor/platform/AdSimulation.h"

namespace {

using vantor::AdSimulation;

// Looked up with FindActive, so a panel that is hidden counts as gone just like one that was
// destroyed.
constexpr const char* kStartLobby = "Canvas/UIRoot/LevelMapUI";
constexpr const char* kStartLoading = "Canvas/UIRoot/LoadingUI";

class StartMainAdsTest : public adstest::AdsTest {
 protected:
  void SetUp() override {
    CFramework::AppConst::ResetDefaults();
    StartMain::ResetServices();
    WelcomeUICtrl::SetQuitGame({});
    AdsTest::SetUp();
  }
  void TearDown() override {
    AdsTest::TearDown();
    // A test may leave lambdas in the services that refer to its own locals, such as the load
    // counter of the last test. Dropping them here keeps the next start from calling them.
    StartMain::ResetServices();
    CFramework::AppConst::ResetDefaults();
  }

  void Start() { vantor::Node::Create("StartMain")->AddComponent<StartMain>(); }
  bool Loading() { return vantor::World::Current()->FindActive(kStartLoading) != nullptr; }
  bool LobbyOpen() { return vantor::World::Current()->FindActive(kStartLobby) != nullptr; }
  // Runs until `time` of game time.
  void RunTo(double time) {
    // The argument is a point in game time, not a duration. The small tolerance keeps rounding in
    // the summed frame times from costing one more frame.
    driver().RunUntil([time] { return vantor::Time::time() >= time - 1e-6; }, 30);
  }
  // Runs until the loading panel has gone; the game time then, or -1.
  double RunUntilLoaded() {
    // The start runs on the first frame and the panel appears within it.
    if (driver().frame() == 0) driver().Step(1);
    // Without a panel at this point, loading never began or is already over. The -1 then fails the
    // caller's EXPECT_NEAR instead of passing as a time.
    if (!Loading()) return -1;
    if (!driver().RunUntil([this] { return !Loading(); }, 10)) return -1;
    return vantor::Time::time();
  }
};

TEST_F(StartMainAdsTest, DefaultServicesAreTheFacade) {
  Start();
  driver().Step(1);
  EXPECT_TRUE(AdsSuperManager::isInit()) << "start-up initialises the facade";
  EXPECT_EQ(Counters().initializeCalls, 1);
}

TEST_F(StartMainAdsTest, InterstitialLoadedBeforeTheCheckEndsLoadingAndShowsOverTheLobby) {
  Start();
  // Stops just short of the 2 s check, so the one load counted here cannot have come from it.
  RunTo(1.9);
  AdsSuperManager* ads = AdsSuperManager::I();
  EXPECT_EQ(Counters().interstitialLoads, 1) << "the SDK's own load once it is ready";
  ASSERT_TRUE(ads->InterAdIsLoad());
  RunTo(2.2);
  EXPECT_EQ(Counters().interstitialLoads, 1) << "the 2 s check found one loaded";

  // Loaded at about 1.5 s, so the bar ends 1 s later instead of at 5 s.
  const double end = RunUntilLoaded();
  EXPECT_NEAR(end, 2.6, 0.1);
  EXPECT_TRUE(LobbyOpen()) << "the lobby is ready under the advert";
  // The mask is up before the advert is: it covers the short wait in which no show has been asked
  // for yet.
  EXPECT_TRUE(ads->MaskIsShown());
  EXPECT_EQ(Counters().interstitialShows, 0);
  driver().RunFor(0.1);
  EXPECT_EQ(Counters().interstitialShows, 1) << "asked for 0.08 s after the lobby opened";
  driver().RunFor(0.5);
  EXPECT_EQ(AdSimulation::ShowingCount(), 1u);

  EXPECT_EQ(AdSimulation::CloseShowing(), 1);
  driver().Step(2);
  EXPECT_EQ(Counters().interstitialLoads, 2) << "the next one is requested at the close";
  // The mask goes a moment after the advert closes, so some frames have to run before it is
  // checked.
  driver().RunFor(0.2);
  EXPECT_FALSE(ads->MaskIsShown());
  EXPECT_TRUE(LobbyOpen());
}

TEST_F(StartMainAdsTest, NoInterstitialByTheCheckRequestsOneAndLoadingRunsItsFullTime) {
  // Load requests are still counted but none delivers an advert. The count therefore goes 1 at SDK
  // start, 2 at the check and 3 when the lobby finds nothing to show.
  AdSimulation::settings().interstitialFills = false;
  Start();
  RunTo(1.95);
  EXPECT_EQ(Counters().interstitialLoads, 1);
  RunTo(2.1);
  EXPECT_EQ(Counters().interstitialLoads, 2) << "requested by the check at 2 s";
  const double end = RunUntilLoaded();
  EXPECT_NEAR(end, 5.07, 0.05);
  EXPECT_TRUE(LobbyOpen());
  EXPECT_FALSE(AdsSuperManager::I()->MaskIsShown());
  EXPECT_EQ(Counters().interstitialLoads, 3) << "showing none requests another";
  driver().RunFor(1);
  EXPECT_EQ(Counters().interstitialShows, 0);
}

TEST_F(StartMainAdsTest, RemovedAdsEndLoadingInASecondAndRequestNothing) {
  // The purchase is set from the SDK-ready callback, while start-up is running. Loading then ends
  // at about 1.07 s, against 5.07 s when the bar runs in full.
  StartMain::services().onSdkReady = [] { PlayerGD::w().IsBuyRemoveAd = true; };
  Start();
  const double end = RunUntilLoaded();
  EXPECT_NEAR(end, 1.07, 0.05);
  EXPECT_TRUE(LobbyOpen());
  // Runs past the 2 s check, where a request made despite the purchase would raise the load count
  // to 2.
  RunTo(3.0);
  EXPECT_EQ(Counters().interstitialLoads, 1) << "only the SDK's own load once it is ready";
  EXPECT_EQ(Counters().interstitialShows, 0);
  EXPECT_FALSE(AdsSuperManager::I()->MaskIsShown());
}

TEST_F(StartMainAdsTest, SeamsStillReplaceTheFacade) {
  int loads = 0;
  // Answering that nothing is loaded makes the 2 s check ask for an advert, which leads it to the
  // replaced loader below.
  StartMain::services().isInterAdLoaded = [] { return false; };
  StartMain::services().loadInterAd = [&loads] { ++loads; };
  Start();
  RunTo(2.1);
  EXPECT_EQ(loads, 1);
  // The single load is the SDK's own; a request passed on to the facade would have made it 2.
  EXPECT_EQ(Counters().interstitialLoads, 1) << "the facade was not asked";
}

}  // namespace
