#pragma once
// The spin counters in the open account store: start-up makes it the default store of every
// machine's mathematics (Game::SetDefaultCounterStore).
#include <cstdint>
#include <optional>
#include <string>

#include "slots/quillmoor/Game.h"

namespace SlotsGame::Quillmoor {

class AccountSpinCountStore : public ISpinCountStore {
 public:
  // The stored whole number; nothing when no account is open, the key is missing, or the item
  // holds something else (a text, a fraction), so such a counter reads as 0.
  std::optional<std::int64_t> GetCount(const std::string& key) override;
  // Stored as a whole number with the store's deferred save. Without an open account the store
  // reports "AccountDataManager not init" and keeps nothing.
  void SetCount(const std::string& key, int value) override;
};

}  // namespace SlotsGame::Quillmoor
