/*
 * Runs the message channel against a loopback web server that lives for the whole suite.
 * SendStringMessage posts msgId and json as a form; ReadReply splits the answer into id, code and
 * text, which go to the handlers of the replied id and then to the request's own callback.
 * Delivery happens while the driver steps frames, so tests wait with Until and compare what
 * Recorder put into calls_. Server threads and the test thread share MessageServerState under its
 * mutex. Handler lists are also tested directly through ExecuteMessage.
 */
#include "framework/HttpNetWorkMananger.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "engine/EngineTestSupport.h"
#include "foundation/TimeHelper.h"
#include "framework/LogManger.h"
#include "framework/Util.h"
#include "support/LoopbackWebServer.h"
#include "vantor/front/HeadlessDriver.h"

namespace CFramework {
namespace {

using vantor::testing::LogCapture;

// A reply is the id in two bytes, low byte first, the code in one byte, the text length in two
// bytes, low byte first, and then the text. Id 0x1234 starts with 0x34 0x12. Id and length keep
// only their low 16 bits.
std::string MessageReply(int id, int code, const std::string& text) {
  std::string out;
  out += static_cast<char>(id & 0xFF);
  out += static_cast<char>((id >> 8) & 0xFF);
  out += static_cast<char>(code);
  out += static_cast<char>(text.size() & 0xFF);
  out += static_cast<char>((text.size() >> 8) & 0xFF);
  return out + text;
}

std::vector<uint8_t> AsBytes(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

// The fields of a URL-encoded form body, as a server reads them.
std::map<std::string, std::string> ReadFormBody(const std::string& body) {
  auto decode = [](const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
      // An escape needs two digits after the percent sign; one too close to the end is copied as
      // it stands.
      if (s[i] == '%' && i + 2 < s.size()) {
        out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        // In form encoding a plus sign stands for a space, and a real plus arrives as %2B.
        out += s[i] == '+' ? ' ' : s[i];
      }
    }
    return out;
  };
  std::map<std::string, std::string> fields;
  size_t start = 0;
  // An empty body or a trailing '&' leads to one more, empty pair. It has no '=' and is dropped,
  // after which start passes the size and the loop ends.
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    std::string pair = body.substr(start, end - start);
    size_t eq = pair.find('=');
    // Decoding comes after the splitting, so an encoded '&' or '=' inside the JSON does not break
    // up a field. A repeated name keeps its last value.
    if (eq != std::string::npos) fields[decode(pair.substr(0, eq))] = decode(pair.substr(eq + 1));
    start = end + 1;
  }
  return fields;
}

// Written by handlers on server threads and read by the tests, so each access takes the mutex.
struct MessageServerState {
  std::mutex mutex;
  std::condition_variable released;
  // The flag keeps a release that comes before the handler starts waiting from being lost.
  bool releaseHung = false;
  std::string lastContentType;
  std::map<std::string, std::string> lastFields;
  std::string lastTicks;
};

class HttpNetWorkManangerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The state comes first, since the handlers reach it through the static pointer.
    state_ = new MessageServerState();
    server_ = new httplib::Server();
    server_->set_keep_alive_max_count(1);  // close after each reply, so stop() need not wait
    // Replies echo the message: the same id, code 1, "json|tt".
    server_->Post("/msg", [](const httplib::Request& req, httplib::Response& res) {
      auto fields = ReadFormBody(req.body);
      {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->lastContentType = req.get_header_value("Content-Type");
        state_->lastFields = fields;
        state_->lastTicks = req.get_param_value("tt");
      }
      res.set_content(MessageReply(std::stoi(fields["msgId"]), 1, fields["json"]),
                      "application/octet-stream");
    });
    server_->Post("/alt", [](const httplib::Request& req, httplib::Response& res) {
      int id = std::stoi(ReadFormBody(req.body)["msgId"]);
      res.set_content(MessageReply(id, 1, "alt"), "application/octet-stream");
    });
    // Answers under the next id, so the id sent and the id replied differ.
    server_->Post("/other-id", [](const httplib::Request& req, httplib::Response& res) {
      int id = std::stoi(ReadFormBody(req.body)["msgId"]);
      res.set_content(MessageReply(id + 1, 1, "for the next id"), "application/octet-stream");
    });
    server_->Post("/code2", [](const httplib::Request& req, httplib::Response& res) {
      int id = std::stoi(ReadFormBody(req.body)["msgId"]);
      res.set_content(MessageReply(id, 2, "refused"), "application/octet-stream");
    });
    server_->Post("/four", [](const httplib::Request&, httplib::Response& res) {
      // The fixed part takes five bytes, so this is one too few. The length is passed because the
      // text contains zero bytes, at which a plain literal would end.
      res.set_content(std::string("\x07\x00\x01\x00", 4), "application/octet-stream");
    });
    server_->Post("/empty", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("", "application/octet-stream");
    });
    server_->Post("/cut", [](const httplib::Request&, httplib::Response& res) {
      // The text announces 50 bytes, 3 follow.
      res.set_content(std::string("\x07\x00\x01\x32\x00"
                                  "abc",
                                  8),
                      "application/octet-stream");
    });
    server_->Post("/hang", [](const httplib::Request&, httplib::Response& res) {
      std::unique_lock<std::mutex> lock(state_->mutex);
      // Holds the reply back until a test releases it, for ten seconds at the longest. The wait
      // gives up the mutex, so other threads can still use the state.
      state_->released.wait_for(lock, std::chrono::seconds(10), [] { return state_->releaseHung; });
      res.set_content(MessageReply(7, 1, "late"), "application/octet-stream");
    });
    // The port is bound before the thread starts, so Url has its number from the beginning.
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = new std::thread(webtest::ListenInBackground(*server_, port_));
  }
  static void TearDownTestSuite() {
    // A handler still waiting would hold up the stop and the join. The state is deleted last, as
    // handlers use it until the server thread has ended.
    ReleaseHung();
    server_->stop();
    thread_->join();
    delete thread_;
    delete server_;
    delete state_;
  }
  void SetUp() override {
    // The client is shared by the whole process, so its settings are saved here and put back in
    // TearDown.
    saved_ = vantor::HttpClient::Main().settings();
    vantor::HttpClient::Main().settings().pollWaitMs = 5;
    vantor::HttpClient::Main().settings().connectTimeoutMs = 2000;
    vantor::HttpClient::Main().settings().totalTimeoutMs = 5000;
    savedLevel_ = Util::LogLevel();
    // Tests look for the request lines in the log, so the level must let them through.
    Util::LogLevel() = MyLogLevel::Log;
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->releaseHung = false;
  }
  void TearDown() override {
    EXPECT_EQ(LogManger::PendingCount(), 0u);
    ReleaseHung();
    // Removes the fixed clock that a test may have set.
    ClientServerLib::TimeHelper::SetClock(nullptr);
    vantor::HttpClient::Main().settings() = saved_;
    Util::LogLevel() = savedLevel_;
  }

  // The channel, with the log manager present so queued request lines reach the console (and
  // none is left queued for the next test).
  static HttpNetWorkMananger* Channel() {
    LogManger::I();
    return HttpNetWorkMananger::I();
  }
  static void ReleaseHung() {
    {
      // The lock ends before the notification, so a woken handler can take the mutex at once.
      std::lock_guard<std::mutex> lock(state_->mutex);
      state_->releaseHung = true;
    }
    state_->released.notify_all();
  }
  static std::string Url(const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Steps frames until the condition holds or the limit is reached. Callers assert on the result,
  // so a lost reply fails the test instead of hanging it.
  static bool Until(vantor::HeadlessDriver& driver, const std::function<bool()>& done) {
    return driver.RunUntil(done, 60);
  }
  // Compares whole lines, and only among the captured warnings.
  bool Logged(const std::string& line) const {
    return std::find(logs_.warnings.begin(), logs_.warnings.end(), line) != logs_.warnings.end();
  }

  struct Call {
    std::string who;
    int id;
    int code;
    std::string data;
    // Lets the tests compare whole lists of deliveries, order included.
    bool operator==(const Call&) const = default;
  };
  // Every call makes a new delegate, even for the same name, which matters when a handler is
  // removed. It captures the fixture and must not run after it is gone.
  HttpResqustCallBack Recorder(const std::string& who) {
    return HttpResqustCallBack([this, who](int id, int code, const std::string& data) {
      calls_.push_back({who, id, code, data});
    });
  }

  static httplib::Server* server_;
  static std::thread* thread_;
  static int port_;
  static MessageServerState* state_;
  // Declared before any driver a test makes, so they outlive its tear-down.
  LogCapture logs_;
  std::vector<Call> calls_;
  vantor::HttpSettings saved_;
  MyLogLevel savedLevel_ = MyLogLevel::Exception;
};

httplib::Server* HttpNetWorkManangerTest::server_ = nullptr;
std::thread* HttpNetWorkManangerTest::thread_ = nullptr;
int HttpNetWorkManangerTest::port_ = 0;
MessageServerState* HttpNetWorkManangerTest::state_ = nullptr;

TEST_F(HttpNetWorkManangerTest, PostsTheFormAndDeliversTheReplyToHandlersThenTheCallback) {
  const int64_t now =
      ClientServerLib::DateTime(2024, 5, 6, 7, 8, 9, 0, ClientServerLib::DateTimeKind::Utc).Ticks();
  // With the clock fixed, the tt value in the address can be predicted. It is read back through
  // TimeHelper::Now, the source the expected address has to agree with.
  ClientServerLib::TimeHelper::SetClock([now] { return now; });
  const std::string ticks = std::to_string(ClientServerLib::TimeHelper::Now().Ticks());
  vantor::HeadlessDriver driver;
  auto* http = Channel();
  http->Init(Url("/msg"));
  http->AddStringEvent(7, Recorder("first"));
  http->AddStringEvent(7, Recorder("second"));
  http->AddStringEvent(8, Recorder("other id"));
  // The space, '&', '=' and the non-ASCII letter would arrive changed if the form were not encoded
  // properly.
  const std::string json = R"({"name":"a b&c=d","coins":"é"})";
  http->SendStringMessage(7, json, Recorder("callback"));
  EXPECT_TRUE(calls_.empty()) << "nothing is delivered inside the call";
  ASSERT_TRUE(Until(driver, [&] { return calls_.size() == 3; }));
  // Handlers run in reverse order of registration and the callback comes last. The handler for id
  // 8 stays silent.
  EXPECT_EQ(calls_,
            (std::vector<Call>{{"second", 7, 1, json}, {"first", 7, 1, json}, {"callback", 7, 1, json}}));
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    EXPECT_EQ(state_->lastContentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(state_->lastFields, (std::map<std::string, std::string>{{"msgId", "7"}, {"json", json}}));
    EXPECT_EQ(state_->lastTicks, ticks);
  }
  const std::string full = Url("/msg") + "?tt=" + ticks;
  EXPECT_TRUE(
      Logged("http request: url(" + full + ") id(7) success ----->>> length:" + std::to_string(json.size())));
  EXPECT_TRUE(Logged("http respone: id(7) code(1) <<<<<------ length:" + std::to_string(json.size())));
  // The log gives lengths only; a word from the message must not show up in it.
  for (auto& line : logs_.lines) EXPECT_EQ(line.message.find("coins"), std::string::npos) << line.message;
  EXPECT_EQ(http->RequestsInFlight(), 0u);

  // A special address replaces the endpoint for one request only.
  calls_.clear();
  http->SendStringMessage(8, "{}", Recorder("callback"), Url("/alt"));
  ASSERT_TRUE(Until(driver, [&] { return calls_.size() == 2; }));
  EXPECT_EQ(calls_, (std::vector<Call>{{"other id", 8, 1, "alt"}, {"callback", 8, 1, "alt"}}));
  // The address given with the request has not replaced the one set by Init.
  EXPECT_EQ(http->Url(), Url("/msg"));
}

TEST_F(HttpNetWorkManangerTest, FailuresReachHandlersAndCallbackWithCodeZero) {
  struct Case {
    std::string path;
    std::string data;  // what handlers and callback receive
    std::string log;   // the error in "request id(7) fail, error(...)"
  };
  const std::vector<Case> cases = {
      {"/four", "", "the respone body too less"},
      {"/empty", "", "the respone body too less"},
      {"/cut", "", "the reply's text runs past its end"},
      {"/missing", "HTTP/1.1 404", "HTTP/1.1 404"},
  };
  vantor::HeadlessDriver driver;
  auto* http = Channel();
  http->AddStringEvent(7, Recorder("handler"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    calls_.clear();
    http->SendStringMessage(7, "{}", Recorder("callback"), Url(c.path));
    ASSERT_TRUE(Until(driver, [&] { return calls_.size() == 2; }));
    // No usable id was read, so the failure carries the id of the request. A malformed reply gives
    // an empty text, while an HTTP error passes on its status line.
    EXPECT_EQ(calls_, (std::vector<Call>{{"handler", 7, 0, c.data}, {"callback", 7, 0, c.data}}));
    EXPECT_TRUE(Logged("request id(7) fail, error(" + c.log + ")"));
    driver.Step(3);
    EXPECT_EQ(calls_.size(), 2u) << "one delivery per request";
  }
}

TEST_F(HttpNetWorkManangerTest, ATimedOutRequestFailsWithTheErrorText) {
  // Far shorter than the ten seconds the server may hold the reply, so the client gives up first.
  vantor::HttpClient::Main().settings().totalTimeoutMs = 200;
  vantor::HeadlessDriver driver;
  auto* http = Channel();
  http->Init(Url("/hang"));
  http->SendStringMessage(7, "{}", Recorder("callback"));
  ASSERT_TRUE(Until(driver, [&] { return calls_.size() == 1; }));
  ReleaseHung();
  EXPECT_EQ(calls_[0].id, 7);
  EXPECT_EQ(calls_[0].code, 0);
  // Leaving off the first letter accepts both "Timeout" and "timeout".
  EXPECT_NE(calls_[0].data.find("imeout"), std::string::npos) << calls_[0].data;
}

TEST_F(HttpNetWorkManangerTest, RepliesGoToTheRepliedIdAndServerFailuresAreDelivered) {
  vantor::HeadlessDriver driver;
  auto* http = Channel();
  http->AddStringEvent(7, Recorder("handler 7"));
  http->AddStringEvent(8, Recorder("handler 8"));

  http->SendStringMessage(7, "{}", Recorder("callback"), Url("/other-id"));
  ASSERT_TRUE(Until(driver, [&] { return calls_.size() == 2; }));
  // The request went out as 7 but the reply names 8, so the handler of 7 is passed over and the
  // callback is told 8.
  EXPECT_EQ(calls_, (std::vector<Call>{{"handler 8", 8, 1, "for the next id"},
                                       {"callback", 8, 1, "for the next id"}}));

  // A code other than 1 is the server's failure: delivered with its code, never as success.
  calls_.clear();
  http->SendStringMessage(7, "{}", Recorder("callback"), Url("/code2"));
  ASSERT_TRUE(Until(driver, [&] { return calls_.size() == 2; }));
  EXPECT_EQ(calls_, (std::vector<Call>{{"handler 7", 7, 2, "refused"}, {"callback", 7, 2, "refused"}}));
  EXPECT_TRUE(Logged("http respone: id(7) code(2) <<<<<------ length:7"));
}

TEST_F(HttpNetWorkManangerTest, OverlappingRequestsKeepTheirOwnCallbacks) {
  vantor::HeadlessDriver driver;
  auto* http = Channel();
  http->Init(Url("/msg"));
  http->SendStringMessage(1, "one", Recorder("a"));
  http->SendStringMessage(2, "two", Recorder("b"));
  http->SendStringMessage(3, "three");  // no callback
  // Requests count as in flight from the call on, before any frame has run.
  EXPECT_EQ(http->RequestsInFlight(), 3u);
  ASSERT_TRUE(Until(driver, [&] { return http->RequestsInFlight() == 0; }));
  // Replies may arrive in any order, so the calls are sorted by name before they are compared.
  std::sort(calls_.begin(), calls_.end(), [](const Call& x, const Call& y) { return x.who < y.who; });
  EXPECT_EQ(calls_, (std::vector<Call>{{"a", 1, 1, "one"}, {"b", 2, 1, "two"}}));
}

TEST_F(HttpNetWorkManangerTest, HandlersAreAddedRemovedAndRunSafely) {
  vantor::HeadlessDriver driver;
  auto* http = Channel();
  HttpResqustCallBack a = Recorder("a");
  HttpResqustCallBack b = Recorder("b");
  http->AddStringEvent(5, a);
  http->AddStringEvent(5, b);
  // The same delegate may be registered twice, and both entries are kept.
  http->AddStringEvent(5, a);
  http->AddStringEvent(5, nullptr);  // ignored
  EXPECT_EQ(http->StringEvents().at(5).size(), 3u);

  http->RemoveStringEvent(5, a);
  ASSERT_EQ(http->StringEvents().at(5).size(), 1u) << "both entries of a go";
  EXPECT_EQ(http->StringEvents().at(5)[0], b);
  http->RemoveStringEvent(5, Recorder("b"));  // an equal-looking lambda is another delegate
  EXPECT_EQ(http->StringEvents().at(5).size(), 1u);
  http->RemoveStringEvent(5, b);
  EXPECT_EQ(http->StringEvents().count(5), 0u) << "an emptied id goes";

  http->AddStringEvent(6, a);
  http->AddStringEvent(6, b);
  http->RemoveStringEvent(6);
  EXPECT_EQ(http->StringEvents().count(6), 0u) << "no action: all handlers of the id";
  http->RemoveStringEvent(99, a);  // unknown id: nothing

  // A throwing handler is logged and the earlier-registered ones still run; a handler that
  // removes the others does so for the next message only.
  http->AddStringEvent(4, a);
  // Registered last, so it runs first. It empties the id and then throws, yet "a" still gets this
  // message, which requires the running delivery not to depend on the live list.
  http->AddStringEvent(4, HttpResqustCallBack([http](int, int, const std::string&) {
                         http->RemoveStringEvent(4);
                         throw std::runtime_error("handler failed");
                       }));
  HttpNetWorkMananger::ExecuteMessage(http->StringEvents(), 4, 1, "x");
  EXPECT_EQ(calls_, (std::vector<Call>{{"a", 4, 1, "x"}}));
  EXPECT_EQ(logs_.exceptions, (std::vector<std::string>{"handler failed"}));
  EXPECT_EQ(http->StringEvents().count(4), 0u);
  // The id has no handlers now, so the number of calls stays at 1.
  HttpNetWorkMananger::ExecuteMessage(http->StringEvents(), 4, 1, "x");
  EXPECT_EQ(calls_.size(), 1u);
}

// A reply needs its five fixed bytes and at least as much text as it announces. The length bytes
// 05 00 ask for 5 bytes and 00 01 for 256, but only 4 follow, so both give no reply. Bytes after
// the announced text are ignored, as with "tail".
TEST(HttpNetWorkManangerReplyTest, ReadsIdCodeAndCountedText) {
  struct Case {
    std::string body;
    std::optional<HttpNetWorkMananger::Reply> reply;
  };
  const std::vector<Case> cases = {
      {MessageReply(0x1234, 1, "hello"), HttpNetWorkMananger::Reply{0x1234, 1, "hello"}},
      {MessageReply(65535, 255, ""), HttpNetWorkMananger::Reply{65535, 255, ""}},
      {MessageReply(3, 1, "ab") + "tail", HttpNetWorkMananger::Reply{3, 1, "ab"}},
      {MessageReply(3, 1, std::string(300, 'z')), HttpNetWorkMananger::Reply{3, 1, std::string(300, 'z')}},
      {std::string("\x03\x00\x01\x00", 4), std::nullopt},
      {std::string("\x03\x00\x01\x05\x00"
                   "abcd",
                   9),
       std::nullopt},
      {std::string("\x03\x00\x01\x00\x01"
                   "abcd",
                   9),
       std::nullopt},
      {"", std::nullopt},
      // Invalid UTF-8 reads as the replacement character.
      {MessageReply(3, 1,
                    "a\xFF"
                    "b"),
       HttpNetWorkMananger::Reply{3, 1,
                                  "a\xEF\xBF\xBD"
                                  "b"}},
  };
  for (const Case& c : cases) {
    std::optional<HttpNetWorkMananger::Reply> got = HttpNetWorkMananger::ReadReply(AsBytes(c.body));
    ASSERT_EQ(got.has_value(), c.reply.has_value()) << ::testing::PrintToString(c.body);
    // Both sides agree that there is no reply, so there are no fields to compare.
    if (!got) continue;
    EXPECT_EQ(got->id, c.reply->id);
    EXPECT_EQ(got->code, c.reply->code);
    EXPECT_EQ(got->data, c.reply->data);
  }
}

TEST_F(HttpNetWorkManangerTest, DestroyingTheManagerAbortsItsRequests) {
  {
    vantor::HeadlessDriver driver;
    auto* http = Channel();
    http->Init(Url("/hang"));
    http->SendStringMessage(7, "{}", Recorder("callback"));
    // Gives the request frames to start in, so that there is an active transfer to abort.
    driver.Step(2);
    EXPECT_EQ(vantor::HttpClient::Main().activeCount(), 1u);
    vantor::DestroyImmediate(http);
    // The transfer has to be gone as soon as the manager is, without waiting for another frame.
    EXPECT_EQ(vantor::HttpClient::Main().activeCount(), 0u);
    driver.Step(3);
  }
  // Checked after the driver has been torn down too, so a late delivery during its shutdown would
  // also be noticed.
  EXPECT_TRUE(calls_.empty());
}

}  // namespace
}  // namespace CFramework
