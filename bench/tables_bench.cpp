// Decoding speed of the configuration tables: a 1,000-row horizontal sheet of machine rows (ints,
// texts and a theme name), a 1,000-row sheet with arrays, and a vertical sheet.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/ByteWriter.h"
#include "foundation/tables/ExcelReadCode.h"
#include "slots/quillmoor/SlotsLevelConfig.h"
#include "foundation/tables/TableDataMannager.h"

namespace {

using ClientServerLib::ByteWriter;
using ExcelReader::TableDataMannager;

// The field order here is the byte order of the rows, which carry no names or tags. A change to a
// table's fields must be matched in LevelRows or PayLineRows, or the values after it are read from
// the wrong place.
const char* kConfig = R"(<tables>
  <table name="SlotsLevelConfig">
    <f name="Id" type="int"/><f name="Level" type="int"/><f name="MachineId" type="string"/>
    <f name="GameType" type="enum" enumName="SlotsGame.Quillmoor.Game+Theme"/>
    <f name="GMPP" type="string"/><f name="SGMPP" type="string"/><f name="UnlockLevel" type="int"/>
    <f name="LevelMusic" type="string"/>
  </table>
  <table name="SlotsPayLine">
    <f name="Id" type="int"/><f name="LineType" type="string"/><f name="LineIndex" type="int"/>
    <f name="ReelCount" type="int"/><f name="Line" type="int" count="5"/>
  </table>
  <table name="MachineConfig" direction="vert"/>
</tables>)";

// Wraps one sheet: a byte of 1, the sheet name, then the row data. The name has to equal the one
// asked for later, or the look-up finds no table.
std::vector<uint8_t> Workbook(const std::string& sheet, const std::vector<uint8_t>& data) {
  ByteWriter w;
  w.WriteByte(1);
  w.WriteString(sheet);
  w.WriteBytes(data);
  return w.ToBytes();
}

// Writes the eight SlotsLevelConfig fields in the order of kConfig. Row 0 is 1, 1, "machine0",
// "american", the prefab path, "", 0, "".
std::vector<uint8_t> LevelRows(int rows) {
  const char* themes[] = {"american", "x5", "x2345", "triple", "bigbonus", "deluxe", "wildcherry"};
  ByteWriter w;
  for (int i = 0; i < rows; ++i) {
    w.WriteInt(i + 1);
    w.WriteInt(i + 1);
    w.WriteString("machine" + std::to_string(i));
    // The theme goes in as text, so decoding includes turning a name into an enum value. Seven
    // names repeat: row 7 is "american" again.
    w.WriteString(themes[i % 7]);
    w.WriteString("Quillmoor/Prefab/UI/QuillmoorGameMain");
    w.WriteString("");
    w.WriteInt(i);
    w.WriteString("");
  }
  return w.ToBytes();
}

std::vector<uint8_t> PayLineRows(int rows) {
  ByteWriter w;
  for (int i = 0; i < rows; ++i) {
    w.WriteInt(i);
    w.WriteString("Line");
    w.WriteInt(i);
    w.WriteInt(3);
    // The array's length goes ahead of its elements, so this 3 must agree with the three ints
    // written next.
    w.WriteShort(3);
    for (int r : {1, 0, 2}) w.WriteInt(r);
  }
  return w.ToBytes();
}

std::vector<uint8_t> VertEntries(int entries) {
  ByteWriter w;
  for (int i = 0; i < entries; ++i) {
    // Numbered keys are all different, so no entry replaces another and the item count stays true.
    w.WriteString("Key" + std::to_string(i));
    w.WriteByte(6);
    w.WriteString("[50,100,250,500,1000]");
  }
  return w.ToBytes();
}

// A fresh manager per iteration, so every iteration splits the workbook and decodes the sheet.
template <class T>
void DecodeSheet(benchmark::State& state, const std::string& sheet, const std::vector<uint8_t>& data,
                 bool vertical) {
  SlotsGame::Quillmoor::RegisterRowTypes();  // the level row is the slot module's
  // Built once, outside the timing. The callback below holds it by reference, so it must outlive
  // every manager made in the loop.
  const std::vector<uint8_t> workbook = Workbook(sheet, data);
  for (auto _ : state) {
    TableDataMannager tables;
    // The callback ignores the name it is given, so "W" is only a label. It returns a copy of the
    // workbook, and that copying is timed along with the decoding.
    tables.InitConfig(
        kConfig, [&workbook](const std::string&) -> std::optional<std::vector<uint8_t>> { return workbook; },
        std::nullopt);
    if (vertical) {
      // This branch never uses T, so a vertical caller may pass any row type that compiles.
      auto dict = tables.GetVertTableData("W", sheet);
      if (!dict) state.SkipWithError("no table");
      benchmark::DoNotOptimize(dict);
    } else {
      auto rows = tables.GetTableRowDatas<T>("W", sheet);
      if (!rows) state.SkipWithError("no table");
      benchmark::DoNotOptimize(rows);
    }
  }
  // Counts the row data alone, without the few bytes Workbook puts in front.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}

void BM_HorizontalLevelRows(benchmark::State& state) {
  DecodeSheet<ExcelReadCode::SlotsLevelConfig>(state, "SlotsLevelConfig",
                                               LevelRows(static_cast<int>(state.range(0))), false);
  // One item is one row: with an argument of 1,000, ten iterations count as 10,000 items.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HorizontalLevelRows)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_HorizontalPayLineRows(benchmark::State& state) {
  DecodeSheet<ExcelReadCode::SlotsPayLine>(state, "SlotsPayLine",
                                           PayLineRows(static_cast<int>(state.range(0))), false);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HorizontalPayLineRows)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_VerticalEntries(benchmark::State& state) {
  // The row type here only fills the template parameter; the vertical path returns a dictionary.
  DecodeSheet<ExcelReadCode::SlotsPayLine>(state, "MachineConfig",
                                           VertEntries(static_cast<int>(state.range(0))), true);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VerticalEntries)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A cached table: one map look-up.
void BM_CachedLookup(benchmark::State& state) {
  // Fourteen rows are enough, because a repeated look-up does not depend on the sheet's size.
  const std::vector<uint8_t> workbook = Workbook("SlotsLevelConfig", LevelRows(14));
  TableDataMannager tables;
  tables.InitConfig(
      kConfig, [&workbook](const std::string&) -> std::optional<std::vector<uint8_t>> { return workbook; },
      std::nullopt);
  // One manager serves all iterations. No look-up is made before the loop, so the first iteration
  // also bears the load, which a long run spreads thin.
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        tables.GetTableRowDatas<ExcelReadCode::SlotsLevelConfig>("W", "SlotsLevelConfig"));
  }
}
BENCHMARK(BM_CachedLookup);

}  // namespace
