// The shell's panels sound as a player hears them, through the real start-up: a click for
// every button, an opening sound as a pop-up appears and a closing sound as it begins to
// close. Counted from the one-shots the sound manager played.
#include <gtest/gtest.h>

#include <string>

#include "shell/ScenarioTestSupport.h"
#include "vantor/audio/AudioRecorder.h"

namespace {

using scenariotest::GameScenarioTest;

size_t Played(const std::string& clip) {
  return vantor::AudioRecorder::Events(vantor::AudioEventKind::AtPoint, clip).size();
}

class PanelSoundsTest : public GameScenarioTest {};

TEST_F(PanelSoundsTest, PopUpsOpenAndCloseWithTheirSoundsAndButtonsClick) {
  FirstStart();
  // The terms and the daily bonus opened with a sound, and their buttons clicked.
  EXPECT_GE(Played("menu_pop"), 2u);
  EXPECT_GE(Played("click"), 2u);
  vantor::AudioRecorder::Clear();

  // The settings from the lobby's top bar.
  ASSERT_TRUE(Click("LevelMapUI/TopBar/Set"));
  ASSERT_TRUE(driver().RunUntil([] { return Shown("GameSetUI") != nullptr; }, 2));
  driver().RunFor(0.5);  // the panel wires its buttons a moment after it appears
  EXPECT_EQ(Played("click"), 1u);  // the top bar's button
  EXPECT_EQ(Played("menu_pop"), 1u);
  EXPECT_EQ(Played("menu_close"), 0u);
  ASSERT_TRUE(Click("GameSetUI/Content/Close"));
  driver().RunFor(0.1);
  EXPECT_EQ(Played("click"), 2u);
  EXPECT_EQ(Played("menu_close"), 1u) << "at the start of the closing";
  ASSERT_TRUE(driver().RunUntil([] { return Shown("GameSetUI") == nullptr; }, 2));

  // The quit dialog on the back key: kept playing.
  vantor::AudioRecorder::Clear();
  driver().BackKey();
  ASSERT_TRUE(driver().RunUntil([] { return Shown("QuitUI") != nullptr; }, 2));
  driver().RunFor(0.5);
  EXPECT_EQ(Played("menu_pop"), 1u);
  ASSERT_TRUE(Click("QuitUI/Content/No"));
  ASSERT_TRUE(driver().RunUntil([] { return Shown("QuitUI") == nullptr; }, 2));
  EXPECT_EQ(Played("click"), 1u);
  EXPECT_EQ(Played("menu_close"), 1u);
  EXPECT_EQ(Played("background"), 0u) << "the lobby's music is not a one-shot";
}

TEST_F(PanelSoundsTest, SwitchedOffSoundsStaySilent) {
  FirstStart();
  ASSERT_TRUE(Click("LevelMapUI/TopBar/Set"));
  ASSERT_TRUE(driver().RunUntil([] { return Shown("GameSetUI") != nullptr; }, 2));
  driver().RunFor(0.5);
  ASSERT_TRUE(Click("GameSetUI/Content/SoundBotton"));  // sound off
  driver().RunFor(0.1);
  vantor::AudioRecorder::Clear();
  ASSERT_TRUE(Click("GameSetUI/Content/Close"));
  ASSERT_TRUE(driver().RunUntil([] { return Shown("GameSetUI") == nullptr; }, 2));
  EXPECT_EQ(Played("click"), 0u);
  EXPECT_EQ(Played("menu_close"), 0u);
}

}  // namespace
