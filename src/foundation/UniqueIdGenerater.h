#pragma once
// 64-bit ids: bits 48-63 a mask (an application number), bits 16-47 the Unix time in seconds,
// bits 0-15 a wrapping counter.
#include <cstdint>
#include <mutex>

namespace ClientServerLib {

class UniqueIdGenerater {
 public:
  void SetMask(uint16_t mask);
  // Picks a random mask of 0 ... 10000 first when none is set.
  int64_t GetUniqueId();

  static int64_t Compose(uint16_t mask, int64_t seconds, uint16_t counter) {
    return static_cast<int64_t>((static_cast<uint64_t>(mask) << 48) +
                                ((static_cast<uint64_t>(seconds) & 0xFFFFFFFFu) << 16) + counter);
  }

 private:
  uint64_t mask = 0;
  uint16_t value = 0;
  std::mutex lockObj;
};

}  // namespace ClientServerLib
