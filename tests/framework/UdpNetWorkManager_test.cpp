/*
 * Exercises the UDP manager and its client over loopback sockets, with a test-side peer playing
 * the server. Outgoing datagrams are compared byte by byte; incoming ones are built by hand or by
 * a helper and are judged by the handlers they reach and the log lines they leave. Delivery needs
 * the headless driver to be stepped, so tests that expect a message step until a condition holds.
 * The manager must be started before the local port is known, since the peer needs that port as
 * its destination.
 */
#include "framework/UdpNetWorkManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "NetTestPeers.h"
#include "RuntimeTestSupport.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/platform/Application.h"

using namespace CFramework;
using namespace CFramework::nettest;

namespace {

// Builds the layout the client parses: a two-byte id, a kind byte, then a counted body. Kind 1
// goes through the string writer and other kinds through the byte writer. Datagram(6, 2, "bin") is
// 2 + 1 + 2 + 3 = 8 bytes long, the length a later test looks for in the log.
std::vector<uint8_t> Datagram(int id, uint8_t kind, const std::string& body) {
  ByteBuffer b;
  b.WriteShort(static_cast<uint16_t>(id));
  b.WriteByte(kind);
  if (kind == 1) {
    b.WriteString(body);
  } else {
    b.WriteBytes(std::vector<uint8_t>(body.begin(), body.end()));
  }
  return b.ToBytes();
}

class UdpNetWorkManagerTest : public ::testing::Test {
 protected:
  // The unnamed driver parameter makes a test create a driver before it can start the manager.
  // Only localPort_ is stored, so peers can send to the client without asking it again.
  UdpNetWorkManager* Start(vantor::HeadlessDriver&) {
    UdpNetWorkManager* m = UdpNetWorkManager::I();
    m->Init("127.0.0.1", server_.port(), 0);
    localPort_ = m->client()->LocalPort();
    return m;
  }
  // The recorded id is the one given here, not one read from the datagram, so two registrations
  // for the same id can be told apart in got_. The handler holds this and must not run after the
  // fixture is gone.
  UdpStringAction Recorder(int id) {
    return UdpStringAction([this, id](const std::string& text) { got_.emplace_back(id, text); });
  }
  // rfind with position 0 matches only at the start of a line. A prefix ending in "id:" therefore
  // counts lines for every id, and a longer prefix narrows the count to one.
  size_t Logged(const std::string& prefix) const {
    return static_cast<size_t>(std::count_if(logs_.lines.begin(), logs_.lines.end(),
                                             [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
  }

  // Drivers are locals of the test bodies, so they are destroyed before these members, and
  // handlers can still write to got_ during a driver's shutdown.
  CFramework::testing::LogCapture logs_;
  std::vector<std::pair<int, std::string>> got_;
  UdpPeer server_;
  int localPort_ = 0;
};

}  // namespace

TEST_F(UdpNetWorkManagerTest, SendsTextAndBytesDatagrams) {
  vantor::HeadlessDriver driver;
  UdpNetWorkManager* m = Start(driver);
  EXPECT_EQ(m->SendheartBetIntervalTime, 30.0f);
  EXPECT_EQ(m->nowCheckNetIntervalTime, 60.0f);
  EXPECT_TRUE(m->isCheckHeart);

  m->SendMessage(0x1234, std::string("hello"));
  // The id travels low byte first, so 0x1234 arrives as 0x34, 0x12. Kind 1 follows, then the count
  // 5 as 5, 0, then the text.
  EXPECT_EQ(server_.RecvFrom(), (std::vector<uint8_t>{0x34, 0x12, 1, 5, 0, 'h', 'e', 'l', 'l', 'o'}));
  m->SendMessage(7, std::vector<uint8_t>{9, 8});
  EXPECT_EQ(server_.RecvFrom(), (std::vector<uint8_t>{7, 0, 2, 2, 0, 9, 8}));

  // A text whose count would not fit is refused, not cut.
  m->SendMessage(8, std::string(70000, 'x'));
  // A two-byte count ends at 65535, so 70000 cannot be expressed. An empty result means that
  // nothing came within the wait.
  EXPECT_TRUE(server_.RecvFrom(100).empty());

  m->networkEnable = false;
  m->SendMessage(9, std::string("off"));
  EXPECT_TRUE(server_.RecvFrom(100).empty());
  // Receiving goes on while sends are off.
  m->AddStringEvent(3, Recorder(3));
  server_.SendTo(localPort_, Datagram(3, 1, "still"));
  ASSERT_TRUE(StepUntil(driver, [&] { return got_.size() == 1; }));
  EXPECT_EQ(got_[0].second, "still");
}

TEST_F(UdpNetWorkManagerTest, DeliversOnlyWholeTextDatagramsFromTheServer) {
  vantor::HeadlessDriver driver;
  UdpNetWorkManager* m = Start(driver);
  m->AddStringEvent(5, Recorder(5));
  // If a second registration replaced the first, got_ would show -5 instead of 5.
  m->AddStringEvent(5, Recorder(-5));  // the first registration stays
  m->AddStringEvent(6, Recorder(6));

  UdpPeer stranger;
  server_.SendTo(localPort_, {0x05});                      // one byte: dropped
  stranger.SendTo(localPort_, Datagram(5, 1, "spoof"));    // not the server: dropped
  server_.SendTo(localPort_, Datagram(6, 2, "bin"));       // bytes: no text handler
  server_.SendTo(localPort_, Datagram(9, 1, "nobody"));    // no handler: logged, dropped
  server_.SendTo(localPort_, {5, 0, 1, 50, 0, 'a', 'b'});  // text count past the end
  // The one deliverable datagram goes last, so once it has arrived the earlier ones have had their
  // chance to be delivered wrongly.
  server_.SendTo(localPort_, Datagram(5, 1, "hi"));
  ASSERT_TRUE(StepUntil(driver, [&] { return !got_.empty(); }));
  driver.Step(1);
  ASSERT_EQ(got_.size(), 1u);
  EXPECT_EQ(got_[0], (std::pair<int, std::string>(5, "hi")));
  // The client saw the four datagrams from the server that are 2 bytes or longer.
  EXPECT_EQ(Logged("recve message message <<<<----- [id:"), 4u);
  EXPECT_EQ(Logged("recve message message <<<<----- [id:6] [length:8]"), 1u);
  EXPECT_EQ(Logged("recive string message <<<<<<------- id:9"), 1u);
  // Two texts with id 5 came from the server, but the one that claims 50 bytes and holds 2 is
  // dropped before this line is logged.
  EXPECT_EQ(Logged("recive string message <<<<<<------- id:5"), 1u);
}

TEST_F(UdpNetWorkManagerTest, BurstArrivesWholeAndInOrder) {
  vantor::HeadlessDriver driver;
  UdpNetWorkManager* m = Start(driver);
  m->AddStringEvent(1, Recorder(1));
  for (int i = 0; i < 5; ++i) server_.SendTo(localPort_, Datagram(1, 1, std::to_string(i)));
  // The receive thread takes one datagram per poll, so a burst spreads over several polls.
  ASSERT_TRUE(StepUntil(
      driver, [&] { return got_.size() == 5; }, 400));
  // The bodies are the loop numbers, so comparing by index checks order as well as completeness.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(got_[i].second, std::to_string(i));
}

TEST_F(UdpNetWorkManagerTest, HandlersRemovedAndNullHandlerDropped) {
  vantor::HeadlessDriver driver;
  UdpNetWorkManager* m = Start(driver);
  m->AddStringEvent(1, Recorder(1));
  m->RemoveStringEvent(1);
  m->BoradCastStringMessage(1, "x");
  EXPECT_TRUE(got_.empty());
  // A null handler is stored rather than refused, and the first broadcast for its id removes it.
  // The removal matters because a first registration stays: with the null entry still there, the
  // Recorder added below would be ignored.
  m->AddStringEvent(2, nullptr);
  EXPECT_EQ(m->StringEvents().count(2), 1u);
  m->BoradCastStringMessage(2, "x");
  EXPECT_EQ(m->StringEvents().count(2), 0u);
  m->AddStringEvent(2, Recorder(2));
  m->BoradCastStringMessage(2, "y");
  ASSERT_EQ(got_.size(), 1u);
}

TEST_F(UdpNetWorkManagerTest, NetworkStateFollowsReachability) {
  vantor::HeadlessDriver driver;
  UdpNetWorkManager* m = UdpNetWorkManager::I();
  // Reachability is process-wide, so the old value is put back at the end for the tests that
  // follow.
  auto saved = vantor::Application::internetReachability();
  vantor::Application::SetInternetReachability(vantor::NetworkReachability::NotReachable);
  m->InitNetworkState();
  EXPECT_FALSE(m->networkEnable);
  vantor::Application::SetInternetReachability(vantor::NetworkReachability::ReachableViaCarrierDataNetwork);
  m->InitNetworkState();
  EXPECT_TRUE(m->networkEnable);
  vantor::Application::SetInternetReachability(saved);
}

TEST_F(UdpNetWorkManagerTest, BadAddressKeepsNoClient) {
  vantor::HeadlessDriver driver;
  UdpNetWorkManager* m = UdpNetWorkManager::I();
  EXPECT_THROW(m->Init("not an address", 1, 0), std::invalid_argument);
  // The failed Init must not leave a half-made client behind; with a null client, SendMessage
  // returns without effect.
  EXPECT_EQ(m->client(), nullptr);
  m->SendMessage(1, std::string("x"));  // nothing to send with
}

TEST(MyUdpClient, ReleaseJoinsTheThreadAndEmptiesTheQueue) {
  UdpPeer server;
  MyUdpClient client;
  client.Init("127.0.0.1", server.port(), 0);
  EXPECT_TRUE(client.ReceiveThreadRunning());
  int port = client.LocalPort();
  server.SendTo(port, Datagram(1, 1, "a"));
  // Without a manager nothing takes from the queue, so the count stays at 1 until Release empties
  // it.
  ASSERT_TRUE(PollUntil([&] { return client.QueuedCount() == 1; }));
  client.Release();
  EXPECT_FALSE(client.ReceiveThreadRunning());
  EXPECT_EQ(client.QueuedCount(), 0u);
  // Sends after the release go nowhere and do not fail.
  ByteBuffer b;
  b.WriteShort(1);
  client.SendMessage(&b);
  client.SendMessage(nullptr);
  // It can start again.
  client.Init("127.0.0.1", server.port(), 0);
  EXPECT_TRUE(client.ReceiveThreadRunning());
}
