#pragma once
// The process's request serial and unique ids, each operation under one lock so any thread may
// ask.
#include <cstdint>

namespace ClientServerLib {

class IdGenerater {
 public:
  // 1, 2, 3, ... wrapping to 0 after 4294967295.
  static uint32_t GetCirculationId();
  static void SetUniqueIdMask(uint16_t mask);
  static int64_t GetUniqueId();
  // Bits 48-63 of an id as a signed 16-bit number: its mask.
  static int GetAppId(int64_t v) { return static_cast<int16_t>(static_cast<uint64_t>(v) >> 48); }
};

}  // namespace ClientServerLib
