/*
 * Keeps a list of scheduled notifications in a preference and uses it to refuse near-duplicates. A
 * request is checked against the stored items, handed to the SDK, and added to the list only when
 * the SDK calls back with an id. The list is read from the preference each time, so there is no
 * copy in memory to keep in step.
 */
#include "player/NotificationManger.h"

#include <cmath>
#include <exception>

#include "foundation/JsonHelper.h"
#include "foundation/TimeHelper.h"
#include "framework/Util.h"
#include "player/PlayerGOD.h"
#include "player/SDKManager.h"
#include "vantor/platform/PlayerPrefs.h"

using CFramework::Util;
using ClientServerLib::DateTime;
using ClientServerLib::TimeHelper;

namespace {

DateTime FireTimeOf(const NotificationManger::NotifiItem& item) {
  // The start time is stored as local time and converted, so that it compares with UtcNow. An item
  // scheduled at 12:00 in UTC+2 with a time of 3600 fires at 11:00 UTC.
  return item.startTime.ToUniversalTime().AddSeconds(item.time);
}

}  // namespace

std::string NotificationManger::notificationData() {
  return vantor::PlayerPrefs::GetString(notifiDatakey, "");
}

void NotificationManger::SetNotificationData(const std::string& text) {
  vantor::PlayerPrefs::SetString(notifiDatakey, text);
}

std::vector<NotificationManger::NotifiItem> NotificationManger::StoredItems() {
  std::string text = notificationData();
  if (text.empty()) return {};
  try {
    return ClientServerLib::JsonHelper::DecodeJosn<std::vector<NotifiItem>>(text);
  } catch (const std::exception& e) {
    Util::LogWarning(std::string("the list of scheduled notifications is unreadable and dropped: ") +
                     e.what());
    return {};
  }
}

void NotificationManger::Store(const std::vector<NotifiItem>& items) {
  SetNotificationData(ClientServerLib::JsonHelper::ToJson(items));
}

void NotificationManger::ForgetScheduled() {
  vantor::PlayerPrefs::DeleteKey(notifiDatakey);
}

void NotificationManger::Awake() {
  if (notificationData().empty()) return;
  std::vector<NotifiItem> items = StoredItems();
  DateTime now = TimeHelper::UtcNow();
  std::erase_if(items, [&](const NotifiItem& item) { return FireTimeOf(item) < now; });
  Store(items);
}

void NotificationManger::Notification(const std::string& titile, const std::string& content, int time,
                                      int type) {
  if (!PlayerGOD::r().CanNotifications) return;
  if (time <= 0) return;
  DateTime fireTime = TimeHelper::UtcNow().AddSeconds(time);
  for (const NotifiItem& item : StoredItems()) {
    if (item.type != type) continue;
    // The distance counts both ways: with a stored fire time of 11:00:00, requests for 10:59:51
    // and 11:00:09 are refused.
    if (std::fabs((fireTime - FireTimeOf(item)).TotalSeconds()) < kDuplicateSeconds) return;
  }
  SDKManager* sdk = SDKManager::I();
  if (!sdk) return;
  sdk->CustomNotification(time, titile, content, [time, type](const std::string& id) {
    // Reads the list afresh, since it may have changed between the request and this callback.
    std::vector<NotifiItem> items = StoredItems();
    items.push_back({id, TimeHelper::Now(), time, type});
    Store(items);
  });
}

void NotificationManger::RemoveAllNotifiCation() {
  Store({});
  if (SDKManager* sdk = SDKManager::I()) sdk->RemoveAllNotifiCation();
}
