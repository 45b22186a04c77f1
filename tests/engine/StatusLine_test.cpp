/*
 * Checks which message the status line shows when its own notes, link results and platform posts
 * compete, and when a message expires. Callers pass the clock in, so no test has to wait. The
 * state is shared by the whole process, so each test starts and ends with a reset.
 */
#include "vantor/front/StatusLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vantor/platform/Application.h"
#include "vantor/platform/PlatformStatus.h"

namespace vantor {
namespace {

TEST(StatusLineTest, ShowsWhicheverCameLastOfLinksNotesAndPlatformPosts) {
  StatusLine::Reset();
  EXPECT_EQ(StatusLine::Current(), "");
  PlatformStatus::Post("Notification: Free coins are ready");
  EXPECT_EQ(StatusLine::Current(), "Notification: Free coins are ready");
  StatusLine::Set("note");
  EXPECT_EQ(StatusLine::Current(), "note") << "an unchanged platform post does not come back";
  PlatformStatus::Post("Purchase done");
  EXPECT_EQ(StatusLine::Current(), "Purchase done");
  // The reset hides the platform post too, not just notes made with Set.
  StatusLine::Reset();
  EXPECT_EQ(StatusLine::Current(), "");
}

TEST(StatusLineTest, AMessageClearsAfterItsTimeFromWhenItWasFirstShown) {
  StatusLine::Reset();
  StatusLine::Set("Too quick");
  // Time runs from this first timed read, not from Set: shown at 10.0 for 5.0 s, it lasts until
  // 15.0.
  EXPECT_EQ(StatusLine::Current(10.0, 5.0), "Too quick");
  EXPECT_EQ(StatusLine::Current(14.9, 5.0), "Too quick");
  EXPECT_EQ(StatusLine::Current(15.1, 5.0), "") << "cleared five seconds after it first showed";
  // A new message starts its own time, even with the same words.
  StatusLine::Set("Too quick");
  EXPECT_EQ(StatusLine::Current(20.0, 5.0), "Too quick");
  PlatformStatus::Post("Purchase done");
  // The post is first read at 24.0 and so lasts until 29.0. The replaced note, first read at 20.0,
  // would have ended at 25.0.
  EXPECT_EQ(StatusLine::Current(24.0, 5.0), "Purchase done");
  EXPECT_EQ(StatusLine::Current(28.5, 5.0), "Purchase done");
  EXPECT_EQ(StatusLine::Current(29.5, 5.0), "");
  StatusLine::Reset();
}

TEST(StatusLineTest, ALinkTheDesktopCannotOpenSaysSo) {
  StatusLine::Reset();
  Application::SetRealUrlOpener(true);
  // The fake launcher decides whether opening succeeds, so no browser starts.
  Application::SetLauncher([](const std::vector<std::string>&) { return false; });
  EXPECT_FALSE(Application::OpenURL("https://tarnwick.example/terms"));
  EXPECT_EQ(StatusLine::Current(), "Could not open the link");
  EXPECT_FALSE(Application::OpenURL("javascript:alert(1)")) << "refused";
  EXPECT_EQ(StatusLine::Current(), "Could not open the link");
  StatusLine::Set("");
  EXPECT_EQ(StatusLine::Current(), "");
  Application::SetLauncher([](const std::vector<std::string>&) { return true; });
  EXPECT_TRUE(Application::OpenURL("https://tarnwick.example/terms"));
  EXPECT_EQ(StatusLine::Current(), "Opened https://tarnwick.example/terms");
  // The launcher and the opener switch outlive the test, so they are put back for the tests that
  // follow.
  Application::SetLauncher({});
  Application::SetRealUrlOpener(false);
  Application::ClearOpenedURLs();
  StatusLine::Reset();
}

}  // namespace
}  // namespace vantor
