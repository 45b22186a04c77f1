/*
 * Exercises PCF's static helpers: version checks, install tracking and rewards, feedback mail,
 * button states, colour and time texts, and random counts. The web tests queue a reply for a path,
 * make the call, then step frames until a callback or a hit count moves, because the answer comes
 * in a later frame. Much of the state is static (AppConst fields, the platform, the install
 * counter, the random source), so a test sets what it relies on before it calls. The table tests
 * hold one rule or edge case a row and print the input when a row fails.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "foundation/RandomHelper.h"
#include "player/PDM.h"
#include "player/PlayerGD.h"
#include "player/SDKManager.h"
#include "shell/PCF.h"
#include "shell/PcfTestSupport.h"
#include "shell/TipUIManagerCtrl.h"
#include "vantor/platform/SdkPluginStandIn.h"
#include "vantor/ui/Controls.h"
#include "vantor/ui/Graphic.h"

namespace {

using CFramework::AppConst;
using ClientServerLib::DateTime;
using ClientServerLib::TimeSpan;

class PCFServicesTest : public pcftest::PcfWebTest {
 protected:
  const std::string kVersionPath = "/Info/ApkLastVersion";

  // The defaults equal what a failed check reports, so calls must be looked at as well to tell an
  // empty answer from none.
  struct VersionAnswer {
    int calls = 0;
    std::string version;
    bool hasNew = false, mustUpdate = false;
  };
  // Turns the callback into a return value: asks, checks that nothing was answered inside the call
  // itself, then steps frames until the callback has run.
  VersionAnswer CheckVersion() {
    VersionAnswer a;
    PCF::CheckVesion([&a](const std::string& v, bool hasNew, bool must) {
      ++a.calls;
      a.version = v;
      a.hasNew = hasNew;
      a.mustUpdate = must;
    });
    EXPECT_EQ(a.calls, 0) << "answers in a later frame";
    EXPECT_TRUE(Until([&] { return a.calls > 0; }));
    // Three more frames give a repeated callback the chance to show up in calls.
    driver().Step(3);
    return a;
  }
};

TEST_F(PCFServicesTest, VersionsCompareNumberByNumberFromTheLeft) {
  struct Case {
    std::string local, server;
    bool newer;
  };
  // Parts compare as numbers, so 1.10.0 is ahead of 1.9.0 although it sorts lower as text. A
  // shorter version still compares: 1.0 is older than 1.0.1, while 1.0.0 is not older than 1.0. An
  // empty server version is not newer, and an empty local one is older than 0.0.1.
  const std::vector<Case> cases = {
      {"1.0.0", "1.0.1", true},    {"1.2.0", "1.1.5", false}, {"2.0.0", "1.5.0", false},
      {"1.9.9", "2.0.0", true},    {"1.0.0", "1.0.0", false}, {"1.0", "1.0.1", true},
      {"1.0.0", "1.0", false},     {"1.x.0", "1.0.1", true},  {"1.10.0", "1.9.0", false},
      {"1.0.0.9", "1.0.0", false}, {"", "0.0.1", true},       {"1.0.0", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PCF::IsNewerVersion(c.local, c.server), c.newer) << c.local << " vs " << c.server;
  }
}

TEST_F(PCFServicesTest, VersionCheckReadsTheServersReply) {
  AppConst::AppVersion = "1.2.0";
  struct Case {
    pcftest::PcfReply reply;
    std::string version;
    bool hasNew, mustUpdate;
  };
  // ForceUp counts only together with a newer version: 1.1.5 against the local 1.2.0 stays
  // optional even with the flag set, and a missing flag means false. The version is passed on even
  // when it is not newer. The 500 row shows that the status matters too, as its 9.0.0 would
  // otherwise be reported as new.
  const std::vector<Case> cases = {
      {{200, R"({"Version":"1.2.1","ForceUp":true})"}, "1.2.1", true, true},
      {{200, R"({"Version":"1.3.0"})"}, "1.3.0", true, false},
      {{200, R"({"Version":"1.1.5","ForceUp":true})"}, "1.1.5", false, false},
      {{200, R"({"Version":"1.2.0"})"}, "1.2.0", false, false},
      {{200, R"({"Version":""})"}, "", false, false},
      {{200, R"(["1.9.9"])"}, "", false, false},
      {{200, "not json"}, "", false, false},
      {{500, R"({"Version":"9.0.0"})"}, "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.body);
    Reply(kVersionPath, c.reply);
    VersionAnswer a = CheckVersion();
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(a.version, c.version);
    EXPECT_EQ(a.hasNew, c.hasNew);
    EXPECT_EQ(a.mustUpdate, c.mustUpdate);
  }
  // The channel names itself in the query.
  EXPECT_NE(Seen().back().query.find("chanel=None"), std::string::npos);
  EXPECT_TRUE(logs_.Has(vantor::LogType::Warning, "CheckVesion result -->"));
  // No server at all: a failed request.
  AppConst::WebServerPort = 1;
  // The callback still comes exactly once, so a caller that waits for it is not left hanging.
  VersionAnswer none = CheckVersion();
  EXPECT_EQ(std::tie(none.calls, none.version, none.hasNew), std::make_tuple(1, std::string(), false));
  PCF::CheckVesion(nullptr);  // no callback is fine
  // Keeps frames running so the answer to the call without a callback is handled inside this test.
  driver().RunFor(0.5);
}

TEST_F(PCFServicesTest, ReplyEnvelopeIsOkOnlyWithStateOne) {
  // The key is accepted in lower case too, but the value has to be the number 1: 2 and a text both
  // fail. Empty, broken or non-object JSON gives false and does not throw.
  const std::vector<std::pair<std::string, bool>> cases = {
      {R"({"SC":1,"EC":0,"EM":null})", true},
      {R"({"SC":1})", true},
      {R"({"sc":1,"A":"x"})", true},
      {R"({"SC":0,"EC":10000,"EM":"dont connect!"})", false},
      {R"({"SC":2})", false},
      {R"({"EC":0})", false},
      {"", false},
      {"null", false},
      {"[1]", false},
      {"1", false},
      {"{", false},
      {R"({"SC":"one"})", false},
  };
  for (const auto& [text, ok] : cases) EXPECT_EQ(PCF::CheckNetMsgIsOk(text), ok) << text;
}

TEST_F(PCFServicesTest, InstallTrackIsSentOnceOnMobileAndNeverLogsTheId) {
  const std::string adId = "38400000-8cf0-11bd-b23e-10b96e40000d";
  const std::string path = "/Tracking/Postback";
  // Not a phone: never.
  EXPECT_FALSE(PCF::CheckNeedSendInstallTrack());
  PCF::SendInstallTrack(adId);
  vantor::Application::SetPlatform(vantor::RuntimePlatform::Android);
  // A channel without a tracker: nothing.
  PCF::SendInstallTrack(adId);
  // Leaves time for a request to arrive, so that zero hits speaks for both calls above.
  driver().RunFor(0.3);
  EXPECT_EQ(Hits(path), 0);

  AppConst::Channel = CFramework::GameChannel::Google;
  ASSERT_TRUE(PCF::CheckNeedSendInstallTrack());
  PCF::SendInstallTrack("");  // no id: nothing
  // Answers that are not a yes change nothing, and the next call tries again.
  const std::vector<pcftest::PcfReply> noes = {{200, R"({"status":false})"},
                                               {200, ""},
                                               {200, "yes"},
                                               {200, R"({"status":"true"})"},
                                               {404, R"({"status":true})"}};
  int hits = 0;
  // Only a 200 with a JSON boolean true is a yes: the text "true" fails, and so does a true body
  // under a 404. Each pass must add exactly one request, which also shows that a refusal does not
  // block the next try.
  for (const auto& reply : noes) {
    SCOPED_TRACE(reply.body);
    Reply(path, reply);
    PCF::SendInstallTrack(adId);
    ASSERT_TRUE(Until([&] { return Hits(path) == hits + 1; }));
    ++hits;
    // The hit count can move before PCF has handled the answer, so a few frames pass before its
    // state is read.
    driver().Step(5);
    EXPECT_TRUE(PCF::CheckNeedSendInstallTrack());
  }
  Reply(path, {200, R"({"status":true})"});
  PCF::SendInstallTrack(adId);
  // Waits on PCF's own state and not on the hit count, because the saved mark read next is set
  // only after the answer is handled.
  ASSERT_TRUE(Until([&] { return !PCF::CheckNeedSendInstallTrack(); }));
  EXPECT_EQ(vantor::PlayerPrefs::GetInt(PCF::kInstallTrackKey), 1);
  const pcftest::PcfSeen sent = Seen().back();
  EXPECT_EQ(sent.query, "appId=com.brellix.tarnwick&ifa=" + adId + "&os=Android&");
  PCF::SendInstallTrack(adId);
  driver().RunFor(0.3);
  // hits holds the five refused requests, so the total stays at six: the accepted one added the
  // last and the repeated call adds none.
  EXPECT_EQ(Hits(path), hits + 1) << "reported once";

  // Also requires that a send was logged; without that, the search for the id would pass on an
  // empty log.
  bool logged = false;
  for (const auto& [line, type] : logs_.lines) {
    EXPECT_EQ(line.find(adId), std::string::npos) << line;
    logged = logged || line.rfind("SendInstallTrack --->", 0) == 0;
  }
  EXPECT_TRUE(logged);
}

TEST_F(PCFServicesTest, InstallTrackKeepsTheIdInsideItsQueryValue) {
  vantor::Application::SetPlatform(vantor::RuntimePlatform::IPhonePlayer);
  AppConst::Channel = CFramework::GameChannel::Amazon;
  Reply("/Tracking/Postback", {200, R"({"status":true})"});
  // In a URL an & starts another parameter and a # ends the query. That os=IOS still arrives
  // behind the id shows the # did not cut the query short.
  PCF::SendInstallTrack("a&os=Android#x");
  ASSERT_TRUE(Until([&] { return !PCF::CheckNeedSendInstallTrack(); }));
  EXPECT_EQ(Seen().back().query, "appId=com.brellix.tarnwick&ifa=a&os=Android#x&os=IOS&");
}

TEST_F(PCFServicesTest, InstallRewardPaysAThousandCoinsAnAppWhenCollected) {
  std::vector<std::pair<bool, bool>> asked;
  int count = 2;
  // The counter reads count by reference, so the test can change the answer between calls, and
  // asked records the two flags of each call.
  PCF::SetNewInstallCounter([&](bool reset, bool update) {
    asked.emplace_back(reset, update);
    return count;
  });
  const int64_t before = PlayerGD::r().CoinCount;
  PCF::CheckInstall();
  ASSERT_EQ(asked, (std::vector<std::pair<bool, bool>>{{true, true}}));
  auto* tips = TipUIManagerCtrl::I();
  ASSERT_NE(tips, nullptr);
  vantor::Node* box = tips->node()->Find("RewadTip");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->activeSelf());
  std::vector<std::string> texts;
  for (auto* text : box->GetComponentsInChildren<vantor::Text>(true)) texts.push_back(text->text);
  // Two new apps at 1,000 coins each, written with a thousands separator.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "You earn 2,000 coins for install apps!"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Rewards"), texts.end());
  EXPECT_EQ(PlayerGD::r().CoinCount, before) << "paid when collected";
  // Closing the box is what collects the reward; the balance is read after a second of frames so
  // the closing can finish.
  tips->ColseRewardTip();
  driver().RunFor(1.0);
  EXPECT_EQ(PlayerGD::r().CoinCount, before + 2000);

  // Nothing new: no box, no coins.
  for (int none : {0, -1}) {
    // A negative count is treated like zero: it opens no box and takes no coins away.
    count = none;
    PCF::CheckInstall();
    driver().RunFor(0.2);
    EXPECT_FALSE(box->activeSelf());
  }
  EXPECT_EQ(PlayerGD::r().CoinCount, before + 2000);
  // The counter refers to this test's locals, so it must be taken out before they go. Without one,
  // CheckInstall logs a warning and pays nothing.
  PCF::SetNewInstallCounter(nullptr);
  PCF::CheckInstall();
  EXPECT_TRUE(logs_.Has(vantor::LogType::Warning, "CheckInstall: no install tracker"));
}

TEST_F(PCFServicesTest, FeedbackMailGoesToSupport) {
  SDKManager::I()->Init();
  // The plug-in object is shared, so earlier mails are dropped to let the size check count this
  // call alone.
  vantor::SdkPluginStandIn::Get().mails.clear();
  PCF::SendFeedback();
  driver().Step(3);
  const auto& mails = vantor::SdkPluginStandIn::Get().mails;
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].to, ProjectDefine::SupportEmail);
  EXPECT_EQ(mails[0].title, ProjectDefine::SupportTitle());
  EXPECT_EQ(mails[0].content, "");
}

TEST_F(PCFServicesTest, ButtonsShowOnOrOff) {
  vantor::Node* button = vantor::Node::Create("Sound");
  vantor::Node* on = vantor::Node::Create("On", button);
  vantor::Node* off = vantor::Node::Create("Off", button);
  PCF::UpdateButton(button, false);
  EXPECT_FALSE(on->activeSelf());
  EXPECT_TRUE(off->activeSelf());
  PCF::UpdateButton(button, true);
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());
  // On was showing and Off hidden. This call only hides On, so both end up hidden, where
  // UpdateButton would have shown Off.
  PCF::UpdateTogleButton(button, false);
  EXPECT_FALSE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf()) << "left alone";
  // A null button and a node without On or Off children are accepted; these two calls pass by not
  // crashing.
  PCF::UpdateButton(nullptr, true);
  PCF::UpdateTogleButton(vantor::Node::Create("NoChildren"), true);
}

TEST(PCFSmallFunctionsTest, HtmlColours) {
  struct Case {
    std::string text;
    vantor::Color color;
  };
  const float h = 0x80 / 255.0f;
  // Short forms give one digit a channel, with a fourth for alpha, so #0000 is fully transparent
  // black. Without alpha digits the colour is opaque. A wrong length, a digit that is not hex, a
  // missing # or an unknown name all give opaque white.
  const std::vector<Case> cases = {
      {"#FF0000", {1, 0, 0, 1}}, {"#00ff0080", {0, 1, 0, h}}, {"#f00", {1, 0, 0, 1}},
      {"#0000", {0, 0, 0, 0}},   {"red", {1, 0, 0, 1}},       {"Navy", {0, 0, h, 1}},
      {"#12345", {1, 1, 1, 1}},  {"#GG0000", {1, 1, 1, 1}},   {"FF0000", {1, 1, 1, 1}},
      {"", {1, 1, 1, 1}},        {"nocolour", {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    vantor::Color got = PCF::HexStringToColor(c.text);
    EXPECT_NEAR(got.r, c.color.r, 1e-6) << c.text;
    EXPECT_NEAR(got.g, c.color.g, 1e-6) << c.text;
    EXPECT_NEAR(got.b, c.color.b, 1e-6) << c.text;
    EXPECT_NEAR(got.a, c.color.a, 1e-6) << c.text;
  }
}

TEST(PCFSmallFunctionsTest, TimeSpanTexts) {
  // Two parts are hours and minutes, and a lone number is days. A tick is 100 nanoseconds, so .5
  // adds 5,000,000 ticks and an eighth fraction digit is too fine to accept. Out-of-range or
  // unreadable text gives zero, which a caller cannot tell from a real zero.
  const std::vector<std::pair<std::string, TimeSpan>> cases = {
      {"", TimeSpan()},
      {"01:30", TimeSpan(1, 30, 0)},
      {"1:02:03", TimeSpan(1, 2, 3)},
      {"2.03:04:05", TimeSpan(2, 3, 4, 5)},
      {"00:00:01.5", TimeSpan(5000000 + TimeSpan::TicksPerSecond)},
      {"-00:01", TimeSpan(-TimeSpan::TicksPerMinute)},
      {" 3 ", TimeSpan(3, 0, 0, 0)},
      {"24:00", TimeSpan()},
      {"00:60", TimeSpan()},
      {"00:00:60", TimeSpan()},
      {"1:2:3:4", TimeSpan()},
      {"abc", TimeSpan()},
      {"00:00:00.12345678", TimeSpan()},
  };
  for (const auto& [text, span] : cases) EXPECT_EQ(PCF::StringToTimeSpan(text).Ticks(), span.Ticks()) << text;

  const TimeSpan span(1, 2, 3, 4, 567);
  // Literal characters need a backslash or quotes, so a bare colon makes the format invalid, and
  // an invalid format gives an empty text. FFFF drops trailing zeros (.5670 becomes .567), while
  // an empty format gives the full default form.
  const std::vector<std::pair<std::string, std::string>> formats = {
      {"mm\\:ss", "03:04"},
      {"hh\\:mm\\:ss", "02:03:04"},
      {"d\\.hh", "1.02"},
      {"%m", "3"},
      {"h' h 'm", "2 h 3"},
      {"ss\\.fff", "04.567"},
      {"ss\\.FFFF", "04.567"},
      {"", "1.02:03:04.5670000"},
      {"mm:ss", ""},
      {"hhh", ""},
      {"x", ""},
  };
  for (const auto& [format, text] : formats) EXPECT_EQ(PCF::FormatTimeSpan(span, format), text) << format;

  // The free credits' countdown: what is left of an hour.
  const DateTime start(2026, 12, 27, 10, 0, 0);
  // 15:30 of the hour has passed: 60:00 less 15:30 leaves 44:30.
  EXPECT_EQ(PCF::GetSusPlusTime(TimeSpan(1, 0, 0), start, start + TimeSpan(0, 15, 30), "mm\\:ss"), "44:30");
  EXPECT_EQ(PCF::GetSusPlusTime(TimeSpan(1, 0, 0), start, start, "mm\\:ss"), "00:00")
      << "an hour has no minutes part left over";
  EXPECT_EQ(PCF::GetSusPlusTime(TimeSpan(1, 0, 0), start, start, "hh\\:mm\\:ss"), "01:00:00");
}

TEST_F(PCFServicesTest, BuildAgeInDays) {
  // The pinned clock stands well after the build.
  const TimeSpan since = ClientServerLib::TimeHelper::Now() - AppConst::BuildTime;
  // The cast drops the part day: at 10.4 days, 9 and 10 hold and 11 does not.
  const int days = static_cast<int>(since.TotalDays());
  EXPECT_TRUE(PCF::IsLaterBuildTime(days - 1));
  EXPECT_TRUE(PCF::IsLaterBuildTime(days));
  EXPECT_FALSE(PCF::IsLaterBuildTime(days + 1));
}

class PCFRandomTest : public ::testing::Test {
 protected:
  // The source set by Draws captures this fixture, so it must not outlive the test.
  void TearDown() override { ClientServerLib::RandomHelper::SetSource(nullptr); }
  // Scripted draws; records how many were taken.
  void Draws(std::vector<double> values) {
    taken = 0;
    // at() throws once the script runs out, so a row fails if the code draws more often than
    // listed, and an empty list allows no draw.
    ClientServerLib::RandomHelper::SetSource([this, values] { return values.at(taken++); });
  }
  size_t taken = 0;
};

TEST_F(PCFRandomTest, CountsUntilTheFirstDrawAboveTheRate) {
  struct Case {
    int maximum;
    float rate;
    int minimum;
    std::vector<double> draws;
    int count;
    size_t taken;
  };
  // Counting starts at the minimum, and a draw equal to the rate still counts. With maximum 5,
  // rate 0.5 and minimum 1, the draws 0.5 and 0.2 raise the count to 3 and 0.7 stops it, three
  // draws in all. A minimum at or above the maximum returns the maximum without drawing.
  const std::vector<Case> cases = {
      {3, 1.0f, 0, {0.9, 0.99, 0.5}, 3, 3}, {3, 0.5f, 5, {}, 3, 0},    {3, 0.5f, 3, {}, 3, 0},
      {5, 0.5f, 1, {0.5, 0.2, 0.7}, 3, 3},  {5, 0.5f, 0, {0.6}, 0, 1}, {2, 0.0f, 0, {0.0, 0.0}, 2, 2},
  };
  for (const Case& c : cases) {
    Draws(c.draws);
    EXPECT_EQ(PCF::RandomGetCount(c.maximum, c.rate, c.minimum), c.count) << c.maximum << " " << c.minimum;
    EXPECT_EQ(taken, c.taken);
  }
}

TEST_F(PCFRandomTest, CountsSuccessesAgainstAListOfRates) {
  struct Case {
    int maximum;
    std::vector<float> rates;
    std::vector<double> draws;
    int count;
  };
  // Each draw is held against the rate at its own place, and the first miss ends the count: 0.1
  // and 0.5 pass at 0.5, 0.9 does not, giving 2. In the third row 0.2 misses 0.1, so the sure
  // rates behind it are not tried. Three rates for a maximum of 2 give zero without a draw.
  const std::vector<Case> cases = {
      {3, {0.5f, 0.5f, 0.5f}, {0.1, 0.5, 0.9}, 2},
      {3, {1.f, 1.f, 1.f}, {0.9, 0.9, 0.9}, 3},
      {3, {0.1f, 1.f, 1.f}, {0.2}, 0},
      {2, {0.5f, 0.5f, 0.5f}, {}, 0},
      {0, {}, {}, 0},
      {-1, {0.5f}, {}, 0},
  };
  for (const Case& c : cases) {
    Draws(c.draws);
    EXPECT_EQ(PCF::RandomGetCount(c.maximum, c.rates), c.count) << c.maximum;
  }
}

}  // namespace
