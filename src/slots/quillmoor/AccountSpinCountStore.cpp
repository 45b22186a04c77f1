/*
 * Keeps spin counters in the open account's data: a read looks the key up in the cached table and
 * yields nothing unless a 64-bit whole number sits there, while a write goes through the account
 * manager's integer setter.
 */
#include "slots/quillmoor/AccountSpinCountStore.h"

#include <variant>

#include "player/AccountDataManager.h"

namespace SlotsGame::Quillmoor {

std::optional<std::int64_t> AccountSpinCountStore::GetCount(const std::string& key) {
  const CFramework::AccountDataManager::Table* table = CFramework::AccountDataManager::dataCache();
  if (!table) return std::nullopt;
  auto it = table->find(key);
  if (it == table->end()) return std::nullopt;
  if (const auto* value = std::get_if<int64_t>(&it->second.data)) return *value;
  return std::nullopt;
}

void AccountSpinCountStore::SetCount(const std::string& key, int value) {
  CFramework::AccountDataManager::SetInt(key, value, true);
}

}  // namespace SlotsGame::Quillmoor
