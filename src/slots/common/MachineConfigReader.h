#pragma once
// Reading the cells of a machine's "MachineConfig" sheet: "Reels" (JSON array of row counts),
// "BetList" (JSON array of 64-bit line bets), "ReeItems" (symbol entries), and the symbol text
// parser of the machine base.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "slots/core/ReelItem.h"
#include "slots/core/SlotsMachine.h"

namespace SlotsGame::Commom {

class MachineConfigReader {
 public:
  using CustomMaker = std::function<std::shared_ptr<Core::ReelItem>(const std::string& text)>;

  // The cell under key, or dv when the sheet or the key is missing.
  static std::string GetSample(const std::optional<Core::MachineConfig>& configs, const std::string& key,
                               const std::string& dv = std::string());

  // Blanks removed, split at spilt1 (empty parts kept), and of each part the piece before its
  // first spilt2. Empty for an empty text.
  static std::vector<std::string> GetArrayString(const std::string& src, char spilt1, char spilt2);

  // "Reels": one visible row count per reel. None when the cell is missing or empty, and also
  // (with the reason in error) when it is not a JSON array of counts of 0 or more.
  static std::optional<std::vector<int>> GetReels(const std::optional<Core::MachineConfig>& configs,
                                                  std::string* error = nullptr);
  // "BetList": the line bets, read as full 64-bit values. None when missing, and also (with the
  // reason in error) when it is not a JSON array of integers.
  static std::optional<std::vector<int64_t>> GetBetList(const std::optional<Core::MachineConfig>& configs,
                                                        std::string* error = nullptr);
  // Why a bet list cannot be offered: empty, a bet of 0 or less, or a bet the game's
  // mathematics does not allow. None when every bet is allowed.
  static std::optional<std::string> CheckBetList(const std::vector<int64_t>& betList,
                                                 const std::vector<int64_t>& allowed);

  // One symbol from its text "Id[|mask[|mask]]": the id a ReelItemType name (case kept) or
  // number, each further part a WildMask and/or a GroupMask; wild when the id is 100 to 109.
  // Empty text: a None symbol. An id that is no ReelItemType: the custom maker's symbol for the
  // whole text, or none without a maker.
  static std::shared_ptr<Core::ReelItem> ParseReelItem(const std::string& text, const CustomMaker& maker);
};

}  // namespace SlotsGame::Commom
