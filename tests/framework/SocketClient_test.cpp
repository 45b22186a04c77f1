/*
 * Tests the socket client in two ways: the framing cases feed bytes straight into OnReceive with
 * no connection, and the loopback cases talk to a TcpPeer on the local machine. In both, the
 * client reports through the sink of an EventLog, where the tests read the events. Loopback
 * results can arrive later, so the tests poll for a count before looking at the data. Each log is
 * declared before its client and so outlives it, which the sink's captured pointer needs.
 */
#include "framework/SocketClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "NetTestPeers.h"
#include "framework/NetWorkProtocal.h"
#include "vantor/core/Debug.h"

using CFramework::NetWorkProtocal;
using CFramework::SocketClient;
using namespace CFramework::nettest;

namespace {

struct Event {
  int id;
  std::vector<uint8_t> data;
};

// Collects what the client hands to its sink, from whichever thread.
class EventLog {
 public:
  SocketClient::EventSink Sink() {
    return [this](int id, std::vector<uint8_t> data) {
      std::lock_guard<std::mutex> g(m_);
      events_.push_back({id, std::move(data)});
    };
  }
  // Returns a copy and keeps the events, so indexes in the tests count from the start or from the
  // last Clear.
  std::vector<Event> Take() {
    std::lock_guard<std::mutex> g(m_);
    return events_;
  }
  size_t Count(int id) {
    std::lock_guard<std::mutex> g(m_);
    size_t n = 0;
    for (auto& e : events_) n += e.id == id;
    return n;
  }
  void Clear() {
    std::lock_guard<std::mutex> g(m_);
    events_.clear();
  }

 private:
  std::mutex m_;
  std::vector<Event> events_;
};

// Builds a frame as the wire carries it: the body length in two bytes, low byte first, then the
// body. The length does not count itself: 300 bytes (0x012C) start with 2C 01. The body must not
// exceed 65535 bytes.
std::vector<uint8_t> Frame(const std::vector<uint8_t>& body) {
  std::vector<uint8_t> f(body.size() + 2);
  f[0] = static_cast<uint8_t>(body.size() & 0xFF);
  f[1] = static_cast<uint8_t>(body.size() >> 8);
  std::copy(body.begin(), body.end(), f.begin() + 2);
  return f;
}

std::vector<uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

// Mutes the stderr echo for its scope. The destructor switches it on regardless of the earlier
// state, so nested use would end the silence early.
class QuietLog {
 public:
  QuietLog() { vantor::Debug::SetEchoToStderr(false); }
  ~QuietLog() { vantor::Debug::SetEchoToStderr(true); }
};

}  // namespace

TEST(SocketClientFraming, CutsFramesAcrossReads) {
  EventLog log;
  SocketClient client(log.Sink());
  // Two frames in one read.
  std::vector<uint8_t> two = Frame(Bytes("abc"));
  std::vector<uint8_t> second = Frame(Bytes("de"));
  two.insert(two.end(), second.begin(), second.end());
  client.OnReceive(two);
  auto ev = log.Take();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].id, NetWorkProtocal::NetMessage);
  EXPECT_EQ(ev[0].data, Bytes("abc"));
  EXPECT_EQ(ev[1].data, Bytes("de"));
  EXPECT_EQ(client.BufferedBytes(), 0u);

  // One frame split over three reads arrives once, with its last byte.
  log.Clear();
  std::vector<uint8_t> f = Frame(Bytes("hello world"));
  // The 13 bytes are cut into 1, 6 and 6, so the first read ends in the middle of the length
  // itself.
  client.OnReceive(std::span<const uint8_t>(f).subspan(0, 1));
  client.OnReceive(std::span<const uint8_t>(f).subspan(1, 6));
  EXPECT_TRUE(log.Take().empty());
  client.OnReceive(std::span<const uint8_t>(f).subspan(7));
  ev = log.Take();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].data, Bytes("hello world"));

  // A read ending right after a length keeps it for the next read.
  log.Clear();
  f = Frame(Bytes("xy"));
  client.OnReceive(std::span<const uint8_t>(f).subspan(0, 2));
  EXPECT_EQ(client.BufferedBytes(), 2u);
  EXPECT_TRUE(log.Take().empty());
  client.OnReceive(std::span<const uint8_t>(f).subspan(2));
  EXPECT_EQ(log.Take().size(), 1u);
}

TEST(SocketClientFraming, ZeroLengthFrameAtTheEndIsCut) {
  EventLog log;
  SocketClient client(log.Sink());
  std::vector<uint8_t> bytes = Frame(Bytes("a"));
  // The bytes are now 01 00 'a' 00 00: a whole frame, then a zero length with nothing behind it.
  // Waiting for at least one body byte would hold the second frame back.
  bytes.push_back(0);
  bytes.push_back(0);
  client.OnReceive(bytes);
  auto ev = log.Take();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_TRUE(ev[1].data.empty());
  EXPECT_EQ(client.BufferedBytes(), 0u);
  // The next frame is read from a clean start.
  client.OnReceive(Frame(Bytes("b")));
  ev = log.Take();
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(ev[2].data, Bytes("b"));
}

TEST(SocketClientFraming, LargestFrameIsWholeAndOnRegisterForgetsTheRest) {
  EventLog log;
  SocketClient client(log.Sink());
  std::vector<uint8_t> body(65535, 7);
  std::vector<uint8_t> f = Frame(body);
  client.OnReceive(std::span<const uint8_t>(f).subspan(0, 30000));
  client.OnReceive(std::span<const uint8_t>(f).subspan(30000));
  auto ev = log.Take();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].data.size(), 65535u);
  // Half a frame, then a fresh buffer: the half is gone.
  client.OnReceive(std::span<const uint8_t>(f).subspan(0, 100));
  client.OnRegister();
  EXPECT_EQ(client.BufferedBytes(), 0u);
}

TEST(SocketClientLoopback, ConnectSendReceiveAndPeerClose) {
  QuietLog quiet;
  TcpPeer peer;
  EventLog log;
  SocketClient client(log.Sink());
  client.ConnectServer("127.0.0.1", peer.port());
  ASSERT_TRUE(peer.Accept());
  ASSERT_TRUE(PollUntil([&] { return log.Count(NetWorkProtocal::Connect) == 1; }));
  EXPECT_TRUE(client.Connected());

  // Frames written in order arrive in order, each behind its length.
  client.WriteMessage(Bytes("one"));
  client.SendMessage(Bytes("two"));
  // The synchronous send must not overtake the two before it; the peer checks 5 + 5 + 7 = 17 bytes
  // as one run.
  EXPECT_TRUE(client.SendMessageSync(Bytes("three")));
  std::vector<uint8_t> expect = Frame(Bytes("one"));
  for (auto& s : {"two", "three"}) {
    auto fr = Frame(Bytes(s));
    expect.insert(expect.end(), fr.begin(), fr.end());
  }
  EXPECT_EQ(peer.Recv(expect.size()), expect);

  // Two frames in one write from the server, then a split one.
  std::vector<uint8_t> burst = Frame(Bytes("r1"));
  auto r2 = Frame(Bytes("r2"));
  burst.insert(burst.end(), r2.begin(), r2.end());
  ASSERT_TRUE(peer.Send(burst));
  auto r3 = Frame(Bytes("split"));
  // Only the length and the first body byte. The rest follows after r1 and r2 have arrived, as a
  // separate write.
  ASSERT_TRUE(peer.Send({r3.begin(), r3.begin() + 3}));
  ASSERT_TRUE(PollUntil([&] { return log.Count(NetWorkProtocal::NetMessage) == 2; }));
  ASSERT_TRUE(peer.Send({r3.begin() + 3, r3.end()}));
  ASSERT_TRUE(PollUntil([&] { return log.Count(NetWorkProtocal::NetMessage) == 3; }));
  auto ev = log.Take();
  // Index 0 is the Connect event, so the messages start at 1.
  EXPECT_EQ(ev[1].data, Bytes("r1"));
  EXPECT_EQ(ev[3].data, Bytes("split"));

  // The peer closing gives exactly one Disconnect and leaves the client closed.
  peer.CloseConn();
  ASSERT_TRUE(PollUntil([&] { return log.Count(NetWorkProtocal::Disconnect) == 1; }));
  EXPECT_FALSE(client.Connected());
  // The condition never holds, so this polls to its limit and gives a second Disconnect time to
  // appear.
  PollUntil([] { return false; }, 5, 10);
  EXPECT_EQ(log.Count(NetWorkProtocal::Disconnect), 1u);
  EXPECT_EQ(log.Count(NetWorkProtocal::Exception), 0u);
}

TEST(SocketClientLoopback, CloseEndsThePendingReadAsExceptionAndReconnectWorks) {
  QuietLog quiet;
  TcpPeer peer;
  EventLog log;
  SocketClient client(log.Sink());
  client.ConnectServer("127.0.0.1", peer.port());
  ASSERT_TRUE(peer.Accept());
  ASSERT_TRUE(PollUntil([&] { return log.Count(NetWorkProtocal::Connect) == 1; }));
  client.Close();
  EXPECT_FALSE(client.Connected());
  // Closing from this side ends the read as Exception, where a close by the peer gives Disconnect.
  // Waiting here keeps it apart from the events of the next connection.
  ASSERT_TRUE(PollUntil([&] { return log.Count(NetWorkProtocal::Exception) == 1; }));
  EXPECT_TRUE(peer.SeesClose());

  // A reconnect gets a new connection; the old one's completion did not close it.
  client.OnRegister();
  client.ConnectServer("127.0.0.1", peer.port());
  ASSERT_TRUE(peer.Accept());
  ASSERT_TRUE(PollUntil([&] { return log.Count(NetWorkProtocal::Connect) == 2; }));
  EXPECT_TRUE(client.Connected());
  ASSERT_TRUE(peer.Send(Frame(Bytes("again"))));
  ASSERT_TRUE(PollUntil([&] { return log.Count(NetWorkProtocal::NetMessage) == 1; }));

  // Reconnecting while connected closes the old connection first.
  client.ConnectServer("127.0.0.1", peer.port());
  EXPECT_TRUE(peer.SeesClose());
  ASSERT_TRUE(peer.Accept());
  ASSERT_TRUE(PollUntil([&] { return log.Count(NetWorkProtocal::Connect) == 3; }));
  // One from Close() and one from the connection just replaced.
  EXPECT_EQ(log.Count(NetWorkProtocal::Exception), 2u);
  EXPECT_TRUE(client.Connected());
}

TEST(SocketClientLoopback, FailedAttemptsAlwaysReportConnectError) {
  QuietLog quiet;
  EventLog log;
  SocketClient client(log.Sink());
  // Nothing listens there.
  client.ConnectServer("127.0.0.1", UnusedTcpPort());
  ASSERT_TRUE(PollUntil([&] { return log.Count(NetWorkProtocal::ConnectError) == 1; }));
  EXPECT_FALSE(client.Connected());
  // A host that does not resolve is reported too, at once.
  client.ConnectServer("no-such-host.invalid", 1);
  // Read without polling, so the failure must be reported before ConnectServer returns. The
  // .invalid ending is reserved and does not resolve.
  EXPECT_EQ(log.Count(NetWorkProtocal::ConnectError), 2u);
  EXPECT_EQ(log.Count(NetWorkProtocal::Connect), 0u);
}

TEST(SocketClientLoopback, SendsWhileClosedOrOversizedAreDropped) {
  QuietLog quiet;
  TcpPeer peer;
  EventLog log;
  SocketClient client(log.Sink());
  // Dropped, not queued for a later connection: what the peer receives at the end begins with the
  // largest frame.
  client.WriteMessage(Bytes("nobody"));
  EXPECT_FALSE(client.SendMessageSync(Bytes("nobody")));

  client.ConnectServer("127.0.0.1", peer.port());
  ASSERT_TRUE(peer.Accept());
  ASSERT_TRUE(PollUntil([&] { return log.Count(NetWorkProtocal::Connect) == 1; }));
  // One byte more than the length field can state; the length would wrap to 0 and the peer would
  // read the body as further frames.
  std::vector<uint8_t> big(65536, 1);
  client.WriteMessage(big);
  EXPECT_FALSE(client.SendMessageSync(big));
  // The largest body that fits goes out whole, and nothing of the refused one went before it.
  std::vector<uint8_t> largest(65535, 2);
  client.WriteMessage(largest);
  std::vector<uint8_t> got = peer.Recv(65537);
  ASSERT_EQ(got.size(), 65537u);
  EXPECT_EQ(got[0], 0xFF);
  EXPECT_EQ(got[1], 0xFF);
  EXPECT_EQ(got[2], 2);
}
