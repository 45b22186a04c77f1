// The sibling-app install tracker: what the first run stores, how a new install is counted
// once, the reinstall rule, and the stored list.
#include "player/AppInstallManager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "foundation/TimeHelper.h"
#include "player/PlatformTestSupport.h"
#include "player/SDKManager.h"
#include "framework/ProjectDefine.h"
#include "vantor/platform/PlayerPrefs.h"
#include "vantor/platform/SdkPluginStandIn.h"

namespace {

using ClientServerLib::TimeHelper;
using ClientServerLib::TimeSpan;

// These are the first and second packages of the default settings, so they match entries 0 and 1
// of the stored list.
constexpr const char* kBingo = "example.brellix.bingo";
constexpr const char* kSolitaire = "example.brellix.solitaire";

class AppInstallTest : public platformtest::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The sibling lists are static and one test replaces them, so they are reset both before and
    // after each test.
    ProjectDefine::ResetSettings();
    SDKManager::I();
    driver().Step(1);
    SDKManager::I()->Init();
  }
  void TearDown() override {
    ProjectDefine::ResetSettings();
    PlatformTest::TearDown();
  }

  // A run of the game: the tracker reads the stored list again (or builds it).
  static AppInstallManager& Run() {
    // This is the same object each time, with its items read or built anew, so do not hold an
    // AppItem reference across a call.
    AppInstallManager& manager = AppInstallManager::I();
    manager.Init();
    return manager;
  }
  // Returned by reference to be changed: assigning a set installs those apps, clearing it removes
  // them.
  static std::set<std::string>& Device() { return vantor::SdkPluginStandIn::Get().installedPackages; }
  static AppItem& Item(AppInstallManager& manager, const std::string& pkg) {
    AppItem* item = manager.GetItemByPkgName(pkg);
    // A missing package fails the test here but does not crash it, as the caller then gets a
    // shared blank item instead of a null reference.
    EXPECT_NE(item, nullptr) << pkg;
    static AppItem none;
    return item ? *item : none;
  }
  static nlohmann::json Stored() {
    // Parsing with exceptions off turns missing or broken text into a discarded value, for which
    // is_array() is false.
    return nlohmann::json::parse(vantor::PlayerPrefs::GetString(AppInstallManager::appInstallInfoDataKey, ""),
                                 nullptr, false);
  }
  void AdvanceDays(double days) { AdvanceSeconds(days * 86400.0); }
};

TEST_F(AppInstallTest, TheSettingsNameFourAppsEachWithItsOwnStoreLink) {
  const auto& packages = ProjectDefine::SiblingAppPackageNames;
  const auto& links = ProjectDefine::SiblingAppStoreLinks;
  ASSERT_EQ(packages.size(), 4u);
  ASSERT_EQ(links.size(), packages.size());
  std::set<std::string> distinct(packages.begin(), packages.end());
  EXPECT_EQ(distinct.size(), 4u);
  for (size_t i = 0; i < packages.size(); ++i) {
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(links[i].rfind("market://", 0), 0u) << links[i];
    EXPECT_NE(links[i].find(packages[i]), std::string::npos) << "link " << i << " names its own app";
  }
  // The tracker reads the settings themselves, so a build may replace them.
  ProjectDefine::SiblingAppPackageNames = {"example.brellix.keno"};
  // Links belong to packages by position, so both lists must be replaced together and keep the
  // same length.
  ProjectDefine::SiblingAppStoreLinks = {"market://search?q=pname:example.brellix.keno"};
  AppInstallManager& manager = Run();
  ASSERT_EQ(manager.AllItems.size(), 1u);
  EXPECT_EQ(manager.AllItems[0].pakageName, "example.brellix.keno");
  EXPECT_EQ(manager.AllItems[0].downloadUrl, "market://search?q=pname:example.brellix.keno");
  ProjectDefine::ResetSettings();
  // The tracker's own names follow the reset without another Init, so they are no copy taken at
  // start.
  EXPECT_EQ(AppInstallManager::m_PackageNames, ProjectDefine::DefaultSiblingAppPackageNames());
  EXPECT_EQ(AppInstallManager::m_DowloadPath, ProjectDefine::DefaultSiblingAppStoreLinks());
}

TEST_F(AppInstallTest, FirstRunStoresAnInstalledAppWithoutARewardMark) {
  // The app is on the device before the tracker's first run, so it is stored as installed but
  // earns nothing.
  Device() = {kBingo};
  AppInstallManager& manager = Run();
  ASSERT_EQ(manager.AllItems.size(), 4u);
  EXPECT_EQ(Item(manager, kBingo).state, AppItemState::Installed);
  EXPECT_EQ(Item(manager, kBingo).installTime, TimeHelper::Now());
  EXPECT_FALSE(Item(manager, kBingo).haveReward);
  EXPECT_EQ(Item(manager, kSolitaire).state, AppItemState::NoInstall);
  EXPECT_EQ(manager.GetItemByPkgName("example.brellix.unknown"), nullptr);

  // The stored form: the items' members by name, the state as a number.
  nlohmann::json stored = Stored();
  ASSERT_TRUE(stored.is_array());
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_EQ(stored[0]["pakageName"], kBingo);
  EXPECT_EQ(stored[0]["state"], 1);
  EXPECT_EQ(stored[0]["haveReward"], false);
  EXPECT_TRUE(stored[0]["installTime"].is_string());
  EXPECT_EQ(stored[1]["state"], 2);
  const std::string text = vantor::PlayerPrefs::GetString(AppInstallManager::appInstallInfoDataKey, "");
  // The raw text is compared because the parsed object sorts its keys by name and cannot show the
  // written order.
  EXPECT_EQ(text.rfind(R"([{"pakageName":"example.brellix.bingo","downloadUrl":")", 0), 0u)
      << "members in their declared order";

  AdvanceDays(1);
  EXPECT_EQ(manager.GetNewInstallCount(true, true), 0);
  EXPECT_EQ(Item(manager, kBingo).state, AppItemState::Installed);
}

TEST_F(AppInstallTest, AnAppInstalledAfterTheFirstRunIsCountedOnce) {
  Run();
  Device() = {kSolitaire};
  AdvanceDays(2);
  // Counted without clearing: the mark is stored and survives a new run.
  EXPECT_EQ(AppInstallManager::I().GetNewInstallCount(false, true), 1);
  AppInstallManager& manager = Run();
  // The two days passed before anyone looked, so the install time is the moment the app was
  // noticed.
  EXPECT_EQ(Item(manager, kSolitaire).installTime, TimeHelper::Now());
  // The first argument takes the marks away, the second stores the result. With both false this
  // only reads, so the call below still finds the app to count.
  EXPECT_EQ(manager.GetNewInstallCount(false, false), 1);

  EXPECT_EQ(manager.GetNewInstallCount(true, true), 1);
  EXPECT_FALSE(Item(manager, kSolitaire).haveReward);
  EXPECT_EQ(Stored()[1]["haveReward"], false) << "the cleared mark is stored";
  EXPECT_EQ(manager.GetNewInstallCount(true, true), 0);
  EXPECT_EQ(Run().GetNewInstallCount(true, true), 0);
}

TEST_F(AppInstallTest, AReinstallEarnsAgainOnlyMoreThanSevenDaysAfterTheFirstSeenInstall) {
  struct Case {
    double removedAfterDays;
    AppItemState stateWhenRemoved;
    int countOnReinstall;
  };
  const Case cases[] = {
      {3, AppItemState::Deleted, 0},
      {7.9, AppItemState::Deleted, 0},  // seven whole days are not more than seven
      {8, AppItemState::NoInstall, 1},
  };
  // The case is decided when the removal is noticed. After 7.9 days there are 7 whole days, so the
  // app is Deleted, and the reinstall half a day later earns nothing although 8.4 days have passed
  // by then: no update saw the app absent after day 8. After 8 days it becomes NoInstall, as if it
  // had never been there, and the reinstall counts.
  for (const Case& c : cases) {
    vantor::PlayerPrefs::DeleteAll();
    // The device must be empty before Run, or the first-run rule would store the app as installed
    // without a reward.
    Device().clear();
    AppInstallManager& manager = Run();
    Device() = {kBingo};
    // Takes the mark of the first install, so the later count can come only from the reinstall.
    ASSERT_EQ(manager.GetNewInstallCount(true, true), 1) << c.removedAfterDays;

    AdvanceDays(c.removedAfterDays);
    Device().clear();
    manager.UpdateAllItemSate(true);
    EXPECT_EQ(Item(manager, kBingo).state, c.stateWhenRemoved) << c.removedAfterDays;
    EXPECT_EQ(Stored()[0]["state"], static_cast<int>(c.stateWhenRemoved)) << c.removedAfterDays;

    AdvanceDays(0.5);
    Device() = {kBingo};
    EXPECT_EQ(manager.GetNewInstallCount(true, true), c.countOnReinstall) << c.removedAfterDays;
    EXPECT_EQ(Item(manager, kBingo).state, AppItemState::Installed) << c.removedAfterDays;
  }
}

TEST_F(AppInstallTest, ARemovedAppBecomesNotInstalledOnceTheDaysHavePassed) {
  Run();
  Device() = {kBingo};
  AppInstallManager& manager = AppInstallManager::I();
  ASSERT_EQ(manager.GetNewInstallCount(true, true), 1);
  AdvanceDays(3);
  Device().clear();
  manager.UpdateAllItemSate(false);
  EXPECT_EQ(Item(manager, kBingo).state, AppItemState::Deleted);
  // The stored number is still the one for Installed; only the list in memory has changed.
  EXPECT_EQ(Stored()[0]["state"], 1) << "not saved without isSave";
  AdvanceDays(5);
  // The install time is kept through the removal, so the days add up: 3 + 5 = 8, which is more
  // than seven.
  EXPECT_EQ(Item(manager, kBingo).InstallDayForNow(), 8);
  manager.UpdateAllItemSate(true);
  EXPECT_EQ(Item(manager, kBingo).state, AppItemState::NoInstall);
}

TEST_F(AppInstallTest, AStoredListIsReadBackAsItIs) {
  // Written by an earlier run: one app, removed at some point; apps added to the settings
  // since are not tracked.
  vantor::PlayerPrefs::SetString(
      AppInstallManager::appInstallInfoDataKey,
      R"([{"pakageName":"example.brellix.bingo","downloadUrl":"market://x","installTime":"2026-03-01T10:00:00+08:00","state":3,"haveReward":true}])");
  AppInstallManager& manager = Run();
  ASSERT_EQ(manager.AllItems.size(), 1u);
  EXPECT_EQ(manager.AllItems[0].downloadUrl, "market://x");
  EXPECT_EQ(manager.AllItems[0].state, AppItemState::Deleted);
  // 2026-03-01 10:00 to 2026-03-04 13:06 local: three whole days.
  EXPECT_EQ(manager.AllItems[0].InstallDayForNow(), 3);
  // Counting goes by the reward mark and not by the state, so an app that is now removed still
  // counts.
  EXPECT_EQ(manager.GetNewInstallCount(false, false), 1);
  manager.UpdateAllItemSate(true);
  // Three days are not more than seven, so the removed app does not yet become NoInstall.
  EXPECT_EQ(manager.AllItems[0].state, AppItemState::Deleted);
}

TEST_F(AppInstallTest, AStoredListThatDoesNotReadIsKeptAsideAndTheListBuiltAgain) {
  const std::string damaged = R"([{"pakageName":"example.brellix.bingo","state":"sideways"}])";
  // Covers two kinds of damage: text cut off in the middle, and valid JSON whose state has the
  // wrong type.
  for (const std::string& text : {std::string("[{\"pakageName\":"), damaged}) {
    vantor::PlayerPrefs::SetString(AppInstallManager::appInstallInfoDataKey, text);
    Device() = {kBingo};
    AppInstallManager& manager = Run();
    EXPECT_TRUE(logs_.Has(vantor::LogType::Warning, "app installs: the stored list does not read")) << text;
    // There is one place for damaged text, so the second round overwrites what the first one kept.
    EXPECT_EQ(vantor::PlayerPrefs::GetString(AppInstallManager::kDamagedDataKey, ""), text);
    ASSERT_EQ(manager.AllItems.size(), 4u) << text;
    EXPECT_EQ(Item(manager, kBingo).state, AppItemState::Installed);
    // The rebuilt list replaces the damaged text under the main key at once, so the next run can
    // read it.
    EXPECT_TRUE(Stored().is_array()) << text;
  }
}

TEST_F(AppInstallTest, OffTheDeviceNoAppCountsAsInstalled) {
  vantor::PluginHost::SetStandInsEnabled(false);
  Device() = {kBingo};
  AppInstallManager& manager = Run();
  EXPECT_EQ(Item(manager, kBingo).state, AppItemState::NoInstall);
  EXPECT_EQ(manager.GetNewInstallCount(true, true), 0);
}

}  // namespace
