#pragma once
// Spin counters kept in memory: headless runs of the mathematics and tests use it in place of
// the account store.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "slots/quillmoor/Game.h"

namespace SlotsGame::Quillmoor {

class MemorySpinCountStore : public ISpinCountStore {
 public:
  std::optional<std::int64_t> GetCount(const std::string& key) override {
    for (const auto& [k, v] : values_) {
      if (k == key) return v;
    }
    return std::nullopt;
  }
  void SetCount(const std::string& key, int value) override {
    // A machine writes the same two keys after every draw: a short list beats hashing them.
    for (auto& [k, v] : values_) {
      if (k == key) {
        v = value;
        return;
      }
    }
    values_.emplace_back(key, value);
  }
  // Entries are only ever added, so a key's place in the list is its slot.
  int FindSlot(const std::string& key) override {
    for (std::size_t i = 0; i < values_.size(); ++i) {
      if (values_[i].first == key) return static_cast<int>(i);
    }
    return -1;
  }
  void SetSlotCount(int slot, const std::string& key, int value) override {
    if (std::int64_t* place = SlotValue(slot)) {
      *place = value;
    } else {
      SetCount(key, value);
    }
  }
  // A slot's number is all there is to it; entries stay where they are as others are added.
  std::int64_t* SlotValue(int slot) override {
    if (slot < 0 || static_cast<std::size_t>(slot) >= values_.size()) return nullptr;
    return &values_[static_cast<std::size_t>(slot)].second;
  }

 private:
  std::deque<std::pair<std::string, std::int64_t>> values_;  // a deque: its entries never move
};

}  // namespace SlotsGame::Quillmoor
