/*
 * Compares a stored list of apps with what the device reports, and marks an app for a reward when
 * it turns up after being recorded as absent. Init fills the list and has to run first, since a
 * refresh returns at once while it is empty. A refresh asks about each package and moves its state
 * on, and the count then reads the marks that refreshes have left. Marks are stored with the list,
 * so an unclaimed one lasts until a count clears it.
 */
#include "player/AppInstallManager.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "foundation/JsonHelper.h"
#include "foundation/TimeHelper.h"
#include "framework/Util.h"
#include "player/SDKManager.h"
#include "vantor/platform/PlayerPrefs.h"

using CFramework::Util;
using ClientServerLib::TimeHelper;

AppItem::AppItem(std::string package, std::string link)
    : pakageName(std::move(package)), downloadUrl(std::move(link)) {}

int AppItem::InstallDayForNow() const {
  // TimeSpan::Days() divides the ticks, which cuts toward zero.
  return (TimeHelper::Now() - installTime).Days();
}

void AppInstallManager::Init() {
  AllItems.clear();
  const std::string text = vantor::PlayerPrefs::GetString(appInstallInfoDataKey, "");
  bool decoded = false;
  if (!text.empty()) {
    try {
      AllItems = ClientServerLib::JsonHelper::DecodeJosn<std::vector<AppItem>>(text);
      decoded = true;
    } catch (const std::exception& e) {
      // Rebuilding is the only way to track again; the text that did not read is kept aside
      // rather than overwritten.
      Util::LogWarning(std::string("app installs: the stored list does not read (") + e.what() +
                       "); it is kept as " + kDamagedDataKey + " and the list is built again");
      vantor::PlayerPrefs::SetString(kDamagedDataKey, text);
      AllItems.clear();
    }
  }
  // A stored list that decodes to no entries still counts as read and stays empty; only missing or
  // unreadable text leads here.
  if (!decoded) BuildFromSettings();
  Save();
}

void AppInstallManager::BuildFromSettings() {
  for (size_t i = 0; i < m_PackageNames.size(); ++i) {
    // The two settings are paired by index, and a shorter link list is tolerated: with three
    // packages and two links, the third app gets an empty link.
    AppItem item(m_PackageNames[i], i < m_DowloadPath.size() ? m_DowloadPath[i] : std::string());
    if (AppIsInstall(item.pakageName)) {
      // Installed before the game came: no reward.
      item.state = AppItemState::Installed;
      item.installTime = TimeHelper::Now();
    } else {
      item.state = AppItemState::NoInstall;
    }
    AllItems.push_back(std::move(item));
  }
}

void AppInstallManager::Save() {
  vantor::PlayerPrefs::SetString(appInstallInfoDataKey, ClientServerLib::JsonHelper::ToJson(AllItems));
}

bool AppInstallManager::AppIsInstall(const std::string& pkg) {
  SDKManager* sdk = SDKManager::I();
  // Gone only while the application ends.
  return sdk != nullptr && sdk->IsInstallApp(pkg);
}

void AppInstallManager::UpdateAllItemSate(bool isSave) {
  if (AllItems.empty()) return;
  for (AppItem& item : AllItems) {
    if (AppIsInstall(item.pakageName)) {
      // Only NoInstall earns a mark. An app returning from Deleted becomes Installed again with
      // its old installTime, so reinstalling does not restart the days.
      if (item.state == AppItemState::NoInstall) {
        item.installTime = TimeHelper::Now();
        item.haveReward = true;
      }
      item.state = AppItemState::Installed;
      continue;
    }
    if (item.state == AppItemState::Installed) item.state = AppItemState::Deleted;
    // Checked after the line above, so an app can pass through Deleted to NoInstall in one
    // refresh. Days are whole: 7 days 23 hours gives 7 and stays Deleted, 8 days gives 8 and moves
    // on.
    if (item.state == AppItemState::Deleted && item.InstallDayForNow() > m_ReinstallTime) {
      item.state = AppItemState::NoInstall;
    }
  }
  if (isSave) Save();
}

int AppInstallManager::GetNewInstallCount(bool needRest, bool needUpdate) {
  if (needUpdate) UpdateAllItemSate(true);
  // Counted before the marks are cleared below, or the result would be 0.
  const int count = static_cast<int>(
      std::count_if(AllItems.begin(), AllItems.end(), [](const AppItem& item) { return item.haveReward; }));
  if (needRest) {
    for (AppItem& item : AllItems) item.haveReward = false;
    Save();
  }
  return count;
}

AppItem* AppInstallManager::GetItemByPkgName(const std::string& pkgName) {
  auto it = std::find_if(AllItems.begin(), AllItems.end(),
                         [&pkgName](const AppItem& item) { return item.pakageName == pkgName; });
  // Points into AllItems, so it must not be kept across a call to Init, which refills the list.
  return it == AllItems.end() ? nullptr : &*it;
}
