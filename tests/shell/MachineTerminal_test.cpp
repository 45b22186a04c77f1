// End to end: the built `tarnwick` in a real terminal (a detached tmux session), played as a
// person would: close the start-up advert, accept the terms, collect the daily bonus, open the
// machine the lobby shows, spin three times while reading the coins off the screen, go back to
// the lobby and leave through the quit dialog. Hot keys are read off the screen once they settle.
// This test waits on the wall clock (bounded, generously), because it watches another process.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "engine/EngineTestSupport.h"
#include "support/TmuxSession.h"

namespace {

using termtest::Within;

// The session, with what a machine's screen needs besides: keys found anywhere on screen and
// the coins the top bar shows.
class MachineTmux : public termtest::TmuxSession {
 public:
  // The hot key of the first button whose label matches `label` (a pattern) anywhere on
  // screen, skipping labels that match `skip`; "".
  std::string KeyAnywhere(const std::string& label, const std::string& skip = "") const {
    const std::string screen = Screen();
    const std::regex pattern("\\(([0-9a-z])\\) (" + label + ")");
    for (auto it = std::sregex_iterator(screen.begin(), screen.end(), pattern); it != std::sregex_iterator(); ++it) {
      if (!skip.empty() && std::regex_search((*it)[2].str(), std::regex(skip))) continue;
      return (*it)[1].str();
    }
    return "";
  }
  std::string SettledKeyAnywhere(const std::string& label, const std::string& skip = "", double seconds = 20) const {
    std::string key;
    const bool settled = Within(seconds, [&] {
      const std::string before = KeyAnywhere(label, skip);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      key = KeyAnywhere(label, skip);
      return !key.empty() && key == before;
    });
    return settled ? key : std::string();
  }
  // The coins the top bar of the screen shows (the first "Coin" count), -1 when none.
  long long Coins() const {
    const std::string screen = Screen();
    std::smatch found;
    if (!std::regex_search(screen, found, std::regex("Coin +([0-9][0-9,]*)"))) return -1;
    std::string digits;
    for (char c : found[1].str()) {
      if (c != ',') digits += c;
    }
    return std::stoll(digits);
  }
  // The coins once they read the same twice a second apart (the count has ended), or -1.
  long long SettledCoins(double seconds = 20) const {
    long long coins = -1;
    const bool settled = Within(seconds, [&] {
      const long long before = Coins();
      std::this_thread::sleep_for(std::chrono::seconds(1));
      coins = Coins();
      return coins >= 0 && coins == before;
    });
    return settled ? coins : -1;
  }

};

TEST(MachineTerminalTest, TermsDailyBonusThenThreeSpinsOfAMachineAndQuit) {
  if (!termtest::OnPath("tmux")) GTEST_SKIP() << "tmux is not installed";
  const std::string binary = std::string(TARNWICK_BINARY_DIR) + "/tarnwick";
  ASSERT_TRUE(std::filesystem::exists(binary)) << "build the tarnwick executable first: " << binary;
  vantor::testing::TempFolder data;
  MachineTmux tmux;
  termtest::Outcome started = tmux.Tmux({"new-session", "-d", "-s", "game", "-x", "100", "-y", "48", "env",
                                        "TARNWICK_DATA_DIR=" + data.path().string(), binary, ";", "set-option",
                                        "-g", "remain-on-exit", "on"});
  ASSERT_EQ(started.status, 0) << "tmux did not start";

  // The start-up advert over the lobby and the terms under it: the advert goes first.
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
  const std::string accept = tmux.SettledKey("Accept", "WelcomeUI");
  ASSERT_FALSE(accept.empty()) << tmux.Screen();
  tmux.Send(accept);
  ASSERT_TRUE(Within(20, [&] { return tmux.Shows("┌─ DailyBounsUI"); })) << tmux.Screen();
  const std::string collect = tmux.SettledKey("Collect", "DailyBounsUI");
  ASSERT_FALSE(collect.empty()) << tmux.Screen();
  tmux.Send(collect);
  ASSERT_TRUE(Within(20, [&] { return !tmux.Shows("┌─ DailyBounsUI") && tmux.Shows("3,500"); }))
      << tmux.Screen();

  // The machine on the lobby's page (its item is labelled "... machine", beside the page
  // buttons "Previous machine" and "Next machine").
  const std::string machine = tmux.SettledKeyAnywhere("[A-Za-z0-9 ]+ machine", "^(Previous|Next) machine$");
  ASSERT_FALSE(machine.empty()) << tmux.Screen();
  tmux.Send(machine);
  ASSERT_TRUE(Within(20, [&] { return tmux.Shows("SPIN") && !tmux.Shows("┌─ LevelMapUI"); }))
      << "the machine replaces the lobby\n"
      << tmux.Screen();
  long long coins = tmux.SettledCoins();
  EXPECT_EQ(coins, 3500) << tmux.Screen();

  // Three spins: each takes the bet at once, so the count drops below what it was before the
  // win (if any) of the spin is paid; the spin button comes back when the reels have landed.
  for (int spin = 0; spin < 3; ++spin) {
    SCOPED_TRACE("spin " + std::to_string(spin + 1));
    const std::string key = tmux.SettledKeyAnywhere("SPIN");
    ASSERT_FALSE(key.empty()) << tmux.Screen();
    const long long before = coins;
    tmux.Send(key);
    EXPECT_TRUE(Within(20, [&] {
      const long long now = tmux.Coins();
      return now >= 0 && now < before;
    })) << "the bet taken\n"
        << tmux.Screen();
    ASSERT_FALSE(tmux.SettledKeyAnywhere("SPIN", "", 30).empty()) << "the reels landed\n" << tmux.Screen();
    coins = tmux.SettledCoins();
    ASSERT_GE(coins, 0) << tmux.Screen();
  }
  EXPECT_FALSE(tmux.PaneDead());

  // Back to the lobby, which shows the same coins, and out through the quit dialog.
  ASSERT_FALSE(tmux.SettledKeyAnywhere("SPIN").empty()) << tmux.Screen();
  const std::string back = tmux.SettledKeyAnywhere("Back");
  ASSERT_FALSE(back.empty()) << tmux.Screen();
  tmux.Send(back);
  ASSERT_TRUE(Within(20, [&] { return tmux.Shows("┌─ LevelMapUI") && !tmux.Shows("SPIN"); }))
      << tmux.Screen();
  // The return brings an interstitial over the lobby (the advert stand-in serves one a moment
  // later): the player closes it whenever it is up, and presses again what it covered.
  auto closeAdvert = [&] {
    for (int attempt = 0; attempt < 3 && tmux.Shows("┌─ SimulatedAd"); ++attempt) {
      const std::string close = tmux.SettledKey("Close", "SimulatedAd");
      if (!close.empty()) tmux.Send(close);
      Within(10, [&] { return !tmux.Shows("┌─ SimulatedAd"); });
    }
    return !tmux.Shows("┌─ SimulatedAd");
  };
  Within(5, [&] { return tmux.Shows("┌─ SimulatedAd"); });
  ASSERT_TRUE(closeAdvert()) << tmux.Screen();
  EXPECT_EQ(tmux.SettledCoins(), coins) << "the lobby shows what the machine left\n" << tmux.Screen();
  for (int attempt = 0; attempt < 3 && !tmux.PaneDead(); ++attempt) {
    ASSERT_TRUE(closeAdvert()) << tmux.Screen();
    if (!tmux.Shows("┌─ QuitUI")) tmux.Send("Escape");
    ASSERT_TRUE(Within(20, [&] { return tmux.Shows("┌─ QuitUI"); })) << tmux.Screen();
    ASSERT_TRUE(closeAdvert()) << tmux.Screen();
    const std::string quit = tmux.SettledKey("Quit", "QuitUI");
    ASSERT_FALSE(quit.empty()) << tmux.Screen();
    tmux.Send(quit);
    Within(10, [&] { return tmux.PaneDead(); });
  }
  ASSERT_TRUE(Within(20, [&] { return tmux.PaneDead(); })) << tmux.Screen();
  std::string status;
  Within(5, [&] { return !(status = tmux.ExitStatus()).empty(); });
  EXPECT_TRUE(status.empty() || status == "0") << status;
}

}  // namespace
