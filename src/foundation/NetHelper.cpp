/*
 * Looks up the addresses that the machine's own host name resolves to, and decides from dotted
 * version strings whether an update is needed. The version check splits both strings into three
 * numbers and lets the first difference decide. Text that is not a number counts as 0 there
 * instead of raising an error.
 */
#include "foundation/NetHelper.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <climits>
#include <stdexcept>

namespace ClientServerLib {
namespace {

int ParsePart(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  if (b < e && s[b] == '+') {
    ++b;
    // from_chars takes a minus but no plus, so the plus is skipped by hand. Without this test
    // "+-5" would then be read as -5.
    if (b < e && (s[b] == '-' || s[b] == '+')) return 0;
  }
  int v = 0;
  auto r = std::from_chars(s.data() + b, s.data() + e, v);
  // The whole part must be consumed, so "3a" gives 0 and not 3. A number too large for int also
  // gives 0.
  if (r.ec != std::errc() || r.ptr != s.data() + e || b == e) return 0;
  return v;
}

}  // namespace

std::vector<std::string> NetHelper::GetAddressIPs() {
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0)
    throw std::runtime_error("cannot read this machine's host name");
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;  // one entry per address, not one per socket type
  addrinfo* list = nullptr;
  int rc = getaddrinfo(host, nullptr, &hints, &list);
  if (rc != 0)
    throw std::runtime_error(std::string("cannot resolve host name ") + host + ": " + gai_strerror(rc));
  std::vector<std::string> out;
  for (addrinfo* a = list; a; a = a->ai_next) {
    char text[INET6_ADDRSTRLEN] = {};
    const void* src = nullptr;
    if (a->ai_family == AF_INET) {
      src = &reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr;
    } else if (a->ai_family == AF_INET6) {
      src = &reinterpret_cast<const sockaddr_in6*>(a->ai_addr)->sin6_addr;
    }
    if (src && inet_ntop(a->ai_family, src, text, sizeof text)) out.emplace_back(text);
  }
  freeaddrinfo(list);
  return out;
}

std::optional<std::vector<int>> NetHelper::VesrionCode(const std::string& src, int length) {
  if (length < 0) throw std::invalid_argument("negative version length");
  if (src.empty()) return std::nullopt;
  std::vector<int> out(static_cast<size_t>(length), 0);
  size_t start = 0;
  for (int i = 0; i < length; ++i) {
    size_t dot = src.find('.', start);
    out[static_cast<size_t>(i)] =
        ParsePart(src.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    // Parts not reached keep their initial 0: "1.2" with length 3 gives 1, 2, 0.
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return out;
}

bool NetHelper::NeedUpdate(const std::string& local, const std::string& server) {
  if (server.empty()) return false;
  if (local.empty()) return true;
  // Both strings are non-empty here and 3 is not negative, so the optionals hold a value.
  auto l = *VesrionCode(local, 3);
  auto s = *VesrionCode(server, 3);
  for (size_t i = 0; i < 3; ++i) {
    // Numbers are compared, not text: 1.9.0 is behind 1.10.0 because 9 < 10.
    if (l[i] != s[i]) return l[i] < s[i];
  }
  return false;
}

}  // namespace ClientServerLib
