// Writers killed at random moments: after every kill the account file reads back as the last
// version the writer finished or the one it was writing, never anything in between.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "player/AccountDataManager.h"
#include "player/StorageTestSupport.h"
#include "vantor/io/DataFolderLock.h"

namespace {

namespace fs = std::filesystem;
using CFramework::AccountDataManager;

// A payload whose length and letters follow the version, so a mix of two versions shows.
std::string Payload(int64_t version) {
  return std::string(static_cast<size_t>(version * 7919 % 6000 + 1), static_cast<char>('a' + version % 26));
}

bool WriteWhole(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The child: continues from the version on disk and saves forever, reporting each finished
// version through the pipe. It never returns.
[[noreturn]] void RunWriter(int reportFd) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  AccountDataManager::ResetForTests();
  if (!AccountDataManager::Init("Guest")) ::_exit(2);
  int64_t version = AccountDataManager::GetLong("version", 0);
  if (!WriteWhole(reportFd, &version, sizeof version)) ::_exit(3);  // started
  for (int i = 0; i < 200000; ++i) {
    ++version;
    AccountDataManager::SetLong("version", version, false);
    AccountDataManager::SetString("payload", Payload(version), false);
    AccountDataManager::SetDouble("half", static_cast<double>(version) / 2, false);
    if (!AccountDataManager::SaveData(true)) ::_exit(4);
    if (!WriteWhole(reportFd, &version, sizeof version)) ::_exit(5);
  }
  ::_exit(0);
}

class AccountStoreCrashTest : public storagetest::StorageTest {};

TEST_F(AccountStoreCrashTest, KilledWritersLeaveTheOldOrTheNewVersion) {
  std::mt19937 rng(20260304);
  // Each writer first finishes 0 to 3 versions (counted through the pipe, not timed), then
  // the kill comes after a random short delay, mostly in the middle of a later write.
  std::uniform_int_distribution<int> versionsFirst(0, 3);
  std::uniform_int_distribution<int> delayMicros(0, 3000);
  // Generous: 200 kills take about 1 s alone, but a loaded machine (the sanitizer run of every
  // test at once) can slow forking writers many times over.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  int64_t lastFinished = 0;
  int kills = 0;
  int mustProgress = 0;
  int progressed = 0;
  int midWrite = 0;
  while (kills < 200 && std::chrono::steady_clock::now() < deadline) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      RunWriter(fds[1]);
    }
    ::close(fds[1]);
    int64_t reported = -1;
    ASSERT_EQ(::read(fds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported))
        << "writer did not start";
    EXPECT_EQ(reported, lastFinished);
    const int64_t before = lastFinished;
    const int first = versionsFirst(rng);
    mustProgress += first > 0;
    for (int i = 0; i < first; ++i) {
      ASSERT_EQ(::read(fds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported));
      lastFinished = reported;
    }
    ::usleep(static_cast<useconds_t>(delayMicros(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself: " << WEXITSTATUS(status);
    while (::read(fds[0], &reported, sizeof reported) == static_cast<ssize_t>(sizeof reported))
      lastFinished = reported;
    ::close(fds[0]);
    progressed += lastFinished > before;
    // A temporary file left beside the store means the kill came in the middle of a write.
    for (const auto& entry : fs::directory_iterator(AccountFile("Guest").parent_path())) {
      if (entry.path().filename().string().starts_with(".gameData.gb.tmp-")) {
        ++midWrite;
        break;
      }
    }

    auto bytes = vantor::ReadFile(AccountFile("Guest"));
    ASSERT_TRUE(bytes.has_value());
    int64_t onDisk = 0;
    if (!bytes->empty()) {
      AccountDataManager::Table table;
      ASSERT_NO_THROW(table = AccountDataManager::ParseStore(*bytes)) << "after kill " << kills;
      onDisk = std::get<int64_t>(table.at("version").data);
      ASSERT_EQ(std::get<std::string>(table.at("payload").data), Payload(onDisk));
      ASSERT_EQ(std::get<double>(table.at("half").data), static_cast<double>(onDisk) / 2);
    }
    ASSERT_TRUE(onDisk == lastFinished || onDisk == lastFinished + 1)
        << "on disk " << onDisk << ", last finished " << lastFinished;
    lastFinished = onDisk;
    ++kills;
  }
  EXPECT_GE(kills, 200);
  // The kills came at different moments: some writers finished versions, and some were
  // stopped in the middle of a write.
  EXPECT_GE(progressed, mustProgress);
  EXPECT_GE(midWrite, 20);
  std::printf("%d kills: %d after finished versions, %d in the middle of a write\n", kills, progressed,
              midWrite);
  // Opening the store again, as the holder of the data folder, clears what killed writers
  // left behind: the store and its backup stay.
  ASSERT_EQ(vantor::DataFolderLock::Acquire(root_.string()), vantor::DataFolderLock::Result::Taken);
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  EXPECT_EQ(AccountDataManager::GetLong("version", -1), lastFinished);
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(AccountFile("Guest").parent_path()))
    files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"gameData.gb", "gameData.gb.bak"}));
  vantor::DataFolderLock::Release();
}

}  // namespace
