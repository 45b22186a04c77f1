/*
 * Drives LoginManager's data sync, social link, login and picture upload against loopback servers
 * and checks what is sent, stored and announced. A test sets the reply for a path, starts a call,
 * steps the headless driver until the callback has filled an optional, then looks at the posted
 * bodies, the player records and the files on disk. One web server serves the whole suite and is
 * cleared before each test. Replies are JSON envelopes: SC 1 with its payload in A and B counts as
 * success, SC 0 as failure. The later fixture adds a socket server for the framed login messages.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "foundation/HandlerAttribute.h"
#include "foundation/JsonHelper.h"
#include "framework/AppConst.h"
#include "framework/GameDataBaseManger.h"
#include "framework/MessageManger.h"
#include "framework/NetTestPeers.h"
#include "framework/NetworkManager.h"
#include "player/AccountDataManager.h"
#include "player/LoginManager.h"
#include "player/LoginSaveInfo.h"
#include "player/PDM.h"
#include "player/PlatformTestSupport.h"
#include "player/PlayerData.h"
#include "player/PlayerGD.h"
#include "player/SDKManager.h"
#include "player/UserManager.h"
#include "framework/ProjectDefine.h"
#include "framework/ProjectMessage.h"
#include "support/LoopbackWebServer.h"
#include "vantor/net/HttpClient.h"
#include "vantor/platform/PlayerPrefs.h"
#include "vantor/platform/SdkPluginStandIn.h"

namespace {

namespace fs = std::filesystem;
using ClientServerLib::JsonHelper;

// Which sync messages were announced.
class SyncMessages {
 public:
  // Codes in order of arrival with repeats kept, so a test can also prove that nothing was
  // announced twice.
  std::vector<int> seen;
  static void TwMethods(ClientServerLib::MethodTable<SyncMessages>& t) {
    // The bus learns of the private handler through this table. Only the three codes listed here
    // reach it, so a test that expects another message has to add its code.
    t.PrivateMethod("On", &SyncMessages::On,
                    ClientServerLib::LocalMsgHanderAttribute(ProjectMessage::SyncDataFinish_C2S,
                                                             ProjectMessage::SyncDataFinish_S2C,
                                                             ProjectMessage::FBLogout));
  }

 private:
  void On(int code, ClientServerLib::Object) { seen.push_back(code); }
};

// Shared state is the risk here: the HTTP client, the user manager and the message bus outlive a
// test, so whatever SetUp changes on them TearDown puts back.
class LoginSyncTest : public platformtest::PlatformTest {
 protected:
  // The server is made once for the suite, so SetUp has to clear it; otherwise replies and
  // recorded requests of one test would show up in the next.
  static void SetUpTestSuite() { web_ = new webtest::LoopbackWebServer(); }
  static void TearDownTestSuite() {
    delete web_;
    web_ = nullptr;
  }
  void SetUp() override {
    PlatformTest::SetUp();
    // The settings are copied before they are changed, because the client is shared and TearDown
    // writes this copy back.
    savedHttp_ = vantor::HttpClient::Main().settings();
    vantor::HttpClient::Main().settings().pollWaitMs = 5;
    vantor::HttpClient::Main().settings().totalTimeoutMs = 5000;
    // Both ports lead to the same loopback server, so requests to either end up in one recorded
    // list.
    CFramework::AppConst::WebServerPort = web_->port();
    CFramework::AppConst::ResServerPort = web_->port();
    web_->Clear();
    SDKManager::I()->Init();
    vantor::SdkPluginStandIn::Get().macAddress = "device-1";
    UserManager::I().ResetForTests();
    // The bus is handed the address of a fixture member, so TearDown must take it off again before
    // the fixture is destroyed.
    CFramework::MessageManger::I()->AddEvent<SyncMessages>(&messages);
  }
  void TearDown() override {
    if (auto* bus = CFramework::MessageManger::I()) bus->RemoveEvent<SyncMessages>(&messages);
    UserManager::I().ResetForTests();
    vantor::SdkPluginStandIn::Get().macAddress.clear();
    // The whole settings object is put back, which undoes both the poll wait and the time limit
    // set in SetUp.
    vantor::HttpClient::Main().settings() = savedHttp_;
    PlatformTest::TearDown();
  }
  static void Reply(const std::string& path, const std::string& text, int status = 200) {
    web_->SetReply(path, {status, text});
  }
  // Returns the bodies as they were posted. The JSON in them is still URL-encoded, so tests pass
  // it through decode_url before comparing or parsing.
  static std::vector<std::string> Bodies(const std::string& path) {
    std::vector<std::string> out;
    for (const auto& seen : web_->SeenAt(path)) out.push_back(seen.body);
    return out;
  }
  static int TotalPosts() { return static_cast<int>(web_->SeenRequests().size()); }
  // Gives the player the two ids that the sync calls need. Without them the calls answer at once
  // and post nothing, as UnregisteredPlayersPostNothing shows.
  void Registered(const std::string& gameId = "g7", const std::string& uniqueId = "u7") {
    PlayerData::r().GameId = gameId;
    PlayerData::r().UniqueId = uniqueId;
  }
  template <class T>
  std::optional<T> Await(std::optional<T>& slot) {
    // The wait is bounded, so a callback that never comes leaves the slot empty and the caller's
    // comparison fails instead of hanging.
    driver().RunUntil([&] { return slot.has_value(); }, 30);
    return slot;
  }
  // Builds the reply to a download from a real PlayerGD, so its payload has the same form as an
  // upload: the sync data goes in A and the server's version in B.
  static std::string SyncReply(int64_t coins, int64_t version) {
    PlayerGD gd;
    gd.CoinCount = coins;
    gd.NowXpCount = 44;
    gd.PowerData = std::vector<Bingo::Core::ToolsItem>{{Bingo::Core::ItemType::XpTool, 5}};
    return R"({"SC":1,"EC":0,"A":)" + JsonHelper::ToJson(gd.GetSyncData()) + R"(,"B":)" + std::to_string(version) +
           "}";
  }

  static inline webtest::LoopbackWebServer* web_ = nullptr;
  vantor::HttpSettings savedHttp_;
  SyncMessages messages;
};

// The coin count travels as a field of its own, while the other values sit in OtherDatas, a JSON
// text. The power list is encoded once more inside that text, so a reader has to decode twice to
// reach it.
TEST_F(LoginSyncTest, ServerFormCarriesThePowersAsText) {
  PlayerGD& gd = PlayerGD::r();
  gd.CoinCount = 777;
  gd.NowXpCount = 12;
  gd.PowerData = std::vector<Bingo::Core::ToolsItem>{{Bingo::Core::ItemType::CoinTool, 2}};
  const SyncData sync = gd.GetSyncData();
  EXPECT_EQ(sync.CoinCount, 777);
  const auto inner = JsonHelper::DecodeJosn<ClientServerLib::JsonNode>(sync.OtherDatas);
  ASSERT_TRUE(inner["PowerData"].is_string()) << sync.OtherDatas;
  EXPECT_EQ(inner["PowerData"].get<std::string>(), JsonHelper::ToJson(gd.PowerData));
  // A record that was never set stays null in the inner text; it does not become an empty string
  // or list.
  EXPECT_TRUE(inner["DailyBounsRecord"].is_null());
  EXPECT_EQ(inner["NowXpCount"].get<int>(), 12);

  PlayerGD other;
  other.SetFromSyncData(&sync);
  EXPECT_EQ(other.CoinCount, 777);
  EXPECT_EQ(other.NowXpCount, 12);
  ASSERT_TRUE(other.PowerData.has_value());
  EXPECT_EQ(other.PowerData->at(0).Count, 2);
  // A damaged inner text changes nothing.
  SyncData broken = sync;
  // The coin count is changed along with the damaged text, so finding 777 afterwards proves that
  // the throw leaves even the plain field untouched.
  broken.CoinCount = 5;
  broken.OtherDatas = "{not json";
  EXPECT_ANY_THROW(other.SetFromSyncData(&broken));
  EXPECT_EQ(other.CoinCount, 777);
  // Null is accepted as input: this call has to return without throwing.
  other.SetFromSyncData(nullptr);
}

TEST_F(LoginSyncTest, CheckDownloadsWhenTheServerIsNewer) {
  Registered();
  // The device holds version 10 and the server answers 12, so the server's copy wins and is
  // downloaded.
  PlayerGD::r().Version = 10;
  Reply("/Player/GetServerPlayerDataVersion", R"({"SC":1,"EC":0,"A":12})");
  Reply("/Player/DownloadPlayerGameDatas", SyncReply(4242, 12));
  std::optional<bool> done;
  LoginManager::I().CheckSyncData([&](bool ok) { done = ok; });
  EXPECT_EQ(Await(done), std::optional<bool>(true));
  EXPECT_TRUE(LoginManager::I().StartCheckSyncFinish());
  EXPECT_EQ(PlayerGD::r().CoinCount, 4242);
  EXPECT_EQ(PlayerGD::r().Version, 12);
  EXPECT_EQ(PlayerGD::r().PowerData->at(0).Count, 5);
  // The request names the player by the two ids alone. The second argument of decode_url turns
  // plus signs back into spaces.
  EXPECT_EQ(httplib::detail::decode_url(Bodies("/Player/DownloadPlayerGameDatas").at(0), true),
            R"({"A":"g7","B":"u7"})");
  EXPECT_TRUE(Bodies("/Player/UploadPlayerGameDatas").empty());
  // The frames give the save time to reach the store before its text is read.
  driver().Step(40);
  // The record as stored carries the server's version.
  const auto stored = CFramework::AccountDataManager::GetString("datakey_3", std::nullopt);
  ASSERT_TRUE(stored.has_value());
  EXPECT_NE(stored->find("\"Version\":12"), std::string::npos) << *stored;
  EXPECT_NE(stored->find("\"CoinCount\":4242"), std::string::npos);
}

// The mirror of the download case: the device has 12 and the server 10, so the device's record is
// posted and no download is needed.
TEST_F(LoginSyncTest, CheckUploadsWhenTheDeviceIsNewer) {
  Registered();
  PlayerGD::r().Version = 12;
  PlayerGD::r().CoinCount = 99;
  Reply("/Player/GetServerPlayerDataVersion", R"({"SC":1,"EC":0,"A":10})");
  Reply("/Player/UploadPlayerGameDatas", R"({"SC":1,"EC":0})");
  std::optional<bool> done;
  LoginManager::I().CheckSyncData([&](bool ok) { done = ok; });
  EXPECT_EQ(Await(done), std::optional<bool>(true));
  const auto posted = Bodies("/Player/UploadPlayerGameDatas");
  ASSERT_EQ(posted.size(), 1u);
  const auto body = JsonHelper::DecodeJosn<ClientServerLib::JsonNode>(httplib::detail::decode_url(posted[0], true));
  EXPECT_EQ(body["A"].get<std::string>(), "g7");
  // C carries the sync form of the record and D the device's version, which is the 12 set above.
  EXPECT_EQ(body["C"]["CoinCount"].get<int64_t>(), 99);
  EXPECT_EQ(body["D"].get<int64_t>(), 12);
  // The announcement is looked for a few frames later. Comparing the whole list also proves that
  // it came once and that no download was announced.
  driver().Step(4);
  EXPECT_EQ(messages.seen, std::vector<int>{ProjectMessage::SyncDataFinish_C2S});
}

// The callback must come in each case, because callers wait for it. Equal versions, 10 and 10,
// count as success; a refusal, an HTTP error and an unreadable body count as failure.
TEST_F(LoginSyncTest, CheckFinishesWithoutMovingDataWhenNothingIsToMove) {
  struct Case {
    std::string versionReply;
    int status;
    bool expect;
  };
  Registered();
  PlayerGD::r().Version = 10;
  for (const Case& c : {Case{R"({"SC":1,"EC":0,"A":10})", 200, true}, Case{R"({"SC":0,"EC":3})", 200, false},
                        Case{"oops", 500, false}, Case{"<html>not an envelope</html>", 200, false}}) {
    SCOPED_TRACE(c.versionReply);
    Reply("/Player/GetServerPlayerDataVersion", c.versionReply, c.status);
    std::optional<bool> done;
    LoginManager::I().CheckSyncData([&](bool ok) { done = ok; });
    EXPECT_EQ(Await(done), std::optional<bool>(c.expect));
  }
  // The server keeps its requests across the loop, so these two checks after it cover all four
  // cases.
  EXPECT_TRUE(Bodies("/Player/DownloadPlayerGameDatas").empty());
  EXPECT_TRUE(Bodies("/Player/UploadPlayerGameDatas").empty());
}

// Without ids the callbacks run before the calls return, which is why nothing is awaited here. The
// check reports success since there is nothing to compare, while a direct upload, download or
// version query reports failure.
TEST_F(LoginSyncTest, UnregisteredPlayersPostNothing) {
  std::optional<bool> check, up, down;
  LoginManager::I().CheckSyncData([&](bool ok) { check = ok; });
  EXPECT_EQ(check, std::optional<bool>(true));  // never registered: nothing to compare
  LoginManager::I().Do_C2S_Aync([&](bool ok) { up = ok; });
  LoginManager::I().Do_S2C_Aync([&](bool ok) { down = ok; });
  EXPECT_EQ(up, std::optional<bool>(false));
  EXPECT_EQ(down, std::optional<bool>(false));
  std::optional<bool> version;
  LoginManager::I().GetServerPalyerDataVersion([&](bool ok, int64_t) { version = ok; });
  EXPECT_EQ(version, std::optional<bool>(false));
  // An empty callback has to be accepted as well.
  LoginManager::I().SyncPlayerData(2, {});
  driver().Step(10);
  // This counts requests on every path, so a post to an unexpected address would fail the test
  // too.
  EXPECT_EQ(TotalPosts(), 0);
}

TEST_F(LoginSyncTest, SocialLinkSwitchesAccountsAndCopiesOnlyWhenAsked) {
  PlayerGD::w().CoinCount = 5555;
  // The coins must be on disk before the link, because carrying the guest over copies files and
  // not the records in memory.
  PDM::Save();
  const std::string accounts = CFramework::AccountDataManager::AccountDataDir();
  UserBaseInfo info;
  info.UniqueId = "fb100";
  info.GameId = "g100";
  info.Name = "Ann";
  info.HeadPic = "03";
  info.UserType = 2;
  // The lambda holds info by reference, so changing info.UniqueId later changes the next reply. B
  // tells the client whether to carry the guest's data over.
  auto linked = [&](bool copy) {
    return R"({"SC":1,"EC":0,"A":)" + JsonHelper::ToJson(info) + R"(,"B":)" + (copy ? "true" : "false") + "}";
  };
  Reply("/Player/ConnectFacebook", linked(false));
  std::optional<bool> done;
  LoginManager::I().DoConnectFacebook(info, [&](bool ok) { done = ok; });
  EXPECT_EQ(Await(done), std::optional<bool>(true));
  EXPECT_EQ(PlayerData::r().GameId, "g100");
  EXPECT_EQ(PlayerData::r().UserType, 2);
  EXPECT_NE(PlayerGD::r().CoinCount, 5555);  // a fresh account: nothing was carried over
  // Switching accounts leaves the guest's folder in place, and the second half of the test relies
  // on it.
  EXPECT_TRUE(fs::exists(accounts + "Guest"));

  // Asked to carry the guest over: the guest's files are copied first.
  ASSERT_TRUE(PDM::ChangeAccount("Guest"));
  // A second id is used so that the account opened above plays no part in the copy.
  info.UniqueId = "fb200";
  Reply("/Player/ConnectFacebook", linked(true));
  done.reset();
  LoginManager::I().DoConnectFacebook(info, [&](bool ok) { done = ok; });
  EXPECT_EQ(Await(done), std::optional<bool>(true));
  EXPECT_EQ(PlayerGD::r().CoinCount, 5555);

  // An id that cannot name a folder is refused outright.
  info.UniqueId = "../escape";
  Reply("/Player/ConnectFacebook", linked(true));
  done.reset();
  LoginManager::I().DoConnectFacebook(info, [&](bool ok) { done = ok; });
  // The server reported success, yet the caller hears failure, because the id is checked on the
  // device before a folder is made from it.
  EXPECT_EQ(Await(done), std::optional<bool>(false));
  EXPECT_FALSE(fs::exists(fs::path(accounts).parent_path() / "escape"));
  // The copy itself refuses the id too, so the check does not depend on coming through the social
  // link.
  EXPECT_FALSE(LoginManager::I().DoDataCopy("../escape"));
}

// Here source and target are the same folder. A copy replaces its target, so without a check for
// equal ids the guest's own save would be deleted before it could be read.
TEST_F(LoginSyncTest, CopyingOntoTheGuestsOwnIdDeletesNothing) {
  PlayerGD::w().CoinCount = 4321;
  ASSERT_TRUE(PDM::Save());
  const fs::path accountFile = fs::path(CFramework::AccountDataManager::AccountDataDir()) / "Guest" / "gameData.gb";
  const fs::path baseDir = fs::path(CFramework::GameDataBaseManger::DataBaseDir()) / "Guest";
  // The account files and the database files live in separate trees, and a copy handles both, so
  // each gets a file to watch.
  fs::create_directories(baseDir);
  { std::ofstream(baseDir / "records0") << "kept"; }
  ASSERT_TRUE(fs::exists(accountFile));
  // The size is compared later because a file that was emptied or cut short would still exist.
  const auto accountSize = fs::file_size(accountFile);

  EXPECT_TRUE(LoginManager::I().DoDataCopy("Guest"));
  EXPECT_TRUE(fs::exists(accountFile));
  EXPECT_EQ(fs::file_size(accountFile), accountSize);
  EXPECT_TRUE(fs::exists(baseDir / "records0"));

  // The same through a social link whose reply names the guest while the guest plays.
  UserBaseInfo info;
  info.UniqueId = "Guest";
  info.GameId = "g1";
  info.UserType = 2;
  Reply("/Player/ConnectFacebook", R"({"SC":1,"EC":0,"A":)" + JsonHelper::ToJson(info) + R"(,"B":true})");
  std::optional<bool> done;
  LoginManager::I().DoConnectFacebook(info, [&](bool ok) { done = ok; });
  // The link still succeeds: copying onto the same id counts as done, not as an error.
  EXPECT_EQ(Await(done), std::optional<bool>(true));
  EXPECT_TRUE(fs::exists(accountFile));
  EXPECT_TRUE(fs::exists(baseDir / "records0"));
  EXPECT_EQ(PlayerGD::r().CoinCount, 4321);

  // A copy to another id still carries the files over, replacing what was there.
  const fs::path other = fs::path(CFramework::GameDataBaseManger::DataBaseDir()) / "fb7";
  fs::create_directories(other);
  { std::ofstream(other / "stale") << "old"; }
  EXPECT_TRUE(LoginManager::I().DoDataCopy("fb7"));
  EXPECT_TRUE(fs::exists(other / "records0"));
  // The target is replaced, not merged: records0 arrives and the old file is gone.
  EXPECT_FALSE(fs::exists(other / "stale"));
  EXPECT_TRUE(fs::exists(fs::path(CFramework::AccountDataManager::AccountDataDir()) / "fb7" / "gameData.gb"));
  EXPECT_TRUE(fs::exists(baseDir / "records0"));
}

TEST_F(LoginSyncTest, AutoLoginNeedsASavedSocialAccount) {
  CFramework::AppConst::ServerPort = CFramework::nettest::UnusedTcpPort();  // the connection fails
  // A single reconnect attempt lets the failure reach the callback soon.
  CFramework::NetworkManager::I()->reconnectMaxTimes = 1;
  // A saved login needs both a game id and user type 2. The first save lacks the id and the second
  // has type 1, so both are turned down.
  LoginSaveInfo::Save("12345", "", 2);
  std::optional<bool> result;
  EXPECT_FALSE(LoginManager::I().DoCheckAutoLogin([&](bool ok, const std::string&) { result = ok; }));
  LoginSaveInfo::Save("12345", "g9", 1);
  EXPECT_FALSE(LoginManager::I().DoCheckAutoLogin([&](bool ok, const std::string&) { result = ok; }));
  LoginSaveInfo::Save("12345", "g9", 2);
  // True means only that an attempt has begun; its outcome comes later through the callback.
  EXPECT_TRUE(LoginManager::I().DoCheckAutoLogin([&](bool ok, const std::string&) { result = ok; }));
  // The refusal comes from the connection's own thread: give it real time between frames.
  CFramework::nettest::StepUntil(driver(), [&] { return result.has_value(); });
  EXPECT_EQ(result, std::optional<bool>(false));
}

// A login over a loopback game server: the client connects, the framed Login message goes
// out, the server's reply frame comes back over the socket and reaches the caller.
class LoginOverServerTest : public LoginSyncTest {
 protected:
  // The base SetUp runs first because it resets the shared managers. The address must be set
  // before a login starts, and BindConnection puts the login handler in place for the reply.
  void SetUp() override {
    LoginSyncTest::SetUp();
    CFramework::AppConst::ServerIp = "127.0.0.1";
    CFramework::AppConst::ServerPort = server_.port();
    LoginManager::I().BindConnection();
  }
  // Accepts the client, reads its Login message and answers it with `reply`; the Login text.
  std::optional<std::string> AnswerLogin(const std::string& reply) {
    using namespace CFramework::nettest;
    // Each way of failing gives an empty result, so the caller can stop at its ASSERT instead of
    // parsing a message that never came.
    if (!server_.Accept()) return std::nullopt;
    std::optional<CFramework::MsgBase> login;
    // The message goes out after the version check, which takes frames.
    StepUntil(driver(), [&] { return (login = ReadFrameOf(server_, 2, 10)).has_value(); }, 500);
    if (!login) return std::nullopt;
    EXPECT_EQ(login->Type, 0);
    // The answer repeats the request's code and message id, with the given text as its body.
    server_.Send(TextFrame(2, login->MsgId, reply));
    return FrameText(*login);
  }
  std::vector<std::pair<bool, std::string>> answers;
  // Answers are gathered in a list rather than one slot, so a callback that ran twice would show
  // in the size.
  LoginManager::LoginCallback Record() {
    return [this](bool ok, const std::string& m) { answers.emplace_back(ok, m); };
  }
  CFramework::nettest::TcpPeer server_;
};

TEST_F(LoginOverServerTest, GuestLoginGoesOutAndTheRepliedRecordsArrive) {
  PlayerData::r().GameId = "g42";
  PlayerGD::r().Version = 7;
  // The device id the platform bridge gives (a digest of the network address).
  const std::string device = SDKManager::I()->GetMacAddr();
  ASSERT_FALSE(device.empty());
  PlayerData a;
  a.UniqueId = device;
  a.GameId = "g42";
  a.Name = "Server Name";
  a.UserType = 1;
  PlayerGD b;
  b.CoinCount = 98765;
  // Unlike the sync download, the login reply carries the full PlayerGD in B, not its sync form.
  const std::string reply =
      R"({"SC":1,"EC":0,"A":)" + JsonHelper::ToJson(a) + R"(,"B":)" + JsonHelper::ToJson(b) + "}";

  LoginManager::I().DoGustLogin(Record());
  // This must be checked before the server answers, since the reply overwrites the name.
  EXPECT_FALSE(PlayerData::r().Name.empty());  // a name is made before the server is asked
  const auto sent = AnswerLogin(reply);
  ASSERT_TRUE(sent.has_value());
  const auto body = JsonHelper::DecodeJosn<ClientServerLib::JsonNode>(*sent);
  EXPECT_EQ(body["UniqueId"].get<std::string>(), device);
  EXPECT_EQ(body["GameId"].get<std::string>(), "g42");
  EXPECT_EQ(body["Version"].get<int64_t>(), 7);

  CFramework::nettest::StepUntil(driver(), [&] { return !answers.empty(); });
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], std::make_pair(true, std::string()));
  EXPECT_EQ(PlayerGD::r().CoinCount, 98765);
  EXPECT_EQ(PlayerData::r().Name, "Server Name");
  auto saved = LoginSaveInfo::Get();
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->UniqueId, device);
  EXPECT_EQ(saved->GameId, "g42");
  // After the login the client asks for the configuration files.
  const auto next = CFramework::nettest::ReadFrameOf(server_, 23);
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(CFramework::nettest::FrameText(*next), "");
}

TEST_F(LoginOverServerTest, AutoLoginSendsTheSavedAccountAndHearsARefusal) {
  LoginSaveInfo::Save("fb55", "g55", 2);
  PlayerGD::r().Version = 3;
  ASSERT_TRUE(LoginManager::I().DoCheckAutoLogin(Record()));
  const auto sent = AnswerLogin(R"({"SC":0,"EC":4,"EM":"no such player"})");
  ASSERT_TRUE(sent.has_value());
  const auto body = JsonHelper::DecodeJosn<ClientServerLib::JsonNode>(*sent);
  EXPECT_EQ(body["UniqueId"].get<std::string>(), "fb55");
  EXPECT_EQ(body["GameId"].get<std::string>(), "g55");
  EXPECT_EQ(body["Version"].get<int64_t>(), 3);
  CFramework::nettest::StepUntil(driver(), [&] { return !answers.empty(); });
  ASSERT_EQ(answers.size(), 1u);
  // The caller gets a fixed text; the EM of the reply is not passed on.
  EXPECT_EQ(answers[0], std::make_pair(false, std::string("Login error!")));
  EXPECT_EQ(PlayerData::r().GameId, "");  // nothing of a refused login is taken
}

TEST_F(LoginSyncTest, LoginReplyFillsTheRecordsAndAnswersTheCaller) {
  auto& login = LoginManager::I();
  login.BindConnection();
  // Binding twice must leave one handler, or each login reply would be processed twice.
  login.BindConnection();
  EXPECT_EQ(CFramework::NetworkManager::HandlersOf(2).size(), 1u);
  std::vector<std::pair<bool, std::string>> answers;
  login.FBLogin([&](bool ok, const std::string& m) { answers.emplace_back(ok, m); });
  // The handler is called directly, so no socket is needed. The callback given to FBLogin stays in
  // place after a failure, which is why one registration collects all three answers.
  login.OnReciveLoginMessage(2, R"({"SC":0,"EC":1})");
  login.OnReciveLoginMessage(2, "not json");
  PlayerData a;
  a.UniqueId = "u5";
  a.GameId = "g5";
  a.UserType = 2;
  PlayerGD b;
  b.CoinCount = 31;
  // The time has 678 milliseconds and no kind set. After the reply is taken, the kind is UTC, the
  // second is still 5 and the milliseconds are 0.
  b.LGSBT = ClientServerLib::DateTime(2026, 1, 2, 3, 4, 5, 678);
  login.OnReciveLoginMessage(2, R"({"SC":1,"EC":0,"A":)" + JsonHelper::ToJson(a) + R"(,"B":)" +
                                    JsonHelper::ToJson(b) + "}");
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0], std::make_pair(false, std::string("Login error!")));
  EXPECT_EQ(answers[1], std::make_pair(false, std::string("Login error!")));
  EXPECT_EQ(answers[2], std::make_pair(true, std::string()));
  EXPECT_EQ(PlayerData::r().GameId, "g5");
  EXPECT_EQ(PlayerGD::r().CoinCount, 31);
  EXPECT_EQ(PlayerGD::r().LGSBT.Kind(), ClientServerLib::DateTimeKind::Utc);
  EXPECT_EQ(PlayerGD::r().LGSBT.Millisecond(), 0);
  EXPECT_EQ(PlayerGD::r().LGSBT.Second(), 5);
  auto saved = LoginSaveInfo::Get();
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->UniqueId, "u5");
  EXPECT_EQ(saved->UserType, 2);
}

TEST_F(LoginSyncTest, PictureUploadKeepsThePictureUnderItsDigest) {
  vantor::Texture texture;
  texture.width = 4;
  texture.height = 4;
  // Four by four pixels with four bytes each make 64 bytes.
  texture.rgba.assign(4 * 4 * 4, 200);
  const std::string digest = "0123456789abcdef0123456789abcdef";
  // This reply is the bare digest with no envelope around it; it becomes both the code given to
  // the caller and the file name.
  Reply("/uploadpic", digest);
  std::optional<bool> ok;
  std::string code;
  LoginManager::I().UpLoadHeadPicToMyServer(&texture, [&](bool r, const std::string& d) {
    ok = r;
    code = d;
  });
  EXPECT_EQ(Await(ok), std::optional<bool>(true));
  EXPECT_EQ(code, digest);
  const fs::path file = ProjectDefine::HeadPicLocalCacheDir() + digest + ".jpg";
  ASSERT_TRUE(fs::exists(file));
  EXPECT_GT(fs::file_size(file), 2u);
  // A reply that is not exactly 32 hexadecimal digits is a failed upload and names no file.
  for (const std::string& bad : {std::string("../../evil"), digest.substr(1), digest + "0", digest + digest,
                                std::string("0123456789abcdef0123456789abcdeg"), std::string()}) {
    // The digest has 32 digits, so the variants have 31, 33 and 64. Another has the right length
    // but ends in g, and the last is empty.
    SCOPED_TRACE(bad);
    Reply("/uploadpic", bad);
    ok.reset();
    LoginManager::I().UpLoadHeadPicToMyServer(&texture, [&](bool r, const std::string&) { ok = r; });
    EXPECT_EQ(Await(ok), std::optional<bool>(false));
  }
  EXPECT_FALSE(fs::exists(fs::path(ProjectDefine::HeadPicLocalCacheDir()).parent_path().parent_path() / "evil.jpg"));
  // Counting the whole folder catches a stray file under whatever name: the one good upload must
  // be its only entry.
  size_t cached = 0;
  for (const auto& entry : fs::directory_iterator(ProjectDefine::HeadPicLocalCacheDir())) {
    (void)entry;
    ++cached;
  }
  EXPECT_EQ(cached, 1u);
}

TEST_F(LoginSyncTest, BackToTheGuestRegistersAgainAndAnnouncesIt) {
  Reply("/Player/Register", R"({"SC":1,"EC":0,"A":{"GameId":"g-new","Name":"Bo"}})");
  ASSERT_TRUE(PDM::ChangeAccount("fb300"));
  // The social account gets a game id of its own, so the switch starts from a registered player.
  PlayerData::w().GameId = "g300";
  std::optional<bool> done;
  LoginManager::I().LogoutFB([&](bool ok) { done = ok; });
  EXPECT_EQ(Await(done), std::optional<bool>(true));
  EXPECT_EQ(CFramework::AccountDataManager::nowUserId(), ClientServerLib::NullableString("Guest"));
  // Going back to the guest registers exactly once.
  EXPECT_EQ(Bodies("/Player/Register").size(), 1u);
  driver().Step(4);
  // The code is searched for rather than compared with the whole list, so other announcements may
  // come with it.
  EXPECT_NE(std::find(messages.seen.begin(), messages.seen.end(), ProjectMessage::FBLogout), messages.seen.end());
}

}  // namespace
