// End to end: the built `tarnwick` in a real terminal (a detached tmux session), played as a
// person would: close the start-up advert, accept the terms, collect the daily bonus, watch
// the coins change, and leave through the quit dialog. Hot keys are read off the screen.
// This test waits on the wall clock (bounded, generously), because it watches another process.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/EngineTestSupport.h"
#include "support/TmuxSession.h"

namespace {

using termtest::Within;

TEST(LobbyTerminalTest, AdvertTermsDailyBonusCoinsAndQuitDialog) {
  if (!termtest::OnPath("tmux")) GTEST_SKIP() << "tmux is not installed";
  const std::string binary = std::string(TARNWICK_BINARY_DIR) + "/tarnwick";
  ASSERT_TRUE(std::filesystem::exists(binary)) << "build the tarnwick executable first: " << binary;
  vantor::testing::TempFolder data;
  termtest::TmuxSession tmux;
  // Tall enough for the lobby and a pop-up over it.
  termtest::Outcome started = tmux.Tmux({"new-session", "-d", "-s", "game", "-x", "100", "-y", "48", "env",
                                      "TARNWICK_DATA_DIR=" + data.path().string(), binary, ";", "set-option",
                                      "-g", "remain-on-exit", "on"});
  ASSERT_EQ(started.status, 0) << "tmux did not start";
  ASSERT_TRUE(Within(20, [&] { return tmux.Shows("┌─ LevelMapUI"); })) << tmux.Screen();

  // The start-up interstitial over the lobby (the advert stand-in always serves one) and, a
  // moment later, the terms under it. Once both are up the keys stay put; the player closes
  // the advert (pressing again if a key shifted under the first press).
  ASSERT_TRUE(Within(20, [&] { return tmux.Shows("┌─ SimulatedAd") && tmux.Shows("┌─ WelcomeUI"); }))
      << tmux.Screen();
  bool adClosed = false;
  for (int attempt = 0; attempt < 3 && !adClosed; ++attempt) {
    const std::string close = tmux.SettledKey("Close", "SimulatedAd");
    ASSERT_FALSE(close.empty()) << tmux.Screen();
    tmux.Send(close);
    adClosed = Within(10, [&] { return !tmux.Shows("┌─ SimulatedAd"); });
  }
  ASSERT_TRUE(adClosed) << tmux.Screen();

  // A first run: the terms.
  ASSERT_TRUE(Within(20, [&] { return tmux.Shows("┌─ WelcomeUI"); })) << tmux.Screen();
  const std::string accept = tmux.SettledKey("Accept", "WelcomeUI");
  ASSERT_FALSE(accept.empty()) << tmux.Screen();
  EXPECT_TRUE(tmux.Shows("3,000")) << "the new player's coins in the top bar\n" << tmux.Screen();
  tmux.Send(accept);

  // Then the daily bonus; its collect button takes its key once the reveal has ended.
  ASSERT_TRUE(Within(20, [&] { return tmux.Shows("┌─ DailyBounsUI"); })) << tmux.Screen();
  EXPECT_FALSE(tmux.Shows("┌─ WelcomeUI")) << tmux.Screen();
  const std::string collect = tmux.SettledKey("Collect", "DailyBounsUI");
  ASSERT_FALSE(collect.empty()) << tmux.Screen();
  tmux.Send(collect);
  ASSERT_TRUE(Within(20, [&] { return !tmux.Shows("┌─ DailyBounsUI") && tmux.Shows("3,500"); }))
      << "the coins counted up in the top bar\n"
      << tmux.Screen();
  EXPECT_FALSE(tmux.Shows("3,000")) << tmux.Screen();
  EXPECT_FALSE(tmux.PaneDead());

  // The back key (Escape) opens the quit dialog; its Quit button ends the game.
  tmux.Send("Escape");
  ASSERT_TRUE(Within(20, [&] { return tmux.Shows("┌─ QuitUI"); })) << tmux.Screen();
  const std::string quit = tmux.SettledKey("Quit", "QuitUI");
  ASSERT_FALSE(quit.empty()) << tmux.Screen();
  tmux.Send(quit);
  ASSERT_TRUE(Within(20, [&] { return tmux.PaneDead(); })) << tmux.Screen();
  std::string status;
  Within(5, [&] { return !(status = tmux.ExitStatus()).empty(); });
  EXPECT_TRUE(status.empty() || status == "0") << status;
  // The quit saved the account: its file holds the player's records.
  EXPECT_TRUE(std::filesystem::exists(data.path() / "tarnwick" / "GameData" / "AccountData" / "Guest" /
                                      "gameData.gb"));
  EXPECT_TRUE(std::filesystem::exists(data.path() / "tarnwick" / "PlayerPrefs.json"));
}

}  // namespace
