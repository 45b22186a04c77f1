#pragma once
// The two pay sheets of a machine's workbook, as plain rows, and their conversion into pay
// lines and pay-table entries.
//   "SlotsPayLine":   Id, LineType (unused), LineIndex (unused), ReelCount, Line (row per reel)
//   "LineWinConfigs": Id (unused), ItemType (a symbol key of the machine), Rewards ("3:100,4:200")
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/Util.h"
#include "slots/core/MatchTypes.h"
#include "slots/core/SlotsCoreTypes.h"
#include "slots/core/SlotsPayLine.h"

namespace SlotsGame::Core {

struct PayLineRow {
  int Id = 0;
  std::string LineType;
  int LineIndex = 0;
  int ReelCount = 0;
  std::vector<int> Line;
};

struct LineWinRow {
  int Id = 0;
  std::string ItemType;
  std::string Rewards;
};

class PayTableSheets {
 public:
  // (count, payout) pairs of a Rewards text: blanks removed, pairs split at ",", count and payout
  // at ":", both 32-bit integers. None (with the reason in error) for a pair that is not two
  // integers: a misprinted pay table is refused rather than half read.
  static std::optional<std::vector<std::pair<int, int>>> ParseRewards(const std::string& rewards,
                                                                      std::string* error = nullptr);

  // One line per row, in order, with the first ReelCount rows of Line. A row whose ReelCount is
  // not between 1 and the length of Line is reported and skipped.
  template <class RI>
  static std::vector<PayLinePtr<RI>> ToPayLines(const std::vector<PayLineRow>& rows) {
    std::vector<PayLinePtr<RI>> out;
    for (const PayLineRow& row : rows) {
      if (row.ReelCount < 1 || static_cast<size_t>(row.ReelCount) > row.Line.size()) {
        CFramework::Util::LogError("SlotsPayLine " + std::to_string(row.Id) + ": ReelCount " +
                                   std::to_string(row.ReelCount) + " does not fit its Line of " +
                                   std::to_string(row.Line.size()) + " rows");
        continue;
      }
      std::vector<int> line(row.Line.begin(), row.Line.begin() + row.ReelCount);
      out.push_back(std::make_shared<SlotsPayLine<RI>>(row.Id, std::move(line)));
    }
    return out;
  }

  // One entry per (count, payout) pair of each row, rows and pairs in order, for the symbol
  // the lookup gives for the row's ItemType. A row naming no symbol, or with malformed Rewards,
  // is reported and gives no entries.
  template <class RI>
  static std::vector<MatchTypePtr> ToMatchTypes(
      const std::vector<LineWinRow>& rows, const std::function<SymbolPtr<RI>(const std::string&)>& lookup) {
    std::vector<MatchTypePtr> out;
    for (const LineWinRow& row : rows) {
      SymbolPtr<RI> symbol = lookup ? lookup(row.ItemType) : nullptr;
      if (!symbol) {
        CFramework::Util::LogError("LineWinConfigs " + std::to_string(row.Id) + ": no symbol " +
                                   row.ItemType);
        continue;
      }
      std::string error;
      auto pairs = ParseRewards(row.Rewards, &error);
      if (!pairs) {
        CFramework::Util::LogError("LineWinConfigs " + std::to_string(row.Id) + ": " + error);
        continue;
      }
      for (const auto& [count, payOut] : *pairs) {
        out.push_back(std::make_shared<LineMatchType<RI>>(symbol, count, static_cast<double>(payOut)));
      }
    }
    return out;
  }
};

}  // namespace SlotsGame::Core
