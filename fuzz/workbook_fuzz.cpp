// Decodes arbitrary bytes as a configuration workbook: every sheet of the game's tables, a row
// type with every field kind and nested rows, and vertical sheets. Any input either decodes, is
// reported to OnException, or fails with an exception to the caller; it never crashes or hangs.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "foundation/tables/ExcelReadCode.h"
#include "slots/quillmoor/SlotsLevelConfig.h"
#include "foundation/tables/TableDataMannager.h"

namespace FuzzTables {

// The nested row type. The definition refers to it by the type name "Inner", which the type lookup
// passed to InitConfig turns into this struct.
struct Inner {
  int32_t A = 0;
  std::string B;
  TW_REFLECT(Inner, "FuzzTables.Inner", A, B)
};

// Read under two definitions, "Row" and "Wrong". The member names have to match the `f` names in
// kConfig, so a field added here needs an entry there before a workbook can fill it.
struct Row {
  int32_t I = 0;
  int64_t L = 0;
  float F = 0;
  double D = 0;
  bool B = false;
  std::string S;
  SlotsGame::Quillmoor::Game::Theme E{};
  std::vector<int32_t> IA;
  std::vector<std::string> SA;
  std::vector<SlotsGame::Quillmoor::Game::Theme> EA;
  std::shared_ptr<Inner> Nested;
  std::vector<std::shared_ptr<Inner>> NestedList;
  // Listed in the "Wrong" table alone, which keeps the mismatch from spoiling reads of "Row".
  float WrongType = 0;  // declared double in the definition
  TW_REFLECT(Row, "FuzzTables.Row", I, L, F, D, B, S, E, IA, SA, EA, Nested, NestedList, WrongType)
};

// The definition is fixed, so the input varies the workbook bytes and nothing else. Vertical
// layout is declared in both ways, on a table (MachineConfig) and on a whole workbook
// (BingoConfigs).
const char* kConfig = R"(<tables>
  <table name="SlotsLevelConfig">
    <f name="Id" type="int"/><f name="Level" type="int"/><f name="MachineId" type="string"/>
    <f name="GameType" type="enum" enumName="SlotsGame.Quillmoor.Game+Theme"/>
    <f name="GMPP" type="string"/><f name="SGMPP" type="string"/><f name="UnlockLevel" type="int"/>
    <f name="LevelMusic" type="string"/>
  </table>
  <table name="GameVipConfig">
    <f name="id" type="int"/><f name="Level" type="int"/><f name="Name" type="string"/>
    <f name="NeedPoint" type="int"/><f name="BuyChipsMore" type="float"/><f name="DailyBounsMore" type="float"/>
  </table>
  <table name="SlotsPayLine">
    <f name="Id" type="int"/><f name="LineType" type="string"/><f name="LineIndex" type="int"/>
    <f name="ReelCount" type="int"/><f name="Line" type="int" count="5"/>
  </table>
  <table name="MultiLanguageMap">
    <f name="id" type="int"/><f name="key" type="string"/><f name="mulitLangs" type="string" count="3"/>
  </table>
  <table name="Row">
    <f name="I" type="int"/><f name="L" type="long"/><f name="F" type="float"/><f name="D" type="double"/>
    <f name="B" type="bool"/><f name="S" type="string"/>
    <f name="E" type="enum" enumName="SlotsGame.Quillmoor.Game+Theme"/>
    <f name="IA" type="int" count="1"/><f name="SA" type="string" count="1"/>
    <f name="EA" type="enum" count="1" enumName="SlotsGame.Quillmoor.Game+Theme"/>
    <f name="Nested" type="Inner"/><f name="NestedList" type="Inner" count="1"/>
  </table>
  <table name="Wrong"><f name="I" type="int"/><f name="WrongType" type="double"/></table>
  <table name="Inner"><f name="A" type="int"/><f name="B" type="string"/></table>
  <table name="MachineConfig" direction="vert"/>
  <excel name="BingoConfigs" direction="vert"/>
</tables>)";

}  // namespace FuzzTables

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Runs again for each input, so the registration has to stand being repeated.
  SlotsGame::Quillmoor::RegisterRowTypes();  // the level row is the slot module's
  using ExcelReader::TableDataMannager;
  // Declared before `tables` because the workbook loader below captures it by reference.
  const std::vector<uint8_t> input(data, data + size);
  TableDataMannager tables;
  size_t reports = 0;
  tables.OnException += [&reports](const std::exception&) { ++reports; };
  // Stands outside `attempt` on purpose: kConfig does not depend on the input, so an exception
  // here leaves the target and stops the run. The loader ignores the name it is given and returns
  // the same bytes for every workbook, which puts one input through each of the table definitions
  // requested below.
  tables.InitConfig(
      FuzzTables::kConfig,
      [&input](const std::string&) -> std::optional<std::vector<uint8_t>> { return input; },
      [](const std::string& name) -> const ExcelReader::TableType* {
        // Inner is answered here directly; other names go to the shared type lookup.
        if (name == "Inner") return &ExcelReader::TableTypeOf<FuzzTables::Inner>();
        return ExcelReader::TableTypes::Find(name);
      },
      std::nullopt);
  // Each read gets its own try block, so a failure in one table does not keep the later ones from
  // running. Only std::exception is accepted; anything else thrown escapes and fails the run.
  auto attempt = [](auto&& read) {
    try {
      read();
    } catch (const std::exception&) {
      // A damaged workbook or a definition fault is raised to the caller: allowed.
    }
  };
  attempt([&] { tables.GetTableRowDatas<ExcelReadCode::SlotsLevelConfig>(); });
  attempt([&] { tables.GetTableRowDatas<ExcelReadCode::GameVipConfig>(); });
  // "W" is an arbitrary workbook name, since the loader answers any name with the input.
  attempt([&] { tables.GetTableRowDatas<ExcelReadCode::SlotsPayLine>("W", "SlotsPayLine"); });
  attempt([&] { tables.GetTableRowDatas<ExcelReadCode::MultiLanguageMap>(); });
  attempt([&] { tables.GetTableRowDatas<FuzzTables::Row>("W", "Row"); });
  // Same row type, but the definition declares WrongType as double where the member is a float, so
  // this exercises the type mismatch.
  attempt([&] { tables.GetTableRowDatas<FuzzTables::Row>("W", "Wrong"); });
  attempt([&] { tables.GetVertTableData("W", "MachineConfig"); });
  attempt([&] { tables.GetVertTableData("BingoConfigs", "BingoConfigs"); });
  // No table of this name is in kConfig, so this covers a request the definition cannot answer.
  attempt([&] { tables.GetTableRowDatas<FuzzTables::Row>("W", "Unknown"); });
  // A second round reads from the caches.
  attempt([&] { tables.GetTableRowDatas<FuzzTables::Row>("W", "Row"); });
  attempt([&] { tables.GetVertTableData("W", "MachineConfig"); });
  if (reports > 1000000) std::abort();  // unreachable; keeps the count observable
  return 0;
}
