#include "slots/core/SlotsCoreTools.h"

namespace SlotsGame::Core {

std::string SlotsCoreTools::GetLineMatchKey(const ReelItem* symbol, int count) {
  if (!symbol) return std::string();
  return std::to_string(count) + "_" + symbol->GetStringKey();
}

}  // namespace SlotsGame::Core
