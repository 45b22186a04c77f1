#pragma once
// The outcome plan: how many bingos each card of a game may reach, per game level. Each level
// keeps a sequence of 20 planned counts (mostly 0, a 1 to 4 every two to four cards) that is
// handed out card by card across games and replaced when used up. The table lives in the
// account store under "BingoRewardCtrl" (JSON: level number -> {"index", "data", "getTimes"}),
// so the plan continues after a restart.
//
//   BingoRewardCtrl plan;
//   std::vector<int32_t> counts = plan.GetCardBingoCount(level, 2, false);  // one per card
//
// A save requested within a frame is written once, on the next frame; a save still pending
// when the account closes goes into that account, and a table read from one account is
// never written into another. Main thread only.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Reflection.h"

namespace Bingo::Core {

class BingoRewardCtrl {
 public:
  static constexpr const char* SAVEKEY = "BingoRewardCtrl";
  static inline int32_t LevelDataCount = 20;
  static inline int32_t ProtectTimes = 1;

  class CardBingoCountData {
   public:
    int32_t index = 0;
    std::optional<std::vector<int32_t>> data;
    int32_t getTimes = 10;
    TW_REFLECT(CardBingoCountData, "Bingo.Core.BingoRewardCtrl.CardBingoCountData", index, data, getTimes)
  };
  using Table = std::map<int32_t, CardBingoCountData>;

  BingoRewardCtrl();
  ~BingoRewardCtrl();
  BingoRewardCtrl(const BingoRewardCtrl&) = delete;
  BingoRewardCtrl& operator=(const BingoRewardCtrl&) = delete;

  // cardCount planned counts, one per card; advances the level's record and asks for a save.
  std::vector<int32_t> GetCardBingoCount(int32_t nowLevel, int32_t cardCount, bool isSpecilLevel);
  std::vector<int32_t> CreteCardBingoCount(CardBingoCountData& record, int32_t nowLevel, int32_t cardCount,
                                           bool isSpecilLevel);
  // A new sequence of LevelDataCount planned counts.
  std::vector<int32_t> GetLevelDatas(int32_t level, bool isSpecil);
  // 2, 3 or 4.
  int32_t GetLevelInterval(int32_t level, bool isSpecilLevel);
  // 1 on a special level; otherwise 1 to 4 by the weights.
  int32_t GetBingoCount(int32_t level, bool isSpecilLevel);
  // Writes the table now (with the store's file write requested); nothing when none is loaded.
  void SaveProbalityData();

  // The table, read from the account store on first use (null before).
  std::shared_ptr<Table> probalityData;
  std::array<float, 4> bingoCountProbility = {0.8f, 0.12f, 0.07f, 0.01f};

 private:
  struct SaveState;
  void LoadIfNeeded();
  void RequestSave();

  std::shared_ptr<SaveState> save_;
  int closeToken_ = 0;
};

}  // namespace Bingo::Core
