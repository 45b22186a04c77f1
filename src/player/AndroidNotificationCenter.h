#pragma once
// The notification centre: talks to the makers' device notification manager
// "com.palvoran.notification.VantorNotificationManager" through the plug-in bridge.
//
//   AndroidNotification n("Free coins", "Collect them now", TimeHelper::Now().AddHours(1));
//   int id = AndroidNotificationCenter::SendNotification(n, Application::identifier());
//
// A notification is handed to the device as an explicit intent whose extras carry the record
// (see BuildIntent for their names and order). Notifications the device shows while the game
// runs come back through the device's callback, which may arrive on any thread: the dispatcher
// node "AndroidReceivedNotificationMainThreadDispatcher" queues them and raises
// OnNotificationReceived on the main thread in its next update.
//
// The centre belongs to one run of the game: a new world (a restart) initialises it again.
// Main thread, except the device's callback.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DateTime.h"
#include "vantor/core/Component.h"
#include "vantor/core/Delegate.h"
#include "vantor/core/Math.h"
#include "vantor/platform/PluginBridge.h"

namespace Vantor::Notifications::Android {

enum class NotificationTypes : int { System = 0, Custom = 1 };
enum class NotificationStyle : int { None = 0, BigTextStyle = 2 };
enum class GroupAlertBehaviours : int { GroupAlertAll = 0, GroupAlertSummary = 1, GroupAlertChildren = 2 };
enum class NotificationStatus : int { Unavailable = -1, Unknown = 0, Scheduled = 1, Delivered = 2 };

struct AndroidNotification {
  AndroidNotification() = default;
  AndroidNotification(std::string title, std::string text, ClientServerLib::DateTime fireTime)
      : Title(std::move(title)), Text(std::move(text)), FireTime(fireTime) {}

  std::string Title;
  std::string Text;
  std::string SmallIcon;
  NotificationTypes NotificationType = NotificationTypes::System;
  ClientServerLib::DateTime FireTime;
  std::string LargeIcon;
  // The custom layout's background picture.
  std::string PlaneBackground;
  NotificationStyle Style = NotificationStyle::None;
  int32_t Number = 0;
  bool ShouldAutoCancel = false;
  bool UsesStopwatch = false;
  std::string Group;
  bool GroupSummary = false;
  GroupAlertBehaviours GroupAlertBehaviour = GroupAlertBehaviours::GroupAlertAll;
  std::string SortKey;
  std::string IntentData;
  bool ShowTimestamp = false;
  bool ShowCustomTimestamp = false;
  std::optional<vantor::Color> Color;
  std::optional<ClientServerLib::TimeSpan> RepeatInterval;
  ClientServerLib::DateTime CustomTimestamp;
};

// A notification the device delivered while the game ran.
struct AndroidNotificationIntentData {
  int32_t Id = 0;
  std::string Channel;
  AndroidNotification Notification;
};

class AndroidNotificationCenter {
 public:
  static constexpr const char* kManagerClassName = "com.palvoran.notification.VantorNotificationManager";
  static constexpr const char* kDispatcherNodeName = "AndroidReceivedNotificationMainThreadDispatcher";
  static constexpr const char* kCallbackClassName = "com.palvoran.notification.NotificationCallback";

  // Connects to the device's notification manager once per run; later calls answer true at
  // once. False (with a logged warning) where the device has no notification manager.
  static bool Initialize();
  static bool IsInitialized();

  // Schedules the notification and returns its new id (never negative; ids differ between
  // calls of a run). -1 when the centre cannot be initialised. A fire time before 1970 is
  // logged as an error and not scheduled; its id is still returned.
  static int32_t SendNotification(const AndroidNotification& notification, const std::string& channelId);
  // Cancels the pending notification and removes it from the tray.
  static void CancelNotification(int32_t id);
  // Pending notifications and the tray.
  static void CancelAllNotifications();
  // Pending notifications only.
  static void CancelAllScheduledNotifications();
  static NotificationStatus CheckScheduledNotificationStatus(int32_t id);

  // Raised on the main thread for every notification delivered while the game runs.
  using ReceivedHandler = vantor::Delegate<void(const AndroidNotificationIntentData&)>;
  static vantor::Event<void(const AndroidNotificationIntentData&)>& OnNotificationReceived();

  // The intent the device gets, extras in this order: "id", "channelID", "notifiType",
  // "textTitle", "textContent", "smallIconStr", "autoCancel", "usesChronometer", "fireTime",
  // "repeatInterval", "largeIconStr", "planeBackImageStr", "style", "color", "number", "data",
  // "group", "groupSummary", "sortKey", "groupAlertBehaviour", "showTimestamp", "timestamp".
  // Times are milliseconds since 1970-01-01 UTC; an unset repeat interval is -1, an unset
  // colour 0 (otherwise 32-bit ARGB).
  static std::shared_ptr<vantor::PluginIntent> BuildIntent(const AndroidNotification& notification,
                                                           int32_t id, const std::string& channelId);
  // Reads a delivered intent back (times as local times).
  static AndroidNotificationIntentData ReadIntent(const vantor::PluginIntent& intent);
  // Milliseconds since 1970-01-01 UTC of a time (a Local or Unspecified time counts as local).
  static int64_t ToUnixMs(const ClientServerLib::DateTime& time);

  // Forgets the connection, the queue and the handlers. Tests only.
  static void ResetForTests();

 private:
  friend class AndroidReceivedNotificationMainThreadDispatcher;
  friend class NotificationCallbackProxy;
  static void Enqueue(std::shared_ptr<vantor::PluginIntent> intent);
  static std::vector<std::shared_ptr<vantor::PluginIntent>> TakeQueued();
  static int32_t NewId();
};

// Passes the device's notifications to the main thread: drains the centre's queue every frame.
class AndroidReceivedNotificationMainThreadDispatcher : public vantor::Component {
 public:
  void Update() override;
};

}  // namespace Vantor::Notifications::Android
