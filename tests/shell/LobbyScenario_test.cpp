// The game end to end as far as the lobby goes, started as the executable starts it and
// restarted over the same data folder: the first start (loading, terms, daily bonus, lobby),
// a return the same day and the next day, the hourly credits after an hour, and the quit
// dialog. Every clock the game reads follows the driver's virtual time.
#include "shell/ScenarioTestSupport.h"

namespace {

using namespace scenariotest;

using LobbyScenarioTest = GameScenarioTest;

TEST_F(LobbyScenarioTest, FirstStartShowsLoadingTermsDailyBonusThenTheLobby) {
  Start();
  driver().Step(2);
  EXPECT_NE(Shown("LoadingUI"), nullptr);
  EXPECT_EQ(Shown("LevelMapUI"), nullptr);
  ASSERT_TRUE(RunUntilShown("WelcomeUI"));
  EXPECT_NE(Shown("LevelMapUI"), nullptr);
  EXPECT_EQ(Shown("LoadingUI"), nullptr);
  EXPECT_EQ(Shown("DailyBounsUI"), nullptr);
  const std::string name = PlayerData::r().Name;
  EXPECT_EQ(name.substr(0, 2), "G_");
  EXPECT_EQ(TextOf("LevelMapUI/PlayerName"), name);
  EXPECT_EQ(TextOf("LevelMapUI/TopBar/CoinText"), "3,000");

  ASSERT_TRUE(Click("WelcomeUI/Content/Accept"));
  ASSERT_TRUE(CollectDailyBonus());
  ASSERT_TRUE(RunUntilQueueDone());
  driver().RunFor(1);
  EXPECT_EQ(PlayerGD::r().CoinCount, 3500);
  EXPECT_EQ(TextOf("LevelMapUI/TopBar/CoinText"), "3,500") << "the bar counted up";
  EXPECT_EQ(PlayerGD::r().NowVipPoint, 10);
  EXPECT_EQ(TextOf("LevelMapUI/FreeBouns/Waiting/TimeText").substr(0, 2), "59");
  EXPECT_EQ(Shown("RateGameUI"), nullptr);
  EXPECT_NE(Shown("LevelMapUI/TopBar/Set"), nullptr);
}

TEST_F(LobbyScenarioTest, ReturningTheSameDayAndTheNextDayKeepsWhatWasEarned) {
  FirstStart();
  const std::string name = PlayerData::r().Name;

  // Later the same day: no terms, no daily bonus; what was earned is all there.
  Restart(3 * 3600);
  ASSERT_TRUE(RunUntilQueueDone());
  EXPECT_EQ(Shown("WelcomeUI"), nullptr);
  EXPECT_EQ(Shown("DailyBounsUI"), nullptr);
  EXPECT_EQ(PlayerGD::r().CoinCount, 3500);
  EXPECT_EQ(PlayerGD::r().NowVipPoint, 10);
  EXPECT_EQ(PlayerData::r().Name, name);
  ASSERT_EQ(PDM::GetCollectRecord().size(), 1u);
  EXPECT_TRUE(
      ClientServerLib::TimeHelper::IsSameDay(PDM::GetCollectRecord()[0], ClientServerLib::TimeHelper::Now()));
  driver().RunFor(1);
  EXPECT_EQ(TextOf("LevelMapUI/TopBar/CoinText"), "3,500");
  driver().RunFor(2);

  // The next day: the second day of the streak pays twice the base.
  Restart(24 * 3600);
  ASSERT_TRUE(RunUntilShown("DailyBounsUI"));
  EXPECT_EQ(Shown("WelcomeUI"), nullptr);
  ASSERT_TRUE(CollectDailyBonus());
  ASSERT_TRUE(RunUntilQueueDone());
  driver().RunFor(2);
  EXPECT_EQ(PlayerGD::r().CoinCount, 4500);
  EXPECT_EQ(PDM::GetCollectRecord().size(), 2u);

  Restart();
  ASSERT_TRUE(RunUntilQueueDone());
  EXPECT_EQ(Shown("DailyBounsUI"), nullptr);
  EXPECT_EQ(PlayerGD::r().CoinCount, 4500);
  EXPECT_EQ(PlayerGD::r().NowVipPoint, 20);
  EXPECT_EQ(PDM::GetCollectRecord().size(), 2u);
}

TEST_F(LobbyScenarioTest, HourlyCreditsAfterAnHourOfPlayAreCreditedAndKept) {
  FirstStart();
  ASSERT_NE(Shown("LevelMapUI/FreeBouns/Waiting"), nullptr);
  EXPECT_EQ(Shown("LevelMapUI/FreeBouns/Ready"), nullptr);
  ASSERT_TRUE(Click("LevelMapUI/FreeBouns"));
  EXPECT_EQ(PlayerGD::r().CoinCount, 3500) << "not ready: nothing";

  // An hour of play since the account was made at the first start.
  ASSERT_TRUE(driver().RunUntil([] { return Shown("LevelMapUI/FreeBouns/Ready") != nullptr; }, 3700));
  EXPECT_GT(vantor::Time::time(), 3600);
  ASSERT_TRUE(Click("LevelMapUI/FreeBouns"));
  EXPECT_EQ(PlayerGD::r().CoinCount, 4000) << "credited when collected";
  driver().RunFor(1);
  EXPECT_NE(Shown("LevelMapUI/FreeBouns/Waiting"), nullptr);
  EXPECT_EQ(TextOf("LevelMapUI/FreeBouns/Waiting/TimeText"), "59:59");
  driver().RunFor(2);

  Restart(600);
  ASSERT_TRUE(RunUntilQueueDone());
  EXPECT_EQ(PlayerGD::r().CoinCount, 4000);
  EXPECT_EQ(Shown("LevelMapUI/FreeBouns/Ready"), nullptr) << "the collection time was kept";
  ASSERT_TRUE(Click("LevelMapUI/FreeBouns"));
  EXPECT_EQ(PlayerGD::r().CoinCount, 4000);
}

TEST_F(LobbyScenarioTest, QuitDialogEndsTheGameAndEverythingIsOnDisk) {
  FirstStart();
  // A change that the deferred saves have not written yet: the quit writes it.
  PDM::ChangeCoin(250, 0, true);
  driver().BackKey();
  ASSERT_TRUE(driver().RunUntil([] { return Shown("QuitUI") != nullptr; }, 2));
  ASSERT_TRUE(Click("QuitUI/Content/No"));
  driver().RunFor(1);
  EXPECT_EQ(Shown("QuitUI"), nullptr);
  EXPECT_FALSE(Application::IsQuitRequested());

  driver().BackKey();
  ASSERT_TRUE(driver().RunUntil([] { return Shown("QuitUI") != nullptr; }, 2));
  PDM::ChangeCoin(1, 0, true);
  ASSERT_TRUE(Click("QuitUI/Content/Yes"));
  ASSERT_TRUE(driver().RunUntil([] { return Application::IsQuitRequested(); }, 2));
  EXPECT_EQ(Application::QuitExitCode(), 0);

  Restart();
  ASSERT_TRUE(RunUntilQueueDone());
  EXPECT_EQ(Shown("WelcomeUI"), nullptr);
  EXPECT_EQ(Shown("DailyBounsUI"), nullptr);
  EXPECT_EQ(PlayerGD::r().CoinCount, 3751);
  EXPECT_EQ(PlayerGD::r().NowVipPoint, 10);
  EXPECT_EQ(PDM::GetCollectRecord().size(), 1u);
}

TEST_F(LobbyScenarioTest, QuittingByAnyPathKeepsAJustCollectedDailyBonus) {
  Start();
  ASSERT_TRUE(RunUntilShown("WelcomeUI"));
  ASSERT_TRUE(Click("WelcomeUI/Content/Accept"));
  ASSERT_TRUE(RunUntilShown("DailyBounsUI"));
  driver().RunFor(3.4);
  ASSERT_TRUE(Click("DailyBounsUI/Content/CollectButton"));
  // The terminal's own quit key, before the deferred saves have run.
  Application::Quit(0);

  Restart();
  ASSERT_TRUE(RunUntilQueueDone());
  EXPECT_EQ(Shown("DailyBounsUI"), nullptr) << "collected today";
  EXPECT_EQ(PlayerGD::r().CoinCount, 3500);
  EXPECT_EQ(PlayerGD::r().NowVipPoint, 10);
  EXPECT_EQ(PDM::GetCollectRecord().size(), 1u);
}

}  // namespace
