/*
 * Gives each storage test its own surroundings and puts the process settings back afterwards.
 * SetUp redirects the data path and the clock before it clears the stores, so they start empty on
 * the new folder; TearDown clears them again before clock, path and folder are taken away. The
 * helpers look at the results from outside: file contents on disk, log lines by type, and the
 * frames in which a file changed.
 */
#pragma once
// A fresh data folder, a pinned clock and zone, and clean stores for every storage test.
#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/TimeHelper.h"
#include "framework/Util.h"
#include "player/AccountDataManager.h"
#include "player/PlayerData.h"
#include "player/PlayerGD.h"
#include "player/PlayerGOD.h"
#include "vantor/core/Component.h"
#include "vantor/core/Debug.h"
#include "vantor/core/Node.h"
#include "vantor/core/Time.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/io/AtomicFile.h"
#include "vantor/io/SaveWriter.h"
#include "vantor/platform/Application.h"

namespace storagetest {

namespace fs = std::filesystem;

// The process id keeps test processes running side by side apart, and the counter separates
// folders within one process. A folder left over under the same name, possible once process ids
// repeat, is deleted first.
inline fs::path MakeTempFolder() {
  static std::atomic<int> serial{0};
  fs::path path = fs::temp_directory_path() /
                  ("tarnwick-storage-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
  fs::remove_all(path);
  fs::create_directories(path);
  return path;
}

// An unreadable file gives the same empty vector as an empty one; use vantor::ReadFile where the
// difference matters.
inline std::vector<uint8_t> ReadAll(const fs::path& path) {
  auto bytes = vantor::ReadFile(path);
  return bytes ? *bytes : std::vector<uint8_t>{};
}

// A failed ASSERT here returns from this helper only, so the calling test runs on with the failure
// recorded.
inline void WriteAll(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  ASSERT_EQ(vantor::WriteFileAtomic(path, bytes), vantor::WriteResult::Ok);
}

// Every log line, with stderr muted.
class Logs {
 public:
  Logs() : echo_(vantor::Debug::EchoToStderr()) {
    vantor::Debug::SetEchoToStderr(false);
    // The listener holds this object's address, so the destructor must remove it before the lines
    // are gone.
    token_ = vantor::Debug::AddListener([this](const std::string& m, const std::string&, vantor::LogType t) {
      lines.push_back({m, t});
    });
  }
  ~Logs() {
    vantor::Debug::RemoveListener(token_);
    vantor::Debug::SetEchoToStderr(echo_);
  }
  bool Has(vantor::LogType type, const std::string& part) const {
    for (const auto& line : lines) {
      if (line.second == type && line.first.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::pair<std::string, vantor::LogType>> lines;

 private:
  int token_ = 0;
  bool echo_;
};

// Runs the action given for a frame during that frame's update pass, as game code would.
class FrameProbe : public vantor::Component {
 public:
  std::map<uint64_t, std::function<void()>> actions;
  void Update() override {
    auto it = actions.find(static_cast<uint64_t>(vantor::Time::frameCount()));
    if (it != actions.end()) it->second();
  }
};

inline FrameProbe* AddProbe() {
  return vantor::Node::Create("Probe")->AddComponent<FrameProbe>();
}

// Steps `frames` frames one at a time and returns the frames after which the file's contents
// differed from before that frame.
inline std::vector<uint64_t> FramesThatChanged(vantor::HeadlessDriver& driver, const fs::path& file,
                                               int frames) {
  std::vector<uint64_t> changed;
  auto before = vantor::ReadFile(file);
  for (int i = 0; i < frames; ++i) {
    driver.Step(1);
    // A frame hands its write to the writer thread; what it handed over is on disk after this.
    vantor::SaveWriter::WaitIdle();
    // The optional contents are compared, so a file that appears or vanishes counts as a change
    // too.
    auto after = vantor::ReadFile(file);
    if (after != before) changed.push_back(driver.frame());
    before = std::move(after);
  }
  return changed;
}

class StorageTest : public ::testing::Test {
 protected:
  // 2026-03-04 05:06:07 UTC.
  static constexpr int64_t kStartUtcTicks = 639081975670000000;

  void SetUp() override {
    const char* tz = std::getenv("TZ");
    savedTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
    // A fixed zone, eight hours ahead of UTC, makes local times the same on every machine; tzset
    // makes the C library take up the new value.
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    root_ = MakeTempFolder();
    vantor::Application::SetPersistentDataPath(root_.string());
    nowUtcTicks_ = kStartUtcTicks;
    // The clock reads the field at each call, so AdvanceSeconds takes effect at once. It captures
    // the fixture, which is why TearDown must unset it.
    ClientServerLib::TimeHelper::SetClock([this] { return nowUtcTicks_; });
    ResetStores();
    savedLevel_ = CFramework::Util::LogLevel();
    CFramework::Util::LogLevel() = CFramework::MyLogLevel::Log;
  }

  void TearDown() override {
    ResetStores();
    vantor::FileFaults::Clear();
    CFramework::Util::LogLevel() = savedLevel_;
    ClientServerLib::TimeHelper::SetClock({});
    vantor::Application::SetPersistentDataPath("");
    std::error_code ec;
    // The error_code overload keeps a failed delete from throwing out of TearDown.
    fs::remove_all(root_, ec);
    if (savedTz_) {
      setenv("TZ", savedTz_->c_str(), 1);
    } else {
      // Unset and empty differ for the C library: empty means UTC, unset means the system's zone.
      unsetenv("TZ");
    }
    tzset();
  }

  static void ResetStores() {
    CFramework::AccountDataManager::ResetForTests();
    PlayerRecordSaves::ResetForTests();
    PlayerData::Set(nullptr);
    PlayerGD::Set(nullptr);
    PlayerGOD::Set(nullptr);
  }

  fs::path AccountFile(const std::string& id) const {
    return root_ / "GameData" / "AccountData" / id / "gameData.gb";
  }

  // A tick is 100 ns, so 0.5 seconds adds 5,000,000 ticks; fractions of a tick are cut off.
  void AdvanceSeconds(double seconds) { nowUtcTicks_ += static_cast<int64_t>(seconds * 10000000.0); }

  fs::path root_;
  int64_t nowUtcTicks_ = kStartUtcTicks;
  Logs logs_;

 private:
  std::optional<std::string> savedTz_;
  CFramework::MyLogLevel savedLevel_ = CFramework::MyLogLevel::Exception;
};

}  // namespace storagetest
