// End to end: the built `tarnwick` in a real terminal (a detached tmux session), a machine
// played as a person would: the reel window as a boxed grid under the machine's name, the
// labelled bet row, a spin read off the screen, automatic play held on, the pay table read at
// two line bets, and the way back. The lobby comes from a first run played on the headless driver.
// These tests wait on the wall clock (bounded), because they watch another process.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "engine/EngineTestSupport.h"
#include "support/TmuxSession.h"

namespace {

using termtest::Within;

class MachineTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!termtest::OnPath("tmux")) GTEST_SKIP() << "tmux is not installed";
    binary_ = std::string(TARNWICK_BINARY_DIR) + "/tarnwick";
    ASSERT_TRUE(std::filesystem::exists(binary_)) << "build the tarnwick executable first: " << binary_;
    ASSERT_TRUE(termtest::PlayFirstRunHeadless(binary_, data_.path().string()));
  }
  // Starts the game and opens the machine the lobby shows.
  void OpenMachine() {
    ASSERT_TRUE(tmux_.StartGame(binary_, data_.path().string(), 100, 40)) << "tmux did not start";
    ASSERT_TRUE(tmux_.CloseAdvert()) << tmux_.Screen();
    const std::string machine = tmux_.SettledKey("Five Times Pay machine", "Lobby", 5);
    ASSERT_FALSE(machine.empty()) << tmux_.Screen();
    tmux_.Send(machine);
    ASSERT_TRUE(Within(5, [&] {
      const std::string screen = tmux_.Screen();
      return screen.find("┌─ Five Times Pay") != std::string::npos && screen.find("SPIN") != std::string::npos &&
             screen.find("┌─ Lobby") == std::string::npos;
    })) << tmux_.Screen();
  }
  // The coins the top bar shows, -1 when none.
  long long Coins() const {
    const std::string screen = tmux_.Screen();
    std::smatch found;
    if (!std::regex_search(screen, found, std::regex("Coin +([0-9][0-9,]*)"))) return -1;
    std::string digits;
    for (char c : found[1].str()) {
      if (c != ',') digits += c;
    }
    return std::stoll(digits);
  }
  // The line bet the bet row shows (the number under "Line bet"), -1 when none.
  long long LineBet() const {
    std::smatch found;
    const std::string screen = tmux_.Screen();
    if (!std::regex_search(screen, found, std::regex("Line bet[^\n]*\n│ +([0-9][0-9,]*)"))) return -1;
    return Number(found[1].str());
  }
  // What the pay table's row for `combination` pays, as it reads on screen; -1 when no such row.
  long long RowPays(const std::string& combination) const {
    const std::string screen = tmux_.Screen();
    const size_t table = screen.find("┌─ Pay Table");
    if (table == std::string::npos) return -1;
    std::smatch found;
    const std::string rest = screen.substr(table);
    if (!std::regex_search(rest, found, std::regex("│ +" + combination + " +pays ([0-9][0-9,]*) +│"))) return -1;
    return Number(found[1].str());
  }
  static long long Number(const std::string& text) {
    std::string digits;
    for (char c : text) {
      if (c != ',') digits += c;
    }
    return std::stoll(digits);
  }
  void Quit() {
    tmux_.Send("q");
    std::string status;
    ASSERT_TRUE(tmux_.Ended(status)) << tmux_.Screen();
    EXPECT_TRUE(status.empty() || status == "0") << status;
  }

  std::string binary_;
  vantor::testing::TempFolder data_;
  termtest::TmuxSession tmux_;
};

TEST_F(MachineTerminalTest, TheReelsAreABoxedGridUnderTheTopBarAndTheBetRowIsLabelled) {
  ASSERT_NO_FATAL_FAILURE(OpenMachine());
  const std::string screen = tmux_.Screen();
  // Three reels of three rows, boxed; the top bar on a line of its own; the bet row in words.
  size_t cellRows = 0;
  std::string topBar, labels;
  for (size_t at = 0, end; at < screen.size(); at = end + 1) {
    end = screen.find('\n', at);
    if (end == std::string::npos) end = screen.size();
    const std::string line = screen.substr(at, end - at);
    if (std::regex_search(line, std::regex("│ +[^ │].*│ +[^ │].*│ +[^ │].*│"))) ++cellRows;
    if (line.find("Coin") != std::string::npos) topBar = line;
    if (line.find("Line bet") != std::string::npos) labels = line;
  }
  EXPECT_EQ(cellRows, 3u) << screen;
  EXPECT_NE(screen.find("┬"), std::string::npos) << screen;
  EXPECT_NE(screen.find("┼"), std::string::npos) << screen;
  EXPECT_NE(screen.find("┴"), std::string::npos) << screen;
  EXPECT_EQ(topBar.find("┼"), std::string::npos) << topBar;
  EXPECT_TRUE(std::regex_search(topBar, std::regex("Back +Coin +3,500 +Diamond +50 +Power +16"))) << topBar;
  EXPECT_TRUE(std::regex_search(labels, std::regex("Line bet +Lines +Total bet +Win"))) << screen;
  EXPECT_TRUE(std::regex_search(screen, std::regex("\n│ +50 +5 +50 +0 +│"))) << screen;
  // The back key does nothing here: once the lobby has gone, the help line leaves it out.
  EXPECT_TRUE(Within(3, [&] { return !tmux_.Shows("Esc back"); })) << tmux_.Screen();
  Quit();
}

TEST_F(MachineTerminalTest, ASpinTakesTheBetAndTheReelsLand) {
  ASSERT_NO_FATAL_FAILURE(OpenMachine());
  const std::string spin = tmux_.SettledKey("SPIN", "", 3);
  ASSERT_FALSE(spin.empty()) << tmux_.Screen();
  tmux_.Send(spin);
  ASSERT_TRUE(Within(3, [&] { return Coins() == 3450 || Coins() > 3500; })) << "the bet taken\n" << tmux_.Screen();
  EXPECT_TRUE(Within(4, [&] { return !tmux_.KeyOf("SPIN").empty(); })) << "the reels landed\n" << tmux_.Screen();
  Quit();
}

TEST_F(MachineTerminalTest, HoldingSpinStartsAutomaticPlay) {
  ASSERT_NO_FATAL_FAILURE(OpenMachine());
  const std::string spin = tmux_.SettledKey("SPIN", "", 3);
  ASSERT_FALSE(spin.empty()) << tmux_.Screen();
  // The help line names the hold; Tab then the key holds it.
  EXPECT_NE(tmux_.Screen().find("Tab then key: hold"), std::string::npos) << tmux_.Screen();
  tmux_.Send("Tab");
  ASSERT_TRUE(Within(2, [&] { return tmux_.Shows("HOLD: press a key"); })) << tmux_.Screen();
  tmux_.Send(spin);
  // The hold starts automatic play: its stop button takes the spin button's place.
  EXPECT_TRUE(Within(4, [&] { return !tmux_.KeyOf("STOP AUTO").empty(); })) << tmux_.Screen();
  Quit();
}

TEST_F(MachineTerminalTest, BackReturnsToTheLobbyWithTheSameCoins) {
  ASSERT_NO_FATAL_FAILURE(OpenMachine());
  const std::string back = tmux_.SettledKey("Back", "Five Times Pay", 3);
  ASSERT_FALSE(back.empty()) << tmux_.Screen();
  tmux_.Send(back);
  ASSERT_TRUE(Within(5, [&] { return tmux_.Shows("┌─ Lobby") && !tmux_.Shows("SPIN"); })) << tmux_.Screen();
  // The top bar counts up to what the machine left.
  EXPECT_TRUE(Within(4, [&] { return Coins() == 3500; })) << tmux_.Screen();
  Quit();
}

TEST_F(MachineTerminalTest, ThePayTableListsThePaysAtTheLineBetAndFollowsTheBet) {
  ASSERT_NO_FATAL_FAILURE(OpenMachine());
  const long long lineBet = LineBet();
  ASSERT_GT(lineBet, 0) << tmux_.Screen();
  const std::string payTable = tmux_.SettledKey("PAY TABLE", "Five Times Pay", 3);
  ASSERT_FALSE(payTable.empty()) << tmux_.Screen();
  tmux_.Send(payTable);
  ASSERT_TRUE(Within(3, [&] { return RowPays("7 · 7 · 7") > 0; })) << tmux_.Screen();
  // Five Times Pay's own table: three 7s pay 12 line bets, three wilds 400 on line 1, two
  // bells one line bet.
  EXPECT_EQ(RowPays("7 · 7 · 7"), 12 * lineBet) << tmux_.Screen();
  EXPECT_EQ(RowPays("WILD x5 · WILD x5 · WILD x5 on line 1"), 400 * lineBet) << tmux_.Screen();
  EXPECT_EQ(RowPays("Two BELL"), lineBet) << tmux_.Screen();
  EXPECT_TRUE(tmux_.Shows("Pay table of Five Times Pay")) << tmux_.Screen();
  EXPECT_TRUE(tmux_.Shows("WILD x5 stands in for any symbol")) << tmux_.Screen();
  // The rest of the rules are on the next page (the paging itself is tested headless).
  EXPECT_TRUE(tmux_.Shows("Page 1 of 2")) << tmux_.Screen();
  EXPECT_FALSE(tmux_.KeyOf("NEXT", "Pay Table").empty()) << tmux_.Screen();

  // A higher bet: the list opened again counts at it.
  const std::string close = tmux_.SettledKey("CLOSE", "Pay Table", 3);
  ASSERT_FALSE(close.empty()) << tmux_.Screen();
  tmux_.Send(close);
  ASSERT_TRUE(Within(3, [&] { return !tmux_.Shows("┌─ Pay Table"); })) << tmux_.Screen();
  const std::string raise = tmux_.SettledKey("BET \\+", "Five Times Pay", 3);
  ASSERT_FALSE(raise.empty()) << tmux_.Screen();
  tmux_.Send(raise);
  ASSERT_TRUE(Within(3, [&] { return LineBet() > lineBet; })) << tmux_.Screen();
  const long long raised = LineBet();
  tmux_.Send(tmux_.SettledKey("PAY TABLE", "Five Times Pay", 3));
  ASSERT_TRUE(Within(3, [&] { return RowPays("7 · 7 · 7") > 0; })) << tmux_.Screen();
  EXPECT_EQ(RowPays("7 · 7 · 7"), 12 * raised) << tmux_.Screen();
  Quit();
}

}  // namespace
