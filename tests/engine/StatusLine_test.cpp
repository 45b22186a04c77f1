#include "vantor/front/StatusLine.h"

#include <gtest/gtest.h>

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
  StatusLine::Reset();
  EXPECT_EQ(StatusLine::Current(), "");
}

}  // namespace
}  // namespace vantor
