#pragma once
// The machine's own addresses, and dotted version strings as numbers.
#include <optional>
#include <string>
#include <vector>

namespace ClientServerLib {

class NetHelper {
 public:
  // The text form of every address of this machine's host name, in the resolver's order
  // (dotted IPv4, colon-form IPv6). Throws std::runtime_error when the name does not resolve.
  static std::vector<std::string> GetAddressIPs();
  // Exactly `length` numbers: part i of `src` split at ".", read as a signed decimal (blanks
  // around it allowed), or 0 when missing or not a number. None for an empty `src`.
  // A negative length throws std::invalid_argument.
  static std::optional<std::vector<int>> VesrionCode(const std::string& src, int length);
  // Whether `local` is behind `server`, comparing the first three parts from the left: the first
  // part that differs decides (2.0.0 is not behind 1.5.0). An empty server version is never
  // ahead; an empty local version is behind any server version.
  static bool NeedUpdate(const std::string& local, const std::string& server);
};

}  // namespace ClientServerLib
