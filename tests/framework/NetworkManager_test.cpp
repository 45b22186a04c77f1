/*
 * Drives NetworkManager against a TCP peer on loopback: connecting, requests and replies, delivery
 * per frame, handler binding and the heartbeat. Smaller tests for NetWorkExtent and ServerTime
 * follow. Incoming messages are queued and handed out as the driver steps frames, so a test sends
 * from the peer, steps until a condition holds, and then checks what the listeners recorded. The
 * manager, server clock, heartbeat and AppConst settings are shared by the whole process, so the
 * fixture restores the settings and the tests unbind their listeners before these go out of scope.
 */
#include "framework/NetworkManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "NetTestPeers.h"
#include "foundation/HandlerAttribute.h"
#include "foundation/TimeHelper.h"
#include "framework/AppConst.h"
#include "framework/HeartBet.h"
#include "framework/NetWorkExtent.h"
#include "framework/NetWorkProtocal.h"
#include "framework/RuntimeTestSupport.h"
#include "vantor/front/HeadlessDriver.h"

namespace CFramework {
namespace {

using ClientServerLib::LocalMsgHanderAttribute;
using ClientServerLib::MethodTable;
using ClientServerLib::NetMsgHandlerAttribute;
using ClientServerLib::Object;
using namespace nettest;

// One handler call as it was recorded; the frame number lets a test count how many messages were
// delivered in the same frame.
struct Got {
  std::string who;
  int code;
  std::string text;
  uint64_t frame;
};
// Points at the running fixture's journal and is null outside it. The handlers use it without a
// check, so a NetListener must not be dispatched to outside a fixture test.
std::vector<Got>* g_netJournal = nullptr;

// Records the network messages bound to it: code 7 alone, and the codes 40 to 42 with both ends
// included.
class NetListener {
 public:
  explicit NetListener(std::string name) : name_(std::move(name)) {}
  bool throwOnSeven = false;
  static void TwMethods(MethodTable<NetListener>& t) {
    t.PrivateMethod("OnSeven", &NetListener::OnSeven, NetMsgHandlerAttribute(7));
    t.PrivateMethod("OnRange", &NetListener::OnRange, NetMsgHandlerAttribute(40, 42));
  }

 private:
  void OnSeven(Object code, Object payload) {
    // Recorded before the throw, so a failing handler still leaves its entry in the journal.
    g_netJournal->push_back({name_, code.Get<int>(), payload.Get<std::string>(), vantor::Time::frameCount()});
    if (throwOnSeven) throw std::runtime_error("handler failed");
  }
  void OnRange(Object code, Object payload) {
    // The payload is either text or raw bytes; two raw bytes are recorded as "bytes:2".
    std::string text = payload.Is<std::string>()
                           ? payload.Get<std::string>()
                           : "bytes:" + std::to_string(payload.Get<std::vector<uint8_t>>().size());
    g_netJournal->push_back({name_, code.Get<int>(), text, vantor::Time::frameCount()});
  }
  std::string name_;
};

// The connection state messages on the local bus.
class StateListener {
 public:
  // Entries have the form code:payload, with a bool payload written as True or False, for example
  // "9:True".
  std::vector<std::string> seen;
  static void TwMethods(MethodTable<StateListener>& t) {
    t.PrivateMethod("OnState", &StateListener::OnState, LocalMsgHanderAttribute(8, 9));
  }

 private:
  void OnState(Object code, Object payload) { seen.push_back(code.Text() + ":" + payload.Text()); }
};

// Puts the 16-bit length in front of the packed message, low byte first. The length excludes its
// own two bytes: a 5-byte text packs to 21 bytes, so the frame starts 0x15, 0x00 and is 23 bytes
// long.
std::vector<uint8_t> FrameOf(const MsgBase& msg) {
  MsgPackerBase packer;
  std::vector<uint8_t> body = packer.Pack(msg);
  std::vector<uint8_t> f(body.size() + 2);
  f[0] = static_cast<uint8_t>(body.size() & 0xFF);
  f[1] = static_cast<uint8_t>(body.size() >> 8);
  std::copy(body.begin(), body.end(), f.begin() + 2);
  return f;
}

std::vector<uint8_t> Text(const std::string& s) {
  return {s.begin(), s.end()};
}

// One message read from the peer's side of the connection.
std::optional<MsgBase> ReadMsg(TcpPeer& peer, int timeoutMs = 3000) {
  // The time-out applies to the length and the body separately, so a call can wait for up to twice
  // timeoutMs.
  std::vector<uint8_t> len = peer.Recv(2, timeoutMs);
  if (len.size() < 2) return std::nullopt;
  size_t n = len[0] | (len[1] << 8);
  std::vector<uint8_t> body = peer.Recv(n, timeoutMs);
  // Fewer bytes than announced means that the time ran out or the connection closed; a partial
  // message is never unpacked.
  if (body.size() != n) return std::nullopt;
  MsgPackerBase packer;
  return packer.UnPack(body);
}

// A message without data and one with empty data both give an empty string.
std::string AsText(const MsgBase& m) {
  return m.Data ? std::string(m.Data->begin(), m.Data->end()) : "";
}

// Gives each test a listening peer and points the server settings at it. The peer is a member, so
// its port is already known when SetUp runs.
class NetworkManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_netJournal = &journal_;
    savedIp_ = AppConst::ServerIp;
    savedPort_ = AppConst::ServerPort;
    savedHeart_ = AppConfigs::OpenHeartBet;
    AppConst::ServerIp = "127.0.0.1";
    AppConst::ServerPort = peer_.port();
    // Off by default, because ReadMsg takes whatever frame comes next and a beat could be mistaken
    // for a request.
    AppConfigs::OpenHeartBet = false;
  }
  void TearDown() override {
    AppConst::ServerIp = savedIp_;
    AppConst::ServerPort = savedPort_;
    AppConfigs::OpenHeartBet = savedHeart_;
    // A clock set by a test refers to that test's local variable, so it must not stay installed.
    HeartBet::SetClock(nullptr);
    g_netJournal = nullptr;
  }

  // Connects the manager to the peer.
  NetworkManager* Connect(vantor::HeadlessDriver& driver) {
    NetworkManager* m = NetworkManager::I();
    bool done = false;
    // A failed connect leaves done false, so the wait below runs out and reports it. The checks
    // here are EXPECT because ASSERT cannot be used in a function that returns a value.
    m->SendConnect([&](bool ok) { done = ok; }, true);
    EXPECT_TRUE(peer_.Accept());
    EXPECT_TRUE(StepUntil(driver, [&] { return done; }));
    return m;
  }

  CFramework::testing::LogCapture logs_;
  std::vector<Got> journal_;
  TcpPeer peer_;
  std::string savedIp_;
  int savedPort_ = 0;
  bool savedHeart_ = false;
};

TEST_F(NetworkManagerTest, ConnectCallbacksAndStateMessages) {
  StateListener state;
  vantor::HeadlessDriver driver;
  MessageManger::I()->AddEvent<StateListener>(&state);
  NetworkManager* m = NetworkManager::I();
  std::vector<std::string> calls;
  m->SendConnect([&](bool ok) { calls.push_back(std::string("first:") + (ok ? "1" : "0")); }, false);
  EXPECT_TRUE(m->IsConnecting());
  // A second call during a pending connect joins it: one accepted connection answers both
  // callbacks, in call order. The flag of the later call decides AutoConnect, which is why it is
  // true here and false after the third call.
  m->SendConnect([&](bool ok) { calls.push_back(std::string("second:") + (ok ? "1" : "0")); }, true);
  ASSERT_TRUE(peer_.Accept());
  ASSERT_TRUE(StepUntil(driver, [&] { return calls.size() == 2; }));
  EXPECT_EQ(calls, (std::vector<std::string>{"first:1", "second:1"}));
  EXPECT_FALSE(m->IsConnecting());
  EXPECT_TRUE(NetworkManager::AutoConnect());

  // Already connected: answered in the same call.
  m->SendConnect([&](bool ok) { calls.push_back(std::string("third:") + (ok ? "1" : "0")); }, false);
  // No frame is stepped in between, so the callback must have run inside SendConnect.
  EXPECT_EQ(calls.back(), "third:1");
  EXPECT_FALSE(NetworkManager::AutoConnect());

  // The peer going away is a lost connection.
  peer_.CloseConn();
  ASSERT_TRUE(StepUntil(driver, [&] { return state.seen.size() == 2; }));
  // The first entry comes from the connect above, the second from the loss.
  EXPECT_EQ(state.seen, (std::vector<std::string>{"9:True", "9:False"}));
  EXPECT_FALSE(NetworkManager::Connected());
  MessageManger::I()->RemoveEvent<StateListener>(&state);
}

TEST_F(NetworkManagerTest, FailedConnectRetriesThenReportsFailure) {
  StateListener state;
  vantor::HeadlessDriver driver;
  MessageManger::I()->AddEvent<StateListener>(&state);
  // Nothing listens on this port, so the connection attempts are refused.
  AppConst::ServerPort = UnusedTcpPort();
  NetworkManager* m = NetworkManager::I();
  m->reconnectMaxTimes = 2;
  std::optional<bool> result;
  m->SendConnect([&](bool ok) { result = ok; }, true);
  ASSERT_TRUE(StepUntil(driver, [&] { return result.has_value(); }));
  EXPECT_FALSE(*result);
  // The retry counter is back at zero once the manager gives up, so a later connect starts afresh.
  EXPECT_EQ(m->reconnectTime, 0);
  EXPECT_FALSE(m->IsConnecting());
  // Gives any further state messages two frames to arrive before the exact list is checked.
  driver.Step(2);
  EXPECT_EQ(state.seen, (std::vector<std::string>{"8:True"}));
  // The error is logged once for the whole run of retries, not once per attempt.
  EXPECT_EQ(std::count(logs_.lines.begin(), logs_.lines.end(),
                       "networkMessage ---->>> conect server error ip:127.0.0.1 port:" +
                           std::to_string(AppConst::ServerPort)),
            1);

  // A host that does not resolve also ends the attempt with a failure.
  AppConst::ServerIp = "no-such-host.invalid";
  m->reconnectMaxTimes = 0;
  // Clears the earlier false, so that has_value can become true only through the new callback.
  result.reset();
  m->SendConnect([&](bool ok) { result = ok; }, true);
  ASSERT_TRUE(StepUntil(
      driver, [&] { return result.has_value(); }, 30));
  EXPECT_FALSE(*result);
  MessageManger::I()->RemoveEvent<StateListener>(&state);
}

TEST_F(NetworkManagerTest, RequestReplyTimeoutAndOffline) {
  NetListener listener("L");
  vantor::HeadlessDriver driver;
  NetworkManager* m = NetworkManager::I();
  std::vector<std::pair<int, std::string>> replies;
  auto record = [&](int code, const std::string& text) { replies.emplace_back(code, text); };

  // Offline: answered at once with the local error; without a callback nothing happens.
  m->SendStringMessage(7, "{}", record, 5);
  // Checked without stepping a frame: the offline answer comes inside the call itself.
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0], (std::pair<int, std::string>(7, R"({"SC":0,"EC":10000,"EM":"dont connect!"})")));
  m->SendStringMessage(7, "{}", nullptr, 5);
  m->SendStringMessage(7, "{}");
  replies.clear();

  Connect(driver);
  NetworkManager::AddEvent<NetListener>(&listener);
  // Taken before the send as a lower bound for the time stamped into the request.
  int64_t before = ClientServerLib::TimeHelper::NowMillisecond();
  m->SendStringMessage(7, R"({"q":1})", record, 5);
  EXPECT_EQ(m->WaitingReplies(), 1u);
  // No frame is stepped between the send and this read, so a request must leave without waiting
  // for the frame loop.
  std::optional<MsgBase> req = ReadMsg(peer_);
  ASSERT_TRUE(req);
  EXPECT_EQ(req->Code, 7);
  EXPECT_EQ(req->Type, 0);
  EXPECT_EQ(AsText(*req), R"({"q":1})");
  EXPECT_GE(req->Time, before);

  // The reply reaches the bound handler and then the request's callback.
  ASSERT_TRUE(peer_.Send(FrameOf(MsgBase(7, 0, req->MsgId, 1234, Text(R"({"SC":1})")))));
  ASSERT_TRUE(StepUntil(driver, [&] { return !replies.empty(); }));
  // The wait ended on the callback, so an entry already present here fits the order of handler
  // first, callback second.
  ASSERT_EQ(journal_.size(), 1u);
  EXPECT_EQ(journal_[0].text, R"({"SC":1})");
  EXPECT_EQ(replies[0], (std::pair<int, std::string>(7, R"({"SC":1})")));
  EXPECT_EQ(m->WaitingReplies(), 0u);
  // The time carried by the reply, 1234, has become the server time.
  EXPECT_EQ(ServerTime::LongTime(), 1234);

  // A request that times out gets state 0; its late reply reaches only the handlers.
  replies.clear();
  m->SendStringMessage(7, "{}", record, 0.5f);
  req = ReadMsg(peer_);
  ASSERT_TRUE(req);
  // Passes 0.6 s of driver time, just beyond the 0.5 s limit of the request.
  driver.RunFor(0.6);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0], (std::pair<int, std::string>(7, R"({"SC":0,"EC":0,"EM":null})")));
  ASSERT_TRUE(peer_.Send(FrameOf(MsgBase(7, 0, req->MsgId, 1300, Text("late")))));
  // Waits on the journal, since the expired callback must not fire again and so cannot signal the
  // arrival.
  ASSERT_TRUE(StepUntil(driver, [&] { return journal_.size() == 2; }));
  EXPECT_EQ(replies.size(), 1u);

  // Two requests waiting at once hold different serials and each gets its own reply.
  replies.clear();
  m->SendStringMessage(
      7, "a", [&](int, const std::string& t) { replies.emplace_back(1, t); }, 5);
  m->SendStringMessage(
      7, "b", [&](int, const std::string& t) { replies.emplace_back(2, t); }, 5);
  // The two are initialized from left to right and TCP keeps the order, so ra is request "a" and
  // rb is request "b".
  std::optional<MsgBase> ra = ReadMsg(peer_), rb = ReadMsg(peer_);
  ASSERT_TRUE(ra && rb);
  EXPECT_NE(ra->MsgId, rb->MsgId);
  // The replies go out in reverse order and share code 7, so only the serial can match them to
  // their callbacks.
  ASSERT_TRUE(peer_.Send(FrameOf(MsgBase(7, 0, rb->MsgId, 1, Text("for b")))));
  ASSERT_TRUE(peer_.Send(FrameOf(MsgBase(7, 0, ra->MsgId, 1, Text("for a")))));
  ASSERT_TRUE(StepUntil(driver, [&] { return replies.size() == 2; }));
  EXPECT_EQ(replies[0], (std::pair<int, std::string>(2, "for b")));
  EXPECT_EQ(replies[1], (std::pair<int, std::string>(1, "for a")));
  // Logs carry codes and lengths, not the texts.
  for (const std::string& line : logs_.lines) EXPECT_EQ(line.find("for a"), std::string::npos) << line;
  NetworkManager::RemoveEvent<NetListener>(&listener);
}

TEST_F(NetworkManagerTest, DeliversTenAFrameAndSurvivesBadFrames) {
  NetListener listener("L");
  vantor::HeadlessDriver driver;
  NetworkManager* m = NetworkManager::I();
  NetworkManager::AddEvent<NetListener>(&listener);
  MsgPackerBase packer;
  driver.Step(1);
  for (int i = 0; i < 25; ++i) {
    // Three bytes cannot hold the 16-byte header, so unpacking fails.
    if (i == 3) NetworkManager::AddMessage(NetWorkProtocal::NetMessage, {1, 2, 3});  // short
    if (i == 4) {
      std::vector<uint8_t> bad = packer.Pack(MsgBase(7, 0, 1, Text("not gzip")));
      // Claims compression for plain text, so inflation fails.
      bad[3] = 0x80;
      NetworkManager::AddMessage(NetWorkProtocal::NetMessage, bad);
    }
    NetworkManager::AddMessage(NetWorkProtocal::NetMessage,
                               packer.Pack(MsgBase(7, 0, 1, Text(std::to_string(i)))));
  }
  // 25 good messages plus the two bad ones; nothing is taken off the queue until a frame is
  // stepped.
  ASSERT_EQ(NetworkManager::QueuedCount(), 27u);
  driver.Step(3);
  // The map is ordered by frame number, so the counts below come out in frame order.
  std::map<uint64_t, int> perFrame;
  for (const Got& g : journal_) perFrame[g.frame]++;
  std::vector<int> counts;
  for (auto& [frame, n] : perFrame) counts.push_back(n);
  // 27 items: 10 a frame, the two bad ones counted and dropped.
  ASSERT_EQ(journal_.size(), 25u);
  // The first ten items are texts 0 to 7 plus both bad ones, giving 8; the second ten are 8 to 17;
  // the last seven are 18 to 24. Bad messages therefore use up places in the frame's limit.
  EXPECT_EQ(counts, (std::vector<int>{8, 10, 7}));
  EXPECT_EQ(journal_.front().text, "0");
  EXPECT_EQ(journal_.back().text, "24");
  EXPECT_EQ(m->nowDeliver, 7);

  // The server's heartbeat sets the clock and reaches no handler; a binary payload is
  // dispatched as bytes; a failing handler does not stop the next one.
  journal_.clear();
  NetListener second("M");
  second.throwOnSeven = true;
  NetworkManager::AddEvent<NetListener>(&second);
  NetworkManager::AddMessage(NetWorkProtocal::NetMessage,
                             packer.Pack(MsgBase(106, 0, 1, 98765, Text("beat"))));
  // Type 2 marks this payload as binary, while the type 0 messages arrive as strings.
  NetworkManager::AddMessage(NetWorkProtocal::NetMessage,
                             packer.Pack(MsgBase(41, 2, 1, 5, std::vector<uint8_t>{1, 2})));
  NetworkManager::AddMessage(NetWorkProtocal::NetMessage, packer.Pack(MsgBase(7, 0, 1, 6, Text("x"))));
  driver.Step(1);
  // Two messages reach two listeners each; the beat adds no entry.
  ASSERT_EQ(journal_.size(), 4u);
  EXPECT_EQ(journal_[0].who + journal_[0].text, "Mbytes:2");  // last bound first
  EXPECT_EQ(journal_[1].who + journal_[1].text, "Lbytes:2");
  EXPECT_EQ(journal_[2].who, "M");
  // M threw after recording its entry, and L was still called.
  EXPECT_EQ(journal_[3].who, "L");
  // The clock follows the last message handled, even backwards: the beat carried 98765, but the
  // final message carried 6.
  EXPECT_EQ(ServerTime::LongTime(), 6);
  NetworkManager::RemoveEvent<NetListener>(&second);
  NetworkManager::RemoveEvent<NetListener>(&listener);
}

TEST_F(NetworkManagerTest, BindingTwiceAndUnbindingOnceLeavesOne) {
  NetListener listener("L");
  vantor::HeadlessDriver driver;
  NetworkManager::I();
  NetworkManager::AddEvent<NetListener>(&listener);
  NetworkManager::AddEvent<NetListener>(&listener);
  // A repeated bind is not merged: it adds a second entry for each code, so it needs a second
  // unbind.
  EXPECT_EQ(NetworkManager::HandlersOf(7).size(), 2u);
  EXPECT_EQ(NetworkManager::HandlersOf(40).size(), 2u);
  // 42 is the upper end of the range, which shows that the end is included.
  EXPECT_EQ(NetworkManager::HandlersOf(42).size(), 2u);
  NetworkManager::RemoveEvent<NetListener>(&listener);
  EXPECT_EQ(NetworkManager::HandlersOf(7).size(), 1u);
  NetListener other("O");
  // Unbinding goes by object, not by class: other has the same type but removes nothing.
  NetworkManager::RemoveEvent<NetListener>(&other);  // not bound: nothing changes
  EXPECT_EQ(NetworkManager::HandlersOf(7).size(), 1u);
  NetworkManager::RemoveEvent<NetListener>(&listener);
  EXPECT_TRUE(NetworkManager::HandlersOf(7).empty());
}

TEST_F(NetworkManagerTest, HeartbeatEveryFiveSecondsAndCloseOnSilence) {
  // Atomic because the heartbeat reads it while the test thread changes it; beats arrive below
  // without a frame being stepped.
  std::atomic<int64_t> clockMs{1000};
  HeartBet::SetClock([&] { return clockMs.load(); });
  // Must be set before Connect, since the heartbeat starts with the connection.
  AppConfigs::OpenHeartBet = true;
  vantor::HeadlessDriver driver;
  Connect(driver);
  ASSERT_TRUE(HeartBet::I().Running());
  // One beat at once.
  std::optional<MsgBase> beat = ReadMsg(peer_);
  ASSERT_TRUE(beat);
  EXPECT_EQ(beat->Code, NetMessage::HeartBet);
  EXPECT_EQ(AsText(*beat), "");

  // Nothing before 5 s of the clock, one beat at 5 s.
  clockMs = 5999;
  // Has the heartbeat look at the new clock value now. 5999 is 4999 ms after the first beat at
  // 1000, so none is due.
  HeartBet::I().Poke();
  EXPECT_FALSE(ReadMsg(peer_, 150));
  ASSERT_TRUE(peer_.Send(FrameOf(MsgBase(106, 0, 1, 50, std::nullopt))));  // a sign of life
  // Waits until the message has been handled, so that its arrival counts at 5999 and not at a
  // later clock value.
  ASSERT_TRUE(StepUntil(driver, [] { return ServerTime::LongTime() == 50; }));
  clockMs = 6000;
  HeartBet::I().Poke();
  beat = ReadMsg(peer_);
  ASSERT_TRUE(beat);
  EXPECT_EQ(beat->Code, NetMessage::HeartBet);

  // More than 8 s without a message: the heartbeat closes the connection and ends.
  clockMs = 11000;
  // 11000 is exactly 5000 ms after the beat at 6000, so one more is due.
  HeartBet::I().Poke();
  beat = ReadMsg(peer_);
  ASSERT_TRUE(beat);  // 5 s after the last beat, 6 s of silence: still a beat
  // The peer's last message came at 5999, so the silence is now 10002 ms, beyond the limit of 8 s.
  clockMs = 16001;
  HeartBet::I().Poke();
  // SeesClose reads a single byte, so a beat sent ahead of the close would make this fail.
  EXPECT_TRUE(peer_.SeesClose());
  ASSERT_TRUE(StepUntil(driver, [] { return !HeartBet::I().Running(); }));
  ASSERT_TRUE(StepUntil(driver, [] { return !NetworkManager::Connected(); }));
  // A close by the heartbeat leaves the reconnect flag from Connect set.
  EXPECT_TRUE(NetworkManager::AutoConnect());
  // Two more frames check that the ended heartbeat does not start again.
  driver.Step(2);
  EXPECT_FALSE(HeartBet::I().Running());
}

// Success means SC is exactly 1; 0 and 2 both fail. Empty or unparsable text counts as failure
// instead of throwing, and the key is also accepted in lower case.
TEST(NetWorkExtent, IsNetSucceedReadsTheEnvelope) {
  EXPECT_FALSE(NetWorkExtent::IsNetSucceed(""));
  EXPECT_FALSE(NetWorkExtent::IsNetSucceed("not json"));
  EXPECT_FALSE(NetWorkExtent::IsNetSucceed(R"({"SC":0})"));
  EXPECT_FALSE(NetWorkExtent::IsNetSucceed(R"({"SC":2})"));
  EXPECT_TRUE(NetWorkExtent::IsNetSucceed(R"({"SC":1,"EC":0})"));
  EXPECT_TRUE(NetWorkExtent::IsNetSucceed(R"({"sc":1})"));
}

// Without a predicate, an equal element is replaced in place, so adding 3 again keeps the list at
// two elements. A predicate picks the element by index or value instead, and the new value is
// appended when nothing matches.
TEST(NetWorkExtent, HrNaReplacesOrAppends) {
  std::vector<int> list;
  NetWorkExtent::HR_NA<int>(&list, 3);
  EXPECT_EQ(list, (std::vector<int>{3}));
  NetWorkExtent::HR_NA<int>(&list, 4);
  NetWorkExtent::HR_NA<int>(&list, 3);
  EXPECT_EQ(list, (std::vector<int>{3, 4}));
  // Index 1 matches, so 4 is replaced by 9.
  NetWorkExtent::HR_NA<int>(&list, 9, [](int i, const int&) { return i == 1; });
  EXPECT_EQ(list, (std::vector<int>{3, 9}));
  NetWorkExtent::HR_NA<int>(&list, 5, [](int, const int& v) { return v > 100; });
  EXPECT_EQ(list, (std::vector<int>{3, 9, 5}));
  // A null list is accepted and ignored.
  NetWorkExtent::HR_NA<int>(nullptr, 1);
}

TEST(ServerTime, SetFromDatesAndTicksOnItsThread) {
  using ClientServerLib::DateTime;
  using ClientServerLib::DateTimeKind;
  ServerTime::I().UpdateSeverTime(DateTime(1970, 1, 2, 0, 0, 0, 0, DateTimeKind::Utc));
  // One day after the epoch: 24 * 3600 * 1000 ms.
  EXPECT_EQ(ServerTime::LongTime(), 86400000);
  EXPECT_EQ(ServerTime::UtcNow().Ticks(), DateTime(1970, 1, 2, 0, 0, 0, 0, DateTimeKind::Utc).Ticks());
  // The explicit int64_t picks the overload taking milliseconds. Starting from zero, the clock can
  // reach 20 below only by ticking.
  ServerTime::I().UpdateSeverTime(int64_t{0});
  ServerTime::I().OutInit(5);
  EXPECT_TRUE(ServerTime::I().Ticking());
  EXPECT_TRUE(PollUntil([] { return ServerTime::LongTime() >= 20; }));
  ServerTime::I().StopTicking();
  EXPECT_FALSE(ServerTime::I().Ticking());
  // Read after StopTicking, when the value no longer moves.
  int64_t stopped = ServerTime::LongTime();
  // Steps of 5 from zero leave a multiple of 5, so no partial step was added.
  EXPECT_EQ(stopped % 5, 0);
  // The clock is shared by the process, so it is set back to zero for other tests.
  ServerTime::I().UpdateSeverTime(int64_t{0});
}

}  // namespace
}  // namespace CFramework
