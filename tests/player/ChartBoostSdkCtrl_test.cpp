/*
 * Drives the Chartboost adapter against the simulated ad SDK, with the headless driver supplying
 * the passage of time. The SDK needs 0.5 s to start and each load 1 s, so every RunFor decides
 * which callbacks have had time to arrive. The third argument of init separates two modes: with
 * true only the SDK object is made, with false the adapter also caches an interstitial and a video
 * once the SDK is ready. Captured log lines show how far the adapter got and whether the app id or
 * signature was written out.
 */
#include "player/ChartBoostSdkCtrl.h"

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

class ChartBoostSdkCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The simulation's settings are static, so they are reset here and in TearDown; otherwise one
    // test's delays and outcomes would carry over into the next.
    AdSimulation::ResetSettings();
    AdSimulation::settings().initDelaySeconds = 0.5;
    AdSimulation::settings().loadDelaySeconds = 1.0;
    ctrl = ChartBoostSdkCtrl::I();
  }
  void TearDown() override { AdSimulation::ResetSettings(); }

  storagetest::Logs logs;
  vantor::HeadlessDriver driver;
  ChartBoostSdkCtrl* ctrl = nullptr;
};

TEST_F(ChartBoostSdkCtrlTest, AsTheBuildMakesItOnlyTheSdkObjectExists) {
  ctrl->init(AdsSettings::ChartBoostAppId, AdsSettings::ChartBoostAppSignatrue, true);
  ASSERT_NE(ctrl->chartboost, nullptr);
  EXPECT_EQ(ctrl->appId, AdsSettings::ChartBoostAppId);
  EXPECT_FALSE(ctrl->chartboost->autoCacheAds());
  // 3 s is well past start plus load (0.5 + 1.0 s), so an advert requested when the SDK became
  // ready would be cached by now.
  driver.RunFor(3.0);
  EXPECT_TRUE(ctrl->CheckSDKIsInit());
  EXPECT_FALSE(ctrl->InterstitialAdIsLoad()) << "nothing is cached";
  EXPECT_EQ(AdSimulation::counters().sdkInterstitialCaches + AdSimulation::counters().sdkVideoCaches, 0);
  EXPECT_TRUE(logs.Has(LogType::Log, "Init Id: (set)"));
  EXPECT_FALSE(logs.Has(LogType::Log, "init chartboost finish"));
  for (const auto& line : logs.lines) {
    EXPECT_EQ(line.first.find(AdsSettings::ChartBoostAppId), std::string::npos) << line.first;
    EXPECT_EQ(line.first.find(AdsSettings::ChartBoostAppSignatrue), std::string::npos) << line.first;
  }
}

TEST_F(ChartBoostSdkCtrlTest, WithoutAnIdTheFieldsStay) {
  ctrl->appId = "0123456789abcdef01234567";
  ctrl->signatrue = "0123456789abcdef0123456789abcdef01234567";
  // A missing id leaves both fields as they were, even though a signature is passed with it, and
  // the SDK still becomes ready.
  ctrl->init(std::nullopt, "ignored", true);
  EXPECT_EQ(ctrl->signatrue, "0123456789abcdef0123456789abcdef01234567");
  driver.RunFor(1.0);
  EXPECT_TRUE(ctrl->CheckSDKIsInit());
}

TEST_F(ChartBoostSdkCtrlTest, AsAnAdvertSourceItCachesWhenReadyAndReportsTheVideo) {
  std::vector<bool> loads;
  ctrl->init(AdsSettings::ChartBoostAppId, AdsSettings::ChartBoostAppSignatrue, false);
  EXPECT_TRUE(logs.Has(LogType::Log, "init chartboost finish"));
  ctrl->LoadVideoAd([&](bool ok) { loads.push_back(ok); });  // before init: kept, nothing cached
  EXPECT_FALSE(ctrl->VideoAdIsLoad());
  // The SDK becomes ready at 0.5 s and both loads start then, so the adverts arrive at 1.5 s,
  // after the second RunFor.
  driver.RunFor(0.5);
  EXPECT_TRUE(logs.Has(LogType::Log, "load chartBoost interstitialAd"));
  EXPECT_TRUE(logs.Has(LogType::Log, "load chartBoost videoAd"));
  // The ready SDK's own LoadVideoAd(empty) replaced the waiting callback.
  driver.RunFor(1.0);
  EXPECT_TRUE(loads.empty());
  EXPECT_TRUE(ctrl->InterstitialAdIsLoad());
  EXPECT_TRUE(ctrl->VideoAdIsLoad());
  EXPECT_TRUE(logs.Has(LogType::Log, "have a video Load success"));

  // The first pass plays the video cached at start. Showing uses it up, so the second pass has to
  // load another, which is why loads holds exactly one true there.
  for (auto outcome : {vantor::VideoOutcome::Watched, vantor::VideoOutcome::ClosedEarly}) {
    SCOPED_TRACE(static_cast<int>(outcome));
    AdSimulation::settings().videoOutcome = outcome;
    if (!ctrl->VideoAdIsLoad()) {
      ctrl->LoadVideoAd([&](bool ok) { loads.push_back(ok); });
      driver.RunFor(1.0);
      EXPECT_EQ(loads, (std::vector<bool>{true}));
    }
    std::vector<bool> plays;
    ctrl->ShowVideoAd([&](bool watched) { plays.push_back(watched); });
    EXPECT_FALSE(ctrl->VideoAdIsLoad());
    driver.RunFor(5.0);
    EXPECT_EQ(plays, (std::vector<bool>{outcome == vantor::VideoOutcome::Watched}));
  }

  // When no video can be filled, the callback still comes, with false. The list is cleared first
  // because it still holds the true from the loop.
  AdSimulation::settings().videoFills = false;
  loads.clear();
  ctrl->LoadVideoAd([&](bool ok) { loads.push_back(ok); });
  driver.RunFor(1.0);
  EXPECT_EQ(loads, (std::vector<bool>{false}));
}

TEST_F(ChartBoostSdkCtrlTest, CallsBeforeInitDoNothing) {
  EXPECT_FALSE(ctrl->CheckSDKIsInit());
  ctrl->LoadInterstitialAd();
  ctrl->ShowInterstitialAd();
  // The callback must not run at all, not even with false, when nothing was initialised.
  ctrl->ShowVideoAd([](bool) { FAIL(); });
  driver.RunFor(1.0);
  EXPECT_FALSE(ctrl->InterstitialAdIsLoad());
  EXPECT_FALSE(ctrl->VideoAdIsLoad());
}

}  // namespace
