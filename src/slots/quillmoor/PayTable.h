#pragma once
// What a machine pays, as the player reads it: one row per entry of the theme's pay table
// (its combination in the symbols' own names and what it pays per line at a line bet), in the
// order the machine tries them, and the theme's special rules in a sentence each. Built from
// the theme's tables; the pay-table panel shows it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "slots/quillmoor/Game.h"

namespace SlotsGame::Quillmoor {

struct PayTableRow {
  int payIndex = 0;         // the entry of the theme's pay table
  std::string combination;  // "7 · 7 · 7", "Any mix of BAR 3, BAR 2 and BAR"
  float multiple = 0;       // the entry: what the row pays, in line bets
  std::int64_t amount = 0;  // what one line pays at the line bet; 0 without one
};

struct PayTableList {
  Game::Theme theme{};
  std::int64_t lineBet = 0;
  std::vector<PayTableRow> rows;
  std::vector<std::string> rules;
};

// The name a player knows a symbol by (the label its picture carries); 0 is the blank.
using SymbolNames = std::function<std::string(int id)>;

// The list of `theme` at `lineBet` (0 or less: amounts left at 0, PaysText gives multiples).
// A value that names no theme gives a list with no rows and no rules.
PayTableList BuildPayTable(Game::Theme theme, std::int64_t lineBet, const SymbolNames& names);

// What one line pays for `multiple` at `lineBet`, in the machine's own arithmetic (single
// precision, truncated), so the list shows the coins a win really brings.
std::int64_t LinePay(float multiple, std::int64_t lineBet);

// "pays 12,500", or "pays 250 x line bet" in a list built without a line bet.
std::string PaysText(const PayTableRow& row, std::int64_t lineBet);

}  // namespace SlotsGame::Quillmoor
