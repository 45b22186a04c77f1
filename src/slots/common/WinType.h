#pragma once
#include <cstdint>

namespace SlotsGame::Commom {

// Size of the win banner the flow chooses from the ratio of win to total bet.
enum class WinType : std::int32_t { None = 0, Normal = 1, Big = 2, Huge = 3, Epic = 4 };

}  // namespace SlotsGame::Commom
