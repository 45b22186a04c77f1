/*
 * Checks MD5 digests of byte buffers and of files, written as lowercase hex. Known texts fix the
 * expected digests, and the file tests then compare against a known digest or against the
 * in-memory result for the same bytes.
 */
#include "foundation/EncryptHelper.h"

#include <gtest/gtest.h>

#include "foundation/TestFiles.h"

using namespace ClientServerLib;

namespace {

TEST(EncryptHelper, Rfc1321Vectors) {
  struct Case {
    const char* text;
    const char* digest;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EncryptHelper::MD5Bytes(testfiles::Bytes(c.text)), c.digest);
  }
}

TEST(EncryptHelper, FileMD5) {
  testfiles::TempDir tmp;
  std::string big(200000, '\0');
  // Cutting i * 7 down to one byte runs through all 256 byte values before repeating, so zero and
  // high bytes are hashed too.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  testfiles::WriteFile(tmp.path() / "abc.txt", "abc");
  testfiles::WriteFile(tmp.path() / "big.bin", big);
  EXPECT_EQ(EncryptHelper::FileMD5(tmp / "abc.txt"), "900150983cd24fb0d6963f7d28e17f72");
  // Blocks of the file give the digest of the whole.
  EXPECT_EQ(EncryptHelper::FileMD5(tmp / "big.bin"), EncryptHelper::MD5Bytes(testfiles::Bytes(big)));
  EXPECT_THROW(EncryptHelper::FileMD5(tmp / "missing"), std::filesystem::filesystem_error);
  // A folder is refused with the same exception type as a missing file.
  EXPECT_THROW(EncryptHelper::FileMD5(tmp.path().string()), std::filesystem::filesystem_error);
}

}  // namespace
