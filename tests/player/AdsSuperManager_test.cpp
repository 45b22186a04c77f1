/*
 * Runs the ads facade against a simulated ad SDK and a stepped frame clock, and checks which
 * callbacks run, in what order and on which frame. Most tests start a show or load on the facade,
 * advance time through driver(), and close interstitials by hand with AdSimulation::CloseShowing.
 * Callbacks made by Note write into shared vectors, so one list comparison checks order, count and
 * mask state together. SDK traffic is read from Counters(), often as a difference from a value
 * saved just before the step under test. The last test drives IdleAdsStrategy directly, without
 * the facade.
 */
#include "player/AdsSuperManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "AdsTestSupport.h"
#include "player/GoogleAdMobController.h"
#include "player/GoogleAdsStrategy.h"
#include "player/IdleAdsStrategy.h"
#include "player/PlayerGD.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/Graphic.h"

namespace {

using vantor::AdSimulation;
using vantor::Node;

class AdsSuperManagerTest : public adstest::AdsTest {
 protected:
  // Records the callbacks of the interstitial sequences with the frame they ran on and
  // whether the mask was up then.
  std::function<void()> Note(const std::string& name) {
    // The name is captured by value because the callback usually runs long after Note has
    // returned. The mask is read when the callback runs, so the same Note("end") records "end" or
    // "end+mask" depending on the moment.
    return [this, name] {
      AdsSuperManager* ads = AdsSuperManager::I();
      calls.push_back(name + (ads->MaskIsShown() ? "+mask" : ""));
      frames.push_back(driver().frame());
    };
  }
  // Steps one frame at a time until `pred` holds; the frames stepped, or -1.
  int FramesUntil(const std::function<bool()>& pred, int limit = 600) {
    // The predicate is tested before the first step, so a condition that already holds gives 0 and
    // runs no frame. With the default limit, 601 frames have been stepped by the time -1 is
    // returned.
    for (int i = 0; i <= limit; ++i) {
      if (pred()) return i;
      driver().Step(1);
    }
    return -1;
  }

  // Note appends to both vectors in step, so equal indexes belong to the same callback. Clearing
  // calls alone, as the two-case test below does, breaks that pairing; that test never reads
  // frames.
  std::vector<std::string> calls;
  std::vector<uint64_t> frames;
};

TEST_F(AdsSuperManagerTest, MadeFromItsTemplateUnderTheUiRootWithTheMaskHidden) {
  // Must come before this test's first I() call: the facade then lands at sibling index 1, between
  // Before and After, and any reordering by SetMaskInfo would show in the indexes.
  Node* before = Node::Create("Before", CFramework::UIManager::UIRoot());
  AdsSuperManager* ads = AdsSuperManager::I();
  EXPECT_EQ(AdsSuperManager::I(), ads);
  EXPECT_EQ(ads->node()->parent(), CFramework::UIManager::UIRoot());
  EXPECT_EQ(ads->node()->name(), "AdsSuperManager");
  Node* mask = ads->maskImage();
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->name(), "Mask");
  EXPECT_FALSE(mask->activeSelf());
  ASSERT_NE(mask->GetComponent<vantor::Image>(), nullptr);
  EXPECT_TRUE(mask->GetComponent<vantor::Image>()->raycastTarget);
  EXPECT_TRUE(mask->GetComponent<vantor::Canvas>()->overrideSorting) << "above panels opened later";

  Node* after = Node::Create("After", CFramework::UIManager::UIRoot());
  ads->SetMaskInfo(true);
  EXPECT_TRUE(ads->MaskIsShown());
  EXPECT_EQ(before->GetSiblingIndex(), 0);
  EXPECT_EQ(ads->node()->GetSiblingIndex(), 1) << "showing the mask does not move the facade";
  EXPECT_EQ(after->GetSiblingIndex(), 2);
  // The mask covers the panel opened after it and takes the press.
  after->SetSizeDelta({200, 200});
  // Gives After a graphic that a press can hit. The press that succeeds once the mask is hidden
  // shows that the mask alone refused the first one.
  after->AddComponent<vantor::Image>();
  EXPECT_FALSE(driver().Press("Canvas/UIRoot/After"));
  ads->SetMaskInfo(false);
  driver().Release("Canvas/UIRoot/After");
  EXPECT_TRUE(driver().Press("Canvas/UIRoot/After"));
}

TEST_F(AdsSuperManagerTest, InitInstallsTheStrategyOnceAndTheReadySdkLoadsBothKindsEvenWithAdsRemoved) {
  // Set before Init to show that the loads made at startup ignore the purchase, unlike
  // LoadInterAd, which a later test checks.
  PlayerGD::w().IsBuyRemoveAd = true;
  AdsSuperManager* ads = AdsSuperManager::I();
  EXPECT_FALSE(AdsSuperManager::isInit());
  // Until Init there is no strategy, so InterAdIsLoad has to answer false without going through
  // the null pointer.
  EXPECT_EQ(ads->m_IAdsStrategy(), nullptr);
  EXPECT_FALSE(ads->InterAdIsLoad());
  ads->Init();
  ads->Init();
  EXPECT_TRUE(AdsSuperManager::isInit());
  EXPECT_NE(dynamic_cast<GoogleAdsStrategy*>(ads->m_IAdsStrategy()), nullptr);
  EXPECT_EQ(Counters().initializeCalls, 1);
  EXPECT_EQ(Counters().sdkCreates, 1) << "the interstitial-ads SDK object is made";
  driver().RunFor(1.5);
  EXPECT_EQ(Counters().interstitialLoads, 1);
  EXPECT_EQ(Counters().videoLoads, 1);
  EXPECT_TRUE(ads->InterAdIsLoad());
  EXPECT_TRUE(ads->FixForLoadingInster());
  EXPECT_TRUE(ads->VideoAdIsLoadOk());
  EXPECT_TRUE(ads->TimeAllow());
}

TEST_F(AdsSuperManagerTest, WithNothingLoadedBothActionsRunAtOnceAndALoadIsRequested) {
  // Turned off before ReadyFacade, so the load made during startup brings no interstitial either.
  AdSimulation::settings().interstitialFills = false;
  AdsSuperManager* ads = ReadyFacade();
  ASSERT_FALSE(ads->InterAdIsLoad());
  const int loads = Counters().interstitialLoads;
  ads->ShowInterAd(Note("will"), Note("end"));
  // Compared before any frame is stepped, so both callbacks ran inside ShowInterAd. The missing
  // "+mask" shows that the mask is not raised when there is nothing to show.
  EXPECT_EQ(calls, (std::vector<std::string>{"will", "end"}));
  EXPECT_EQ(Counters().interstitialLoads, loads + 1);
  driver().RunFor(2.0);
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_FALSE(ads->MaskIsShown());
}

TEST_F(AdsSuperManagerTest, ALoadedInterstitialShowsBehindTheMaskAndEndsAfterItsClose) {
  AdsSuperManager* ads = ReadyFacade();
  ASSERT_TRUE(ads->InterAdIsLoad());
  const int loads = Counters().interstitialLoads;
  ads->ShowInterAd(Note("will"), Note("end"));
  EXPECT_EQ(calls, (std::vector<std::string>{"will+mask"})) << "onWillShow runs in the call, under the mask";

  // The advert is asked for 0.08 s later.
  EXPECT_EQ(FramesUntil([&] { return Counters().interstitialShows == 1; }), driver().FramesFor(0.08));
  // Needs a close timeout longer than this wait; a shorter AdsSettings::InterAdCloseTimeoutSeconds
  // would end the sequence here, before the close is simulated.
  driver().RunFor(5.0);
  EXPECT_EQ(calls.size(), 1u) << "nothing ends while the advert is on screen";
  EXPECT_TRUE(ads->MaskIsShown());

  ASSERT_EQ(AdSimulation::CloseShowing(), 1);
  EXPECT_EQ(Counters().interstitialLoads, loads + 1)
      << "the next one is requested when the close is reported";
  const uint64_t closedAt = driver().frame();
  // Hiding the mask and onEndShow come 0.1 s later on the scheduler (its first pass is in the
  // next frame).
  EXPECT_EQ(FramesUntil([&] { return calls.size() == 2; }), 1 + driver().FramesFor(0.1));
  EXPECT_EQ(calls.back(), "end") << "the mask is down before onEndShow";
  EXPECT_FALSE(ads->MaskIsShown());
  EXPECT_GT(frames.back(), closedAt);
}

TEST_F(AdsSuperManagerTest, WithAdsRemovedNothingShowsOrLoads) {
  AdsSuperManager* ads = ReadyFacade();
  ASSERT_TRUE(ads->InterAdIsLoad());
  // Set only once an interstitial is loaded, so the purchase, not a missing advert, is what stops
  // the show.
  PlayerGD::w().IsBuyRemoveAd = true;
  EXPECT_TRUE(ads->isRemovedAds());
  const int loads = Counters().interstitialLoads;
  ads->ShowInterAd(Note("will"), Note("end"));
  EXPECT_EQ(calls, (std::vector<std::string>{"will", "end"}));
  driver().RunFor(2.0);
  EXPECT_EQ(Counters().interstitialShows, 0);
  AdSimulation::settings().interstitialFills = false;
  // Drops the loaded interstitial first. Otherwise LoadInterAd would have a second reason to
  // request nothing, and the unchanged count would prove nothing about the purchase.
  GoogleAdMobController::I()->DestroyInterstitialAd();
  ads->LoadInterAd();
  EXPECT_EQ(Counters().interstitialLoads, loads);
  // Rewarded videos are not affected.
  EXPECT_TRUE(ads->VideoAdIsLoadOk());
}

TEST_F(AdsSuperManagerTest, LoadInterAdRequestsOnlyWhenNoneIsLoadedAndAdsAreOn) {
  AdsSuperManager* ads = ReadyFacade();
  const int loads = Counters().interstitialLoads;
  ads->LoadInterAd();
  EXPECT_EQ(Counters().interstitialLoads, loads) << "one is loaded";
  GoogleAdMobController::I()->DestroyInterstitialAd();
  AdsSuperManager::IsCloseAds = true;
  ads->LoadInterAd();
  ads->LoadVideoAD(Note("never"));
  EXPECT_EQ(Counters().interstitialLoads, loads);
  // Nothing but the switch changes between the refused load and this one. A total of loads + 1
  // therefore means that the earlier call added none.
  AdsSuperManager::IsCloseAds = false;
  ads->LoadInterAd();
  EXPECT_EQ(Counters().interstitialLoads, loads + 1);
  EXPECT_TRUE(calls.empty());
}

TEST_F(AdsSuperManagerTest, AnInterstitialLostDuringTheWaitEndsTheSequenceAtOnce) {
  AdsSuperManager* ads = ReadyFacade();
  ads->ShowInterAd(Note("will"), Note("end"));
  GoogleAdMobController::I()->RequestInterstitial();  // the held one is replaced: not loaded
  // Saved after RequestInterstitial, so that the request made by the test itself is not counted
  // and the later + 1 belongs to the close path.
  const int loads = Counters().interstitialLoads;
  // Stops between two delays: the show attempt falls due at 0.08 s and finds nothing loaded, and
  // the end follows about 0.1 s after that, near 0.18 s. The next 0.2 s takes the clock to 0.3 s,
  // past both.
  driver().RunFor(0.1);
  EXPECT_EQ(Counters().interstitialShows, 0);
  EXPECT_EQ(Counters().interstitialLoads, loads + 1) << "the close path asks for the next one";
  driver().RunFor(0.2);
  EXPECT_EQ(calls, (std::vector<std::string>{"will+mask", "end"}));
  EXPECT_FALSE(ads->MaskIsShown());
}

TEST_F(AdsSuperManagerTest, ASecondShowNeverLosesTheFirstOnesEnd) {
  struct Case {
    const char* name;
    double secondAfter;  // seconds after the first show
  };
  // The advert is asked for 0.08 s after the first show, so 0.0 puts the second show inside that
  // wait and 1.0 puts it after the advert has appeared.
  for (const Case& c : {Case{"during the wait", 0.0}, Case{"while the advert shows", 1.0}}) {
    SCOPED_TRACE(c.name);
    calls.clear();
    AdsSuperManager* ads = AdsSuperManager::I();
    // The facade outlives the first case, so only that case calls Init. The 2 seconds that follow
    // let an interstitial load, which in the second case is the one requested by the previous
    // close.
    if (!AdsSuperManager::isInit()) ads->Init();
    driver().RunFor(2.0);
    ASSERT_TRUE(ads->InterAdIsLoad());
    ads->ShowInterAd(Note("will1"), Note("end1"));
    driver().RunFor(c.secondAfter);
    ads->ShowInterAd(Note("will2"), Note("end2"));
    driver().RunFor(0.5);
    EXPECT_TRUE(ads->MaskIsShown()) << "the first advert is still on screen";
    ASSERT_EQ(AdSimulation::CloseShowing(), 1);
    driver().RunFor(0.5);
    // Each end must run exactly once, but may run with the mask up or down, so both spellings are
    // counted. The check on calls.back() below is stricter: the final entry must be a plain
    // "end1".
    EXPECT_EQ(
        std::count(calls.begin(), calls.end(), "end1") + std::count(calls.begin(), calls.end(), "end1+mask"),
        1);
    EXPECT_EQ(
        std::count(calls.begin(), calls.end(), "end2") + std::count(calls.begin(), calls.end(), "end2+mask"),
        1);
    EXPECT_EQ(calls.back(), "end1") << "the last end finds the mask down";
    EXPECT_FALSE(ads->MaskIsShown());
    EXPECT_EQ(AdSimulation::ShowingCount(), 0u);
  }
}

TEST_F(AdsSuperManagerTest, AnSdkThatNeverReportsTheCloseTimesOut) {
  AdsSettings::InterAdCloseTimeoutSeconds = 5.0;
  AdsSuperManager* ads = ReadyFacade();
  ads->ShowInterAd(Note("will"), Note("end"));
  driver().RunFor(4.9);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_TRUE(ads->MaskIsShown());
  // Brings the clock to 5.3 s. Even if the timeout starts only when the advert is asked for and
  // the usual end delay follows it, the end is due near 5.0 + 0.08 + 0.1 = 5.18 s.
  driver().RunFor(0.4);
  EXPECT_EQ(calls, (std::vector<std::string>{"will+mask", "end"}));
  EXPECT_FALSE(ads->MaskIsShown());
  EXPECT_TRUE(logs_.Has(vantor::LogType::Warning, "never reported the interstitial closed"));
  // A late report of the close ends nothing a second time.
  AdSimulation::CloseShowing();
  driver().RunFor(1.0);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(AdsSuperManagerTest, AThrowingCallbackDoesNotLeaveTheMaskUp) {
  AdsSuperManager* ads = ReadyFacade();
  // The exception must be caught and logged inside the facade; if it escaped ShowInterAd, the test
  // would fail here. The sequence still has to reach its end callback.
  ads->ShowInterAd([] { throw std::runtime_error("lobby failed"); }, Note("end"));
  driver().RunFor(0.5);
  AdSimulation::CloseShowing();
  driver().RunFor(0.5);
  EXPECT_EQ(calls, (std::vector<std::string>{"end"}));
  EXPECT_FALSE(ads->MaskIsShown());
  EXPECT_TRUE(logs_.Has(vantor::LogType::Exception, "lobby failed"));
}

TEST_F(AdsSuperManagerTest, RewardedVideoPaysOnlyAfterItWasWatched) {
  struct Case {
    const char* name;
    vantor::VideoOutcome outcome;
    bool loaded;
    // An empty list means the callback is not called at all, not that it receives false. A caller
    // cannot rely on it to learn that a video was closed early or failed.
    std::vector<bool> results;
  };
  const Case cases[] = {
      {"watched", vantor::VideoOutcome::Watched, true, {true}},
      {"closed early", vantor::VideoOutcome::ClosedEarly, true, {}},
      {"fails to show", vantor::VideoOutcome::FailsToShow, true, {}},
      {"not loaded", vantor::VideoOutcome::Watched, false, {}},
  };
  AdsSuperManager* ads = ReadyFacade();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdSimulation::settings().videoOutcome = c.outcome;
    AdSimulation::settings().videoFills = c.loaded;
    // Every case asks for its own video, because the facade requests no new one after a show.
    ads->LoadVideoAD(nullptr);
    driver().RunFor(1.0);
    ASSERT_EQ(ads->VideoAdIsLoadOk(), c.loaded);
    std::vector<bool> results;
    ads->PlayVideoAD([&](bool ok) { results.push_back(ok); });
    // Long enough for the video and the half-second reward delay, and it leaves time for an
    // unwanted late callback to appear.
    driver().RunFor(6.0);
    EXPECT_EQ(results, c.results);
  }
}

TEST_F(AdsSuperManagerTest, TheRewardComesHalfASecondAfterTheSdkReportsIt) {
  AdsSuperManager* ads = ReadyFacade();
  ASSERT_TRUE(ads->VideoAdIsLoadOk());
  // Zero stands for "not called yet". Both values are checked against it before the unsigned
  // subtraction, which would otherwise give a meaningless frame count.
  uint64_t rewardedAt = 0, calledAt = 0;
  ads->PlayVideoAD([&](bool) { calledAt = driver().frame(); });
  // Note the SDK's report through the controller's handler.
  auto original = GoogleAdMobController::I()->m_CurrentWatchVidoCallback;
  // Installed after PlayVideoAD so that it wraps the handler in place for this video. It must pass
  // the result on to the original, or the reward callback would never run and calledAt would stay
  // 0.
  GoogleAdMobController::I()->m_CurrentWatchVidoCallback = [&, original](bool ok) {
    rewardedAt = driver().frame();
    original(ok);
  };
  driver().RunFor(5.0);
  ASSERT_NE(rewardedAt, 0u);
  ASSERT_NE(calledAt, 0u);
  EXPECT_EQ(calledAt - rewardedAt, static_cast<uint64_t>(driver().FramesFor(0.5)));
  EXPECT_FALSE(ads->VideoAdIsLoadOk()) << "no new video is requested after one was shown";
}

TEST_F(AdsSuperManagerTest, LoadVideoCallsBackAtOnceBeforeTheVideoLoads) {
  AdSimulation::settings().videoFills = false;
  AdsSuperManager* ads = ReadyFacade();
  // The callback only says that the request was made. Here it runs although no video ever fills,
  // so callers must still check VideoAdIsLoadOk before playing.
  ads->LoadVideoAD(Note("requested"));
  EXPECT_EQ(calls, (std::vector<std::string>{"requested"}));
  EXPECT_FALSE(ads->VideoAdIsLoadOk());
}

TEST_F(AdsSuperManagerTest, InTheEditorVideosAreAlwaysThereAndPayAtOnce) {
  // Init is not called in this test: on the editor platform the facade reports a video and pays
  // inside PlayVideoAD, with no frame stepped.
  vantor::Application::SetPlatform(vantor::RuntimePlatform::LinuxEditor);
  AdsSuperManager* ads = AdsSuperManager::I();
  EXPECT_TRUE(ads->VideoAdIsLoadOk());
  std::vector<bool> results;
  ads->PlayVideoAD([&](bool ok) { results.push_back(ok); });
  EXPECT_EQ(results, (std::vector<bool>{true}));
  AdsSuperManager::IsCloseAds = true;
  ads->PlayVideoAD([&](bool ok) { results.push_back(ok); });
  EXPECT_EQ(results.size(), 1u) << "the master switch stops even the editor path";
}

TEST_F(AdsSuperManagerTest, TheIdleStrategyShowsNothingAndCallsNothing) {
  IdleAdsStrategy idle;
  idle.Init();
  EXPECT_TRUE(idle.ForLoadingInster());
  EXPECT_FALSE(idle.InterAdIsLoad());
  EXPECT_FALSE(idle.VideoAdIsLoadOk());
  idle.ShowInterAd(Note("close"));
  idle.LoadVideoAD(Note("load"));
  idle.PlayVideoAD([&](bool) { calls.push_back("play"); });
  idle.LoadInterAd();
  // Reports a success while the "play" callback has already been handed over; the idle strategy
  // must not pass it on, even during the second that follows.
  idle.LoadVideoAddCallback(true);
  driver().RunFor(1.0);
  EXPECT_TRUE(calls.empty());
}

}  // namespace
