/*
 * Runs the offerwall gate against a web server on loopback. The controller fetches a percentage,
 * draws a random value against it and stores 1 or 0 in the preferences; the SDK connects when 0 is
 * stored. Tests set the server's text and the random value first, then step frames until the key
 * appears, which marks the gate as decided. Further cases cover a stored result, a switched-off
 * gate, a fixed percentage without the web, and the parsing of the text.
 */
#include "player/TapjoyController.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "player/AdsSettings.h"
#include "player/StorageTestSupport.h"
#include "support/LoopbackWebServer.h"
#include "vantor/core/Node.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/net/HttpClient.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/OfferwallSdk.h"
#include "vantor/platform/PlayerPrefs.h"
#include "vantor/platform/Random.h"

namespace {

using vantor::OfferwallSdk;
using vantor::PlayerPrefs;

constexpr const char* kKey = "IsActiveTapjoyAdSdk_1";

// The maker's web host on loopback: "/images/tarnwick.txt" answers `gateText`, "/broken" a 500.
class GateServer {
 public:
  GateServer() {
    // One request per connection, so no kept-alive connection lingers when the server is stopped.
    server_.set_keep_alive_max_count(1);
    server_.Get(AdsSettings::kTapjoyGatePath, [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      // Requests are answered on the server's threads while the test may call SetText, so the text
      // is guarded by a mutex and the hit counter is atomic.
      std::lock_guard lock(mutex_);
      res.set_content(text_, "text/plain");
    });
    server_.Get("/broken", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.status = 500;
    });
    // The port is bound before the thread starts, so Host and Url give the real number as soon as
    // the constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = webtest::ListenInBackground(server_, port_);
  }
  ~GateServer() {
    // stop makes the listening call return; without it the join would wait forever.
    server_.stop();
    thread_.join();
  }
  void SetText(std::string text) {
    std::lock_guard lock(mutex_);
    text_ = std::move(text);
  }
  std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string Url(const std::string& path) const { return "http://" + Host() + path; }

  std::atomic<int> hits{0};

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::string text_ = "0";
};

class TapjoyControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vantor::Application::SetPersistentDataPath(folder_.string());
    PlayerPrefs::ResetForTests();
    OfferwallSdk::ResetSettings();
    // The main client is shared by the whole process, so its settings are kept here and put back
    // in TearDown.
    savedHttp_ = vantor::HttpClient::Main().settings();
    vantor::HttpClient::Main().settings().pollWaitMs = 5;
    vantor::HttpClient::Main().settings().connectTimeoutMs = 3000;
    vantor::HttpClient::Main().settings().totalTimeoutMs = 5000;
    AdsSettings::MakerWebHost = server.Host();
  }
  void TearDown() override {
    vantor::Random::ResetSource();
    vantor::HttpClient::Main().settings() = savedHttp_;
    AdsSettings::ResetDefaults();
    PlayerPrefs::ResetForTests();
    vantor::Application::SetPersistentDataPath("");
    std::filesystem::remove_all(folder_);
  }

  TapjoyController* Place() { return vantor::Node::Create("Tapjoy")->AddComponent<TapjoyController>(); }
  // Steps until the gate is stored and the connect test has run (loopback replies take a few
  // polls; the bound only stops a broken run).
  bool RunGate() {
    // The extra step runs only if the key appeared in time; the comma expression then yields true,
    // and a timeout gives false.
    return driver.RunUntil([] { return PlayerPrefs::HasKey(kKey); }, 300) && (driver.Step(1), true);
  }
  // The stored value as a restart reads it from disk.
  int StoredOnDisk() {
    // Reload replaces the values in memory with those on disk, so -1 means that the key was never
    // saved.
    PlayerPrefs::Reload();
    return PlayerPrefs::GetInt(kKey, -1);
  }
  void DrawValue(float v) {
    vantor::Random::SetValueSource([v] { return v; });
  }

  std::filesystem::path folder_ = storagetest::MakeTempFolder();
  GateServer server;
  storagetest::Logs logs;
  vantor::HttpSettings savedHttp_;
  vantor::HeadlessDriver driver;
};

TEST_F(TapjoyControllerTest, DefaultsReadTheGateFromTheMakersHost) {
  TapjoyController* c = Place();
  EXPECT_TRUE(c->usedCut);
  EXPECT_TRUE(c->usedWeb);
  EXPECT_EQ(c->key, kKey);
  EXPECT_EQ(c->url, "http://" + server.Host() + "/images/tarnwick.txt");
  EXPECT_EQ(c->urlHttps, "https://" + server.Host() + "/images/tarnwick.txt");
  EXPECT_EQ(TapjoyController::TapjoySdkKey, AdsSettings::TapjoySdkKey);
  EXPECT_EQ(TapjoyController::TapjoySdkKey.size(), 60u);
  EXPECT_TRUE(c->node()->survivesSceneLoad());
}

TEST_F(TapjoyControllerTest, TheDrawAgainstThePublishedPercentage) {
  struct Case {
    const char* text;
    float value;
    int stored;
  };
  // A draw stores 1 when the value times 1000, rounded up, is below ten times the percentage. For
  // 37 the limit is 370: 0.369 gives 369 and stores 1, 0.37 gives 370 and stores 0. For "+50" the
  // value 0.25 gives 250, below 500.
  const Case cases[] = {
      {"100", 0.999f, 1},  {"100", 1.0f, 0},    // 999 < 1000, 1000 is not
      {"0", 0.0f, 0},      {"0", 0.5f, 0},      // 0 never stores 1
      {"37\n", 0.369f, 1}, {" 37 ", 0.37f, 0},  // whitespace around the number is fine
      {"abc", 0.0f, 0},    {"37%", 0.0f, 0},    // not a number: 0
      {"", 0.0f, 0},       {"+50", 0.25f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "' at " + std::to_string(c.value));
    // A key left by the previous case would count as a decided gate and skip the request.
    PlayerPrefs::DeleteAll();
    server.SetText(c.text);
    DrawValue(c.value);
    vantor::HeadlessDriver run;
    vantor::Node::Create("Tapjoy")->AddComponent<TapjoyController>();
    ASSERT_TRUE(run.RunUntil([] { return PlayerPrefs::HasKey(kKey); }, 300));
    run.Step(1);
    EXPECT_EQ(StoredOnDisk(), c.stored) << "saved at once";
    EXPECT_EQ(OfferwallSdk::ConnectCalls(), c.stored == 1 ? 0 : 1);
    if (c.stored == 0) {
      EXPECT_EQ(OfferwallSdk::LastConnectKey(), AdsSettings::TapjoySdkKey);
    }
  }
}

TEST_F(TapjoyControllerTest, AFailedPlainRequestFallsBackToTheSecureAddress) {
  server.SetText("100");
  DrawValue(0.5f);
  TapjoyController* c = Place();
  // The addresses can still be changed after AddComponent because no request goes out before the
  // first frame.
  c->url = server.Url("/broken");
  // The second address is plain http here, as the loopback server speaks no TLS. Two hits then
  // mean one failed request and one fallback.
  c->urlHttps = server.Url(AdsSettings::kTapjoyGatePath);
  ASSERT_TRUE(RunGate());
  EXPECT_EQ(server.hits, 2);
  EXPECT_TRUE(logs.Has(vantor::LogType::Log, "states SendNetWorlkHttps: 100"));
  EXPECT_EQ(PlayerPrefs::GetInt(kKey), 1);
  EXPECT_EQ(OfferwallSdk::ConnectCalls(), 0);
}

TEST_F(TapjoyControllerTest, WhenBothRequestsFailThePercentageIsZeroAndTheSdkConnects) {
  // A value of 0 would store 1 for any percentage above zero, so the stored 0 shows that the
  // percentage really was zero.
  DrawValue(0.0f);
  TapjoyController* c = Place();
  c->url = server.Url("/broken");
  c->urlHttps = "http://127.0.0.1:1/images/tarnwick.txt";  // nothing listens there
  ASSERT_TRUE(RunGate());
  EXPECT_TRUE(logs.Has(vantor::LogType::Log, "states SendNetWorlkHttps: 0"));
  EXPECT_EQ(StoredOnDisk(), 0);
  driver.RunFor(1.0);
  EXPECT_TRUE(OfferwallSdk::IsConnected());
  for (const auto& line : logs.lines)
    EXPECT_EQ(line.first.find(AdsSettings::TapjoySdkKey), std::string::npos);
}

TEST_F(TapjoyControllerTest, AStoredGateSkipsTheRequest) {
  for (int stored : {1, 0}) {
    SCOPED_TRACE(stored);
    PlayerPrefs::SetInt(kKey, stored);
    vantor::HeadlessDriver run;
    vantor::Node::Create("Tapjoy")->AddComponent<TapjoyController>();
    // A full second leaves time for an unwanted request to reach the server and be counted.
    run.RunFor(1.0);
    EXPECT_EQ(server.hits, 0);
    EXPECT_EQ(OfferwallSdk::IsConnected(), stored == 0);
    EXPECT_EQ(OfferwallSdk::ConnectCalls(), stored == 0 ? 1 : 0);
  }
}

TEST_F(TapjoyControllerTest, WithoutTheGateTheSdkConnectsEveryStartUnlessConnected) {
  PlayerPrefs::SetInt(kKey, 1);  // ignored without the gate
  TapjoyController* c = Place();
  // The switch is set before the first frame, so the stored 1, which would otherwise keep the SDK
  // from connecting, is not consulted.
  c->usedCut = false;
  driver.RunFor(1.0);
  EXPECT_TRUE(OfferwallSdk::IsConnected());
  EXPECT_EQ(OfferwallSdk::ConnectCalls(), 1);
  TapjoyController* again = Place();
  again->usedCut = false;
  driver.RunFor(1.0);
  EXPECT_EQ(OfferwallSdk::ConnectCalls(), 1) << "already connected";
  EXPECT_EQ(server.hits, 0);
}

TEST_F(TapjoyControllerTest, WithoutTheWebTheFixedPercentageDraws) {
  // The two values sit on either side of the limit: 0.699 gives 699 and stores 1, 0.7 gives 700
  // and stores 0, so the fixed percentage acts as 70.
  for (auto [value, stored] : {std::pair{0.699f, 1}, std::pair{0.7f, 0}}) {
    SCOPED_TRACE(value);
    PlayerPrefs::DeleteAll();
    DrawValue(value);
    vantor::HeadlessDriver run;
    auto* c = vantor::Node::Create("Tapjoy")->AddComponent<TapjoyController>();
    c->usedWeb = false;
    // One frame is enough, since there is no reply to wait for.
    run.Step(1);
    EXPECT_EQ(StoredOnDisk(), stored);
    EXPECT_EQ(c->GetValue(), stored == 1);
    EXPECT_TRUE(c->hasKay());
  }
  EXPECT_EQ(server.hits, 0);
}

TEST_F(TapjoyControllerTest, DrawsFollowTheSeededEngineRandom) {
  constexpr int kDraws = 40;
  vantor::Random::InitState(42);
  std::vector<int> expected;
  for (int i = 0; i < kDraws; ++i) {
    // The same rule worked out by hand for 37 percent, with one random value for each draw.
    expected.push_back(std::ceil(vantor::Random::value() * 1000.0f) < 370 ? 1 : 0);
  }
  // The generator is seeded again so that the controller starts from the same point. No frame is
  // stepped, so start-up takes no value, and a second random call inside Draw would shift the
  // sequence and break the match.
  vantor::Random::InitState(42);
  TapjoyController* c = Place();
  std::vector<int> drawn;
  for (int i = 0; i < kDraws; ++i) {
    c->Draw(37);
    drawn.push_back(PlayerPrefs::GetInt(kKey, -1));
  }
  EXPECT_EQ(drawn, expected);
  int ones = 0;
  for (int v : drawn) ones += v;
  // Both results must occur, or a draw that is stuck on one value could pass unnoticed.
  EXPECT_GT(ones, 0);
  EXPECT_LT(ones, kDraws);
}

TEST(TapjoyControllerParse, WholeNumbersOnly) {
  EXPECT_EQ(TapjoyController::ParsePercentage("42"), 42);
  EXPECT_EQ(TapjoyController::ParsePercentage("\t42\r\n"), 42);
  // A negative number is passed on as it is; in a draw it acts like 0, as no rounded value is
  // below a negative limit.
  EXPECT_EQ(TapjoyController::ParsePercentage("-5"), -5);
  EXPECT_EQ(TapjoyController::ParsePercentage("+-5"), 0);
  EXPECT_EQ(TapjoyController::ParsePercentage("4 2"), 0);
  EXPECT_EQ(TapjoyController::ParsePercentage("42.0"), 0);
  // This is above the largest 32-bit int, 2147483647, and gives 0 instead of a wrapped or clamped
  // number.
  EXPECT_EQ(TapjoyController::ParsePercentage("99999999999"), 0);
  EXPECT_EQ(TapjoyController::ParsePercentage("+"), 0);
}

}  // namespace
