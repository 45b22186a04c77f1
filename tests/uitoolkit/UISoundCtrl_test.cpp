/*
 * Clicks buttons and toggles under a panel and counts the effects that UISoundCtrl plays for them.
 * A test builds its controls, adds the controller and sets its fields before the first driver
 * step, which starts it; the controls are wired once delayInit has passed. Effect counts add up
 * within a test, so a silent action is one that leaves the count as it was. Music is checked
 * through the SoundManager instead, by asking which track is playing.
 */
#include "uitoolkit/UISoundCtrl.h"

#include <gtest/gtest.h>

#include "UiSoundTestSupport.h"
#include "framework/SoundManager.h"
#include "vantor/core/Node.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/Controls.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/Selectable.h"

namespace {

using uitoolkit_testing::UiSoundFolders;
using vantor::Node;

// Boxes are 40 wide, so siblings placed 100 or more apart do not cover each other. The position is
// relative to the parent.
Node* SoundBox(const char* name, Node* parent, float x) {
  Node* n = Node::Create(name, parent);
  n->SetSizeDelta({40, 40});
  n->SetAnchoredPosition({x, 0});
  n->AddComponent<vantor::Image>();
  return n;
}

// A panel "Panel" under the UI root; its controls sit side by side.
class UISoundCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ClickAndWait spells out this same chain of names, so renaming the panel or moving it
    // elsewhere breaks each click.
    panel = Node::Create("Panel", vantor::Canvas::CreateRoot()->Find("UIRoot"));
    panel->SetSizeDelta({1000, 100});
  }
  // Clicks and waits for the merged effect's frame.
  void ClickAndWait(const char* path) {
    // A click that fails is reported here, so an unchanged count afterwards points to a silent
    // control and not to a missed click.
    EXPECT_TRUE(driver.Click(std::string("Canvas/UIRoot/Panel/") + path));
    driver.Step(4);
  }
  // Members are built in this order and destroyed in reverse, so the folders are there before the
  // driver and outlast it.
  UiSoundFolders folders;
  vantor::HeadlessDriver driver;
  Node* panel = nullptr;
};

TEST_F(UISoundCtrlTest, ButtonsAndTogglesSoundAfterTheDelayedWiring) {
  SoundBox("Ok", panel, -400)->AddComponent<vantor::Button>();
  auto* toggle = SoundBox("Music", panel, -300)->AddComponent<vantor::Toggle>();
  // Starts the toggle off, without raising its change event, so that the first click below
  // switches it on.
  toggle->SetIsOnWithoutNotify(false);
  panel->AddComponent<UISoundCtrl>();
  driver.Step(1);  // started: wiring in 0.3 s
  ClickAndWait("Ok");
  EXPECT_EQ(UiSoundFolders::Effects("click"), 0u);
  // The 4 frames waited after the first click and these 5 make 9 frames of 1/30 s, the whole 0.3 s
  // delay, so the next click finds the button wired.
  driver.Step(5);
  ClickAndWait("Ok");
  EXPECT_EQ(UiSoundFolders::Effects("click"), 1u);

  ClickAndWait("Music");  // on
  EXPECT_EQ(UiSoundFolders::Effects("click"), 2u);
  ClickAndWait("Music");  // off: silent
  EXPECT_EQ(UiSoundFolders::Effects("click"), 2u);
}

TEST_F(UISoundCtrlTest, TogglesCanSoundBothWays) {
  auto* toggle = SoundBox("Music", panel, 0)->AddComponent<vantor::Toggle>();
  auto* ctrl = panel->AddComponent<UISoundCtrl>();
  ctrl->toggleIsOnlyOn = false;
  ctrl->toggleSound = "toggle";
  // With no delay the controls are wired by the end of the first step.
  ctrl->delayInit = 0;
  driver.Step(1);
  toggle->SetIsOn(false);
  // The effect comes some frames after the change; waiting between the two changes lets each one
  // be counted.
  driver.Step(4);
  toggle->SetIsOn(true);
  driver.Step(4);
  EXPECT_EQ(UiSoundFolders::Effects("toggle"), 2u);
}

TEST_F(UISoundCtrlTest, NestedControllersAndExceptionsKeepTheirSubtrees) {
  SoundBox("Outer", panel, -400)->AddComponent<vantor::Button>();
  Node* inner = SoundBox("Inner", panel, -200);
  SoundBox("Deep", inner, 0)->AddComponent<vantor::Button>();
  // A controller inside another one's subtree takes over from there: Deep plays menu_pop once, and
  // the outer controller adds no click to it.
  auto* innerCtrl = inner->AddComponent<UISoundCtrl>();
  innerCtrl->buttonSound = "menu_pop";
  innerCtrl->delayInit = 0;
  Node* skipped = SoundBox("Skipped", panel, 200);
  skipped->AddComponent<vantor::Button>();
  SoundBox("Below", skipped, 0)->AddComponent<vantor::Button>();
  auto* ctrl = panel->AddComponent<UISoundCtrl>();
  ctrl->delayInit = 0;
  // Listing a node leaves out its whole subtree, so Below stays silent although only Skipped is
  // named. The list has to be filled before the step that wires the controls.
  ctrl->exceptObjs.emplace_back(skipped);
  driver.Step(1);

  EXPECT_TRUE(ctrl->CheckIsExceptObj(skipped));
  // The list alone decides this answer: inner is kept out of the outer wiring by its own
  // controller, yet does not count as an exception.
  EXPECT_FALSE(ctrl->CheckIsExceptObj(inner));
  ClickAndWait("Inner/Deep");
  EXPECT_EQ(UiSoundFolders::Effects("menu_pop"), 1u);
  EXPECT_EQ(UiSoundFolders::Effects("click"), 0u);
  ClickAndWait("Outer");
  EXPECT_EQ(UiSoundFolders::Effects("click"), 1u);
  // "Skipped" lies over "Below"; both are outside the wiring.
  skipped->Find("Below")->SetAnchoredPosition({0, 0});
  ClickAndWait("Skipped");
  ClickAndWait("Skipped/Below");
  EXPECT_EQ(UiSoundFolders::Effects("click"), 1u);
}

// The subtree is searched once, 0.3 s after the start, and not at the start itself. Early exists
// by then; Late is added at 0.5 s and is never wired, so its click leaves the count at 1.
TEST_F(UISoundCtrlTest, ControlsMadeBeforeTheDelayAreWired) {
  panel->AddComponent<UISoundCtrl>();
  driver.Step(1);
  driver.Step(6);  // 0.2 s after the start
  SoundBox("Early", panel, -200)->AddComponent<vantor::Button>();
  driver.Step(9);  // 0.5 s
  SoundBox("Late", panel, 200)->AddComponent<vantor::Button>();
  driver.Step(2);
  ClickAndWait("Early");
  EXPECT_EQ(UiSoundFolders::Effects("click"), 1u);
  ClickAndWait("Late");
  EXPECT_EQ(UiSoundFolders::Effects("click"), 1u);
}

TEST_F(UISoundCtrlTest, OpenSoundPlaysOnStart) {
  auto* ctrl = panel->AddComponent<UISoundCtrl>();
  ctrl->playOpenSound = true;
  driver.Step(5);
  EXPECT_EQ(UiSoundFolders::Effects("menu_pop"), 1u);

  Node* quiet = Node::Create("Quiet");
  quiet->AddComponent<UISoundCtrl>();
  driver.Step(5);
  // The count is still the first panel's 1: a controller with default settings opens silently.
  EXPECT_EQ(UiSoundFolders::Effects("menu_pop"), 1u);
}

TEST_F(UISoundCtrlTest, BackgroundMusicStartsAndStopsWhenAsked) {
  auto* sound = CFramework::SoundManager::I();
  // Music is already playing, so the test can tell a call that does nothing from one that replaces
  // the track.
  sound->PlayBacksound("Quillmoor/Sound/lobby");
  auto* ctrl = panel->AddComponent<UISoundCtrl>();
  ctrl->AutoPlayerBackground();  // not enabled: nothing
  EXPECT_TRUE(sound->MusicIsPlaying("Quillmoor/Sound/lobby"));

  ctrl->isAutoPlayBackGroundSound = true;
  ctrl->AutoPlayerBackground();
  // Starting the background track ends the lobby track.
  EXPECT_FALSE(sound->MusicIsPlaying("Quillmoor/Sound/lobby"));
  EXPECT_TRUE(sound->MusicIsPlaying("Quillmoor/Sound/background"));

  ctrl->AutoStopBackGround();  // not enabled: nothing
  EXPECT_TRUE(sound->MusicIsPlaying("Quillmoor/Sound/background"));
  ctrl->isAutoStopBackGroundSound = true;
  // The stop is triggered by the controller's own destruction, which reads the flag set just
  // above; the step lets the destruction happen.
  vantor::Destroy(panel);
  driver.Step(1);
  EXPECT_FALSE(sound->MusicIsPlaying("Quillmoor/Sound/background"));
}

TEST_F(UISoundCtrlTest, SoundsAreNamedUnderTheGamesSoundFolder) {
  auto* ctrl = panel->AddComponent<UISoundCtrl>();
  ctrl->PlaySound("lobby", true, false);
  EXPECT_TRUE(CFramework::SoundManager::I()->MusicIsPlaying("Quillmoor/Sound/lobby"));
  // The second argument selects music rather than an effect, and the third turns the call from
  // starting the track into stopping it.
  ctrl->PlaySound("lobby", true, true);
  EXPECT_FALSE(CFramework::SoundManager::I()->MusicIsPlaying("Quillmoor/Sound/lobby"));
  ctrl->OnClickButton();
  driver.Step(4);
  EXPECT_EQ(UiSoundFolders::Effects("click"), 1u);
}

TEST_F(UISoundCtrlTest, PanelWithoutAutoInitWiresNothing) {
  SoundBox("Ok", panel, 0)->AddComponent<vantor::Button>();
  auto* ctrl = panel->AddComponent<UISoundCtrl>();
  ctrl->isAutoInit = false;
  // 20 frames are about 0.67 s, well past the default 0.3 s delay, so the silence comes from
  // isAutoInit and not from wiring still to come.
  driver.Step(20);
  ClickAndWait("Ok");
  EXPECT_EQ(UiSoundFolders::Effects("click"), 0u);
  // Called by hand, Init wires the panel at once, whatever the flag or delay: the click follows
  // with no frame in between.
  ctrl->Init(panel);
  ClickAndWait("Ok");
  EXPECT_EQ(UiSoundFolders::Effects("click"), 1u);
}

}  // namespace
