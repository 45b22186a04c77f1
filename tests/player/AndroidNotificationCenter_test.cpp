#include "player/AndroidNotificationCenter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/TimeHelper.h"
#include "player/PlatformTestSupport.h"
#include "vantor/platform/NotificationPluginStandIn.h"

namespace {

using ClientServerLib::DateTime;
using ClientServerLib::TimeHelper;
using ClientServerLib::TimeSpan;
using namespace Vantor::Notifications::Android;
using vantor::NotificationPluginStandIn;

class NotificationCentreTest : public platformtest::PlatformTest {};

TEST_F(NotificationCentreTest, IntentCarriesTheRecordInTheDeviceOrder) {
  AndroidNotification n("Title", "Text", TimeHelper::Now().AddMinutes(5));
  n.SmallIcon = "icon_small";
  n.NotificationType = NotificationTypes::Custom;
  n.PlaneBackground = "plane_background";
  n.Color = vantor::Color{1, 0, 0, 1};
  n.Number = 3;
  auto intent = AndroidNotificationCenter::BuildIntent(n, 42, "com.brellix.tarnwick");
  EXPECT_EQ(intent->className, AndroidNotificationCenter::kManagerClassName);
  // Compares names and order together, so a new extra has to be added here at the very place where
  // BuildIntent writes it.
  EXPECT_EQ(intent->ExtraNames(), (std::vector<std::string>{"id",
                                                            "channelID",
                                                            "notifiType",
                                                            "textTitle",
                                                            "textContent",
                                                            "smallIconStr",
                                                            "autoCancel",
                                                            "usesChronometer",
                                                            "fireTime",
                                                            "repeatInterval",
                                                            "largeIconStr",
                                                            "planeBackImageStr",
                                                            "style",
                                                            "color",
                                                            "number",
                                                            "data",
                                                            "group",
                                                            "groupSummary",
                                                            "sortKey",
                                                            "groupAlertBehaviour",
                                                            "showTimestamp",
                                                            "timestamp"}));
  // Ticks are 100 ns, so dividing by 10,000 gives milliseconds, and five minutes add 300,000. The
  // comparison is exact and needs a clock that stands still between building the record and this
  // line.
  int64_t fire = (TimeHelper::UtcNowTicks() - DateTime::UnixEpochTicks) / 10000 + 300'000;
  EXPECT_EQ(intent->Get<int64_t>("fireTime", 0), fire);
  // Without a custom timestamp the fire time is sent in its place.
  EXPECT_EQ(intent->Get<int64_t>("timestamp", 0), fire);
  // No repeat is sent as -1. The fallback passed to Get differs from the expected value, so a
  // missing extra cannot pass for a correct one.
  EXPECT_EQ(intent->Get<int64_t>("repeatInterval", 0), -1);
  // The colour is packed with alpha in the top byte, then red, green and blue: opaque red gives FF
  // FF 00 00. As a signed 32-bit number that is negative, hence the cast.
  EXPECT_EQ(static_cast<uint32_t>(intent->Get<int32_t>("color", 0)), 0xFFFF0000u);
  EXPECT_EQ(intent->Get<int32_t>("notifiType", -1), 1);

  n.ShowCustomTimestamp = true;
  n.CustomTimestamp = DateTime(2026, 1, 1, 0, 0, 0, 0, ClientServerLib::DateTimeKind::Utc);
  n.RepeatInterval = TimeSpan(1, 0, 0);
  n.Color.reset();
  intent = AndroidNotificationCenter::BuildIntent(n, 42, "c");
  // Midnight UTC on 1 January 2026 in milliseconds since 1970. The custom time now replaces the
  // fire time in this extra.
  EXPECT_EQ(intent->Get<int64_t>("timestamp", 0), 1767225600000);
  EXPECT_EQ(intent->Get<int64_t>("repeatInterval", 0), 3'600'000);
  // An unset colour is still written, as 0; the fallback of -1 would reveal a missing extra.
  EXPECT_EQ(intent->Get<int32_t>("color", -1), 0);

  AndroidNotificationIntentData back = AndroidNotificationCenter::ReadIntent(*intent);
  EXPECT_EQ(back.Id, 42);
  EXPECT_EQ(back.Channel, "c");
  EXPECT_EQ(back.Notification.Title, "Title");
  // The intent carries whole milliseconds, so this equality holds only for a fire time without a
  // finer part.
  EXPECT_EQ(back.Notification.FireTime, n.FireTime);
  ASSERT_TRUE(back.Notification.RepeatInterval);
  EXPECT_EQ(*back.Notification.RepeatInterval, TimeSpan(1, 0, 0));
  EXPECT_EQ(back.Notification.Number, 3);
}

TEST_F(NotificationCentreTest, IdsAreNonNegativeAndDifferEvenAtTheSameMoment) {
  std::set<int32_t> ids;
  AndroidNotification n("t", "x", TimeHelper::Now().AddHours(1));
  // The same record is sent 200 times without moving the clock, so an id derived from the time or
  // the content alone would repeat. The pending count below also shows that no notification
  // replaced another.
  for (int i = 0; i < 200; ++i) {
    int32_t id = AndroidNotificationCenter::SendNotification(n, "c");
    EXPECT_GE(id, 0);
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 200u);
  EXPECT_EQ(NotificationPluginStandIn::Get().Pending().size(), 200u);
}

TEST_F(NotificationCentreTest, AFireTimeBefore1970IsRefusedButStillGetsAnId) {
  // One day before the epoch, which makes the fire time -86,400,000 ms. The caller still gets a
  // normal id, so the return value does not reveal the refusal; only the error log does.
  AndroidNotification n("t", "x", DateTime(1969, 12, 31, 0, 0, 0, 0, ClientServerLib::DateTimeKind::Utc));
  int32_t id = AndroidNotificationCenter::SendNotification(n, "c");
  EXPECT_GE(id, 0);
  EXPECT_TRUE(NotificationPluginStandIn::Get().Pending().empty());
  EXPECT_TRUE(logs_.Has(vantor::LogType::Error, "did not contain a valid FireTime"));
}

TEST_F(NotificationCentreTest, WithoutTheDeviceClassEverythingAnswersUnavailable) {
  // Set before Initialize, which needs the class. Unlike a refused fire time, a missing class
  // makes SendNotification return -1.
  vantor::PluginHost::SetClassMissing(AndroidNotificationCenter::kManagerClassName, true);
  EXPECT_FALSE(AndroidNotificationCenter::Initialize());
  AndroidNotification n("t", "x", TimeHelper::Now().AddHours(1));
  EXPECT_EQ(AndroidNotificationCenter::SendNotification(n, "c"), -1);
  EXPECT_EQ(AndroidNotificationCenter::CheckScheduledNotificationStatus(1), NotificationStatus::Unavailable);
  EXPECT_NO_THROW(AndroidNotificationCenter::CancelAllNotifications());
}

TEST_F(NotificationCentreTest, DeliveriesFromAnotherThreadReachTheMainThreadNextFrame) {
  ASSERT_TRUE(AndroidNotificationCenter::Initialize());
  ASSERT_TRUE(driver().world().FindActive(AndroidNotificationCenter::kDispatcherNodeName));
  std::vector<AndroidNotificationIntentData> received;
  std::thread::id mainThread = std::this_thread::get_id();
  bool onMain = true;
  AndroidNotificationCenter::OnNotificationReceived().Add(
      AndroidNotificationCenter::ReceivedHandler([&](const AndroidNotificationIntentData& d) {
        // Once a call has come from another thread the flag stays false, whatever follows.
        onMain = onMain && std::this_thread::get_id() == mainThread;
        received.push_back(d);
      }));
  // The device's callback object is the one the centre handed over.
  auto callback =
      vantor::PluginHost::CallsOf(AndroidNotificationCenter::kManagerClassName, "setNotificationCallback");
  ASSERT_EQ(callback.size(), 1u);
  // Takes the callback from the recorded call, so the test enters by the same object the device
  // would use.
  auto proxy = vantor::PluginObjectOf(callback[0].args[0]);
  AndroidNotification n("From afar", "x", TimeHelper::Now());
  auto intent = AndroidNotificationCenter::BuildIntent(n, 77, "c");
  std::thread device([&] { proxy->Invoke("onSentNotification", {intent}); });
  // Joining first means the device thread has finished, so reading the list is no race. That the
  // list is still empty proves the delivery was queued and not passed on from that thread.
  device.join();
  EXPECT_TRUE(received.empty());
  driver().Step(1);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_TRUE(onMain);
  EXPECT_EQ(received[0].Id, 77);
  EXPECT_EQ(received[0].Notification.Title, "From afar");
}

TEST_F(NotificationCentreTest, ANewRunConnectsAgain) {
  ASSERT_TRUE(AndroidNotificationCenter::Initialize());
  Restart();
  // The initialised flag has to fall with the old run, so that the next Initialize really connects
  // and puts a dispatcher node into the current world.
  EXPECT_FALSE(AndroidNotificationCenter::IsInitialized());
  ASSERT_TRUE(AndroidNotificationCenter::Initialize());
  EXPECT_TRUE(driver().world().FindActive(AndroidNotificationCenter::kDispatcherNodeName));
}

}  // namespace
