#pragma once
// The enumeration table of the machine themes: the level table stores a theme by its member
// name, so this table is also how a level row's "GameType" cell is parsed.
#include "foundation/Reflection.h"
#include "slots/quillmoor/Game.h"

namespace SlotsGame::Quillmoor {

TW_ENUM(Game::Theme, "SlotsGame.Quillmoor.Game+Theme", x5, x2345, triple, bigbonus, deluxe, wildcherry,
        tripledouble, rwb, x10, x50, x100, triple9, triplex4, american)

}  // namespace SlotsGame::Quillmoor
