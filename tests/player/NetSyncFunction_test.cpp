/*
 * Checks how NetSyncFunction sends a named piece of data to the server and asks for one back, over
 * a real loopback socket. Data goes out under message code 10 and a request under code 11. A
 * request must be answered exactly once, whether by a reply, a refusal, an unreadable text, a
 * time-out or the lack of a connection.
 */
#include "player/NetSyncFunction.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "foundation/JsonHelper.h"
#include "foundation/Reflection.h"
#include "framework/AppConst.h"
#include "framework/NetTestPeers.h"
#include "framework/NetworkManager.h"
#include "player/PlatformTestSupport.h"

namespace {

using ClientServerLib::JsonHelper;
using namespace CFramework::nettest;

// A small reflected record: the macro gives the JSON writer the field names, in this order.
struct Progress {
  std::string Name = "";
  int64_t Stars = 0;
  TW_REFLECT(Progress, "Progress", Name, Stars)
};

class NetSyncTest : public platformtest::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    CFramework::AppConst::ServerIp = "127.0.0.1";
    CFramework::AppConst::ServerPort = server_.port();
  }
  // The server accepts first and frames are stepped afterwards, since the client's callback needs
  // frames to run. A failed connection leaves done false, so the last assertion reports it.
  void Connect() {
    bool done = false;
    CFramework::NetworkManager::I()->SendConnect([&](bool ok) { done = ok; }, true);
    ASSERT_TRUE(server_.Accept());
    ASSERT_TRUE(StepUntil(driver(), [&] { return done; }));
  }
  TcpPeer server_;
};

TEST_F(NetSyncTest, SendJsonNamesTheCodeAndTheData) {
  Progress p;
  p.Name = "say \"hi\"";
  // Nine billion does not fit in 32 bits, so the number also proves that the full 64-bit value is
  // written.
  p.Stars = 9000000000;
  EXPECT_EQ(NetSyncFunction::GetSendJson("puzzle", p), R"({"SC":"puzzle","SD":{"Name":"say \"hi\"","Stars":9000000000}})");
  EXPECT_EQ(NetSyncFunction::GetSendJson("n", 5), R"({"SC":"n","SD":5})");
  // An empty pointer is written as null and does not drop the SD field.
  EXPECT_EQ(NetSyncFunction::GetSendJson("none", std::shared_ptr<Progress>()), R"({"SC":"none","SD":null})");
}

TEST_F(NetSyncTest, DataSentToTheServerTravelsAsOneFrame) {
  Connect();
  Progress p;
  p.Name = "level 3";
  p.Stars = 2;
  NetSyncFunction::Sync_C2S("puzzle", p);
  const auto frame = ReadFrameOf(server_, 10);
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(FrameText(*frame), R"({"SC":"puzzle","SD":{"Name":"level 3","Stars":2}})");
}

TEST_F(NetSyncTest, DataAskedOfTheServerArrivesOrFails) {
  struct Case {
    std::string name;
    std::optional<std::string> reply;  // none: the server stays silent
    bool ok;
    int64_t stars;
  };
  // One connection serves all cases, so a request that fails or times out must leave it usable for
  // the next.
  Connect();
  for (const Case& c : {Case{"success", R"({"SC":1,"EC":0,"EM":null,"A":{"Name":"x","Stars":12}})", true, 12},
                        Case{"refused", R"({"SC":0,"EC":3,"A":{"Name":"x","Stars":12}})", false, 0},
                        Case{"no envelope", "<html>busy</html>", false, 0},
                        Case{"wrong payload", R"({"SC":1,"A":"twelve"})", false, 0},
                        Case{"silence", std::nullopt, false, 0}}) {
    SCOPED_TRACE(c.name);
    // The callback refers to this list, which lives for one pass only, so each pass must outlast
    // its own time-out.
    std::vector<std::pair<bool, Progress>> answers;
    NetSyncFunction::Sync_S2C<Progress>("puzzle",
                                        [&](bool ok, const Progress& p) { answers.emplace_back(ok, p); });
    const auto ask = ReadFrameOf(server_, 11);
    ASSERT_TRUE(ask.has_value());
    EXPECT_EQ(FrameText(*ask), R"({"A":"puzzle"})");
    if (c.reply) {
      server_.Send(TextFrame(11, ask->MsgId, *c.reply));
      StepUntil(driver(), [&] { return !answers.empty(); });
    } else {
      // Silence is checked on both sides of the limit: no answer half a second before it, one
      // answer half a second after.
      driver().RunFor(NetSyncFunction::kReplySeconds - 0.5);
      EXPECT_TRUE(answers.empty()) << "answered before the time-out";
      driver().RunFor(1.0);
    }
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].first, c.ok);
    // A failure hands over a default record. The refused reply carries 12 stars, yet the caller
    // sees 0.
    EXPECT_EQ(answers[0].second.Stars, c.stars);
    driver().RunFor(NetSyncFunction::kReplySeconds + 1);  // a late time-out must not answer again
    EXPECT_EQ(answers.size(), 1u);
  }
}

TEST_F(NetSyncTest, WithoutAConnectionTheAskFailsAtOnce) {
  std::optional<bool> ok;
  NetSyncFunction::Sync_S2C<Progress>("puzzle", [&](bool r, const Progress&) { ok = r; });
  // The failure is reported before the call returns, so no frame is stepped.
  EXPECT_EQ(ok, std::optional<bool>(false));
  NetSyncFunction::Sync_C2S("puzzle", Progress{});  // nothing to send it on: dropped quietly
}

}  // namespace
