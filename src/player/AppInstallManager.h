#pragma once
// Which of the maker's sibling apps are installed on the device, so that each new install is
// rewarded once:
//
//   int fresh = AppInstallManager::I().GetNewInstallCount(true, true);   // and clears the marks
//
// The apps are the build's settings ProjectDefine::SiblingAppPackageNames and
// SiblingAppStoreLinks (paired by position). Their states live in the preference
// "appInstallInfoData" as the JSON array of AppItem, written without saving the preference
// store (it is saved with the others). The list is built on the first run; an app already
// installed then was there before the game and earns nothing. Apps added to the settings after
// the list was first stored are not tracked.
//
// An app moves NoInstall -> Installed (reward mark set) -> Deleted (when removed) -> NoInstall
// (more than 7 days after its install was first seen) -> ...: removing and reinstalling it
// within those days earns nothing. States change only when UpdateAllItemSate runs.
//
// Install checks go through the platform bridge (SDKManager::IsInstallApp). Main thread only.
#include <string>
#include <vector>

#include "foundation/DateTimeJson.h"
#include "foundation/Reflection.h"
#include "foundation/SingleSysObj.h"
#include "framework/ProjectDefine.h"

enum class AppItemState { None = 0, Installed = 1, NoInstall = 2, Deleted = 3 };
TW_ENUM(AppItemState, "AppItemState", None, Installed, NoInstall, Deleted)

// One sibling app.
class AppItem {
 public:
  // The app's Android package id.
  std::string pakageName;
  // Its store link.
  std::string downloadUrl;
  // Local time when the install was first seen.
  ClientServerLib::DateTime installTime;
  AppItemState state = AppItemState::None;
  // A new install waits to be rewarded.
  bool haveReward = false;

  AppItem() = default;
  AppItem(std::string package, std::string link);

  // Whole days from installTime to now, cut toward zero.
  int InstallDayForNow() const;

  TW_REFLECT(AppItem, "AppItem", pakageName, downloadUrl, installTime, state, haveReward)
};

class AppInstallManager : public ClientServerLib::SingleSysObj<AppInstallManager> {
 public:
  static constexpr const char* appInstallInfoDataKey = "appInstallInfoData";
  // A stored list that does not read is kept here instead of being overwritten.
  static constexpr const char* kDamagedDataKey = "appInstallInfoData.damaged";

  // The package ids of the sibling apps and their store links, same order: the build's
  // settings themselves, not copies.
  static inline std::vector<std::string>& m_PackageNames = ProjectDefine::SiblingAppPackageNames;
  static inline std::vector<std::string>& m_DowloadPath = ProjectDefine::SiblingAppStoreLinks;

  // Days after the first seen install before a removed app counts as not installed again.
  int m_ReinstallTime = 7;
  std::vector<AppItem> AllItems;

  // Loads the stored list, or builds it from the settings when there is none, then saves it.
  // Running it again reads the preference again (a new run of the game).
  void Init() override;
  // Writes AllItems to the preference "appInstallInfoData".
  void Save();
  bool AppIsInstall(const std::string& pkg);
  // Refreshes every app's state from the device; with isSave, saves the list.
  void UpdateAllItemSate(bool isSave);
  // The number of apps waiting for their reward (after refreshing them when needUpdate); with
  // needRest the marks are cleared and the list saved.
  int GetNewInstallCount(bool needRest, bool needUpdate);
  // The first app with that package id, or null. No callers.
  AppItem* GetItemByPkgName(const std::string& pkgName);

 private:
  friend class ClientServerLib::SingleSysObj<AppInstallManager>;
  AppInstallManager() = default;
  void BuildFromSettings();
};
