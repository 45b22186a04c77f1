#pragma once
// The machine themes of the Quillmoor slots module: which of the fourteen machine mathematics a
// machine runs. The level table stores a theme by its member name, so the enumeration table below
// is also how a level row's "GameType" cell is parsed.
#include "foundation/Reflection.h"

namespace SlotsGame::Quillmoor {

struct Game {
  enum class Theme : int {
    x5 = 1,
    x2345 = 2,
    triple = 3,
    bigbonus = 4,
    deluxe = 5,
    wildcherry = 6,
    tripledouble = 7,
    rwb = 8,
    x10 = 9,
    x50 = 10,
    x100 = 11,
    triple9 = 12,
    triplex4 = 13,
    american = 14,
  };
};

TW_ENUM(Game::Theme, "SlotsGame.Quillmoor.Game+Theme", x5, x2345, triple, bigbonus, deluxe, wildcherry,
        tripledouble, rwb, x10, x50, x100, triple9, triplex4, american)

}  // namespace SlotsGame::Quillmoor
