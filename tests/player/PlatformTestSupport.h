#pragma once
// A fresh device for every platform-service test: the storage fixture (temporary data folder,
// pinned clock and zone), stand-ins reset, preferences empty, the device's wall clock tied to
// the game's clock, and a headless run with the account "Guest" open.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/AppConst.h"
#include "player/AccountDataManager.h"
#include "player/AndroidNotificationCenter.h"
#include "player/StorageTestSupport.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/DeviceInfo.h"
#include "vantor/platform/PlatformStatus.h"
#include "vantor/platform/PlayerPrefs.h"
#include "vantor/platform/PluginBridge.h"
#include "vantor/platform/WallClock.h"

namespace platformtest {

class PlatformTest : public storagetest::StorageTest {
 protected:
  void SetUp() override {
    CFramework::AppConst::ResetDefaults();
    vantor::Application::Reset();
    StorageTest::SetUp();
    vantor::PluginHost::Reset();
    vantor::PlatformStatus::Clear();
    vantor::PlayerPrefs::ResetForTests();
    vantor::WallClock::SetSource(
        [this] { return (nowUtcTicks_ - ClientServerLib::DateTime::UnixEpochTicks) / 10000; });
    Vantor::Notifications::Android::AndroidNotificationCenter::ResetForTests();
    StartRun();
  }

  void TearDown() override {
    driver_.reset();
    Vantor::Notifications::Android::AndroidNotificationCenter::ResetForTests();
    vantor::WallClock::SetSource({});
    vantor::PluginHost::Reset();
    vantor::PlayerPrefs::ResetForTests();
    vantor::DeviceInfo::SetNetClassFolder("");
    StorageTest::TearDown();
    vantor::Application::Reset();
    CFramework::AppConst::ResetDefaults();
  }

  // A new run of the game: a fresh world and the account opened again from its file. The
  // preferences are read back from their file, so only what was saved survives. The device
  // (the stand-ins) keeps its state, as a phone does.
  void Restart() {
    driver_.reset();
    FlushPlayerStorage();
    ResetStores();
    vantor::PlayerPrefs::Reload();
    StartRun();
  }

  vantor::HeadlessDriver& driver() { return *driver_; }

 private:
  void StartRun() {
    driver_ = std::make_unique<vantor::HeadlessDriver>();
    CFramework::AccountDataManager::Init("Guest");
  }

  std::unique_ptr<vantor::HeadlessDriver> driver_;
};

}  // namespace platformtest
