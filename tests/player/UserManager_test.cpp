// The user manager: guest names, registration and its reply, name and picture changes, and
// other players' details batched every 3 frames and cached.
#include "player/UserManager.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/HandlerAttribute.h"
#include "foundation/RandomHelper.h"
#include "framework/AppConst.h"
#include "framework/MessageManger.h"
#include "framework/Util.h"
#include "player/PlatformTestSupport.h"
#include "player/SDKManager.h"
#include "support/LoopbackWebServer.h"
#include "vantor/net/HttpClient.h"
#include "framework/ProjectDefine.h"
#include "framework/ProjectMessage.h"
#include "vantor/platform/SdkPluginStandIn.h"

namespace {

using ClientServerLib::Object;
using json = nlohmann::json;

// A fixed hardware address makes the device id predictable: registration sends its MD5 text.
constexpr const char* kMac = "02:00:00:00:00:07";

// Every RegistFinish with its result.
class RegistFinishLog {
 public:
  std::vector<bool> results;
  // Ties the private handler to the RegistFinish message; AddEvent and RemoveEvent work on this
  // type through the table.
  static void TwMethods(ClientServerLib::MethodTable<RegistFinishLog>& t) {
    t.PrivateMethod("OnFinish", &RegistFinishLog::OnFinish,
                    ClientServerLib::LocalMsgHanderAttribute(ProjectMessage::RegistFinish));
  }

 private:
  void OnFinish(int, Object payload) { results.push_back(payload.Get<bool>()); }
};

// One captured request. Nothing is answered until a test calls reply, so the test picks the moment
// and the outcome, and may even answer the same request several times.
struct Posted {
  std::string url;
  std::string body;
  std::function<void(bool, const std::string&)> reply;
  // The driver's frame at the time of the post, used to check how long a batch waited.
  uint64_t frame;
};

class UserManagerTest : public platformtest::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    SDKManager::I()->Init();
    vantor::SdkPluginStandIn::Get().macAddress = kMac;
    UserManager::I().ResetForTests();
    // The hook captures this fixture, so it must be cleared before the fixture goes away.
    UserManager::Post = [this](const std::string& url, const std::string& body,
                               std::function<void(bool, const std::string&)> reply) {
      posts.push_back({url, body, std::move(reply), driver().frame()});
    };
    CFramework::MessageManger::I()->AddEvent<RegistFinishLog>(&finished);
  }
  void TearDown() override {
    // The bus holds the address of a member of this fixture, so it has to be unhooked here; the
    // bus may already be gone, hence the check.
    if (auto* bus = CFramework::MessageManger::I()) bus->RemoveEvent<RegistFinishLog>(&finished);
    UserManager::Post = nullptr;
    UserManager::I().ResetForTests();
    ClientServerLib::RandomHelper::SetSource({});
    vantor::SdkPluginStandIn::Get().macAddress.clear();
    PlatformTest::TearDown();
  }

  // Builds a server reply. The argument a is raw JSON and goes in unquoted; when empty, the "A"
  // member is left out altogether. Envelope(1, "[]") gives {"SC":1,"EC":0,"EM":null,"A":[]}.
  static std::string Envelope(int sc, const std::string& a = "") {
    std::string text = R"({"SC":)" + std::to_string(sc) + R"(,"EC":0,"EM":null)";
    if (!a.empty()) text += R"(,"A":)" + a;
    return text + "}";
  }
  // One player's details as the server lists them. The arguments are pasted in without escaping,
  // so they must hold no quotes or backslashes.
  static std::string Info(const std::string& gameId, const std::string& name) {
    return R"({"UniqueId":"u)" + gameId + R"(","GameId":")" + gameId + R"(","Name":")" + name +
           R"(","HeadPic":"03","Level":7,"UserType":1})";
  }

  std::vector<Posted> posts;
  RegistFinishLog finished;
};

TEST_F(UserManagerTest, GuestNamesAndPictures) {
  std::regex form("G_[0-9]{6}");
  std::set<char> digits;
  // 300 names give 1800 random digits, so a digit missing by pure chance is practically
  // impossible.
  for (int i = 0; i < 300; ++i) {
    const std::string name = UserManager::RandomName();
    ASSERT_TRUE(std::regex_match(name, form)) << name;
    // Skips the two characters of "G_" and collects the digits alone.
    digits.insert(name.begin() + 2, name.end());
  }
  EXPECT_EQ(digits.size(), 10u);  // every digit, 0 included, turns up
  // The lowest and highest draws.
  ClientServerLib::RandomHelper::SetSource([] { return 0.0; });
  EXPECT_EQ(UserManager::RandomName(), "G_000000");
  EXPECT_EQ(UserManager::RandomGameId(), "100000");
  ClientServerLib::RandomHelper::SetSource([] { return 0.9999999; });
  EXPECT_EQ(UserManager::RandomName(), "G_999999");
  // The highest draw stops at 999998, which fits an upper bound of 999999 that is itself excluded:
  // 100000 plus the whole part of 0.9999999 * 899999 is 999998.
  EXPECT_EQ(UserManager::RandomGameId(), "999998");
  EXPECT_EQ(UserManager::RandomHeadPic(), "01");
}

TEST_F(UserManagerTest, InitPlayerFillsOnlyWhatIsMissingAndSavesIt) {
  // A constant draw of 0.45 makes each digit 4, as the whole part of 0.45 * 10.
  ClientServerLib::RandomHelper::SetSource([] { return 0.45; });
  // Emptied so that InitPlayer sees the picture as missing and fills it.
  PlayerData::w().HeadPic = "";
  UserManager::I().InitPlayer();
  EXPECT_EQ(PlayerData::r().Name, "G_444444");
  EXPECT_EQ(PlayerData::r().HeadPic, "01");
  // One frame gives the record time to be saved before the restart reads it back.
  driver().Step(1);
  Restart();
  EXPECT_EQ(PlayerData::r().Name, "G_444444");

  // Values already present must come through a second InitPlayer untouched.
  PlayerData::w().Name = "Lucky";
  PlayerData::w().HeadPic = "1abc";
  UserManager::I().InitPlayer();
  EXPECT_EQ(PlayerData::r().Name, "Lucky");
  EXPECT_EQ(PlayerData::r().HeadPic, "1abc");
}

TEST_F(UserManagerTest, RegistrationPostsTheGuestAndKeepsTheGameId) {
  // Fixes the drawn name at G_000000, so the whole posted body can be compared.
  ClientServerLib::RandomHelper::SetSource([] { return 0.0; });
  CFramework::AppConst::Channel = CFramework::GameChannel::Google;
  std::vector<bool> results;
  UserManager::I().Register([&](bool ok) { results.push_back(ok); });
  ASSERT_EQ(posts.size(), 1u);
  // The caller hears nothing until the reply arrives; until then the manager reports that it is
  // registering.
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(UserManager::I().IsRegistering());
  EXPECT_EQ(posts[0].url, ProjectDefine::Register());
  const json body = json::parse(posts[0].body);
  const std::string deviceId = CFramework::Util::Md5String(kMac);
  // Both sides are parsed first, so the order of members does not matter. A guest sends the same
  // device id as UniqueId and FromUniqueId.
  EXPECT_EQ(body,
            json::parse(R"({"UniqueId":")" + deviceId + R"(","FromUniqueId":")" + deviceId +
                        R"(","AppId":")" + vantor::Application::identifier() +
                        R"(","Name":"G_000000","HeadPic":"01","Email":"","Regplat":")" +
                        vantor::RuntimePlatformName(vantor::Application::platform()) + R"(","RegGame":")" +
                        vantor::Application::productName() + R"(","RegChannel":"Google","UserType":1})"));
  // The device id is in the record as soon as the request goes out, before any reply.
  EXPECT_EQ(PlayerData::r().UniqueId, deviceId);

  driver().Step(2);  // the reply comes later: the record's earlier save is done by then
  posts[0].reply(
      true, Envelope(1, R"({"GameId":"7654321","InviteCode":"INV7","FromPeople":"5550001","Name":"Lucky"})"));
  // The callback runs inside the reply, without another frame.
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_FALSE(UserManager::I().IsRegistering());
  EXPECT_EQ(PlayerData::r().GameId, "7654321");
  EXPECT_EQ(PlayerData::r().InviteCode, ClientServerLib::NullableString("INV7"));
  EXPECT_EQ(PlayerData::r().FromPeople, ClientServerLib::NullableString("5550001"));
  // The server's name replaces the drawn guest name.
  EXPECT_EQ(PlayerData::r().Name, "Lucky");
  // The game id is saved with the record: a new run knows the player is registered, even when
  // the game ends before another frame.
  Restart();
  EXPECT_EQ(PlayerData::r().GameId, "7654321");
  // With a game id in the record, Register answers true at once and posts nothing, so the count of
  // posts stays at 1.
  UserManager::I().Register([&](bool ok) { results.push_back(ok); });
  EXPECT_EQ(results, (std::vector<bool>{true, true}));
  EXPECT_EQ(posts.size(), 1u);
  CFramework::AppConst::ResetDefaults();
}

TEST_F(UserManagerTest, RegistrationFailuresReportFalse) {
  struct Case {
    const char* what;
    bool ok;
    std::string reply;
  };
  // Each case stops at a different point: the call itself, the SC code, the missing record, the
  // empty id, the malformed id and text that does not parse.
  const Case cases[] = {
      {"failed call", false, "HTTP/1.1 500"},
      {"refused", true, Envelope(0)},
      {"no record", true, Envelope(1)},
      {"empty game id", true, Envelope(1, R"({"GameId":"","Name":"x"})")},
      {"game id that is no id", true, Envelope(1, R"({"GameId":"../../etc","Name":"x"})")},
      {"not JSON", true, "<html>busy</html>"},
  };
  for (const Case& k : cases) {
    posts.clear();
    finished.results.clear();
    std::vector<bool> results;
    UserManager::I().Register([&](bool ok) { results.push_back(ok); });
    // A new post in each round also shows that the failure before it left the manager free to
    // register again.
    ASSERT_EQ(posts.size(), 1u) << k.what;
    posts[0].reply(k.ok, k.reply);
    EXPECT_EQ(results, std::vector<bool>{false}) << k.what;
    EXPECT_EQ(PlayerData::r().GameId, "") << k.what;
    // The caller is told within the reply, but the RegistFinish message is checked only after the
    // frames have run.
    driver().Step(2);
    EXPECT_EQ(finished.results, std::vector<bool>{false}) << k.what;
  }
}

TEST_F(UserManagerTest, RegistrationWithoutADeviceIdPostsNothing) {
  // Takes away each source of a device id in turn: the plugin's address, the network folder, which
  // is now empty, and the system identifier. The assertion on GetMacAddr confirms that no address
  // is left before Register is tried.
  vantor::SdkPluginStandIn::Get().macAddress.clear();
  const auto empty = root_ / "no-net";
  std::filesystem::create_directories(empty);
  vantor::DeviceInfo::SetNetClassFolder(empty.string());
  vantor::Application::SetDeviceUniqueIdentifier("n/a");
  ASSERT_EQ(SDKManager::I()->GetMacAddr(), "");
  std::vector<bool> results;
  UserManager::I().Register([&](bool ok) { results.push_back(ok); });
  // The refusal comes during the call itself; no reply or frame is needed.
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_TRUE(posts.empty());
  EXPECT_FALSE(UserManager::I().IsRegistering());
  EXPECT_FALSE(PlayerData::r().Name.empty());  // the guest got a name all the same
}

TEST_F(UserManagerTest, AReplyAfterTheGameIdCameOtherwiseChangesNothing) {
  std::vector<bool> results;
  UserManager::I().Register([&](bool ok) { results.push_back(ok); });
  ASSERT_EQ(posts.size(), 1u);
  // The id appears while the request is still open, so the reply finds a player who is already
  // registered.
  PlayerData::w().GameId = "1111111";  // e.g. restored from a backup meanwhile
  posts[0].reply(true, Envelope(1, R"({"GameId":"2222222","Name":"Other"})"));
  EXPECT_EQ(PlayerData::r().GameId, "1111111");
  EXPECT_NE(PlayerData::r().Name, "Other");
  // The waiting caller still hears that the player is registered.
  EXPECT_EQ(results, std::vector<bool>{true});
  driver().Step(2);
  // The late reply sends no RegistFinish message, although the caller's callback did run with
  // true.
  EXPECT_TRUE(finished.results.empty());
}

TEST_F(UserManagerTest, NameAndPictureChanges) {
  PlayerData::w().GameId = "7654321";
  struct Case {
    bool picture;
    bool ok;
    std::string reply;
    bool result;
  };
  // Name and picture share one address and differ in "B", which is 1 for a name and 2 for a
  // picture. Only a call that succeeded and whose reply has SC 1 counts as a change.
  const Case cases[] = {
      {false, true, Envelope(1), true},   {false, true, R"({"SC":0})", false},
      {false, false, Envelope(1), false},  // a failed call is never read
      {true, true, Envelope(1), true},    {true, true, "not json", false},
  };
  for (const Case& k : cases) {
    posts.clear();
    std::vector<bool> results;
    auto done = [&](bool ok) { results.push_back(ok); };
    if (k.picture) {
      UserManager::I().ChangeHeadPic("1d41d8cd98f00b204e9800998ecf8427e", done);
    } else {
      UserManager::I().ChangeName("Lucky Star", done);
    }
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].url, ProjectDefine::ChangeBaseInfo());
    EXPECT_EQ(json::parse(posts[0].body),
              k.picture ? json::parse(R"({"A":"7654321","B":2,"C":"1d41d8cd98f00b204e9800998ecf8427e"})")
                        : json::parse(R"({"A":"7654321","B":1,"C":"Lucky Star"})"));
    posts[0].reply(k.ok, k.reply);
    EXPECT_EQ(results, std::vector<bool>{k.result}) << k.reply;
  }
  // Success is only reported: even after the accepted change the name is still empty, so storing
  // the new value is up to the caller.
  EXPECT_EQ(PlayerData::r().Name, "");  // the record is not changed here
}

TEST_F(UserManagerTest, DetailsAreBatchedEveryThreeFramesAndCached) {
  std::vector<std::string> got;
  // Makes a callback that notes its tag. The tag is captured by value, because the reference
  // passed in is gone by the time the callback runs.
  auto into = [&](const std::string& tag) {
    return
        [&got, tag](const UserBaseInfo& info) { got.push_back(tag + ":" + info.GameId + ":" + info.Name); };
  };
  UserManager& um = UserManager::I();
  const uint64_t asked = driver().frame();
  um.BaseInfo("7", into("a"));
  um.BaseInfo("9", into("b"));
  um.BaseInfo("7", into("c"));
  // Asking twice for one id queues it once, while both callbacks are kept.
  EXPECT_EQ(um.detailRequesCache(), (std::vector<std::string>{"7", "9"}));
  // Asked between frames: the next frame's late pass is the first of the 3 to wait.
  driver().Step(3);
  EXPECT_TRUE(posts.empty());
  driver().Step(1);
  ASSERT_EQ(posts.size(), 1u);
  // Frames asked + 1 to asked + 3 are the wait, and the post goes out on asked + 4.
  EXPECT_EQ(posts[0].frame, asked + 4);
  EXPECT_EQ(posts[0].url, ProjectDefine::GetPlayersBaseInfo());
  EXPECT_EQ(json::parse(posts[0].body), json::parse(R"(["7","9"])"));
  // Posting empties the queue, so ids asked for from now on go into a new batch.
  EXPECT_TRUE(um.detailRequesCache().empty());

  posts[0].reply(true, Envelope(1, "[" + Info("9", "Nine") + "," + Info("7", "Seven") + "]"));
  // The order of the reply decides between ids, so 9 comes before 7; within one id the callbacks
  // run in the order they were asked.
  EXPECT_EQ(got, (std::vector<std::string>{"b:9:Nine", "a:7:Seven", "c:7:Seven"}));
  EXPECT_EQ(um.WaitingCallbacks("7"), 0u);

  um.BaseInfo("9", into("d"));  // from the cache, at once
  EXPECT_EQ(got.back(), "d:9:Nine");
  // An answer from the cache queues nothing, so even more frames than a batch needs bring no
  // second post.
  driver().Step(5);
  EXPECT_EQ(posts.size(), 1u);
}

TEST_F(UserManagerTest, UnlistedIdsAndFailedBatchesKeepTheirCallbacks) {
  std::vector<std::string> got;
  auto into = [&](const std::string& tag) {
    return [&got, tag](const UserBaseInfo& info) { got.push_back(tag + ":" + info.GameId); };
  };
  UserManager& um = UserManager::I();
  um.BaseInfo("7", into("a"));
  um.BaseInfo("9", into("b"));
  // Four frames cover the wait of three and the post itself.
  driver().Step(4);
  ASSERT_EQ(posts.size(), 1u);
  posts[0].reply(true, Envelope(1, "[" + Info("9", "Nine") + "]"));
  EXPECT_EQ(got, std::vector<std::string>{"b:9"});
  // The reply left out 7, so its callback stays in place for a later batch.
  EXPECT_EQ(um.WaitingCallbacks("7"), 1u);

  // Failed, refused, empty and unreadable batches: nothing called, nothing cached.
  um.BaseInfo("7", into("c"));
  driver().Step(4);
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(json::parse(posts[1].body), json::parse(R"(["7"])"));
  // The same request is answered four times, once for each kind of failure, and both waiting
  // callbacks must outlast them all.
  posts[1].reply(false, "");
  posts[1].reply(true, Envelope(0, "[" + Info("7", "Seven") + "]"));
  posts[1].reply(true, Envelope(1, "[]"));
  posts[1].reply(true, "{oops");
  EXPECT_EQ(got.size(), 1u);
  EXPECT_EQ(um.WaitingCallbacks("7"), 2u);

  // The next batch serves the old and the new callbacks together; a failing one is logged.
  um.BaseInfo("7", [](const UserBaseInfo&) { throw std::runtime_error("view gone"); });
  um.BaseInfo("7", into("d"));
  driver().Step(4);
  ASSERT_EQ(posts.size(), 3u);
  posts[2].reply(true, Envelope(1, "[" + Info("7", "Seven") + "]"));
  // The callbacks left from the first two requests run before the new one, in the order they were
  // asked.
  EXPECT_EQ(got, (std::vector<std::string>{"b:9", "a:7", "c:7", "d:7"}));
  EXPECT_TRUE(logs_.Has(vantor::LogType::Exception, "view gone"));
}

// The default channel: a real post to a loopback web server.
TEST_F(UserManagerTest, RegistrationReachesTheWebServer) {
  // With the fixture's recorder removed, the manager falls back to its own way of posting.
  UserManager::Post = nullptr;
  webtest::LoopbackWebServer web;  // accepting once constructed, so stopping it always takes
  web.SetReply("/Player/Register", {200, Envelope(1, R"({"GameId":"3141592","Name":"Pi"})")});
  // Address, port and HTTP settings are global, so they are copied here to be put back afterwards.
  const int savedPort = CFramework::AppConst::WebServerPort;
  const std::string savedIp = CFramework::AppConst::WebServerIp;
  const vantor::HttpSettings savedHttp = vantor::HttpClient::Main().settings();
  CFramework::AppConst::WebServerIp = "127.0.0.1";
  CFramework::AppConst::WebServerPort = web.port();
  // Each frame waits a little for the socket, so the frames keep pace with the server's
  // thread however loaded the machine; 20 s of frames bounds a server that never answers.
  vantor::HttpClient::Main().settings().pollWaitMs = 5;

  std::vector<bool> results;
  UserManager::I().Register([&](bool ok) { results.push_back(ok); });
  const bool answered = driver().RunUntil([&] { return !results.empty(); }, 20);
  // Restored before the assertions, because a failed ASSERT leaves the test at once and would skip
  // this.
  vantor::HttpClient::Main().settings() = savedHttp;
  CFramework::AppConst::WebServerIp = savedIp;
  CFramework::AppConst::WebServerPort = savedPort;
  ASSERT_TRUE(answered);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(PlayerData::r().GameId, "3141592");
  // The message is checked after further frames, as the callback can come before it.
  driver().Step(2);
  EXPECT_EQ(finished.results, std::vector<bool>{true});
  const auto seen = web.SeenAt("/Player/Register");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  // The body arrives URL-encoded, so it is decoded, with plus signs turned into spaces, before the
  // JSON inside is searched.
  EXPECT_NE(httplib::detail::decode_url(seen[0].body, true).find(R"("UserType":1)"), std::string::npos)
      << seen[0].body;
}

}  // namespace
