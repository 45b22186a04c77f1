/*
 * Loads the real workbook through the table manager and builds a machine from it, so a mistake in
 * the shipped sheets shows up here as a wrong reel count, line count or bet list.
 */
#include "slots/common/TableMachineConfigSource.h"

#include <gtest/gtest.h>

#include "slots/common/BaseSlotsMachine.h"
#include "slots/quillmoor/Game.h"
#include "shell/StartMainTables.h"

namespace {

using SlotsGame::Commom::BaseSlotsMachine;
using SlotsGame::Commom::TableMachineConfigSource;
using SlotsGame::Core::ReelItem;

// The module's shipped workbook, read the way the game reads it: through the table manager
// that start-up sets up.
TEST(TableMachineConfigSource, ModuleMachineFromTheShippedWorkbook) {
  // The tables must be set up first, since the source reads through them and the default source
  // checked below is set by this call.
  ASSERT_TRUE(StartMainTables::InitTableDataManager());
  auto source = std::make_shared<TableMachineConfigSource>();
  auto config = source->GetVertTableData("SlotLevelConfig_QLM", "MachineConfig");
  ASSERT_TRUE(config);
  EXPECT_EQ(config->at("Reels"), "[3,3,3]");

  BaseSlotsMachine<ReelItem> machine("QLM", source);
  // The engine and its reels, lines and pay table are checked only after this step, which loads
  // them from the source.
  machine.InitMachine();
  ASSERT_NE(machine.Engine(), nullptr);
  EXPECT_EQ(machine.Engine()->Reels().size(), 3u);
  EXPECT_EQ(machine.Engine()->PayLines().size(), 9u);
  EXPECT_FALSE(machine.Engine()->MatchTypes().empty());
  std::vector<int64_t> bets(SlotsGame::Quillmoor::Game::BET.begin(), SlotsGame::Quillmoor::Game::BET.end());
  EXPECT_TRUE(machine.ValidateBetList(bets));

  // Start-up makes it the machines' default source.
  EXPECT_NE(std::dynamic_pointer_cast<TableMachineConfigSource>(SlotsGame::Commom::IMachineConfigSource::Default()),
            nullptr);
  // An unknown workbook gives an empty result that callers can test for.
  EXPECT_FALSE(source->GetVertTableData("NoSuchWorkbook", "MachineConfig"));
  EXPECT_FALSE(source->GetPayLineRows("NoSuchWorkbook"));
}

}  // namespace
