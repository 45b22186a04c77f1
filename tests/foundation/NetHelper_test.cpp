/*
 * Checks how version text is parsed and compared and what the host address lookup returns. The
 * first two tests run tables of cases under SCOPED_TRACE, so a failure names its input. The
 * address test depends on the machine it runs on, so it checks the form of the results and not
 * their values.
 */
#include "foundation/NetHelper.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

using namespace ClientServerLib;

namespace {

TEST(NetHelper, VesrionCode) {
  struct Case {
    const char* src;
    int length;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"1.2", 3, {1, 2, 0}},
      {"1.x.3", 3, {1, 0, 3}},
      {"1.2.3.4", 3, {1, 2, 3}},
      {" 4 . -5 .+6", 3, {4, -5, 6}},
      {"1..2", 3, {1, 0, 2}},
      {"99999999999.1", 2, {0, 1}},
      {"7", 0, {}},
      {"1.2.3", 5, {1, 2, 3, 0, 0}},
      {"+-1.++2", 2, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.src);
    auto v = NetHelper::VesrionCode(c.src, c.length);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, c.expected);
  }
  EXPECT_FALSE(NetHelper::VesrionCode("", 3).has_value());
  EXPECT_THROW(NetHelper::VesrionCode("1", -1), std::invalid_argument);
}

TEST(NetHelper, NeedUpdateComparesFromTheLeft) {
  struct Case {
    const char* local;
    const char* server;
    bool need;
  };
  // The first differing part decides, so 2.0.0 against 1.5.0 needs nothing although 0 is below 5.
  // A fourth part is ignored.
  const Case cases[] = {
      {"1.2.3", "1.2.4", true},      {"1.2.3", "1.2.3", false},  {"2.0.0", "1.5.0", false},
      {"1.5.0", "2.0.0", true},      {"1.9.9", "2.0.0", true},   {"1.2", "1.2.0", false},
      {"1.2.3.9", "1.2.3.1", false}, {"", "1.0.0", true},        {"", "", false},
      {"1.0.0", "", false},          {"1.10.0", "1.9.0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.local) + " vs " + c.server);
    EXPECT_EQ(NetHelper::NeedUpdate(c.local, c.server), c.need);
  }
}

TEST(NetHelper, GetAddressIPsGivesParsableAddresses) {
  std::vector<std::string> ips;
  try {
    ips = NetHelper::GetAddressIPs();
  } catch (const std::runtime_error& e) {
    GTEST_SKIP() << "host name does not resolve here: " << e.what();
  }
  for (const auto& ip : ips) {
    // Sixteen bytes hold the larger of the two binary forms, IPv6.
    unsigned char buf[16];
    bool ok = inet_pton(AF_INET, ip.c_str(), buf) == 1 || inet_pton(AF_INET6, ip.c_str(), buf) == 1;
    EXPECT_TRUE(ok) << ip;
  }
}

}  // namespace
