#pragma once
// The fixed tables of the 14 themes: reel strips, pay tables, constants and start stops.
#include <span>

#include "slots/quillmoor/Game.h"

namespace SlotsGame::Quillmoor {

struct ThemeTables {
  int paylines;
  int multiple;
  int luckyBase;
  int luckyBonus;
  std::span<const int> reels[3];
  std::span<const float> payout;
  std::span<const int> bonus;  // empty except for bigbonus
  const char* startStops;      // "s0|s1|s2", machines joined with "?"
};

// The tables of a theme; null for a value that names no theme.
const ThemeTables* FindThemeTables(Game::Theme theme);

}  // namespace SlotsGame::Quillmoor
