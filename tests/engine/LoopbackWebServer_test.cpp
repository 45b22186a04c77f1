// The tests' loopback web server: starting it never leaves a server that cannot be stopped.
#include "support/LoopbackWebServer.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(LoopbackWebServerTest, AFailedBindIsReportedInsteadOfAwaited) {
  httplib::Server server;
  // The port a failed bind_to_any_port returns; waiting for such a server to run never ends.
  EXPECT_THROW(webtest::ListenInBackground(server, -1), std::runtime_error);
}

TEST(LoopbackWebServerTest, AServerStoppedAtOnceStillShutsDown) {
  // Stopping before the listening loop has begun used to be lost, leaving the join for ever;
  // many quick starts and stops give that window every chance.
  for (int i = 0; i < 50; ++i) {
    webtest::LoopbackWebServer web;
    ASSERT_GT(web.port(), 0);
  }
  httplib::Server server;
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread = webtest::ListenInBackground(server, port);
  EXPECT_TRUE(server.is_running());
  server.stop();
  thread.join();
  EXPECT_FALSE(server.is_running());
}

}  // namespace
