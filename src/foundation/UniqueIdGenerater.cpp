/*
 * Issues ids by combining a mask, the current second and a counter, all under one lock so
 * concurrent callers get different counter values.
 */
#include "foundation/UniqueIdGenerater.h"

#include "foundation/RandomHelper.h"
#include "foundation/TimeHelper.h"

namespace ClientServerLib {

void UniqueIdGenerater::SetMask(uint16_t m) {
  std::lock_guard<std::mutex> lock(lockObj);
  mask = m;
}

int64_t UniqueIdGenerater::GetUniqueId() {
  std::lock_guard<std::mutex> lock(lockObj);
  // Zero means unset, so SetMask(0) requests a new random mask.
  if (mask == 0) mask = static_cast<uint16_t>(RandomHelper::randomValue() * 10000);
  ++value;
  return Compose(static_cast<uint16_t>(mask), TimeHelper::NowSeconds(), value);
}

}  // namespace ClientServerLib
