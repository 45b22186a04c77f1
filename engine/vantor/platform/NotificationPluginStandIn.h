#pragma once
// Stand-in for the makers' notification manager "com.palvoran.notification.VantorNotificationManager".
//
// Static:   getNotificationManagerImpl(context, activity) -> the manager object (one per device)
// Manager:  setNotificationCallback(object)     the object's onSentNotification(intent) is called
//                                               for every notification shown while it is set
//           scheduleNotificationIntent(intent)  keeps the intent until its "fireTime" (ms since
//                                               1970 UTC, on the WallClock); an intent with the
//                                               id of a pending one replaces it
//           cancelPendingNotificationIntent(id)
//           cancelAllPendingNotificationIntents()
//           cancelAllNotifications()            pending and shown ones
//           checkNotificationStatus(id) -> int  1 pending, 2 shown, 0 unknown
//           getNotificationManager() -> tray    the tray's cancel(id) removes one shown notification
//
// At the start of every frame each pending notification whose fire time has come is shown: it
// moves to the tray (or, with a "repeatInterval" above 0, stays pending for its next time), the
// status line reads "Notification: <title> - <text>", and the callback hears it.
//
// The device keeps its notifications across runs of the game: Reset() is a fresh device.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vantor/platform/PluginBridge.h"

namespace vantor {

class NotificationPluginStandIn : public PluginStandIn {
 public:
  static constexpr const char* kClassName = "com.palvoran.notification.VantorNotificationManager";
  static constexpr int kStatusUnknown = 0;
  static constexpr int kStatusScheduled = 1;
  static constexpr int kStatusDelivered = 2;

  static std::shared_ptr<NotificationPluginStandIn> Shared();
  static NotificationPluginStandIn& Get() { return *Shared(); }

  std::string RecordName() const override { return kClassName; }
  void Reset() override;
  void OnFrame() override;

  // Pending and shown notifications by id.
  const std::map<int32_t, std::shared_ptr<PluginIntent>>& Pending() const { return pending_; }
  const std::map<int32_t, std::shared_ptr<PluginIntent>>& Shown() const { return shown_; }
  // Every notification shown since the last Reset, in order (titles and texts stay readable
  // after the tray is cleared).
  const std::vector<std::shared_ptr<PluginIntent>>& History() const { return history_; }

 protected:
  PluginValue Call(const std::string& method, const PluginArgs& args) override;

 private:
  friend class NotificationManagerObject;
  NotificationPluginStandIn();
  PluginValue CallManager(const std::string& method, const PluginArgs& args);

  std::shared_ptr<PluginObject> manager_;
  std::shared_ptr<PluginObject> tray_;
  std::shared_ptr<PluginObject> callback_;
  std::map<int32_t, std::shared_ptr<PluginIntent>> pending_;
  std::map<int32_t, std::shared_ptr<PluginIntent>> shown_;
  std::vector<std::shared_ptr<PluginIntent>> history_;
};

}  // namespace vantor
