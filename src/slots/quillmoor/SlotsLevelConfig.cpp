/*
 * Registers the level table's row and theme types, using a static initialiser so repeated calls do
 * nothing.
 */
#include "slots/quillmoor/SlotsLevelConfig.h"

#include "foundation/tables/TableType.h"

namespace SlotsGame::Quillmoor {

void RegisterRowTypes() {
  static const bool done = [] {
    ExcelReader::TableTypes::Register<ExcelReadCode::SlotsLevelConfig>();
    ExcelReader::TableTypes::Register<Game::Theme>();
    return true;
  }();
  (void)done;
}

}  // namespace SlotsGame::Quillmoor
