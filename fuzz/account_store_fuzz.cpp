// Reads arbitrary bytes as an account store file. Any input either parses or is refused with
// StoreFormatError; a parsed store writes back to bytes that parse to the same items, and
// writing those again gives the same bytes.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "player/AccountDataManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using CFramework::AccountDataManager;
  AccountDataManager::Table table;
  try {
    table = AccountDataManager::ParseStore(std::span<const uint8_t>(data, size));
  } catch (const CFramework::StoreFormatError&) {
    return 0;
  }
  std::vector<uint8_t> written = AccountDataManager::SerializeStore(table);
  AccountDataManager::Table again = AccountDataManager::ParseStore(written);
  // NaN payloads compare unequal as values; compare the re-encoded bytes instead.
  if (again.size() != table.size()) std::abort();
  if (AccountDataManager::SerializeStore(again) != written) std::abort();
  return 0;
}
