// End to end with the built `tarnwick`, headless, on a real data folder: every way out of a
// script keeps what the player just earned, a failed save at exit is reported with a non-zero
// status, and a second game on the same folder is turned away without touching it.
// These tests wait on the wall clock (bounded), because they watch other processes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "player/AccountDataManager.h"
#include "player/SampleDataKey.h"
#include "vantor/io/AtomicFile.h"

namespace {

namespace fs = std::filesystem;

// Accepts the terms and collects the first daily bonus (500 coins on the 3,000 of a new player).
constexpr const char* kCollectBonus =
    "wait 8\n"
    "click WelcomeUI/Content/Accept\n"
    "wait 8\n"
    "click DailyBounsUI/Content/CollectButton\n";

std::string Binary() {
  return std::string(TARNWICK_BINARY_DIR) + "/tarnwick";
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// One game process: its output goes to files in the test's folder.
class Game {
 public:
  // `script` is a file, or "-" with the script then written to the game's standard input.
  Game(const fs::path& data, const fs::path& dir, const std::string& name, const std::string& script)
      : out_(dir / (name + ".out")), err_(dir / (name + ".err")) {
    int in[2];
    if (::pipe(in) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::close(in[0]);
      ::close(in[1]);
      int o = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int e = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(o, 1);
      ::dup2(e, 2);
      ::setenv("TARNWICK_DATA_DIR", data.c_str(), 1);
      const std::string binary = Binary();
      ::execl(binary.c_str(), binary.c_str(), "--headless", "--script", script.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(in[0]);
    stdin_ = in[1];
  }
  ~Game() {
    if (stdin_ >= 0) ::close(stdin_);
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  bool started() const { return pid_ > 0; }
  void Input(const std::string& text) {
    if (::write(stdin_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) ADD_FAILURE() << "write";
    ::close(stdin_);
    stdin_ = -1;
  }
  void Signal(int signo) { ::kill(pid_, signo); }
  // The exit status, -1 when it did not end within `seconds`, 128 + n when signal n ended it.
  int Wait(double seconds = 30) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
      pid_t r = ::waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        waited_ = true;
        if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
        return WEXITSTATUS(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
  std::string Out() const { return ReadText(out_); }
  std::string Err() const { return ReadText(err_); }

 private:
  fs::path out_;
  fs::path err_;
  pid_t pid_ = -1;
  int stdin_ = -1;
  bool waited_ = false;
};

class GameExitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(Binary())) << "build the tarnwick executable first: " << Binary();
    data_ = folder_.path() / "data";
  }
  fs::path Script(const std::string& name, const std::string& text) {
    fs::path path = folder_.path() / (name + ".txt");
    std::ofstream(path) << text;
    return path;
  }
  fs::path AccountFile() const { return data_ / "tarnwick/GameData/AccountData/Guest/gameData.gb"; }
  // The daily bonus as stored: its collection record is in the player's file.
  bool BonusOnDisk() const {
    auto bytes = vantor::ReadFile(AccountFile());
    if (!bytes) return false;
    try {
      auto table = CFramework::AccountDataManager::ParseStore(*bytes);
      auto it = table.find(SampleDataKey::DailyBounsRecord);
      return it != table.end() && std::get<std::string>(it->second.data).size() > 2;
    } catch (const std::exception&) {
      return false;
    }
  }
  // The lobby's top bar as a player sees it on the next start.
  std::string NextStartScreen() {
    Game again(data_, folder_.path(), "again", Script("again", "wait 10\n").string());
    EXPECT_EQ(again.Wait(), 0) << again.Err();
    return again.Out();
  }
  bool Within(double seconds, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
  }

  vantor::testing::TempFolder folder_;
  fs::path data_;
};

TEST_F(GameExitTest, TheBonusCollectedJustBeforeTheEndIsKept) {
  // 0.3 s after the collection nothing has been written yet but the exit's own save.
  struct Case {
    const char* name;
    const char* ending;
  } cases[] = {{"quit", "wait 0.3\nquit\n"}, {"end", "wait 0.3\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(data_);
    Game game(data_, folder_.path(), c.name, Script(c.name, std::string(kCollectBonus) + c.ending).string());
    ASSERT_TRUE(game.started());
    ASSERT_EQ(game.Wait(), 0) << game.Out() << game.Err();
    EXPECT_TRUE(BonusOnDisk());
    const std::string screen = NextStartScreen();
    EXPECT_NE(screen.find("Coin  3,500"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("DailyBounsUI"), std::string::npos) << "the bonus was paid already\n" << screen;
  }
}

TEST_F(GameExitTest, ASignalEndsTheScriptAndSavesFirst) {
  for (int signo : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signo);
    fs::remove_all(data_);
    Game game(data_, folder_.path(), "signal", Script("signal", std::string(kCollectBonus) + "wait 86400\n").string());
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(Within(30, [&] { return BonusOnDisk(); })) << game.Err();
    game.Signal(signo);
    EXPECT_EQ(game.Wait(), 0) << game.Err();
    EXPECT_NE(game.Out().find("-- end of script"), std::string::npos) << game.Out();
    // The preferences (the terms accepted) are kept too: no terms on the next start.
    const std::string screen = NextStartScreen();
    EXPECT_EQ(screen.find("WelcomeUI"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Coin  3,500"), std::string::npos) << screen;
  }
}

TEST_F(GameExitTest, AFailedSaveAtExitGivesANonZeroStatusAndSaysWhatWasKept) {
  Game game(data_, folder_.path(), "fail", Script("fail", std::string(kCollectBonus) + "wait 86400\n").string());
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(Within(30, [&] { return BonusOnDisk(); })) << game.Err();
  // The account's folder turns into a file: nothing can be written there any more.
  const fs::path folder = AccountFile().parent_path();
  fs::remove_all(folder);
  std::ofstream(folder) << "in the way";
  game.Signal(SIGTERM);
  EXPECT_EQ(game.Wait(), 3);
  const std::string err = game.Err();
  EXPECT_NE(err.find("saving at exit failed"), std::string::npos) << err;
  EXPECT_NE(err.find("gameData.gb"), std::string::npos) << err;
  EXPECT_EQ(err.find("the previous file is kept"), std::string::npos) << "there is none\n" << err;
}

TEST_F(GameExitTest, ADamagedSaveOpensFromTheLastGoodCopyAndThePlayerIsTold) {
  Game first(data_, folder_.path(), "first", Script("first", std::string(kCollectBonus) + "wait 2\nquit\n").string());
  ASSERT_EQ(first.Wait(), 0) << first.Err();
  ASSERT_TRUE(fs::exists(AccountFile().string() + ".bak"));
  // One bad byte: the item count says there are many more items than the file holds.
  {
    std::fstream file(AccountFile(), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(3);
    file.put(static_cast<char>(0x40));
  }
  Game second(data_, folder_.path(), "second", Script("second", "wait 10\n").string());
  ASSERT_EQ(second.Wait(), 0) << second.Err();
  const std::string screen = second.Out();
  EXPECT_NE(screen.find("Saved game"), std::string::npos) << screen;
  EXPECT_NE(screen.find("restored from the copy saved on"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Coin  0"), std::string::npos) << "not a new account\n" << screen;
  EXPECT_TRUE(fs::exists(AccountFile().string() + ".damaged-1"));
}

TEST_F(GameExitTest, ASecondGameOnTheSameFolderIsTurnedAwayTouchingNothing) {
  // The first game reads its script from its input, holding the folder while it waits.
  Game first(data_, folder_.path(), "first", "-");
  ASSERT_TRUE(first.started());
  ASSERT_TRUE(Within(10, [&] { return fs::exists(data_ / "tarnwick" / "game.lock"); }));
  // Something to not touch: a player file as a previous run left it.
  const fs::path prefs = data_ / "tarnwick" / "PlayerPrefs.json";
  std::ofstream(prefs) << R"({"version": 1, "entries": {}})";
  auto listing = [&] {
    std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> files;
    for (const auto& e : fs::recursive_directory_iterator(data_))
      files[e.path().string()] = {e.is_regular_file() ? e.file_size() : 0, e.last_write_time()};
    return files;
  };
  const auto before = listing();

  Game second(data_, folder_.path(), "second", Script("second", "wait 1\nquit\n").string());
  ASSERT_TRUE(second.started());
  EXPECT_NE(second.Wait(), 0);
  EXPECT_NE(second.Err().find("already running"), std::string::npos) << second.Err();
  EXPECT_EQ(listing(), before);

  first.Input("wait 1\nquit\n");
  EXPECT_EQ(first.Wait(), 0) << first.Err();
  // Once the first has ended, a game starts there again.
  Game third(data_, folder_.path(), "third", Script("third", "wait 1\n").string());
  EXPECT_EQ(third.Wait(), 0) << third.Err();
}

}  // namespace
