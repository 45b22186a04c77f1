// gzip data from outside: inflating must end in bytes or a CompressError, within the cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "foundation/CompressHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kCap = 1 << 20;
  try {
    auto out = ClientServerLib::CompressHelper::DeCompressBytes(std::span<const uint8_t>(data, size), kCap);
    if (out.size() > kCap) std::abort();
    // Whatever came out goes back in and out unchanged.
    if (!out.empty() && ClientServerLib::CompressHelper::DeCompressBytes(
                            ClientServerLib::CompressHelper::CompressBytes(out), kCap) != out) {
      std::abort();
    }
  } catch (const ClientServerLib::CompressError&) {
  }
  return 0;
}
