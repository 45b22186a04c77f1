/*
 * Computes MD5 digests through OpenSSL's EVP interface, wrapped in the local Md5 class: construct,
 * Update any number of times, Final once. MD5Bytes makes a single Update and FileMD5 one per
 * block, so a file and an array holding the same bytes give the same text. IsDigestText checks
 * only the form of a text and computes no digest.
 */
#include "foundation/EncryptHelper.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "foundation/ByteHelper.h"

namespace ClientServerLib {
namespace {

struct CtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// One object serves one digest: the context is initialised only in the constructor, so nothing may
// be added after Final.
class Md5 {
 public:
  Md5() : ctx_(EVP_MD_CTX_new()) {
    if (!ctx_ || EVP_DigestInit_ex(ctx_.get(), EVP_md5(), nullptr) != 1)
      throw std::runtime_error("MD5 unavailable");
  }
  void Update(const void* p, size_t n) {
    // An empty span may carry a null data pointer, so zero bytes skip the OpenSSL call and leave
    // the digest as it was.
    if (n && EVP_DigestUpdate(ctx_.get(), p, n) != 1) throw std::runtime_error("MD5 update failed");
  }
  std::string Final() {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_DigestFinal_ex(ctx_.get(), md, &len) != 1) throw std::runtime_error("MD5 final failed");
    return ByteHelper::ToHex(std::span<const uint8_t>(md, len), "x2");
  }

 private:
  std::unique_ptr<EVP_MD_CTX, CtxFree> ctx_;
};

}  // namespace

std::string EncryptHelper::MD5Bytes(std::span<const uint8_t> datas) {
  Md5 md5;
  md5.Update(datas.data(), datas.size());
  return md5.Final();
}

std::string EncryptHelper::FileMD5(const std::string& filePath) {
  // The deleter closes the file on every way out, including a throw from Update; it does not run
  // when fopen gave null.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(filePath.c_str(), "rb"), &std::fclose);
  if (!f) {
    throw std::filesystem::filesystem_error("cannot open", filePath,
                                            std::error_code(errno, std::generic_category()));
  }
  Md5 md5;
  unsigned char block[65536];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, f.get())) > 0) md5.Update(block, n);
  // fread returns 0 both at the end and on an error; without this test a broken read would yield
  // the digest of a partial file.
  if (std::ferror(f.get())) {
    throw std::filesystem::filesystem_error("cannot read", filePath,
                                            std::error_code(EIO, std::generic_category()));
  }
  return md5.Final();
}

bool EncryptHelper::IsDigestText(const std::string& text) {
  // The unsigned char parameter matters: isxdigit is undefined for the negative values a plain
  // char can hold.
  return text.size() == 32 &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

}  // namespace ClientServerLib
