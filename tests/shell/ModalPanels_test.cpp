// Pop-up panels over the lobby: while one is up, nothing under it takes a press.
#include "shell/ScenarioTestSupport.h"

namespace {

using namespace scenariotest;

using ModalPanelsTest = GameScenarioTest;

TEST_F(ModalPanelsTest, TermsBlockTheLobbyUntilAccepted) {
  Start();
  ASSERT_TRUE(RunUntilShown("WelcomeUI"));
  driver().RunFor(0.5);
  // The lobby's settings and its machine list lie under the terms.
  EXPECT_FALSE(Click("LevelMapUI/TopBar/Set"));
  driver().RunFor(0.5);
  EXPECT_EQ(Shown("GameSetUI"), nullptr) << "settings opened under the terms";
  EXPECT_FALSE(Click("LevelMapUI/Content/NextMachine"));
  EXPECT_FALSE(Click("LevelMapUI/Content/PreviousMachine"));
  // The machine in the middle of the list.
  vantor::Node* list = Shown("LevelMapUI/Content/LevelScrollRect/Viewport/LevelList");
  ASSERT_NE(list, nullptr);
  ASSERT_FALSE(list->children().empty());
  for (vantor::Node* item : list->children()) EXPECT_FALSE(driver().Click(item->Path())) << item->Path();
  driver().RunFor(1);
  EXPECT_NE(Shown("WelcomeUI"), nullptr);
  EXPECT_NE(Shown("LevelMapUI"), nullptr) << "no machine opened under the terms";

  ASSERT_TRUE(Click("WelcomeUI/Content/Accept"));
  ASSERT_TRUE(CollectDailyBonus());
  ASSERT_TRUE(RunUntilQueueDone());
  EXPECT_TRUE(Click("LevelMapUI/Content/NextMachine"));
  driver().RunFor(1);
  EXPECT_TRUE(Click("LevelMapUI/TopBar/Set"));
  EXPECT_TRUE(RunUntilShown("GameSetUI", 3));
}

}  // namespace
