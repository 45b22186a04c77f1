/*
 * Checks the tutorial: the stored state of each step, the panels that show a step, and the calls a
 * screen hears when a step starts and ends. A step's state is -1 when none is known and 1 when
 * finished, and step 10000 set to 1 makes steps without their own state count as finished. Panel
 * tests open a step through OpenStep, press buttons by path and run frames, because closing and
 * the end call come after a delay. Fresh preferences and a reset table keep tests from seeing each
 * other's progress.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "framework/SchudleManger.h"
#include "framework/UIManager.h"
#include "shell/TouristGuideManager.h"
#include "shell/TouristGuideUICtrl.h"
#include "vantor/anim/Animation.h"
#include "vantor/anim/AnimationClip.h"
#include "vantor/assets/Resources.h"
#include "vantor/core/Node.h"
#include "vantor/core/World.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/PlayerPrefs.h"
#include "vantor/ui/Canvas.h"

using vantor::Node;
using vantor::PlayerPrefs;
using Guide = TouristGuideManager;

namespace {

// A screen that takes part in the tutorial and writes down what it hears.
class GuideProbeScreen : public vantor::Component, public ITouristGuide {
 public:
  // Borrowed from the fixture, which sets it right after adding the component; both methods use it
  // without a check, so it must be set before a step opens.
  std::vector<std::string>* calls = nullptr;
  void StartGuide(int index) override { calls->push_back("start " + std::to_string(index)); }
  void EndGuide(int index) override { calls->push_back("end " + std::to_string(index)); }
};

// Fresh preferences and table, the game's resources, a canvas and a probe screen.
class TutorialFixture : public ::testing::Test {
 protected:
  // The data path is set first, so the preferences live in the test's temporary folder. The
  // members, driver included, already exist when this body runs.
  TutorialFixture() {
    vantor::Application::SetPersistentDataPath(data_.str());
    PlayerPrefs::ResetForTests();
    Guide::ResetForTests();
    savedRoot_ = vantor::Resources::Root();
    vantor::Resources::SetRoot(std::string(TARNWICK_SOURCE_DIR) + "/resources");
    vantor::Canvas::CreateRoot();
    screenNode_ = Node::Create("Lobby");
    screen = screenNode_->AddComponent<GuideProbeScreen>();
    screen->calls = &calls;
  }
  // The body runs before the members are destroyed, so the path is taken off the temporary folder
  // while that folder still exists.
  ~TutorialFixture() override {
    vantor::Resources::SetRoot(savedRoot_);
    Guide::ResetForTests();
    PlayerPrefs::ResetForTests();
    vantor::Application::SetPersistentDataPath("");
  }

  Node* Panel(const std::string& name) { return driver.world().FindActive("Canvas/UIRoot/" + name); }
  // Asks for the step, waits up to a second for its panel, whose node is named after the step
  // number, and runs one more frame so that the panel has started. Returns null if the panel never
  // appears.
  Node* OpenStep(int index) {
    Guide::ToristGuide(index, screen);
    std::string name = std::to_string(index);
    driver.RunUntil([&] { return Panel(name) != nullptr; }, 1.0);
    driver.Step(1);  // its first frame
    return Panel(name);
  }
  static std::string Stored() { return PlayerPrefs::GetString("touritstGuideData", ""); }
  // What the store holds on disk, read back as a fresh process would.
  static int StateAfterRestart(int index) {
    // Both layers have to be dropped: Reload for the preferences and ResetForTests for the table
    // parsed from them. Otherwise a state that was never saved could still be found.
    PlayerPrefs::Reload();
    Guide::ResetForTests();
    return Guide::GetTouristGuideState(index);
  }

  vantor::testing::TempFolder data_;
  std::filesystem::path savedRoot_;
  std::vector<std::string> calls;
  vantor::HeadlessDriver driver;
  Node* screenNode_ = nullptr;
  GuideProbeScreen* screen = nullptr;
};

using TouristGuideManagerTest = TutorialFixture;
using TouristGuidePanelTest = TutorialFixture;

}  // namespace

// Skipping everything stores one member, not one per step, yet even step 42, which was never
// mentioned, then reads as finished after a restart.
TEST_F(TouristGuideManagerTest, EmptyStoreThenSkipAll) {
  for (int step : {1, 3, 7, 10000}) EXPECT_EQ(Guide::GetTouristGuideState(step), -1) << step;
  Guide::JumpTouristGuide();
  for (int step : {1, 3, 7, 10000}) EXPECT_EQ(Guide::GetTouristGuideState(step), 1) << step;
  EXPECT_EQ(Stored(), R"({"10000":1})");
  EXPECT_EQ(StateAfterRestart(42), 1);
}

TEST_F(TouristGuideManagerTest, FinishingAStepAddsItsMemberAndSavesAtOnce) {
  Guide::SetTouristGuideState(1, 1);
  Guide::SetTouristGuideState(3, 1);
  EXPECT_EQ(Stored(), R"({"1":1,"3":1})");
  EXPECT_EQ(StateAfterRestart(1), 1);
  EXPECT_EQ(Guide::GetTouristGuideState(3), 1);
  EXPECT_EQ(Guide::GetTouristGuideState(2), -1);

  // A finished step can be set back to -1, and that too is saved, without touching its neighbours.
  Guide::SetTouristGuideState(3, -1);
  EXPECT_EQ(StateAfterRestart(3), -1);
  EXPECT_EQ(Guide::GetTouristGuideState(1), 1);
}

// An existing state of 0 for step 10000 is kept, and since it is not 1, the other steps still have
// none.
TEST_F(TouristGuideManagerTest, SkipAllDoesNotOverrideAnExplicitState) {
  Guide::SetTouristGuideState(10000, 0);
  Guide::JumpTouristGuide();  // step 10000 already has a state
  EXPECT_EQ(Guide::GetTouristGuideState(10000), 0);
  EXPECT_EQ(Guide::GetTouristGuideState(5), -1);
}

// Text that is not JSON and JSON that is not an object both give an empty table. In the last text
// only the member with a string value is dropped, so step 4 keeps its 1.
TEST_F(TouristGuideManagerTest, AnUnreadableTableCountsAsEmpty) {
  for (const char* text : {"not json", "[1, 2]", R"({"3": "one", "4": 1})"}) {
    PlayerPrefs::SetString("touritstGuideData", text);
    Guide::ResetForTests();
    EXPECT_EQ(Guide::GetTouristGuideState(3), -1) << text;
  }
  EXPECT_EQ(Guide::GetTouristGuideState(4), 1);  // the readable member of the last table stays
  Guide::SetTouristGuideState(5, 1);
  EXPECT_EQ(StateAfterRestart(5), 1);
}

// No reports "end -1" instead of the step's number and finishes every step at once, while the
// panel itself stays until its closing clip is over.
TEST_F(TouristGuidePanelTest, NoOnTheOpeningQuestionSkipsEveryStep) {
  Node* panel = OpenStep(7);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"start 7"}));

  ASSERT_TRUE(driver.Click("Canvas/UIRoot/7/No"));
  EXPECT_EQ(calls, (std::vector<std::string>{"start 7", "end -1"}));
  for (int step : {1, 3, 7, 10000}) EXPECT_EQ(Guide::GetTouristGuideState(step), 1) << step;
  EXPECT_NE(Panel("7"), nullptr);  // it leaves after its clip
  driver.RunFor(0.5);
  EXPECT_EQ(Panel("7"), nullptr);

  Guide::ToristGuide(1, screen);  // every step counts as finished now
  driver.RunFor(0.5);
  EXPECT_EQ(Panel("1"), nullptr);
}

TEST_F(TouristGuidePanelTest, YesFinishesTheQuestionOnlyAndASecondAnswerIsIgnored) {
  ASSERT_NE(OpenStep(7), nullptr);
  ASSERT_TRUE(driver.Click("Canvas/UIRoot/7/Yes"));
  // The panel is still on screen while it closes, so this second press can reach it; it must
  // neither add a call nor skip all steps.
  driver.Click("Canvas/UIRoot/7/No");
  EXPECT_EQ(calls, (std::vector<std::string>{"start 7", "end 7"}));
  EXPECT_EQ(Guide::GetTouristGuideState(7), 1);
  EXPECT_EQ(Guide::GetTouristGuideState(10000), -1);
  EXPECT_EQ(Guide::GetTouristGuideState(1), -1);
  driver.RunFor(0.6);
  EXPECT_EQ(Panel("7"), nullptr);

  Guide::ToristGuide(7, screen);  // finished: not shown again
  driver.RunFor(0.5);
  EXPECT_EQ(Panel("7"), nullptr);
}

// The state is saved at the press, but the screen hears the end only when the panel has closed, so
// the call list still has one entry right after it.
TEST_F(TouristGuidePanelTest, AStepPanelButtonActsOnce) {
  ASSERT_NE(OpenStep(1), nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"start 1"}));
  ASSERT_TRUE(driver.Click("Canvas/UIRoot/1/OK"));
  EXPECT_EQ(Guide::GetTouristGuideState(1), 1);
  driver.Click("Canvas/UIRoot/1/OK");
  EXPECT_EQ(calls.size(), 1u);  // EndGuide waits for the close delay
  driver.RunFor(0.4);
  EXPECT_EQ(calls, (std::vector<std::string>{"start 1", "end 1"}));
  EXPECT_EQ(Panel("1"), nullptr);
  EXPECT_EQ(CFramework::UIManager::I()->GetNowUI(), nullptr);

  // With the time already run this goes beyond the 8 s automatic finish, which would otherwise act
  // on a panel that is gone.
  driver.RunFor(9);  // the automatic finish was cancelled with the panel
  EXPECT_EQ(calls.size(), 2u);
}

// The automatic finish comes about 8 s after opening: no state at 7.9 s, finished at 8.1 s. The
// screen gets no end call on this path, so it cannot rely on hearing one.
TEST_F(TouristGuidePanelTest, AutomaticFinishClosesWithoutEndGuideAndBlocksTheButton) {
  ASSERT_NE(OpenStep(1), nullptr);
  driver.RunFor(7.9);
  EXPECT_EQ(Guide::GetTouristGuideState(1), -1);
  driver.RunFor(0.2);
  EXPECT_EQ(Guide::GetTouristGuideState(1), 1);
  driver.Click("Canvas/UIRoot/1/OK");  // the close has begun: the tap does nothing
  driver.RunFor(0.5);
  EXPECT_EQ(Panel("1"), nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"start 1"}));
}

TEST_F(TouristGuidePanelTest, AScreenGoneBeforeTheEndHearsNothing) {
  ASSERT_NE(OpenStep(1), nullptr);
  ASSERT_TRUE(driver.Click("Canvas/UIRoot/1/OK"));
  // Destroyed between the press and the delayed end call, which must then be dropped; screen may
  // not be used from here on.
  vantor::Destroy(screenNode_);
  driver.RunFor(0.5);
  EXPECT_EQ(calls, (std::vector<std::string>{"start 1"}));
  EXPECT_EQ(Panel("1"), nullptr);
}

// A step without a panel is not marked as finished and the screen is not told that it started.
TEST_F(TouristGuidePanelTest, AStepWithoutAPanelOpensNothing) {
  vantor::testing::LogCapture log;
  Guide::ToristGuide(99, screen);
  driver.RunFor(0.5);
  EXPECT_EQ(Panel("99"), nullptr);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(Guide::GetTouristGuideState(99), -1);
}

// A negative speed is the backward play on arrival, a positive one the forward play on leaving.
// Both panel kinds must follow this, as must the two static helpers.
TEST_F(TouristGuidePanelTest, StepPanelsPlayTheirClipBackwardOnArrivalForwardOnLeaving) {
  TouristGuideUICtrl::RegisterTypes();
  auto clip = std::make_shared<vantor::AnimationClip>("show");
  clip->SetLength(0.4f);

  Node* common = Node::Create("Step");
  // Kept inactive until the clip and listeners are attached, so that waking happens at
  // SetActive(true) and awakeEvent finds its listener.
  common->SetActive(false);
  common->AddComponent<vantor::Animation>()->SetClip(clip);
  int awakened = 0, started = 0;
  auto* ctrl = common->AddComponent<CoomTouristGuidUICtrl>();
  ctrl->awakeEvent.AddListener([&] { ++awakened; });
  ctrl->startEvent.AddListener([&] { ++started; });
  common->SetActive(true);
  EXPECT_EQ(awakened, 1);
  EXPECT_EQ(started, 0);
  driver.Step(1);
  EXPECT_EQ(started, 1);
  vantor::AnimationState* state = common->GetComponent<vantor::Animation>()->DefaultState();
  EXPECT_TRUE(state->enabled);
  EXPECT_LT(state->speed, 0);

  Node* question = Node::Create("Question");
  question->AddComponent<vantor::Animation>()->SetClip(clip);
  auto* tip = question->AddComponent<StartTipTouristyUICtrl>();
  driver.Step(1);
  vantor::AnimationState* tipState = question->GetComponent<vantor::Animation>()->DefaultState();
  EXPECT_LT(tipState->speed, 0);
  // Answering turns the same clip round: it starts again from time 0 and plays forward. The panel
  // still exists after 0.45 s and is gone by 0.55 s, just after the 0.4 s clip.
  tip->OnClickYse();
  EXPECT_GT(tipState->speed, 0);
  EXPECT_FLOAT_EQ(tipState->time, 0);
  driver.RunFor(0.45);
  EXPECT_NE(driver.world().FindActive("Question"), nullptr);
  driver.RunFor(0.1);
  EXPECT_EQ(driver.world().FindActive("Question"), nullptr);  // not a managed panel: destroyed

  Node* target = Node::Create("Other");
  target->AddComponent<vantor::Animation>()->SetClip(clip);
  CoomTouristGuidUICtrl::OlderPlayAnimation(target);
  EXPECT_GT(target->GetComponent<vantor::Animation>()->DefaultState()->speed, 0);
  CoomTouristGuidUICtrl::ReserverAnimation(target);
  EXPECT_LT(target->GetComponent<vantor::Animation>()->DefaultState()->speed, 0);
  // A null node is accepted and ignored.
  CoomTouristGuidUICtrl::OlderPlayAnimation(nullptr);
}

// With a delay of 0.5 s nothing has happened after about 0.33 s, and both listed steps are
// finished by about 0.63 s. After Cancel neither the event nor the states come.
TEST_F(TouristGuidePanelTest, AutoFinishRunsAfterItsDelayUnlessCancelled) {
  struct Case {
    bool cancel;
    int expectedEvents;
    int expectedState;
  };
  for (const Case& c : {Case{false, 1, 1}, Case{true, 0, -1}}) {
    // The first round leaves both steps finished, so they are set back before the second one.
    Guide::SetTouristGuideState(11, -1);
    Guide::SetTouristGuideState(12, -1);
    Node* n = Node::Create("Auto");
    auto* autoFinish = n->AddComponent<ToristAutoFinish>();
    autoFinish->dealy = 0.5f;
    autoFinish->autoFinish = {11, 12};
    int events = 0;
    autoFinish->finishEvent.AddListener([&] {
      ++events;
      EXPECT_EQ(Guide::GetTouristGuideState(11), -1);  // the event runs first
    });
    // Lets the component start its wait, so that Cancel stops a wait already under way.
    driver.Step(1);
    if (c.cancel) autoFinish->Cancel();
    driver.RunFor(0.3);
    EXPECT_EQ(events, 0);
    driver.RunFor(0.3);
    EXPECT_EQ(events, c.expectedEvents) << c.cancel;
    EXPECT_EQ(Guide::GetTouristGuideState(11), c.expectedState);
    EXPECT_EQ(Guide::GetTouristGuideState(12), c.expectedState);
    autoFinish->AutoFinish4();
    // The listener refers to this round's events, so the node is destroyed and a frame run before
    // that counter goes out of scope.
    vantor::Destroy(n);
    driver.Step(1);
  }
}
