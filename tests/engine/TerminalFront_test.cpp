// End-to-end: the built executable in a real terminal (a detached tmux session). This one
// test waits on the wall clock (bounded), because it watches another process.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "EngineTestSupport.h"
#include "support/TmuxSession.h"
#include "vantor/front/TerminalFront.h"

namespace vantor {
namespace {

using termtest::OnPath;
using termtest::Outcome;
using termtest::TmuxSession;

class TerminalFrontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("tmux")) GTEST_SKIP() << "tmux is not installed";
    binary_ = std::string(TARNWICK_BINARY_DIR) + "/tarnwick";
    ASSERT_TRUE(std::filesystem::exists(binary_)) << "build the tarnwick executable first: " << binary_;
  }

  // Starts the game in an 80x24 terminal, the preferences in a folder of the test's own,
  // and waits for the loading panel of the start.
  void Start(TmuxSession& tmux) {
    Outcome started = tmux.Tmux({"new-session", "-d", "-s", "game", "-x", "80", "-y", "24", "env",
                                 "TARNWICK_DATA_DIR=" + data_.path().string(), binary_, ";", "set-option",
                                 "-g", "remain-on-exit", "on"});
    ASSERT_EQ(started.status, 0) << "tmux did not start";
    bool shown =
        TmuxSession::Within(10, [&] { return tmux.Screen().find("┌─ Loading") != std::string::npos; });
    ASSERT_TRUE(shown) << tmux.Screen();
  }

  std::string binary_;
  testing::TempFolder data_;
};

TEST(TerminalFrontHelpTest, TheHelpLineNamesOnlyTheKeysThatWorkNow) {
  struct Case {
    bool anyKey, backKey, holdArmed;
    size_t errors;
    std::string help;
  };
  const std::vector<Case> cases = {
      {true, true, false, 0, "key: press  Tab then key: hold 2 s  Esc back  q/F10 quit"},
      {true, false, false, 0, "key: press  Tab then key: hold 2 s  q/F10 quit"},
      {false, false, false, 0, "q/F10 quit"},
      {true, true, true, 0, "HOLD: press a key to hold it 2 s (Tab cancels)"},
      {false, true, false, 1, "Esc back  q/F10 quit  [1 error, shown on exit]"},
      {true, false, false, 2, "key: press  Tab then key: hold 2 s  q/F10 quit  [2 errors, shown on exit]"},
  };
  for (const Case& c : cases) EXPECT_EQ(TerminalFront::HelpLine(c.anyKey, c.backKey, c.holdArmed, c.errors), c.help);
}

TEST_F(TerminalFrontTest, TheTermsPanelAfterLoadingQuitsOnItsCloseHotKey) {
  TmuxSession tmux;
  Start(tmux);
  EXPECT_NE(tmux.Screen().find("q/F10 quit"), std::string::npos) << tmux.Screen();
  // A first run: the lobby and the terms over it once the loading bar has filled.
  ASSERT_TRUE(TmuxSession::Within(15, [&] {
    return tmux.Screen().find("┌─ Welcome") != std::string::npos;
  })) << tmux.Screen();
  // The hot keys follow the buttons on screen, the lobby's first (its machine list may still be
  // gliding to the remembered page): read them off the screen once it has settled. `from`
  // limits the search to what follows that text (the frame of one panel).
  auto keyOf = [&](const std::string& label, const std::string& from = "") {
    std::smatch found;
    std::string screen = tmux.Screen();
    if (!from.empty()) {
      const size_t at = screen.find(from);
      screen = at == std::string::npos ? std::string() : screen.substr(at);
    }
    return std::regex_search(screen, found, std::regex("\\(([0-9a-z])\\) " + label)) ? found[1].str()
                                                                                     : std::string();
  };
  auto settledKey = [&](const std::string& label, const std::string& from = "") {
    std::string key;
    const bool settled = TmuxSession::Within(10, [&] {
      const std::string before = keyOf(label, from);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      key = keyOf(label, from);
      return !key.empty() && key == before;
    });
    return settled ? key : std::string();
  };
  // The start-up interstitial shows over the lobby; the player closes it first.
  ASSERT_TRUE(TmuxSession::Within(15, [&] {
    return tmux.Screen().find("┌─ Advert") != std::string::npos;
  })) << tmux.Screen();
  const std::string adClose = settledKey("Close", "┌─ Advert");
  ASSERT_FALSE(adClose.empty()) << tmux.Screen();
  tmux.Tmux({"send-keys", "-t", "game", adClose});
  ASSERT_TRUE(TmuxSession::Within(10, [&] {
    const std::string now = tmux.Screen();
    return now.find("┌─ Advert") == std::string::npos && now.find("┌─ AdsSuperManager") == std::string::npos;
  })) << tmux.Screen();
  const std::string closeKey = settledKey("Close", "┌─ Welcome");
  ASSERT_FALSE(closeKey.empty()) << tmux.Screen();
  EXPECT_FALSE(keyOf("Accept", "┌─ Welcome").empty()) << tmux.Screen();

  // A key no button has only says so; the game goes on.
  tmux.Tmux({"send-keys", "-t", "game", "z"});
  EXPECT_TRUE(TmuxSession::Within(10, [&] {
    return tmux.Screen().find("No button has the key z") != std::string::npos;
  })) << tmux.Screen();
  EXPECT_FALSE(tmux.PaneDead());

  tmux.Tmux({"send-keys", "-t", "game", closeKey});
  std::string status;
  ASSERT_TRUE(tmux.Ended(status)) << closeKey << "\n" << tmux.Screen();
  EXPECT_TRUE(status.empty() || status == "0") << status;
  // The preferences were saved on the way out.
  EXPECT_TRUE(std::filesystem::exists(data_.path() / "tarnwick" / "PlayerPrefs.json"));
}

TEST_F(TerminalFrontTest, TheQuitKeyEndsTheGameAndRestoresTheTerminal) {
  TmuxSession tmux;
  Start(tmux);
  tmux.Tmux({"send-keys", "-t", "game", "F10"});
  std::string status;
  ASSERT_TRUE(tmux.Ended(status)) << tmux.Screen();
  EXPECT_TRUE(status.empty() || status == "0") << status;
  // Left the alternate screen: the game's frame is gone from the pane.
  EXPECT_EQ(tmux.Screen().find("┌─ Loading"), std::string::npos) << tmux.Screen();
}

}  // namespace
}  // namespace vantor
