#include "vantor/platform/NotificationPluginStandIn.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vantor/front/HeadlessDriver.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/PlatformStatus.h"
#include "vantor/platform/WallClock.h"

namespace vantor {
namespace {

// The game's side of the callback: notes every intent the device says it showed.
class SentNotifications : public PluginObject {
 public:
  std::vector<std::shared_ptr<PluginIntent>> seen;
  std::string RecordName() const override { return "NotificationCallback"; }

 protected:
  // Only one method name is accepted; a call under another name throws instead of passing
  // unnoticed.
  PluginValue Call(const std::string& method, const PluginArgs& args) override {
    if (method != "onSentNotification") throw PluginError("no " + method);
    seen.push_back(PluginIntentOf(PluginArg(args, 0)));
    return {};
  }
};

class NotificationStandInTest : public ::testing::Test {
 protected:
  static constexpr int64_t kStart = 1'770'000'000'000;

  void SetUp() override {
    Application::Reset();
    PluginHost::Reset();
    PlatformStatus::Clear();
    now_ = kStart;
    // The lambda holds this, so TearDown has to replace the source before the fixture is
    // destroyed.
    WallClock::SetSource([this] { return now_; });
    PluginClass centre(NotificationPluginStandIn::kClassName);
    auto activity = PluginHost::CurrentActivity();
    // The factory takes the application context first and the activity second.
    manager_ = centre.CallStatic<std::shared_ptr<PluginObject>>(
        "getNotificationManagerImpl", {activity->Invoke("getApplicationContext"), activity});
    callback_ = std::make_shared<SentNotifications>();
    manager_->Invoke("setNotificationCallback", {std::shared_ptr<PluginObject>(callback_)});
  }
  void TearDown() override {
    WallClock::SetSource({});
    PluginHost::Reset();
  }

  // With the default repeat of -1 a notification is shown once and then stays delivered.
  void Schedule(int32_t id, int64_t fireTime, const std::string& title, int64_t repeat = -1) {
    auto intent = std::make_shared<PluginIntent>();
    intent->className = NotificationPluginStandIn::kClassName;
    intent->PutExtra("id", id);
    intent->PutExtra("textTitle", title);
    intent->PutExtra("textContent", std::string("Collect now"));
    intent->PutExtra("fireTime", fireTime);
    intent->PutExtra("repeatInterval", repeat);
    manager_->Invoke("scheduleNotificationIntent", {intent});
  }
  int Status(int32_t id) { return manager_->Invoke<int32_t>("checkNotificationStatus", {id}); }

  int64_t now_ = kStart;
  std::shared_ptr<PluginObject> manager_;
  std::shared_ptr<SentNotifications> callback_;
  // Bound when the fixture is built, before SetUp resets the host, so the tests rely on Get()
  // still meaning the same device afterwards.
  NotificationPluginStandIn& device = NotificationPluginStandIn::Get();
};

TEST_F(NotificationStandInTest, ShowsEachNotificationWhenTheClockReachesItsFireTime) {
  HeadlessDriver driver;
  Schedule(11, kStart + 60'000, "Free coins");
  Schedule(12, kStart + 120'000, "Later");
  // Five frames pass, but now_ stands still, so nothing falls due: the clock decides, not the
  // frame count.
  driver.Step(5);
  EXPECT_EQ(Status(11), NotificationPluginStandIn::kStatusScheduled);
  EXPECT_TRUE(callback_->seen.empty());

  // Reaching the fire time exactly is enough; id 12 is still 60'000 away.
  now_ = kStart + 60'000;
  driver.Step(1);
  EXPECT_EQ(Status(11), NotificationPluginStandIn::kStatusDelivered);
  EXPECT_EQ(Status(12), NotificationPluginStandIn::kStatusScheduled);
  ASSERT_EQ(callback_->seen.size(), 1u);
  EXPECT_EQ(callback_->seen[0]->Get<int32_t>("id", 0), 11);
  EXPECT_EQ(PlatformStatus::Last(), "Notification: Free coins - Collect now");

  // The tray's cancel removes a shown one.
  auto tray = manager_->Invoke<std::shared_ptr<PluginObject>>("getNotificationManager");
  tray->Invoke("cancel", {int32_t{11}});
  EXPECT_EQ(Status(11), NotificationPluginStandIn::kStatusUnknown);
  // Cancelling takes it out of the tray but not out of the history.
  EXPECT_EQ(device.History().size(), 1u);
}

TEST_F(NotificationStandInTest, CancelsTakeOutPendingAndShownOnes) {
  HeadlessDriver driver;
  // One tick in the past when scheduled, so the first step shows it instead of dropping it.
  Schedule(1, kStart - 1, "Due");
  Schedule(2, kStart + 1000, "Pending");
  Schedule(3, kStart + 2000, "Pending too");
  driver.Step(1);
  manager_->Invoke("cancelPendingNotificationIntent", {int32_t{2}});
  EXPECT_EQ(Status(2), NotificationPluginStandIn::kStatusUnknown);
  manager_->Invoke("cancelAllPendingNotificationIntents");
  EXPECT_TRUE(device.Pending().empty());
  EXPECT_EQ(Status(1), NotificationPluginStandIn::kStatusDelivered);  // shown ones stay
  // Puts one pending entry (4) beside the shown one (1), so the next call has both kinds to clear.
  Schedule(4, kStart + 5000, "Again");
  manager_->Invoke("cancelAllNotifications");
  EXPECT_TRUE(device.Pending().empty());
  EXPECT_TRUE(device.Shown().empty());
  // The clock is now past the fire times of 2, 3 and 4, yet the callback count stays at the one
  // from id 1.
  now_ += 10'000;
  driver.Step(1);
  EXPECT_EQ(callback_->seen.size(), 1u);
}

TEST_F(NotificationStandInTest, RepeatingNotificationsComeBackAfterTheirInterval) {
  HeadlessDriver driver;
  Schedule(5, kStart + 1000, "Daily", 10'000);
  now_ = kStart + 1000;
  driver.Step(1);
  // The second showing is due at 1000 + 10'000 = 11'000, so this is one tick early.
  now_ = kStart + 10'999;
  driver.Step(1);
  EXPECT_EQ(callback_->seen.size(), 1u);
  now_ = kStart + 11'000;
  driver.Step(1);
  EXPECT_EQ(callback_->seen.size(), 2u);
  // A repeating notification reports scheduled after a showing, because its next time is already
  // pending.
  EXPECT_EQ(Status(5), NotificationPluginStandIn::kStatusScheduled);
  // A long pause shows it once and moves on to its next time after now.
  now_ = kStart + 100'500;
  driver.Step(1);
  EXPECT_EQ(callback_->seen.size(), 3u);
  // Due times run 11'000, 21'000 and so on to 91'000, then 101'000. At 100'500 the missed ones
  // collapse into a single showing, and the next one is the first time after now.
  EXPECT_EQ(device.Pending().at(5)->Get<int64_t>("fireTime", 0), kStart + 101'000);
}

TEST_F(NotificationStandInTest, TheDeviceKeepsItsOwnCopyOfAnIntent) {
  auto intent = std::make_shared<PluginIntent>();
  intent->PutExtra("id", int32_t{9});
  intent->PutExtra("fireTime", kStart + 5);
  manager_->Invoke("scheduleNotificationIntent", {intent});
  // Changes the caller's object after scheduling; the pending entry must keep its fire time of
  // kStart + 5.
  intent->PutExtra("fireTime", int64_t{0});
  EXPECT_EQ(device.Pending().at(9)->Get<int64_t>("fireTime", 0), kStart + 5);
}

TEST_F(NotificationStandInTest, FactoryWantsAContextAndAnActivity) {
  PluginClass centre(NotificationPluginStandIn::kClassName);
  EXPECT_THROW(centre.CallStatic("getNotificationManagerImpl", {PluginValue{}, PluginValue{}}), PluginError);
  EXPECT_THROW(manager_->Invoke("scheduleNotificationIntent", {PluginValue{}}), PluginError);
}

}  // namespace
}  // namespace vantor
