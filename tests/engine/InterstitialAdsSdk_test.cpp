/*
 * Runs the interstitial and rewarded video SDK against simulated adverts and checks which
 * callbacks arrive and in what order. The handlers append short texts to one event list, which the
 * tests compare as a whole or by its last entry. A test creates the SDK object, sets automatic
 * caching where it matters, attaches the handlers and only then lets simulated time run, because
 * initialising, loading and closing are reported on later frames. The simulation's settings are
 * shared by the process, so they are reset before and after each test.
 */
#include "vantor/platform/InterstitialAdsSdk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vantor/core/Debug.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/platform/AdSimulation.h"

namespace vantor {
namespace {

constexpr const char* kAppId = "3a8be2c47d91f0b6e5a2c7d3";
constexpr const char* kSignature = "1c4f7a2e9b3d6f0a8c5e2b7d4f1a9c6e3b8d0f27";
constexpr const char* kDefault = InterstitialAdsSdk::kDefaultLocation;

class InterstitialAdsSdkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AdSimulation::ResetSettings();
    Debug::SetEchoToStderr(false);
    // The listener captures the fixture, so TearDown must remove it before the fixture is
    // destroyed.
    token_ =
        Debug::AddListener([this](const std::string& m, const std::string&, LogType) { logs += m + "\n"; });
  }
  void TearDown() override {
    Debug::RemoveListener(token_);
    Debug::SetEchoToStderr(true);
    AdSimulation::ResetSettings();
  }

  // Must be called before the driver runs, or the first events are missed. Failures record their
  // reason, and only a cached interstitial records its location.
  void Wire(InterstitialAdsSdk& sdk) {
    sdk.didInitialize = [this](bool ok) { events.push_back(ok ? "init" : "init failed"); };
    sdk.didCacheInterstitial = [this](const std::string& l) { events.push_back("cached inter " + l); };
    sdk.didFailToLoadInterstitial = [this](const std::string&, const std::string& e) {
      events.push_back("inter failed: " + e);
    };
    sdk.didDisplayInterstitial = [this](const std::string&) { events.push_back("inter shown"); };
    sdk.didCloseInterstitial = [this](const std::string&) { events.push_back("inter closed"); };
    sdk.didCacheRewardedVideo = [this](const std::string&) { events.push_back("cached video"); };
    sdk.didFailToLoadRewardedVideo = [this](const std::string&, const std::string& e) {
      events.push_back("video failed: " + e);
    };
    sdk.didCompleteRewardedVideo = [this](const std::string&, int) { events.push_back("video complete"); };
    sdk.didCloseRewardedVideo = [this](const std::string&) { events.push_back("video closed"); };
  }

  std::vector<std::string> events;
  std::string logs;
  int token_ = 0;
  // Declared last and so destroyed first, while the lists that the handlers write to still exist.
  HeadlessDriver driver;
};

TEST_F(InterstitialAdsSdkTest, StartsWithWellFormedCredentialsAndCachesByItselfUnlessSwitchedOff) {
  for (bool autoCache : {true, false}) {
    SCOPED_TRACE(autoCache);
    HeadlessDriver world;  // one SDK object per world
    events.clear();
    auto sdk = InterstitialAdsSdk::CreateWithAppId(kAppId, kSignature);
    // The second call gets the existing object and its credentials are ignored: initialising still
    // succeeds below.
    EXPECT_EQ(InterstitialAdsSdk::CreateWithAppId("other", "other"), sdk) << "one object per application";
    EXPECT_EQ(InterstitialAdsSdk::Instance(), sdk);
    // Nothing is initialised until frames run, so the switch is set in time to decide about the
    // first caching.
    sdk->SetAutoCacheAds(autoCache);
    Wire(*sdk);
    EXPECT_FALSE(sdk->IsInitialized());
    world.RunFor(2.0);
    EXPECT_TRUE(sdk->IsInitialized());
    if (autoCache) {
      // The exact list also fixes the order: first init, then the interstitial, then the video.
      EXPECT_EQ(events, (std::vector<std::string>{"init", "cached inter Default", "cached video"}));
    } else {
      EXPECT_EQ(events, (std::vector<std::string>{"init"}));
    }
    EXPECT_EQ(sdk->HasInterstitial(kDefault), autoCache);
    // Still one, although CreateWithAppId was called twice in this round.
    EXPECT_EQ(AdSimulation::counters().sdkCreates, 1);
  }
  // Neither credential may appear in the log lines collected over both rounds.
  EXPECT_EQ(logs.find(kAppId), std::string::npos);
  EXPECT_EQ(logs.find(kSignature), std::string::npos);
}

TEST_F(InterstitialAdsSdkTest, MalformedCredentialsNeverInitialise) {
  // The valid id without its last character: 23 characters where the other has 24.
  auto sdk = InterstitialAdsSdk::CreateWithAppId("3a8be2c47d91f0b6e5a2c7d", kSignature);
  Wire(*sdk);
  driver.RunFor(2.0);
  EXPECT_FALSE(sdk->IsInitialized());
  EXPECT_EQ(events, (std::vector<std::string>{"init failed"}));
  sdk->CacheInterstitial(kDefault);
  driver.Step(1);
  EXPECT_EQ(events.back(), "inter failed: the SDK is not initialised");
  // The request was turned down before it reached the simulated network, so nothing was counted.
  EXPECT_EQ(AdSimulation::counters().sdkInterstitialCaches, 0);
}

TEST_F(InterstitialAdsSdkTest, CacheShowAndRecache) {
  // The simulated advert closes by itself after one second, which the two seconds run after
  // showing it cover.
  AdSimulation::settings().interstitialCloseAfterSeconds = 1.0;
  auto sdk = InterstitialAdsSdk::CreateWithAppId(kAppId, kSignature);
  // With automatic caching on, adverts would load unasked and both the event list and the counter
  // would change.
  sdk->SetAutoCacheAds(false);
  Wire(*sdk);
  driver.RunFor(1.0);
  // Nothing is cached yet. A show that cannot happen is reported through the load failure handler,
  // one frame later.
  sdk->ShowInterstitial(kDefault);
  driver.Step(1);
  EXPECT_EQ(events.back(), "inter failed: no advert cached");

  sdk->CacheInterstitial(kDefault);
  sdk->CacheInterstitial(kDefault);  // already loading
  driver.RunFor(1.0);
  EXPECT_TRUE(sdk->HasInterstitial(kDefault));
  sdk->CacheInterstitial(kDefault);  // already cached
  // Three requests but one real load: one came while loading and one when an advert was ready.
  EXPECT_EQ(AdSimulation::counters().sdkInterstitialCaches, 1);
  sdk->ShowInterstitial(kDefault);
  // Showing uses up the cached advert at once, before another frame runs.
  EXPECT_FALSE(sdk->HasInterstitial(kDefault));
  driver.RunFor(2.0);
  EXPECT_EQ(events, (std::vector<std::string>{"init", "inter failed: no advert cached",
                                              "cached inter Default", "inter shown", "inter closed"}));

  // The earlier advert is spent, so this request really starts a load, which now finds nothing.
  AdSimulation::settings().interstitialFills = false;
  sdk->CacheInterstitial(kDefault);
  driver.RunFor(1.5);
  EXPECT_EQ(events.back(), "inter failed: no advert found");
}

TEST_F(InterstitialAdsSdkTest, RewardedVideoCompletesBeforeItClosesOnlyWhenWatched) {
  for (VideoOutcome outcome : {VideoOutcome::Watched, VideoOutcome::ClosedEarly}) {
    HeadlessDriver world;
    events.clear();
    AdSimulation::settings().videoOutcome = outcome;
    auto sdk = InterstitialAdsSdk::CreateWithAppId(kAppId, kSignature);
    sdk->SetAutoCacheAds(false);
    Wire(*sdk);
    world.RunFor(1.0);
    sdk->CacheRewardedVideo(kDefault);
    world.RunFor(1.5);
    ASSERT_TRUE(sdk->HasRewardedVideo(kDefault));
    sdk->ShowRewardedVideo(kDefault);
    world.RunFor(5.0);
    if (outcome == VideoOutcome::Watched) {
      // Completion comes before closing, so code that reacts to the close already knows whether a
      // reward is due.
      EXPECT_EQ(events, (std::vector<std::string>{"init", "cached video", "video complete", "video closed"}));
    } else {
      // Closed early: the close is still reported, but no completion.
      EXPECT_EQ(events, (std::vector<std::string>{"init", "cached video", "video closed"}));
    }
  }
}

}  // namespace
}  // namespace vantor
