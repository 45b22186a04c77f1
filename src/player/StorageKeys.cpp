#include "player/StorageKeys.h"

#include <atomic>

namespace CFramework {

int NewStorageCallKey() {
  // 2^30 and up: far from the small ids and enumeration values other callers key by.
  static std::atomic<int> next{1 << 30};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace CFramework
