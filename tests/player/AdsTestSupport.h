#pragma once
// The advert tests' world: a fresh data folder with the "Guest" account open, the packaged
// resources, a canvas, and the ads SDK stand-ins with fixed delays (SDK ready after 0.5 s,
// loads 1 s, an advert opens 0.1 s after its show). Interstitials stay on screen until the
// test closes them (AdSimulation::CloseShowing), unless a test says otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "framework/SchudleManger.h"
#include "framework/UIManager.h"
#include "player/AdsSettings.h"
#include "player/AdsSuperManager.h"
#include "player/LoginManager.h"
#include "player/PDM.h"
#include "player/StorageTestSupport.h"
#include "vantor/assets/Resources.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/platform/AdSimulation.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/PlayerPrefs.h"
#include "vantor/ui/Canvas.h"

namespace adstest {

class AdsTest : public storagetest::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    vantor::PlayerPrefs::ResetForTests();
    PDM::ResetForTests();
    savedRoot_ = vantor::Resources::Root();
    vantor::Resources::SetRoot(std::string(TARNWICK_SOURCE_DIR) + "/resources");
    vantor::AdSimulation::ResetSettings();
    auto& s = vantor::AdSimulation::settings();
    s.initDelaySeconds = 0.5;
    s.loadDelaySeconds = 1.0;
    s.openDelaySeconds = 0.1;
    s.interstitialCloseAfterSeconds = -1;
    s.videoLengthSeconds = 3.0;
    s.closeAfterRewardSeconds = 0.5;
    AdsSettings::ResetDefaults();
    AdsSuperManager::IsCloseAds = false;
    savedPlatform_ = vantor::Application::platform();
    vantor::Application::SetPlatform(vantor::RuntimePlatform::LinuxPlayer);
    driver_ = std::make_unique<vantor::HeadlessDriver>();
    vantor::Canvas::CreateRoot();
    ASSERT_TRUE(LoginManager::I().OutInit());
  }
  void TearDown() override {
    driver_.reset();
    AdsSuperManager::IsCloseAds = false;
    AdsSettings::ResetDefaults();
    vantor::Application::SetPlatform(savedPlatform_);
    vantor::AdSimulation::ResetSettings();
    vantor::Resources::SetRoot(savedRoot_);
    PDM::ResetForTests();
    vantor::PlayerPrefs::ResetForTests();
    StorageTest::TearDown();
  }

  vantor::HeadlessDriver& driver() { return *driver_; }
  // The facade, initialised, after its SDK is ready and both first loads have answered.
  AdsSuperManager* ReadyFacade() {
    AdsSuperManager* ads = AdsSuperManager::I();
    ads->Init();
    driver().RunFor(1.5);
    return ads;
  }
  vantor::AdSimulationCounters& Counters() { return vantor::AdSimulation::counters(); }

 private:
  std::unique_ptr<vantor::HeadlessDriver> driver_;
  std::filesystem::path savedRoot_;
  vantor::RuntimePlatform savedPlatform_ = vantor::RuntimePlatform::LinuxPlayer;
};

}  // namespace adstest
