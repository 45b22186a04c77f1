/*
 * Exercises the simulated advert SDK: starting it, loading and showing adverts, and the answers
 * that come back on later frames. Watch turns each callback into a text with its frame number, and
 * the headless driver advances time, so a test can compare both the order and the exact timing of
 * answers. An advert has to be loaded before it can be shown, and showing uses it up. The first
 * fixture lets adverts end by timers or by simulated viewer calls, while the second puts a real
 * panel on a canvas and closes it with clicks.
 */
#include "vantor/platform/AdsSdk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "EngineTestSupport.h"
#include "vantor/assets/Resources.h"
#include "vantor/core/Debug.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/platform/AdSimulation.h"
#include "vantor/platform/PlatformStatus.h"
#include "vantor/platform/SdkEvents.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/Graphic.h"

namespace vantor {
namespace {

// A well-formed unit id has the ca-app-pub- prefix, digits, a slash and more digits; LoadOutcomes
// breaks these parts one at a time.
constexpr const char* kInterUnit = "ca-app-pub-4027395168240713/6318270954";
constexpr const char* kVideoUnit = "ca-app-pub-4027395168240713/2749061835";

// Every engine log line while alive, stderr muted.
class AdsLogs {
 public:
  AdsLogs() {
    Debug::SetEchoToStderr(false);
    // The listener captures this object, so the token is kept for the destructor to remove it
    // before the lines are gone.
    token_ =
        Debug::AddListener([this](const std::string& m, const std::string&, LogType) { lines.push_back(m); });
  }
  ~AdsLogs() {
    Debug::RemoveListener(token_);
    Debug::SetEchoToStderr(true);
  }
  // Joins the lines into one text so that a search covers the whole log at once.
  std::string All() const {
    std::string all;
    for (auto& l : lines) all += l + "\n";
    return all;
  }
  std::vector<std::string> lines;

 private:
  int token_ = 0;
};

class AdsSdkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AdSimulation::ResetSettings();
    auto& s = AdSimulation::settings();
    // At the driver's 1/30 s frames these delays are 15 frames for starting, 30 for loading and 3
    // for opening, which the expected frame numbers below rely on.
    s.initDelaySeconds = 0.5;
    s.loadDelaySeconds = 1.0;
    s.openDelaySeconds = 0.1;
  }
  void TearDown() override { AdSimulation::ResetSettings(); }

  // Records every answer of an advert as text, in order, with the frame it came on.
  template <typename Ad>
  void Watch(const std::shared_ptr<Ad>& ad) {
    // The callbacks capture the fixture and not the advert, so an advert does not keep itself
    // alive through them.
    ad->OnAdLoaded = [this] { Note("loaded"); };
    ad->OnAdFailedToLoad = [this](const AdError& e) { Note("failed " + std::to_string(e.code)); };
    ad->OnAdOpening = [this] { Note("opening"); };
    ad->OnAdClosed = [this] { Note("closed"); };
    // The reward and show-failure callbacks are compiled in for rewarded adverts only.
    if constexpr (std::is_same_v<Ad, RewardedAd>) {
      ad->OnUserEarnedReward = [this](const AdReward&) { Note("reward"); };
      ad->OnAdFailedToShow = [this](const AdError&) { Note("showfailed"); };
    }
  }
  void Note(const std::string& what) { answers.push_back(what + "@" + std::to_string(driver.frame())); }
  // Cuts off the frame number for tests where only the order matters.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto& a : answers) out.push_back(a.substr(0, a.find('@')));
    return out;
  }

  AdsLogs logs;
  std::vector<std::string> answers;
  // Declared last, so the driver is destroyed first, while the logs and answers that callbacks
  // write to still exist.
  HeadlessDriver driver;
};

TEST_F(AdsSdkTest, AnswersComeOnLaterFramesAfterTheirDelaysInUnscaledTime) {
  driver.Step(1);  // frame 1
  bool ready = false;
  MobileAds::Initialize([&](const AdInitStatus& s) {
    ready = s.ready;
    Note("init");
  });
  driver.world().SetTimeScale(0);  // the SDK keeps its own time
  // The request is made on frame 1 and 0.5 s takes 15 frames, so the answer is due on frame 16
  // even with the world's time scale at 0.
  driver.Step(15);
  EXPECT_EQ(answers, (std::vector<std::string>{"init@16"})) << "0.5 s at 1/30 s frames";
  EXPECT_TRUE(ready);
  EXPECT_TRUE(MobileAds::IsInitialized());
  EXPECT_EQ(AdSimulation::counters().initializeCalls, 1);

  // A delay of zero still waits for the next frame, so a caller never gets its answer before the
  // call has returned.
  SdkEvents::Current().Post(0, [&] { Note("zero"); });
  EXPECT_TRUE(answers.size() == 1) << "never inside the call";
  driver.Step(1);
  EXPECT_EQ(answers.back(), "zero@17");
}

TEST_F(AdsSdkTest, StateGoesWithItsWorld) {
  {
    // A second driver brings its own current world. The pending start answer and the counter
    // belong to it and vanish with it at the end of the block.
    HeadlessDriver first;
    MobileAds::Initialize([](const AdInitStatus&) {});
    EXPECT_EQ(SdkEvents::Current().pending(), 1u);
    ++AdSimulation::counters().videoShows;
  }
  // Back in the fixture's world: nothing of the inner world leaks in.
  EXPECT_EQ(AdSimulation::counters().videoShows, 0);
  EXPECT_EQ(SdkEvents::Current().pending(), 0u);
  EXPECT_FALSE(MobileAds::IsInitialized());
}

TEST_F(AdsSdkTest, LoadOutcomes) {
  struct Case {
    const char* unit;
    bool fills;
    std::vector<std::string> names;
    bool loaded;
  };
  // Code 3 stands for a valid request without an advert to fill it; code 1 answers the three
  // malformed ids: no slash part, a wrong prefix, and a letter among the digits.
  const Case cases[] = {
      {kInterUnit, true, {"loaded"}, true},
      {kInterUnit, false, {"failed 3"}, false},
      {"ca-app-pub-4027395168240713", true, {"failed 1"}, false},
      {"pub-4027395168240713/6318270954", true, {"failed 1"}, false},
      {"ca-app-pub-40273x5168240713/6318270954", true, {"failed 1"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    answers.clear();
    AdSimulation::settings().interstitialFills = c.fills;
    auto ad = InterstitialAd::Create(c.unit);
    Watch(ad);
    ad->LoadAd(AdRequest{});
    // Even a malformed id enters Loading first: its failure arrives as a delayed answer on the
    // thirtieth frame, just like a success.
    EXPECT_EQ(ad->state(), FullScreenAd::State::Loading);
    driver.Step(29);
    EXPECT_TRUE(answers.empty()) << "1 s load delay";
    driver.Step(1);
    EXPECT_EQ(Names(), c.names);
    EXPECT_EQ(ad->IsLoaded(), c.loaded);
  }
  EXPECT_EQ(logs.All().find("4027395168240713"), std::string::npos) << "unit ids are not logged";
}

TEST_F(AdsSdkTest, AnInterstitialShowsOnceOpensAndClosesByItself) {
  AdSimulation::settings().interstitialCloseAfterSeconds = 2.0;
  auto ad = InterstitialAd::Create(kInterUnit);
  Watch(ad);
  // Showing before loading only leaves a log line; it does not count as a show.
  ad->Show();
  EXPECT_NE(logs.All().find("not loaded"), std::string::npos);
  EXPECT_EQ(AdSimulation::counters().interstitialShows, 0);

  ad->LoadAd(AdRequest{});
  driver.RunFor(1.0);
  ASSERT_TRUE(ad->IsLoaded());
  const uint64_t shownAt = driver.frame();
  // Cleared first, so that the status read below can only come from this show.
  PlatformStatus::Clear();
  ad->Show();
  EXPECT_EQ(PlatformStatus::Last(), "Simulated interstitial shown");
  EXPECT_FALSE(ad->IsLoaded()) << "a shown advert is used up";
  // Neither a second show nor a reload of the used advert gets through, which is why both counters
  // stay at 1.
  ad->Show();
  ad->LoadAd(AdRequest{});
  EXPECT_EQ(AdSimulation::counters().interstitialShows, 1);
  EXPECT_EQ(AdSimulation::counters().interstitialLoads, 1);
  driver.RunFor(3.0);
  // Opening comes 3 frames after the show (0.1 s), and the 2 s until closing count from the
  // opening, not from the show: 3 + 60 frames.
  EXPECT_EQ(answers, (std::vector<std::string>{"loaded@30", "opening@" + std::to_string(shownAt + 3),
                                               "closed@" + std::to_string(shownAt + 3 + 60)}));
  EXPECT_EQ(ad->state(), FullScreenAd::State::Closed);
  EXPECT_EQ(AdSimulation::ShowingCount(), 0u);
}

TEST_F(AdsSdkTest, RewardedVideoViewerOutcomes) {
  struct Case {
    const char* name;
    VideoOutcome outcome;
    int viewer;  // 0 none, 1 closes, 2 watches to the end
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"watched", VideoOutcome::Watched, 0, {"loaded", "opening", "reward", "closed"}},
      {"closed early", VideoOutcome::ClosedEarly, 0, {"loaded", "opening", "closed"}},
      {"fails to show", VideoOutcome::FailsToShow, 0, {"loaded", "showfailed"}},
      {"stays open", VideoOutcome::StaysOpen, 0, {"loaded", "opening"}},
      {"viewer closes", VideoOutcome::StaysOpen, 1, {"loaded", "opening", "closed"}},
      {"viewer watches", VideoOutcome::StaysOpen, 2, {"loaded", "opening", "reward", "closed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answers.clear();
    AdSimulation::settings().videoOutcome = c.outcome;
    auto ad = RewardedAd::Create(kVideoUnit);
    Watch(ad);
    ad->LoadAd(AdRequest{});
    driver.RunFor(1.0);
    ad->Show();
    // Half a second is more than the 0.1 s opening delay, so the advert is on screen when the
    // simulated viewer acts.
    driver.RunFor(0.5);
    if (c.viewer == 1) {
      // The viewer calls return how many adverts they acted on; here exactly one is showing.
      EXPECT_EQ(AdSimulation::CloseShowing(), 1);
    } else if (c.viewer == 2) {
      EXPECT_EQ(AdSimulation::FinishShowingVideos(), 1);
    }
    driver.RunFor(5.0);
    EXPECT_EQ(Names(), c.names);
    if (c.outcome == VideoOutcome::StaysOpen && c.viewer == 0) {
      EXPECT_EQ(AdSimulation::ShowingCount(), 1u);
      // An advert left open would still be counted as showing in the next case, so it is closed
      // here.
      AdSimulation::CloseShowing();
    }
    EXPECT_EQ(AdSimulation::ShowingCount(), 0u);
  }
}

TEST_F(AdsSdkTest, WatchedVideoRewardsAtItsLengthAndClosesAfter) {
  auto& s = AdSimulation::settings();
  s.videoLengthSeconds = 3.0;
  s.closeAfterRewardSeconds = 0.5;
  auto ad = RewardedAd::Create(kVideoUnit);
  Watch(ad);
  ad->LoadAd(AdRequest{});
  driver.RunFor(1.0);
  const uint64_t shownAt = driver.frame();
  ad->Show();
  driver.RunFor(4.0);
  // The video length runs from the opening: the reward is due 90 frames later (3 s) and the close
  // another 15 frames on (0.5 s), at 105.
  const uint64_t opened = shownAt + 3;
  EXPECT_EQ(answers, (std::vector<std::string>{"loaded@30", "opening@" + std::to_string(opened),
                                               "reward@" + std::to_string(opened + 90),
                                               "closed@" + std::to_string(opened + 105)}));
}

TEST_F(AdsSdkTest, ADestroyedAdvertHearsNothingMoreAndLeavesTheScreen) {
  AdSimulation::settings().interstitialCloseAfterSeconds = 2.0;
  auto ad = InterstitialAd::Create(kInterUnit);
  Watch(ad);
  ad->LoadAd(AdRequest{});
  driver.RunFor(1.0);
  ad->Show();
  driver.RunFor(0.5);
  EXPECT_EQ(AdSimulation::ShowingCount(), 1u);
  // The close was due 2 s after opening. Destroying the advert takes it off the screen at once,
  // and that close is never reported.
  ad->Destroy();
  EXPECT_EQ(AdSimulation::ShowingCount(), 0u);
  driver.RunFor(3.0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"loaded", "opening"}));

  // A load answer does not reach a destroyed advert either, nor one released meanwhile.
  auto other = InterstitialAd::Create(kInterUnit);
  Watch(other);
  other->LoadAd(AdRequest{});
  other->Destroy();
  auto dropped = InterstitialAd::Create(kInterUnit);
  Watch(dropped);
  dropped->LoadAd(AdRequest{});
  // This was the last reference held by the test; the load answer still pending must not reach the
  // released advert.
  dropped.reset();
  driver.RunFor(2.0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"loaded", "opening"}));
}

TEST_F(AdsSdkTest, TheAdvertisingIdIsLoggedMaskedOnly) {
  AdSimulation::settings().advertisingId = "38400000-8cf0-11bd-b23e-10b96e40000d";
  // A null callback is accepted. The 20 frames cover the 15 of the start delay, after which the
  // masked id is in the log.
  MobileAds::Initialize(nullptr);
  driver.Step(20);
  EXPECT_EQ(logs.All().find("38400000-8cf0"), std::string::npos);
  EXPECT_NE(logs.All().find("000d"), std::string::npos);
  // The last four characters stay readable: 36 characters become 32 asterisks and 000d. An
  // eight-character text is hidden completely, and an empty one gives a fixed word.
  EXPECT_EQ(MaskForLog("38400000-8cf0-11bd-b23e-10b96e40000d"), std::string(32, '*') + "000d");
  EXPECT_EQ(MaskForLog("abcd1234"), "********");
  EXPECT_EQ(MaskForLog(""), "(none)");
  // Without a setting, an id in the usual shape comes from the installation.
  AdSimulation::settings().advertisingId.clear();
  std::string made = AdSimulation::AdvertisingId();
  EXPECT_EQ(made.size(), 36u);
  // The generated id must stay the same from one call to the next.
  EXPECT_EQ(made, AdSimulation::AdvertisingId());
}

class InteractiveAdsTest : public AdsSdkTest {
 protected:
  void SetUp() override {
    // The base has to run first, since it resets the settings and would undo the interactive flag
    // set below.
    AdsSdkTest::SetUp();
    savedRoot_ = Resources::Root();
    Resources::SetRoot(std::string(TARNWICK_SOURCE_DIR) + "/resources");
    Canvas::CreateRoot();
    AdSimulation::settings().interactive = true;
  }
  void TearDown() override {
    // The resource root is not part of the advert settings, so it is put back separately.
    Resources::SetRoot(savedRoot_);
    AdsSdkTest::TearDown();
  }
  // The release closes the panel, so only the press can report the hit.
  void ClickClose() {
    EXPECT_TRUE(driver.Press("Canvas/SimulatedAd/Frame/Close"));
    driver.Release("Canvas/SimulatedAd/Frame/Close");
  }
  std::string BodyText() {
    Node* body = driver.world().FindActive("Canvas/SimulatedAd/Frame/Body");
    // A missing body gives an empty text, so the search in the test fails instead of reading
    // through a null pointer.
    return body ? body->GetComponent<Text>()->text : "";
  }
  std::filesystem::path savedRoot_;
};

TEST_F(InteractiveAdsTest, AnInterstitialIsAPanelThePlayerCloses) {
  AdSimulation::settings().interstitialCloseAfterSeconds = 0.5;  // not used in play mode
  auto ad = InterstitialAd::Create(kInterUnit);
  Watch(ad);
  ad->LoadAd(AdRequest{});
  driver.RunFor(1.0);
  ad->Show();
  // Three seconds is well past the 0.5 s close setting, yet no close arrives: in interactive mode
  // the panel waits for the player.
  driver.RunFor(3.0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"loaded", "opening"}));
  ASSERT_NE(driver.world().FindActive("Canvas/SimulatedAd"), nullptr);
  EXPECT_EQ(driver.world().FindActive("Canvas/SimulatedAd")->GetComponent<Canvas>()->sortingOrder, 30000);
  ClickClose();
  // The close is reported during the click itself, while the panel leaves the world by the next
  // frame, hence the step before the lookup.
  EXPECT_EQ(Names(), (std::vector<std::string>{"loaded", "opening", "closed"}));
  driver.Step(1);
  EXPECT_EQ(driver.world().FindActive("Canvas/SimulatedAd"), nullptr);
}

TEST_F(InteractiveAdsTest, AVideoPaysOnlyWhenClosedAfterItsLength) {
  AdSimulation::settings().videoLengthSeconds = 3.0;
  for (bool waitForTheEnd : {false, true}) {
    SCOPED_TRACE(waitForTheEnd);
    answers.clear();
    auto ad = RewardedAd::Create(kVideoUnit);
    Watch(ad);
    ad->LoadAd(AdRequest{});
    driver.RunFor(1.0);
    ad->Show();
    // The video is over 3.1 s after the show, counting the opening delay. One second is thus an
    // early close and 3.5 s a full viewing.
    driver.RunFor(waitForTheEnd ? 3.5 : 1.0);
    EXPECT_NE(BodyText().find(waitForTheEnd ? "Reward earned" : "Watch to the end"), std::string::npos);
    ClickClose();
    // After an early close, four more seconds run past the point where the video would have ended,
    // to show that no late reward follows.
    driver.RunFor(4.0);
    if (waitForTheEnd) {
      EXPECT_EQ(Names(), (std::vector<std::string>{"loaded", "opening", "reward", "closed"}));
    } else {
      EXPECT_EQ(Names(), (std::vector<std::string>{"loaded", "opening", "closed"}));
    }
  }
}

// If the panel template cannot be found, the advert falls back to the timed close: 0.1 s to open
// plus 1 s is within the 2 s run. The log records the fallback.
TEST_F(InteractiveAdsTest, WithoutItsTemplateTheAdvertPlaysHeadless) {
  AdSimulation::settings().panelTemplate = "Vantor/NoSuchPanel";
  AdSimulation::settings().interstitialCloseAfterSeconds = 1.0;
  auto ad = InterstitialAd::Create(kInterUnit);
  Watch(ad);
  ad->LoadAd(AdRequest{});
  driver.RunFor(1.0);
  ad->Show();
  driver.RunFor(2.0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"loaded", "opening", "closed"}));
  EXPECT_NE(logs.All().find("no panel template"), std::string::npos);
}

}  // namespace
}  // namespace vantor
