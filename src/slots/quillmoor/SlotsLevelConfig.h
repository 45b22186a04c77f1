#pragma once
// The level table's row: one slot machine of the lobby, in lobby order. It names the
// machine's theme, so it lives with the slot module and the module registers it with the table
// types (RegisterRowTypes) when it is handed to the shell.
#include <cstdint>
#include <string>

#include "foundation/Reflection.h"
#include "slots/quillmoor/GameTheme.h"

namespace ExcelReadCode {

// One slot machine of the lobby, in lobby order.
class SlotsLevelConfig {
 public:
  int32_t Id = 0;
  int32_t Level = 0;
  std::string MachineId;
  SlotsGame::Quillmoor::Game::Theme GameType{};
  std::string GMPP;  // the machine panel's asset path; its asset name is the part after the last "/"
  std::string SGMPP;
  int32_t UnlockLevel = 0;
  std::string LevelMusic;
  TW_REFLECT(SlotsLevelConfig, "ExcelReadCode.SlotsLevelConfig", Id, Level, MachineId, GameType, GMPP, SGMPP,
             UnlockLevel, LevelMusic)
};

}  // namespace ExcelReadCode

namespace SlotsGame::Quillmoor {

// Registers SlotsLevelConfig and the theme enumeration with the table types, so the level
// workbook decodes. Safe to call more than once.
void RegisterRowTypes();

}  // namespace SlotsGame::Quillmoor
