#pragma once
// MD5 digests (RFC 1321) as 32 lower-case hexadecimal digits. These are checksums for files and
// data exchanged with the servers, not a protection of anything.
#include <cstdint>
#include <span>
#include <string>

namespace ClientServerLib {

class EncryptHelper {
 public:
  // The digest of `datas`; an empty array gives the digest of no bytes.
  static std::string MD5Bytes(std::span<const uint8_t> datas);
  // Whether text is a digest: exactly 32 hexadecimal digits, in either case.
  static bool IsDigestText(const std::string& text);
  // The digest of the whole file; a missing or unreadable file throws
  // std::filesystem::filesystem_error.
  static std::string FileMD5(const std::string& filePath);
};

}  // namespace ClientServerLib
