#pragma once
// Decides whether a local notification is scheduled and remembers what was.
//
//   NotificationManger::I()->Notification("Free coins", "Collect them now", 3600,
//                                          NotificationManger::SpecilBounds);
//
// A request is refused when the player turned notifications off (PlayerGOD::CanNotifications),
// when its delay is 0 s or less, or when a stored notification of the same type fires less
// than 10 s before or after it. Scheduled ones are kept in the preference
// "notiManagerDataKey" as the JSON array of NotifiItem (written without saving the preference
// store: it is saved with the others). Creating the manager drops the stored items whose fire
// time has passed; start-up, which cancels every notification of the app, forgets them all.
//
// Lives on "[GameManager]" (SingleObject). Main thread.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/DateTimeJson.h"
#include "foundation/Reflection.h"
#include "framework/SingleObject.h"

class NotificationManger : public CFramework::SingleObject<NotificationManger> {
 public:
  static constexpr const char* notifiDatakey = "notiManagerDataKey";
  static constexpr int SpecilBounds = 1;
  static constexpr int DaliySpin = 2;
  // Fire times closer than this to a stored one of the same type are duplicates.
  static constexpr double kDuplicateSeconds = 10;

  struct NotifiItem {
    // The id the notification centre gave, as decimal text.
    std::string id;
    // Local time when it was scheduled.
    ClientServerLib::DateTime startTime;
    // Seconds from startTime to the fire time.
    int32_t time = 0;
    int32_t type = 0;
    TW_REFLECT(NotifiItem, "NotificationManger+NotifiItem", id, startTime, time, type)
  };

  // The stored text ("" when missing); setting it writes the preference.
  static std::string notificationData();
  static void SetNotificationData(const std::string& text);
  // The stored items; a text that is no such list reads as none (and is reported).
  static std::vector<NotifiItem> StoredItems();
  // Empties the stored list without making the manager: every notification was cancelled.
  static void ForgetScheduled();

  void Notification(const std::string& titile, const std::string& content, int time, int type);
  // Empties the stored list and cancels every scheduled notification. No callers.
  void RemoveAllNotifiCation();

  void Awake() override;

 private:
  static void Store(const std::vector<NotifiItem>& items);
};
