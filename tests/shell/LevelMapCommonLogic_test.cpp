// The lobby logic: the once-per-run set-up, the pop-up queue of each opening (terms, daily
// bonus, rating prompt, then the finish message), the top bar's settings button, the music and
// the back key's quit dialog.
#include "shell/LevelMapCommonLogic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/HandlerAttribute.h"
#include "framework/AppConst.h"
#include "framework/MessageManger.h"
#include "framework/PlayerInputManager.h"
#include "framework/UIManager.h"
#include "player/AdsSuperManager.h"
#include "player/PDM.h"
#include "player/PlayerData.h"
#include "player/PlayerGD.h"
#include "player/VantorInAppPurchManager.h"
#include "shell/LobbyPanelTestSupport.h"
#include "shell/PCF.h"
#include "framework/ProjectMessage.h"
#include "shell/StartMain.h"
#include "shell/TopBarCtrl.h"
#include "shell/UITypeDefine.h"
#include "shell/WelcomeUICtrl.h"
#include "slots/quillmoor/LevelMapUICtrl.h"
#include "vantor/audio/AudioRecorder.h"
#include "vantor/core/Time.h"
#include "vantor/core/World.h"
#include "vantor/platform/AdSimulation.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/PlayerPrefs.h"
#include "vantor/ui/Selectable.h"

namespace {

using CFramework::MessageManger;
using CFramework::UIManager;
using SlotsGame::Quillmoor::LevelMapUICtrl;
using vantor::AdSimulation;

// The name the tests pass to PCF::TaskIsFinish. It has to be the name the lobby logic queues its
// steps under, or the checks on the finished queue would say nothing about this lobby.
constexpr const char* kTask = "LevelMapTask";

// Records the frames in which LevelMapTaskFinish was delivered.
class FinishListener : public vantor::Component {
 public:
  // One entry per delivery: the size counts finishes, and the values let a test compare the
  // delivery frame with the frame in which the queue ended. The listener outlives a single
  // opening, so tests that loop clear it themselves.
  std::vector<uint64_t> frames;
  void Awake() override { MessageManger::I()->AddEvent<FinishListener>(this); }
  void OnDestroy() override {
    // The message bus may already be gone when the world is torn down, so the pointer is checked
    // before the listener takes itself off.
    if (auto* bus = MessageManger::I()) bus->RemoveEvent<FinishListener>(this);
  }
  static void TwMethods(ClientServerLib::MethodTable<FinishListener>& t) {
    // AddEvent is given only the object, so this table is what ties the private handler to
    // LevelMapTaskFinish. Without the entry, frames would stay empty and every wait for a finish
    // would time out.
    t.PrivateMethod("OnFinish", &FinishListener::OnFinish,
                    ClientServerLib::LocalMsgHanderAttribute(ProjectMessage::LevelMapTaskFinish));
  }

 private:
  void OnFinish(ClientServerLib::Object, ClientServerLib::Object) {
    frames.push_back(static_cast<uint64_t>(vantor::Time::frameCount()));
  }
};

// A VIP table of one level with no daily bonus extra, so a collected bonus is the plain amount:
// the first-time test can expect exactly 500 coins.
std::shared_ptr<const PDM::VipRows> PlainVipRows() {
  auto rows = std::make_shared<PDM::VipRows>();
  auto row = std::make_shared<ExcelReadCode::GameVipConfig>();
  row->id = 1;
  row->Level = 0;
  row->NeedPoint = 100;
  row->DailyBounsMore = 0.0f;
  rows->push_back(row);
  return rows;
}

// The lobby panel over the advert stand-ins, which never fill: every interstitial or video
// request shows in the counters.
class LobbyLogicTest : public shell_testing::LobbyPanelTest {
 protected:
  // The base fixture comes first because the rest needs its world. The lobby's once-per-run flags
  // are static, so they are reset here to make the test's first opening count as the first of a
  // run.
  void SetUp() override {
    LobbyPanelTest::SetUp();
    StartMain::RegisterTypes();
    LevelMapCommonLogic::ResetForTests();
    // An empty level table keeps the machine list out of the way: the lobby panel opens, but has
    // no rows to build.
    LevelMapUICtrl::LevelRowsSource = [] { return std::make_shared<const LevelMapUICtrl::Rows>(); };
    PDM::SetVipTableSource([] { return PlainVipRows(); });
    AdSimulation::ResetSettings();
    auto& s = AdSimulation::settings();
    // The advert service is ready 0.1 s after Init, and the 0.5 s run below outlasts that, so
    // tests start with it up. Requests made on the way may already be in the counters, which is
    // why tests compare with a reading of their own.
    s.initDelaySeconds = 0.1;
    s.loadDelaySeconds = 10;
    s.interstitialFills = false;
    s.videoFills = false;
    AdsSuperManager::I()->Init();
    driver().RunFor(0.5);
    listener = vantor::Node::Create("FinishListener")->AddComponent<FinishListener>();
  }
  // The sources, flags and settings are process-wide, so anything left here would leak into the
  // next test. The base fixture is torn down last, as it was set up first.
  void TearDown() override {
    LevelMapUICtrl::LevelRowsSource = nullptr;
    LevelMapCommonLogic::ResetForTests();
    AdSimulation::ResetSettings();
    LobbyPanelTest::TearDown();
  }

  // A returning player: terms accepted, today's bonus collected, the rating answered.
  void MakeReturningPlayer() {
    // Each line rules out one pop-up: the accepted terms, a collect stamp of today for the daily
    // bonus, and rate state 2 for the rating. Level 5 is high enough for the prompt, so a missing
    // prompt is not owed to the level.
    WelcomeUICtrl::SetIsAcceptPrivate(true);
    PDM::SaveCollectRecord(std::vector<ClientServerLib::DateTime>{ClientServerLib::TimeHelper::Now()});
    PlayerGD::w().GameRateSate = 2;
    PlayerGD::w().PlayerLevel = 5;
  }
  // A player who would be asked to rate: level 3, installed `hours` ago, nothing else pending.
  void MakeRatingCandidate(double hours) {
    WelcomeUICtrl::SetIsAcceptPrivate(true);
    PDM::SaveCollectRecord(std::vector<ClientServerLib::DateTime>{ClientServerLib::TimeHelper::Now()});
    PlayerGD::w().PlayerLevel = 3;
    // The install time is counted back from the same clock the collect record uses. With 71.9 the
    // player is 0.1 h, or 360 s, short of the 72 h limit.
    PlayerGD::w().InstallTime = ClientServerLib::TimeHelper::Now().AddHours(-hours);
  }

  // Opens the lobby as start-up does: the panel, then LoadingShowFinish.
  LevelMapCommonLogic* OpenFirstLobby() {
    // The panel has to exist before the message is sent, since the lobby logic must be listening
    // when the bus delivers it. Nothing is stepped here, so callers can still look at the state
    // before the first frame.
    LevelMapCommonLogic* logic = OpenLobby();
    MessageManger::SendMessage(ProjectMessage::LoadingShowFinish);
    return logic;
  }
  // Used alone for later openings of a run, which do not wait for LoadingShowFinish. Returns null
  // when the panel was not made.
  LevelMapCommonLogic* OpenLobby() {
    UIManager::I()->OpenUI(UITypeDefine::LevelMapUI);
    vantor::Node* lobby = Panel("LevelMapUI");
    return lobby ? lobby->GetComponent<LevelMapCommonLogic>() : nullptr;
  }
  // Takes effect within the call: tests count the key listeners and the music's stop event
  // straight afterwards, without stepping a frame.
  void CloseLobby() { UIManager::I()->Close(UITypeDefine::LevelMapUI, true, true); }
  // Steps until the opening's queue is built; the frame it was built in, or 0.
  uint64_t RunUntilBuilt(LevelMapCommonLogic* logic) {
    // The Ref turns false when the component is destroyed, and is false from the start for a null
    // logic. A lobby that failed to open or closed while waiting thus ends in 0 after 2 s, not in
    // a read through a dead pointer.
    vantor::Ref<LevelMapCommonLogic> ref(logic);
    if (!driver().RunUntil([&] { return ref && ref->taskBuilt(); }, 2)) return 0;
    return driver().frame();
  }
  // Runs until `path` is shown (at most `seconds`).
  bool RunUntilShown(const std::string& name, double seconds = 3) {
    return driver().RunUntil([&] { return Panel(name) != nullptr; }, seconds);
  }
  int InterLoads() { return AdSimulation::counters().interstitialLoads; }
  int VideoLoads() { return AdSimulation::counters().videoLoads; }

  FinishListener* listener = nullptr;
};

// With the three pop-ups ruled out, only the steps without a panel are left, so the timing of the
// queue itself can be measured.
TEST_F(LobbyLogicTest, ReturningPlayerGetsTheInterstitialRequestAndTheFinishHalfASecondAfterTheBuild) {
  MakeReturningPlayer();
  LevelMapCommonLogic* logic = OpenFirstLobby();
  ASSERT_NE(logic, nullptr);
  const uint64_t built = RunUntilBuilt(logic);
  ASSERT_NE(built, 0u);
  const double builtAt = vantor::Time::time();
  EXPECT_FALSE(PCF::TaskIsFinish(kTask)) << "the steps wait 0.5 s";
  // Read after the build, so requests made during set-up or by the opening itself do not count
  // towards the one expected below.
  const int before = InterLoads();

  // Frame by frame: the request and the end of the queue come in one frame, 0.5 s later.
  uint64_t requestFrame = 0, finishFrame = 0;
  double requestAt = 0;
  // Thirty steps are one second at 30 frames a second, twice the expected wait. Zero in either
  // frame variable means "not seen yet", so each one latches the first frame in which its
  // condition held.
  for (int i = 0; i < 30 && (!requestFrame || !finishFrame); ++i) {
    driver().Step(1);
    if (!requestFrame && InterLoads() > before) {
      requestFrame = driver().frame();
      requestAt = vantor::Time::time();
    }
    if (!finishFrame && PCF::TaskIsFinish(kTask)) finishFrame = driver().frame();
  }
  ASSERT_NE(requestFrame, 0u);
  EXPECT_EQ(requestFrame, finishFrame);
  // The allowed window runs from 0.5 s to about 0.567 s, which is two frames late. The 1e-6
  // absorbs rounding in the summed frame times.
  EXPECT_GE(requestAt - builtAt, 0.5 - 1e-6);
  EXPECT_LT(requestAt - builtAt, 0.5 + 2.0 / 30);
  EXPECT_EQ(InterLoads(), before + 1);
  // The first step delivers the message, and the second gives a duplicate the chance to show up.
  driver().Step(2);
  ASSERT_EQ(listener->frames.size(), 1u);
  EXPECT_EQ(listener->frames[0], finishFrame + 1) << "the bus delivers it on the next frame";
  EXPECT_EQ(Panel("WelcomeUI"), nullptr);
  EXPECT_EQ(Panel("DailyBounsUI"), nullptr);
  EXPECT_EQ(Panel("RateGameUI"), nullptr);
}

TEST_F(LobbyLogicTest, FirstTimePlayerSeesTermsThenDailyBonusThenTheFinish) {
  // These three checks pin down the new save that the order of pop-ups rests on: no terms
  // accepted, no bonus collected, level 1.
  ASSERT_FALSE(WelcomeUICtrl::isAcceptPrivate());
  ASSERT_TRUE(PDM::GetCollectRecord().empty());
  ASSERT_EQ(PlayerGD::r().PlayerLevel, 1);
  LevelMapCommonLogic* logic = OpenFirstLobby();
  ASSERT_NE(RunUntilBuilt(logic), 0u);
  ASSERT_TRUE(RunUntilShown("WelcomeUI"));
  EXPECT_EQ(Panel("DailyBounsUI"), nullptr) << "one pop-up at a time";
  // Read while the terms are still on screen, so the one extra request found after the click
  // belongs to accepting them.
  const int before = InterLoads();
  const int64_t coins = PlayerGD::r().CoinCount;

  ASSERT_TRUE(driver().Click(UIPath("WelcomeUI/Content/Accept")));
  ASSERT_TRUE(RunUntilShown("DailyBounsUI"));
  EXPECT_EQ(InterLoads(), before + 1) << "passing the terms asks for an interstitial";
  EXPECT_TRUE(listener->frames.empty());

  driver().RunFor(3.4);  // the reveal
  ASSERT_TRUE(driver().Click(UIPath("DailyBounsUI/Content/CollectButton")));
  ASSERT_TRUE(driver().RunUntil([&] { return !listener->frames.empty(); }, 3));
  EXPECT_EQ(PlayerGD::r().CoinCount, coins + 500);
  EXPECT_EQ(PDM::GetCollectRecord().size(), 1u);
  EXPECT_EQ(Panel("RateGameUI"), nullptr) << "never at level 1";
  EXPECT_TRUE(PCF::TaskIsFinish(kTask));
  // A further second would bring out a late rating prompt or a second finish, neither of which may
  // come.
  driver().RunFor(1);
  EXPECT_EQ(Panel("RateGameUI"), nullptr);
  EXPECT_EQ(listener->frames.size(), 1u);
}

TEST_F(LobbyLogicTest, RatingPromptNeedsSeventyTwoHoursAtLevelThree) {
  struct Case {
    double hours;
    int level;
    int rateState;
    bool queued;
  };
  // The pair 71.9 and 72.0 shows that the hour limit is inclusive. The 200 h rows fail on one
  // thing each: level 2, then the answered states 1 and 2. The last row shows that level 3 is a
  // minimum, since level 9 is asked too.
  const std::vector<Case> cases = {
      {71.9, 3, 0, false}, {72.0, 3, 0, true}, {200, 2, 0, false},
      {200, 3, 1, false},  {200, 3, 2, false}, {100, 9, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hours) + " h, level " + std::to_string(c.level) + ", state " +
                 std::to_string(c.rateState));
    MakeRatingCandidate(c.hours);
    // Written after MakeRatingCandidate, which sets level 3 itself. Setting the state as well
    // keeps the answer given in an earlier case from deciding this one.
    PlayerGD::w().PlayerLevel = c.level;
    PlayerGD::w().GameRateSate = c.rateState;
    // Makes each case a first opening again, so that OpenFirstLobby's message is what builds the
    // queue.
    LevelMapCommonLogic::ResetForTests();
    listener->frames.clear();
    LevelMapCommonLogic* logic = OpenFirstLobby();
    ASSERT_NE(RunUntilBuilt(logic), 0u);
    // Just past the 0.5 s wait: by now either the prompt is up or the finish has been delivered,
    // and the next two checks expect exactly one of them.
    driver().RunFor(0.6);
    EXPECT_EQ(Panel("RateGameUI") != nullptr, c.queued);
    EXPECT_EQ(listener->frames.empty(), c.queued) << "the finish waits for the prompt";
    if (c.queued) {
      ASSERT_TRUE(driver().Click(UIPath("RateGameUI/Content/No")));
      ASSERT_TRUE(driver().RunUntil([&] { return !listener->frames.empty(); }, 3));
      EXPECT_EQ(Panel("RateGameUI"), nullptr);
    }
    CloseLobby();
    driver().Step(2);
  }
}

TEST_F(LobbyLogicTest, RatingQueuedAtTheNextOpeningOnceOldEnoughAndNeverAfterAnAnswer) {
  MakeRatingCandidate(71.9);
  LevelMapCommonLogic* logic = OpenFirstLobby();
  ASSERT_NE(RunUntilBuilt(logic), 0u);
  driver().RunFor(1);
  EXPECT_EQ(Panel("RateGameUI"), nullptr);
  EXPECT_EQ(listener->frames.size(), 1u);

  // 0.1 h later the lobby opens again (the player left for a machine and came back).
  CloseLobby();
  // 71.9 h plus 360 s makes the 72 h the prompt asks for, so the same player who was passed over
  // is now asked.
  AdvanceSeconds(360);
  logic = OpenLobby();
  ASSERT_NE(RunUntilBuilt(logic), 0u) << "later openings build on the next frame";
  ASSERT_TRUE(RunUntilShown("RateGameUI"));
  // Still the finish of the first opening: the second queue is held up by the prompt.
  EXPECT_EQ(listener->frames.size(), 1u);
  ASSERT_TRUE(driver().Click(UIPath("RateGameUI/Content/Yes")));
  // The answer is recorded on the click, before the player is back. The coins are read only after
  // this, so the 1,000 below can be put down to the return.
  EXPECT_EQ(PlayerGD::r().GameRateSate, 1);
  // Back from the store page: the reward, the prompt closes, the queue goes on.
  const int64_t coins = PlayerGD::r().CoinCount;
  // Losing and regaining focus stands for the trip to the store page. The step between them keeps
  // the two changes in separate frames.
  driver().world().SetFocus(false);
  driver().Step(1);
  driver().world().SetFocus(true);
  ASSERT_TRUE(driver().RunUntil([&] { return listener->frames.size() == 2; }, 3));
  EXPECT_EQ(PlayerGD::r().CoinCount, coins + 1000);
  EXPECT_EQ(Panel("RateGameUI"), nullptr);

  // By now the install is well past 72 h and the level is still enough, so only the recorded
  // answer can hold the prompt back.
  for (int opening = 0; opening < 2; ++opening) {
    CloseLobby();
    AdvanceSeconds(3600);
    logic = OpenLobby();
    ASSERT_NE(RunUntilBuilt(logic), 0u);
    driver().RunFor(1);
    EXPECT_EQ(Panel("RateGameUI"), nullptr) << "answered: never asked again";
  }
  // One finish for each of the two openings above and one for each pass of the loop.
  EXPECT_EQ(listener->frames.size(), 4u);
  EXPECT_EQ(PlayerGD::r().CoinCount, coins + 1000) << "the reward came once";
}

TEST_F(LobbyLogicTest, FirstOpeningBuildsItsQueueOnceWhateverComesFirst) {
  // Normal order: the message arrives before the next-frame action; late: three other
  // messages are queued ahead of it, so the next-frame action runs first and finds the loading
  // panel not finished.
  for (int ahead : {0, 3}) {
    SCOPED_TRACE(ahead);
    MakeReturningPlayer();
    LevelMapCommonLogic::ResetForTests();
    listener->frames.clear();
    LevelMapCommonLogic* logic = OpenLobby();
    ASSERT_NE(logic, nullptr);
    // HeadPicChange only takes up places in the bus. With three in front, LoadingShowFinish has
    // not been delivered after two frames, which is what lets the next-frame action go first.
    for (int i = 0; i < ahead; ++i) MessageManger::SendMessage(ProjectMessage::HeadPicChange);
    MessageManger::SendMessage(ProjectMessage::LoadingShowFinish);
    driver().Step(2);
    // With nothing ahead the queue stands after two frames. With three ahead the next-frame action
    // has seen the loading flag still up and built nothing; the late message then does it.
    EXPECT_EQ(logic->taskBuilt(), ahead == 0);
    EXPECT_TRUE(LevelMapCommonLogic::isShowLoading == (ahead != 0));
    ASSERT_NE(RunUntilBuilt(logic), 0u);
    EXPECT_FALSE(LevelMapCommonLogic::isShowLoading);
    // Three times the 0.5 s wait, so a second queue built by the other route would have sent its
    // own finish by now.
    driver().RunFor(1.5);
    EXPECT_EQ(listener->frames.size(), 1u) << "one queue, one finish";
    EXPECT_TRUE(PCF::TaskIsFinish(kTask));
    CloseLobby();
    driver().Step(2);
  }
}

TEST_F(LobbyLogicTest, OncePerRunSetUpNamesTheNamelessPlayerAndAsksForOneVideo) {
  ASSERT_TRUE(PlayerData::r().Name.empty());
  const int videos = VideoLoads();
  LevelMapCommonLogic* logic = OpenFirstLobby();
  ASSERT_NE(logic, nullptr);
  // No frame has run since the panel opened: the set-up, the video request and the new name all
  // happen inside the opening itself.
  EXPECT_TRUE(LevelMapCommonLogic::managerIsInit);
  EXPECT_EQ(VideoLoads(), videos + 1);
  const std::string name = PlayerData::r().Name;
  // Two characters of prefix and six digits make the eight.
  ASSERT_EQ(name.size(), 8u);
  EXPECT_EQ(name.substr(0, 2), "G_");
  EXPECT_EQ(name.find_first_not_of("0123456789", 2), std::string::npos) << name;
  EXPECT_EQ(Panel("LevelMapUI/PlayerName")->GetComponent<vantor::Text>()->text, name);
  driver().Step(2);
  // Saved with the identity record on the next frame.
  EXPECT_NE(CFramework::AccountDataManager::GetString("datakey_1", std::nullopt).value_or("").find(name),
            std::string::npos);

  CloseLobby();
  // A second opening in the same run, without the loading message: the name stays and no further
  // video is requested.
  OpenLobby();
  driver().Step(2);
  EXPECT_EQ(PlayerData::r().Name, name) << "a named player keeps the name";
  EXPECT_EQ(VideoLoads(), videos + 1) << "once per run";
}

TEST_F(LobbyLogicTest, SettingsButtonMusicAndStoreFollowTheOpening) {
  MakeReturningPlayer();
  // Has to be set before the lobby opens, because the store is started for this channel on the
  // lobby's first frame.
  CFramework::AppConst::Channel = CFramework::GameChannel::Google;
  LevelMapCommonLogic* logic = OpenFirstLobby();
  ASSERT_NE(logic, nullptr);
  EXPECT_FALSE(VantorInAppPurchManager::I()->purchManager()) << "started on the first frame";
  vantor::Node* set = Panel("LevelMapUI/TopBar/Set");
  ASSERT_NE(set, nullptr);
  EXPECT_FALSE(set->activeSelf()) << "shown on the next frame";
  EXPECT_EQ(vantor::AudioRecorder::Events(vantor::AudioEventKind::Play, "background").size(), 1u);
  // The zero is what the text holds before the logic has written to it. One frame later it shows
  // the balance of a new save, 3,000, with its thousands separator.
  EXPECT_EQ(Panel("LevelMapUI/TopBar/CoinText")->GetComponent<vantor::Text>()->text, "0");
  driver().Step(2);
  EXPECT_TRUE(VantorInAppPurchManager::I()->purchManager()) << "the channel's billing";
  EXPECT_TRUE(set->activeSelf());
  EXPECT_EQ(Panel("LevelMapUI/TopBar/CoinText")->GetComponent<vantor::Text>()->text, "3,000")
      << "the counts are written with the button";
  EXPECT_FALSE(Panel("LevelMapUI/TopBar/Back")->activeSelf());
  ASSERT_TRUE(driver().Click(UIPath("LevelMapUI/TopBar/Set")));
  ASSERT_NE(Panel("GameSetUI"), nullptr);
  EXPECT_TRUE(Panel("GameSetUI/Content/Buttons/Support")->activeInHierarchy()) << "opened for the lobby";

  // The settings panel on top leaves the music running; closing the lobby is what stops it, and
  // does so within the call.
  EXPECT_TRUE(vantor::AudioRecorder::Events(vantor::AudioEventKind::Stop, "background").empty());
  CloseLobby();
  EXPECT_EQ(vantor::AudioRecorder::Events(vantor::AudioEventKind::Stop, "background").size(), 1u);
}

TEST_F(LobbyLogicTest, BackKeyOpensOneQuitDialogPerPressAndYesQuits) {
  MakeReturningPlayer();
  LevelMapCommonLogic* logic = OpenFirstLobby();
  ASSERT_NE(RunUntilBuilt(logic), 0u);
  EXPECT_TRUE(logic->quitAttached());
  driver().RunFor(1);

  // A second opening after the first one closed: still one listener, not two.
  CloseLobby();
  // Closing takes the listener off at once. If it stayed, the second opening would add another and
  // one press would open two dialogs.
  EXPECT_EQ(CFramework::PlayerInputManager::I()->onAnglePress.Count(), 0u);
  logic = OpenLobby();
  ASSERT_NE(RunUntilBuilt(logic), 0u);
  EXPECT_EQ(CFramework::PlayerInputManager::I()->onAnglePress.Count(), 1u);
  driver().RunFor(1);

  driver().BackKey();
  driver().RunFor(0.5);
  ASSERT_NE(Panel("QuitUI"), nullptr);
  // No: the dialog goes and the game stays.
  ASSERT_TRUE(driver().Click(UIPath("QuitUI/Content/No")));
  driver().RunFor(1);
  EXPECT_EQ(Panel("QuitUI"), nullptr);
  EXPECT_FALSE(vantor::Application::IsQuitRequested());

  const int64_t coins = PlayerGD::r().CoinCount;
  // The balance is moved by 7 just before quitting, so the value read after the restart shows
  // whether this last change was written.
  PlayerGD::w().CoinCount = coins + 7;
  driver().BackKey();
  driver().RunFor(0.5);
  ASSERT_NE(Panel("QuitUI"), nullptr);
  ASSERT_TRUE(driver().Click(UIPath("QuitUI/Content/Yes")));
  // A double tap: the button still takes the second click, and the quit must come through with
  // exit code 0 all the same.
  ASSERT_TRUE(driver().Click(UIPath("QuitUI/Content/Yes")));
  driver().RunFor(1);
  EXPECT_TRUE(vantor::Application::IsQuitRequested());
  EXPECT_EQ(vantor::Application::QuitExitCode(), 0);
  // The quit path wrote the records and the account store.
  Restart();
  EXPECT_EQ(PlayerGD::r().CoinCount, coins + 7);
}

TEST_F(LobbyLogicTest, NoBackKeyBeforeTheQueueNorAfterTheLobbyCloses) {
  MakeReturningPlayer();
  OpenLobby();  // the loading panel has not finished: no queue yet
  // Three frames leave time for the next-frame action, which finds the loading panel unfinished.
  // No queue means no key listener, so the press below goes unheard.
  driver().Step(3);
  driver().BackKey();
  driver().RunFor(0.5);
  EXPECT_EQ(Panel("QuitUI"), nullptr);
  MessageManger::SendMessage(ProjectMessage::LoadingShowFinish);
  // Two frames are enough for the message to arrive and the queue to be built, so the listener is
  // attached when the lobby closes, and closing has to remove it.
  driver().Step(2);
  CloseLobby();
  driver().BackKey();
  driver().RunFor(0.5);
  EXPECT_EQ(Panel("QuitUI"), nullptr);
}

// The lobby is not reopened here: the message alone makes the living logic build a second queue,
// and the pop-up conditions are read afresh for it.
TEST_F(LobbyLogicTest, StartLevelMapTaskRunsTheQueueAgain) {
  MakeReturningPlayer();
  LevelMapCommonLogic* logic = OpenFirstLobby();
  ASSERT_NE(RunUntilBuilt(logic), 0u);
  driver().RunFor(1);
  ASSERT_EQ(listener->frames.size(), 1u);
  // A bonus not yet collected today by the time the queue is asked for again.
  PDM::SaveCollectRecord(std::vector<ClientServerLib::DateTime>{});
  MessageManger::SendMessage(ProjectMessage::StartLevelMapTask);
  ASSERT_TRUE(RunUntilShown("DailyBounsUI"));
  driver().RunFor(3.4);
  ASSERT_TRUE(driver().Click(UIPath("DailyBounsUI/Content/CollectButton")));
  ASSERT_TRUE(driver().RunUntil([&] { return listener->frames.size() == 2; }, 3));
  // Building the queue again goes through the step that attaches the back key, which must not add
  // a second listener.
  EXPECT_EQ(CFramework::PlayerInputManager::I()->onAnglePress.Count(), 1u) << "still one quit listener";
}

}  // namespace
