/*
 * Hands out ids from a plain counter and from one shared UniqueIdGenerater, all guarded by the
 * same mutex.
 */
#include "foundation/IdGenerater.h"

#include <memory>
#include <mutex>

#include "foundation/UniqueIdGenerater.h"

namespace ClientServerLib {
namespace {

std::mutex lockObj;
uint32_t start = 0;
std::unique_ptr<UniqueIdGenerater> uniqueIdGener;

// Call only with lockObj held: the first call creates the generator, and that check has no
// protection of its own.
UniqueIdGenerater& Gener() {
  if (!uniqueIdGener) uniqueIdGener = std::make_unique<UniqueIdGenerater>();
  return *uniqueIdGener;
}

}  // namespace

uint32_t IdGenerater::GetCirculationId() {
  std::lock_guard<std::mutex> lock(lockObj);
  return ++start;
}

void IdGenerater::SetUniqueIdMask(uint16_t mask) {
  std::lock_guard<std::mutex> lock(lockObj);
  Gener().SetMask(mask);
}

int64_t IdGenerater::GetUniqueId() {
  std::lock_guard<std::mutex> lock(lockObj);
  return Gener().GetUniqueId();
}

}  // namespace ClientServerLib
