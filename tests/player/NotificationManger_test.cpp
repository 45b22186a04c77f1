#include "player/NotificationManger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/JsonHelper.h"
#include "foundation/TimeHelper.h"
#include "player/PlatformTestSupport.h"
#include "player/PlayerGOD.h"
#include "player/SDKManager.h"
#include "vantor/platform/NotificationPluginStandIn.h"

namespace {

using ClientServerLib::DateTime;
using ClientServerLib::TimeHelper;
using NotifiItem = NotificationManger::NotifiItem;
using vantor::NotificationPluginStandIn;

class NotificationMangerTest : public platformtest::PlatformTest {
 protected:
  // Start-up as the game does it: the bridge first, then the manager on first use.
  NotificationManger* StartGame() {
    SDKManager::I()->Init();
    return NotificationManger::I();
  }
  void Ask(int time, int type = NotificationManger::SpecilBounds) {
    NotificationManger::I()->Notification("Free coins", "Your hourly bonus is ready", time, type);
  }
  std::vector<NotifiItem> Stored() { return NotificationManger::StoredItems(); }
  NotificationPluginStandIn& device = NotificationPluginStandIn::Get();
};

TEST_F(NotificationMangerTest, SchedulesACustomNotificationAndStoresIt) {
  StartGame();
  Ask(3600);
  ASSERT_EQ(device.Pending().size(), 1u);
  const vantor::PluginIntent& intent = *device.Pending().begin()->second;
  EXPECT_EQ(intent.Get<std::string>("textTitle", ""), "Free coins");
  EXPECT_EQ(intent.Get<int32_t>("notifiType", -1), 1);
  EXPECT_EQ(intent.Get<std::string>("planeBackImageStr", ""), "plane_background");
  EXPECT_EQ(intent.Get<std::string>("smallIconStr", ""), "icon_small");
  EXPECT_EQ(intent.Get<std::string>("largeIconStr", ""), "icon_large");
  EXPECT_TRUE(intent.Get<bool>("autoCancel", false));
  EXPECT_EQ(intent.Get<std::string>("channelID", ""), vantor::Application::identifier());
  EXPECT_EQ(intent.Get<int64_t>("fireTime", 0), vantor::WallClock::NowUnixMs() + 3'600'000);

  auto stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].id, std::to_string(intent.Get<int32_t>("id", -1)));
  EXPECT_EQ(stored[0].time, 3600);
  EXPECT_EQ(stored[0].type, NotificationManger::SpecilBounds);
  EXPECT_EQ(stored[0].startTime, TimeHelper::Now());
  // The stored text is the JSON writer's list with the ISO date-time.
  EXPECT_NE(NotificationManger::notificationData().find(R"("startTime":"2026-03-04T13:06:07+08:00")"),
            std::string::npos);
}

TEST_F(NotificationMangerTest, Refusals) {
  StartGame();
  struct Case {
    const char* what;
    bool notificationsOn;
    int time;
    int type;
    bool scheduled;
  };
  // A stored type-1 notification for 3600 s is in place before each case (made 5 s earlier).
  const Case cases[] = {
      {"turned off", false, 7200, 1, false},
      {"no delay", true, 0, 1, false},
      {"negative delay", true, -30, 1, false},
      {"same type, fire times 5 s apart", true, 3600, 1, false},
      {"same type, fire times 9 s apart", true, 3604, 1, false},
      {"same type, fire times 10 s apart", true, 3605, 1, true},
      {"same type, 15 s earlier", true, 3580, 1, true},
      {"another type at the same time", true, 3600, NotificationManger::DaliySpin, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NotificationManger::ForgetScheduled();
    device.Reset();
    PlayerGOD::w().CanNotifications = true;
    Ask(3600);
    AdvanceSeconds(5);
    PlayerGOD::w().CanNotifications = c.notificationsOn;
    Ask(c.time, c.type);
    EXPECT_EQ(device.Pending().size(), c.scheduled ? 2u : 1u);
    EXPECT_EQ(Stored().size(), c.scheduled ? 2u : 1u);
  }
}

TEST_F(NotificationMangerTest, ShownOnTheStatusLineAndTakenOffTheTrayWhileTheGameRuns) {
  StartGame();
  Ask(60);
  driver().Step(5);
  EXPECT_EQ(vantor::PlatformStatus::Last(), "");
  AdvanceSeconds(60);
  // The device shows it at the start of the frame; the game hears of it in the same frame's
  // update and takes it off the tray.
  driver().Step(1);
  EXPECT_EQ(vantor::PlatformStatus::Last(), "Notification: Free coins - Your hourly bonus is ready");
  EXPECT_TRUE(device.Shown().empty());
  EXPECT_EQ(vantor::PluginHost::CallsOf("android.app.NotificationManager", "cancel").size(), 1u);
  EXPECT_EQ(device.History().size(), 1u);
}

TEST_F(NotificationMangerTest, FiredItemsLeaveTheListWhenTheManagerIsNextMade) {
  DateTime now = TimeHelper::Now();
  std::vector<NotifiItem> items = {
      {"1", now.AddSeconds(-100), 60, 1},   // fired 40 s ago
      {"2", now.AddSeconds(-100), 100, 1},  // fires now: kept
      {"3", now.AddSeconds(-10), 3600, 2},
  };
  NotificationManger::SetNotificationData(ClientServerLib::JsonHelper::ToJson(items));
  EXPECT_EQ(Stored().size(), 3u);  // not before the manager is made
  NotificationManger::I();
  auto stored = Stored();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].id, "2");
  EXPECT_EQ(stored[1].id, "3");
}

TEST_F(NotificationMangerTest, AnEmptyOrUnreadableListIsNoList) {
  NotificationManger::I();
  EXPECT_FALSE(vantor::PlayerPrefs::HasKey(NotificationManger::notifiDatakey));  // missing stays missing
  Restart();
  NotificationManger::SetNotificationData("{not a list");
  EXPECT_TRUE(Stored().empty());
  SDKManager::I();
  NotificationManger::I();
  Ask(600);  // the unreadable text is replaced by a good list
  EXPECT_EQ(Stored().size(), 1u);
  EXPECT_TRUE(logs_.Has(vantor::LogType::Warning, "unreadable"));
}

TEST_F(NotificationMangerTest, ARestartCancelsEverythingAndForgetsIt) {
  StartGame();
  Ask(3600);
  ASSERT_EQ(device.Pending().size(), 1u);
  vantor::PlayerPrefs::Save();  // as quitting does
  AdvanceSeconds(30);
  Restart();
  StartGame();
  EXPECT_TRUE(device.Pending().empty());  // start-up cancelled it on the device
  EXPECT_TRUE(Stored().empty());          // and the list no longer names it
  // So the same reminder can be asked for again.
  Ask(3570);
  EXPECT_EQ(device.Pending().size(), 1u);
  EXPECT_EQ(Stored().size(), 1u);
}

TEST_F(NotificationMangerTest, OffTheDeviceNothingIsScheduledOrStored) {
  vantor::PluginHost::SetStandInsEnabled(false);
  StartGame();
  Ask(3600);
  EXPECT_TRUE(device.Pending().empty());
  EXPECT_TRUE(Stored().empty());
}

TEST_F(NotificationMangerTest, RemoveAllEmptiesTheListAndCancelsScheduledOnes) {
  StartGame();
  Ask(3600);
  Ask(7200);
  NotificationManger::I()->RemoveAllNotifiCation();
  EXPECT_TRUE(Stored().empty());
  EXPECT_TRUE(device.Pending().empty());
}

}  // namespace
