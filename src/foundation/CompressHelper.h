#pragma once
// gzip of byte blocks and texts, and zip archives of blocks, texts, files and folders with an
// optional password (traditional PKWARE encryption, which every zip reader understands; it keeps
// casual eyes out and is not strong protection).
//
// Errors: malformed or truncated data, a wrong or missing password, and output over the cap
// throw CompressError; missing input files throw std::filesystem::filesystem_error. Inflating
// takes an output cap (kDefaultMaxOutput unless given) because the data may come from outside.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace ClientServerLib {

class CompressError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CompressHelper {
 public:
  static constexpr int needCompressSize = 1024;
  static constexpr size_t kDefaultMaxOutput = 64u << 20;
  // The name of the one entry of archives made from bytes or texts.
  static constexpr const char* kEntryName = "zipfile";

  // True when `length` is over needCompressSize.
  static bool NeedCompress(int length) { return length > needCompressSize; }

  // gzip (RFC 1952, deflate level 6). Empty data is returned as given.
  static std::vector<uint8_t> CompressBytes(std::span<const uint8_t> data);
  // The bytes inside a gzip stream (concatenated members are read in turn). Empty data is
  // returned as given; more than `maxOutput` inflated bytes throws CompressError.
  static std::vector<uint8_t> DeCompressBytes(std::span<const uint8_t> data,
                                              size_t maxOutput = kDefaultMaxOutput);
  static std::vector<uint8_t> CompressString(const std::string& mes);
  // UTF-8 text of the inflated bytes (invalid sequences become U+FFFD); empty data gives "".
  static std::string DeCompressString(std::span<const uint8_t> data, size_t maxOutput = kDefaultMaxOutput);

  // An archive with the one deflated entry "zipfile"; a non-empty password encrypts it.
  // Empty data is returned as given.
  static std::vector<uint8_t> ZipCompressBytes(std::span<const uint8_t> data, const std::string& passWord);
  // The bytes of the archive's first entry; further entries are ignored.
  static std::vector<uint8_t> ZipDeCompressBytes(std::span<const uint8_t> data, const std::string& passWord,
                                                 size_t maxOutput = kDefaultMaxOutput);
  static std::vector<uint8_t> ZipCompressString(const std::string& mes, const std::string& passWord);
  static std::string ZipDeCompressString(std::span<const uint8_t> data, const std::string& passWord,
                                         size_t maxOutput = kDefaultMaxOutput);

  // Writes an archive of a file, or of every file below a folder, to `targetFile` (replaced).
  // Entry names are relative to the folder (a file's own folder) with "/" between parts.
  // `level`: 0 stores, 1 to 9 deflate at that level, -1 the default level. Nothing is left at
  // `targetFile` when writing fails.
  static void ZipCommpressFile(const std::string& path, const std::string& targetFile,
                               const std::string& passWord, int level = -1);
  // Extracts every entry under `targetDir` (an empty one means the archive's path without its
  // extension). An entry whose name leaves the target (absolute, or ".." steps out of it) makes
  // the whole call fail. The files are first extracted into a staging folder inside the target
  // and moved into place only when every entry came out whole, so a failure leaves no partial
  // output (and replaces no existing file).
  static void ZipDeCommpressFile(const std::string& zipFile, const std::string& targetDir,
                                 const std::string& passWord);
};

}  // namespace ClientServerLib
