#pragma once
// The module's symbol and spin request. A Quillmoor symbol is named by the id its strips use
// (0 = blank); the framework sees every one of them as a plain `Other` symbol, because the
// module's mathematics, not the engine's matchers, prices the window.
#include <cstdint>

#include "slots/core/ReelItem.h"
#include "slots/core/SpinInput.h"

namespace SlotsGame::Quillmoor {

class QLMReelItem : public Core::ReelItem {
 public:
  explicit QLMReelItem(int qlmId) : Core::ReelItem(Core::ReelItemType::Other), qlmId_(qlmId) {}

  // The id of the strips; the screen finds the symbol's picture by it.
  int QLMID() const { return qlmId_; }
  void SetQLMID(int qlmId) { qlmId_ = qlmId; }
  bool IsBlanck() const { return qlmId_ == 0; }

 private:
  int qlmId_;
};

// A spin request of the module's flow: the line bet, and the player's coins when the spin
// was asked for (the lucky-streak rules read them).
class QLMSpinInput : public Core::SpinInput {
 public:
  QLMSpinInput(Core::SlotSpinType spinType, int64_t lineBet) : Core::SpinInput(spinType, lineBet) {}

  int64_t CoinCount = 0;
};

// Keys of the extra values a spin result can carry; no machine of this module stores them.
struct SpinResultKeys {
  static constexpr const char* LastResult = "LastResult";
  static constexpr const char* AllFrozenReels = "AllFrozenReels";
  static constexpr const char* NewFrozenReels = "NewFrozenReels";
  static constexpr const char* ReleasReels = "ReleasReels";
  static constexpr const char* JackPotItems = "JackPotItems";
  static constexpr const char* JackPotReward = "JackPotReward";
  static constexpr const char* AllFrozenItems = "LastFrozenItems";
  static constexpr const char* NewFrozenItems = "NewFrozenItems";
  static constexpr const char* ReleasItems = "ReleasItems";
  static constexpr const char* ReSpinInfo = "ReSpinInfo";
  static constexpr const char* ReSpinFrozenInfo = "ReSpinFrozenInfo";
  static constexpr const char* FreeSpinInfo = "FreeSpinInfo";
  static constexpr const char* FreeSpinFrozenInfo = "FreeSpinFrozenInfo";
  static constexpr const char* CollectInfo = "CollectInfo";
  static constexpr const char* FreeSpinUpdateModel = "FreeSpinUpdateModel";
  static constexpr const char* ReSpinUpdateModel = "ReSpinUpdateModel";
};

}  // namespace SlotsGame::Quillmoor
