// End to end: the built `tarnwick` in a real terminal (a detached tmux session), played as a
// person would, reading the screen: the first run's advert, terms and daily bonus under the
// titles a player knows them by, keys that stay put while another panel opens, presses that
// are dropped rather than queued, and the quit dialog. Hot keys are read off the screen.
// Runs that need a played first start get it from the headless driver in a moment. These
// tests wait on the wall clock (bounded), because they watch another process.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "engine/EngineTestSupport.h"
#include "support/TmuxSession.h"

namespace {

using termtest::Within;

class LobbyTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!termtest::OnPath("tmux")) GTEST_SKIP() << "tmux is not installed";
    binary_ = std::string(TARNWICK_BINARY_DIR) + "/tarnwick";
    ASSERT_TRUE(std::filesystem::exists(binary_)) << "build the tarnwick executable first: " << binary_;
  }
  void Start(int width = 100, int height = 48) {
    ASSERT_TRUE(tmux_.StartGame(binary_, data_.path().string(), width, height)) << "tmux did not start";
  }
  void CloseAdvert() { ASSERT_TRUE(tmux_.CloseAdvert()) << tmux_.Screen(); }
  // The machine shown in the middle of the lobby's list ("Five Times Pay").
  std::string MiddleMachine() const {
    std::smatch found;
    const std::string screen = tmux_.Screen();
    return std::regex_search(screen, found, std::regex("\\([0-9a-z-]\\) ((?!Previous|Next)[^()]+?) machine  "))
               ? found[1].str()
               : std::string();
  }

  std::string binary_;
  vantor::testing::TempFolder data_;
  termtest::TmuxSession tmux_;
};

TEST_F(LobbyTerminalTest, FirstRunTitlesThePanelsAndKeepsTheAdvertsKeyWhileTheTermsOpen) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(Within(8, [&] { return tmux_.Shows("┌─ Lobby") && tmux_.Shows("┌─ Advert"); })) << tmux_.Screen();
  const std::string close = tmux_.KeyOf("Close", "Advert");
  ASSERT_FALSE(close.empty()) << tmux_.Screen();
  // The terms open under the advert: the advert's key stays what it was, and what the
  // pop-ups cover shows no key.
  ASSERT_TRUE(Within(5, [&] { return tmux_.Shows("┌─ Welcome"); })) << tmux_.Screen();
  const std::string screen = tmux_.Screen();
  EXPECT_EQ(tmux_.KeyOf("Close", "Advert"), close) << screen;
  EXPECT_NE(screen.find("(-) Settings"), std::string::npos) << screen;
  EXPECT_NE(screen.find("(-) Accept"), std::string::npos) << screen;
  // Titles a player knows; no class names, empty frames or picture names.
  for (const char* leak : {"LevelMapUI", "SimulatedAd", "WelcomeUI", "AdsSuperManager", "TipManagerUI", "Shade",
                           "Box", "┌──────"})
    EXPECT_EQ(screen.find(leak), std::string::npos) << leak << "\n" << screen;

  ASSERT_NO_FATAL_FAILURE(CloseAdvert());
  const std::string accept = tmux_.SettledKey("Accept", "Welcome", 5);
  ASSERT_FALSE(accept.empty()) << tmux_.Screen();
  EXPECT_NE(tmux_.Screen().find("(-) Settings"), std::string::npos) << "the terms cover the lobby";
  tmux_.Send("q");
  std::string status;
  ASSERT_TRUE(tmux_.Ended(status)) << tmux_.Screen();
  EXPECT_TRUE(status.empty() || status == "0") << status;
}

TEST_F(LobbyTerminalTest, TheDailyBonusShowsEachDayOnceAndCountsTheCoinsUp) {
  ASSERT_TRUE(termtest::PlayFirstRunHeadless(binary_, data_.path().string(), false));
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(CloseAdvert());
  ASSERT_TRUE(Within(5, [&] { return tmux_.Shows("┌─ Daily Bonus"); })) << tmux_.Screen();
  const std::string collect = tmux_.SettledKey("Collect", "Daily Bonus", 6);
  ASSERT_FALSE(collect.empty()) << tmux_.Screen();
  const std::string screen = tmux_.Screen();
  // One picture a day: today's gift open, the days to come wrapped.
  auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = screen.find(what); at != std::string::npos; at = screen.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("Open gift"), 1u) << screen;
  EXPECT_EQ(count("Wrapped gift"), 4u) << screen;
  EXPECT_NE(screen.find("3,000"), std::string::npos) << screen;
  tmux_.Send(collect);
  ASSERT_TRUE(Within(5, [&] { return !tmux_.Shows("┌─ Daily Bonus") && tmux_.Shows("3,500"); })) << tmux_.Screen();
  tmux_.Send("q");
  std::string status;
  ASSERT_TRUE(tmux_.Ended(status)) << tmux_.Screen();
  EXPECT_TRUE(status.empty() || status == "0") << status;
  EXPECT_TRUE(std::filesystem::exists(data_.path() / "tarnwick" / "GameData" / "AccountData" / "Guest" /
                                      "gameData.gb"));
}

TEST_F(LobbyTerminalTest, QuickPressesAreDroppedWhileOneIsGoingOn) {
  ASSERT_TRUE(termtest::PlayFirstRunHeadless(binary_, data_.path().string()));
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(CloseAdvert());
  const std::string next = tmux_.SettledKey("Next machine", "Lobby", 5);
  const std::string previous = tmux_.KeyOf("Previous machine", "Lobby");
  ASSERT_FALSE(next.empty()) << tmux_.Screen();
  const std::string first = MiddleMachine();
  ASSERT_FALSE(first.empty()) << tmux_.Screen();
  // Eight presses at once: one pages the list, the others come while it is carried out.
  tmux_.Send(std::string(8, next[0]));
  ASSERT_TRUE(Within(3, [&] { return !MiddleMachine().empty() && MiddleMachine() != first; })) << tmux_.Screen();
  const std::string second = tmux_.SettledKey("Next machine", "Lobby", 3).empty() ? "" : MiddleMachine();
  // One press back shows the first machine again: the list moved by one page only.
  tmux_.Send(previous);
  EXPECT_TRUE(Within(3, [&] { return MiddleMachine() == first; })) << "after " << second << "\n" << tmux_.Screen();
  tmux_.Send("q");
  std::string status;
  ASSERT_TRUE(tmux_.Ended(status)) << tmux_.Screen();
}

TEST_F(LobbyTerminalTest, TheBackKeyOpensTheQuitDialogWhoseQuitEndsTheGame) {
  ASSERT_TRUE(termtest::PlayFirstRunHeadless(binary_, data_.path().string()));
  ASSERT_NO_FATAL_FAILURE(Start(80, 24));
  ASSERT_NO_FATAL_FAILURE(CloseAdvert());
  ASSERT_TRUE(Within(3, [&] { return tmux_.Shows("Esc back"); })) << tmux_.Screen();
  ASSERT_TRUE(tmux_.Settled());
  tmux_.Send("Escape");
  ASSERT_TRUE(Within(5, [&] { return tmux_.Shows("┌─ Quit"); })) << tmux_.Screen();
  const std::string quit = tmux_.SettledKey("Quit", "Quit", 5);
  ASSERT_FALSE(quit.empty()) << tmux_.Screen();
  tmux_.Send(quit);
  std::string status;
  ASSERT_TRUE(tmux_.Ended(status)) << tmux_.Screen();
  EXPECT_TRUE(status.empty() || status == "0") << status;
  EXPECT_TRUE(std::filesystem::exists(data_.path() / "tarnwick" / "PlayerPrefs.json"));
}

}  // namespace
