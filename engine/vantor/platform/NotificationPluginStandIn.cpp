/*
 * Simulates a device's notification service in memory. Scheduled intents wait in a pending map
 * under their id until OnFrame finds their fire time reached, then move to the shown map and the
 * history, and the game's callback is told. The game obtains a manager object through the static
 * factory call; that object passes its calls to CallManager, which edits the same maps. Nothing
 * fires outside OnFrame, so a due notification waits for the next frame.
 */
#include "vantor/platform/NotificationPluginStandIn.h"

#include <exception>

#include "vantor/core/Debug.h"
#include "vantor/platform/PlatformStatus.h"
#include "vantor/platform/WallClock.h"

namespace vantor {

// The manager instance the static factory hands out; its calls land on the stand-in.
class NotificationManagerObject : public PluginObject {
 public:
  explicit NotificationManagerObject(NotificationPluginStandIn* owner) : owner_(owner) {}
  std::string RecordName() const override { return NotificationPluginStandIn::kClassName; }

 protected:
  PluginValue Call(const std::string& method, const PluginArgs& args) override {
    return owner_->CallManager(method, args);
  }

 private:
  // A plain pointer, because the owner already holds this object by shared_ptr and a shared
  // pointer back would make a cycle.
  NotificationPluginStandIn* owner_;
};

namespace {

// android.app.NotificationManager: removes shown notifications.
class TrayObject : public PluginObject {
 public:
  explicit TrayObject(std::map<int32_t, std::shared_ptr<PluginIntent>>* shown) : shown_(shown) {}
  std::string RecordName() const override { return "android.app.NotificationManager"; }

 protected:
  PluginValue Call(const std::string& method, const PluginArgs& args) override {
    if (method == "cancel") {
      // Only the shown entry goes. A repeating notification stays pending and appears again at its
      // next time.
      shown_->erase(PluginInt(PluginArg(args, 0)));
      return {};
    }
    throw PluginError("java.lang.NoSuchMethodError: NotificationManager." + method);
  }

 private:
  std::map<int32_t, std::shared_ptr<PluginIntent>>* shown_;
};

}  // namespace

std::shared_ptr<NotificationPluginStandIn> NotificationPluginStandIn::Shared() {
  static std::shared_ptr<NotificationPluginStandIn> shared(new NotificationPluginStandIn());
  return shared;
}

// Both helpers merely store the pointers they get here and do not use them until a call arrives,
// when construction is complete.
NotificationPluginStandIn::NotificationPluginStandIn()
    : manager_(std::make_shared<NotificationManagerObject>(this)),
      tray_(std::make_shared<TrayObject>(&shown_)) {}

// The manager and tray objects are kept, so references the game obtained before a reset go on
// working against the emptied maps.
void NotificationPluginStandIn::Reset() {
  callback_.reset();
  pending_.clear();
  shown_.clear();
  history_.clear();
}

PluginValue NotificationPluginStandIn::Call(const std::string& method, const PluginArgs& args) {
  if (method == "getNotificationManagerImpl") {
    if (!PluginObjectOf(PluginArg(args, 0)) || !PluginObjectOf(PluginArg(args, 1))) {
      throw PluginError("java.lang.NullPointerException: context and activity are required");
    }
    return manager_;
  }
  throw PluginError("java.lang.NoSuchMethodError: " + std::string(kClassName) + "." + method);
}

PluginValue NotificationPluginStandIn::CallManager(const std::string& method, const PluginArgs& args) {
  if (method == "setNotificationCallback") {
    callback_ = PluginObjectOf(PluginArg(args, 0));
    return {};
  }
  if (method == "scheduleNotificationIntent") {
    // An intent without an "id" is filed under 0, and scheduling an id again replaces the one
    // still waiting.
    std::shared_ptr<PluginIntent> intent = PluginIntentOf(PluginArg(args, 0));
    if (!intent) throw PluginError("java.lang.NullPointerException: intent");
    // The device keeps its own copy: the game may reuse its intent.
    pending_[intent->Get<int32_t>("id", 0)] = std::make_shared<PluginIntent>(*intent);
    return {};
  }
  if (method == "cancelPendingNotificationIntent") {
    pending_.erase(PluginInt(PluginArg(args, 0)));
    return {};
  }
  if (method == "cancelAllPendingNotificationIntents") {
    pending_.clear();
    return {};
  }
  if (method == "cancelAllNotifications") {
    pending_.clear();
    shown_.clear();
    return {};
  }
  if (method == "checkNotificationStatus") {
    int32_t id = PluginInt(PluginArg(args, 0));
    // Pending is asked first, so a repeating notification that has already been shown still
    // reports as scheduled.
    if (pending_.count(id)) return kStatusScheduled;
    if (shown_.count(id)) return kStatusDelivered;
    return kStatusUnknown;
  }
  if (method == "getNotificationManager") return tray_;
  throw PluginError("java.lang.NoSuchMethodError: " + std::string(kClassName) + "." + method);
}

void NotificationPluginStandIn::OnFrame() {
  if (pending_.empty()) return;
  int64_t now = WallClock::NowUnixMs();
  // Callbacks run from this list after the loop, because one may schedule or cancel notifications
  // and so change pending_ under the iterator.
  std::vector<std::shared_ptr<PluginIntent>> fired;
  for (auto it = pending_.begin(); it != pending_.end();) {
    std::shared_ptr<PluginIntent> intent = it->second;
    // A missing fire time counts as 0, long past, and the notification fires on the next frame.
    int64_t fireTime = intent->Get<int64_t>("fireTime", 0);
    if (fireTime > now) {
      ++it;
      continue;
    }
    fired.push_back(intent);
    shown_[it->first] = intent;
    int64_t repeat = intent->Get<int64_t>("repeatInterval", -1);
    // With fireTime 1000, an interval of 500 and now at 2300, the step count is 1300 / 500 + 1 = 3
    // and the next time is 2500. The showings at 1500 and 2000 are skipped, and this frame shows
    // it once. A zero, negative or missing interval means a single showing.
    if (repeat > 0) {
      // The next showing after now; a long pause of the device skips the missed ones.
      int64_t next = fireTime + ((now - fireTime) / repeat + 1) * repeat;
      // The new time goes into a copy, since shown_ and the fired list share the current intent
      // and should keep the time it fired at.
      auto again = std::make_shared<PluginIntent>(*intent);
      again->PutExtra("fireTime", next);
      it->second = again;
      ++it;
    } else {
      it = pending_.erase(it);
    }
  }
  for (const auto& intent : fired) {
    // A repeating notification adds an entry for each showing, whereas shown_ keeps just the
    // latest per id.
    history_.push_back(intent);
    PlatformStatus::Post("Notification: " + intent->Get<std::string>("textTitle", "") + " - " +
                         intent->Get<std::string>("textContent", ""));
    // The local pointer keeps the callback alive if it unregisters or replaces itself while
    // running.
    if (std::shared_ptr<PluginObject> callback = callback_) {
      try {
        callback->Invoke("onSentNotification", {intent});
      } catch (const std::exception& e) {
        // Caught inside the loop, so a failing callback does not keep the remaining notifications
        // from being recorded and reported.
        Debug::LogException(std::string("notification callback failed: ") + e.what());
      }
    }
  }
}

}  // namespace vantor
