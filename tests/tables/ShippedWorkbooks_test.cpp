// The workbooks the game ships: each decodes with the game's own decoder and start-up loaders,
// holds the rows later code relies on, and matches its readable source.
#include <gtest/gtest.h>

#include "slots/quillmoor/Game.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

#include "foundation/tables/ExcelReadCode.h"
#include "slots/quillmoor/SlotsLevelConfig.h"
#include "foundation/tables/ExcelReaderExtention.h"
#include "foundation/tables/WorkbookCompiler.h"
#include "shell/StartMainTables.h"
#include "slots/quillmoor/MachineConfigCheck.h"
#include "vantor/core/Debug.h"

namespace {

namespace fs = std::filesystem;
using ExcelReader::ExcelReaderExtention;
using ExcelReader::TableDataMannager;
using SlotsGame::Quillmoor::Game;

// The line bets of the slots mathematics.
const std::vector<int64_t> kMathematicsBets(Game::BET.begin(), Game::BET.end());

// Points into the source tree, where the compiled workbooks lie beside the src directory with
// their readable form.
const fs::path kTableDir = fs::path(TARNWICK_SOURCE_DIR) / "resources/GameData/ExcleTable";

// Binary mode keeps the bytes unchanged, which the comparison with compiled workbooks depends on.
// A file that cannot be opened gives an empty string and no error.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A manager set up exactly as start-up sets up the game's one.
struct ShippedTables {
  ShippedTables() {
    // The handler is attached before the configuration is read, so no later report is missed. It
    // captures this, so the object must stay where it was built.
    manager.OnException += [this](const std::exception& e) { reports.push_back(e.what()); };
    // The asset path has no extension and is relative to the packaged assets, not to the source
    // directory above.
    auto config = StartMainTables::ReadPackagedAsset("GameData/ExcleTable/Config");
    if (!config) throw std::runtime_error("no Config");
    // The loaders are the functions of start-up itself, so a workbook or type they cannot find
    // fails here too.
    manager.InitConfig(std::string(config->begin(), config->end()), &StartMainTables::LoadWorkbook,
                       &StartMainTables::LoadTableType, std::nullopt);
  }
  TableDataMannager manager;
  std::vector<std::string> reports;
};

TEST(ShippedWorkbooks, MachinesOfTheLobby) {
  ShippedTables t;
  auto rows = t.manager.GetTableRowDatas<ExcelReadCode::SlotsLevelConfig>();
  ASSERT_TRUE(rows) << (t.reports.empty() ? "" : t.reports.front());
  ASSERT_EQ(rows->size(), 14u);
  // Sets drop duplicates, so a size equal to the number of rows proves that a column holds no
  // value twice.
  std::set<int> themes, levels, ids;
  std::set<std::string> machines;
  for (const auto& row : *rows) {
    themes.insert(static_cast<int>(row->GameType));
    levels.insert(row->Level);
    ids.insert(row->Id);
    machines.insert(row->MachineId);
    EXPECT_EQ(row->GMPP.rfind("Quillmoor/Prefab/UI/", 0), 0u) << row->GMPP;
    EXPECT_NE(row->GMPP.back(), '/');
  }
  EXPECT_EQ(themes.size(), 14u);  // one machine per theme, every theme 1..14
  // Fourteen different integers with the smallest 1 and the largest 14 leave no gap, so these two
  // checks complete the proof.
  EXPECT_EQ(*themes.begin(), 1);
  EXPECT_EQ(*themes.rbegin(), 14);
  EXPECT_EQ(levels.size(), 14u);
  EXPECT_EQ(ids.size(), 14u);
  EXPECT_EQ(machines.size(), 14u);
  EXPECT_EQ(rows->front()->GameType, Game::Theme::american);
}

TEST(ShippedWorkbooks, VipLevels) {
  ShippedTables t;
  auto rows = t.manager.GetTableRowDatas<ExcelReadCode::GameVipConfig>();
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 7u);
  for (size_t i = 0; i < rows->size(); ++i) {
    const auto& row = *(*rows)[i];
    // The levels run from 0 to 6 in row order, so a level is also the index of its row.
    EXPECT_EQ(row.Level, static_cast<int>(i));
    EXPECT_GE(row.BuyChipsMore, 0.0f);
    if (i > 0) {
      // The points must rise strictly, or two levels would be reached at the same total. The daily
      // bonus may stay equal from one level to the next.
      EXPECT_GT(row.NeedPoint, (*rows)[i - 1]->NeedPoint);
      EXPECT_GE(row.DailyBounsMore, (*rows)[i - 1]->DailyBounsMore);
    }
  }
  EXPECT_EQ(rows->front()->DailyBounsMore, 0.0f);
}

TEST(ShippedWorkbooks, MachineWorkbookOfTheModule) {
  ShippedTables t;
  auto config = t.manager.GetVertTableData("SlotLevelConfig_QLM", "MachineConfig");
  ASSERT_TRUE(config);
  // The check returns a list of problems, and an empty list means that the configuration is
  // accepted.
  EXPECT_TRUE(SlotsGame::Quillmoor::CheckMachineConfig(config, kMathematicsBets).empty());
  EXPECT_EQ(ExcelReaderExtention::GetMultiple<std::vector<int32_t>>(config, "Reels"),
            (std::vector<int32_t>{3, 3, 3}));
  auto lines = t.manager.GetTableRowDatas<ExcelReadCode::SlotsPayLine>("SlotLevelConfig_QLM", "SlotsPayLine");
  ASSERT_TRUE(lines);
  EXPECT_EQ(lines->size(), 9u);
  for (const auto& line : *lines) {
    EXPECT_EQ(line->ReelCount, 3);
    // The line may hold more entries than the three reels, but never fewer. The assertion guards
    // the minimum and the loop below checks the range of every entry.
    ASSERT_GE(line->Line.size(), 3u);
    for (int r : line->Line) EXPECT_TRUE(r >= 0 && r <= 2);
  }
  auto wins =
      t.manager.GetTableRowDatas<ExcelReadCode::LineWinConfigs>("SlotLevelConfig_QLM", "LineWinConfigs");
  ASSERT_TRUE(wins);
  ASSERT_FALSE(wins->empty());
  std::function<int(const std::string&)> parse = [](const std::string& s) { return std::stoi(s); };
  for (const auto& w : *wins) {
    // std::stoi throws on text that is no number, so a malformed reward fails the test here and
    // not first in a running game.
    auto pairs = ExcelReaderExtention::GetKVPairs<int, int>(w->Rewards, parse, parse, ',', ':');
    EXPECT_FALSE(pairs.empty());
  }
  auto bingo = t.manager.GetVertTableData("BingoConfigs", "BingoConfigs");
  ASSERT_TRUE(bingo);
  EXPECT_FALSE(bingo->empty());
  // An entry whose value could not be read stays in the table as null, so a table that is merely
  // not empty would not be proof enough.
  for (const auto& [key, value] : *bingo) EXPECT_FALSE(value.IsNull()) << key;
  // The one manager served all the requests above, so this covers every sheet read in this test.
  EXPECT_TRUE(t.reports.empty());
}

TEST(ShippedWorkbooks, CompiledFilesMatchTheirSources) {
  ExcelReader::ExcelTablesConfig config;
  // The compiler works from the same definition that the decoder uses, so it has to be read before
  // any source is compiled.
  config.ReadConfig(ReadText(kTableDir / "Config.xml"), std::string("Config.xml"));
  ExcelReader::WorkbookCompiler compiler(config);
  int count = 0;
  for (const auto& entry : fs::directory_iterator(kTableDir / "src")) {
    if (entry.path().extension() != ".json") continue;
    ++count;
    // The file name without its extension is the workbook's name, and it also leads to the
    // compiled file.
    const std::string name = entry.path().stem().string();
    std::vector<uint8_t> compiled = compiler.Compile(name, ReadText(entry.path()));
    std::string committed = ReadText(kTableDir / (name + ".bytes"));
    EXPECT_EQ(std::string(compiled.begin(), compiled.end()), committed)
        << name << ".bytes is stale: build the target update_workbooks";
  }
  // Without this count an empty directory would pass, since the loop would compare nothing.
  EXPECT_EQ(count, 4);
}

TEST(MachineConfigCheck, RefusesUnknownBetsAndOtherReels) {
  auto dic = std::make_shared<ExcelReader::VertTable>();
  (*dic)["Reels"] = ClientServerLib::Object(std::string("[3,3]"));
  // 4294967346 shares its low 32 bits with 50.
  (*dic)["BetList"] = ClientServerLib::Object(std::string("[50,4294967346,75]"));
  // Three problems are expected: the reels, the bet 4294967346 and the bet 75. The first number is
  // 2 to the power of 32 plus 50, so it would pass as 50 if it were narrowed to 32 bits.
  auto problems = SlotsGame::Quillmoor::CheckMachineConfig(dic, kMathematicsBets);
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0], "Reels must be [3,3,3]");
  EXPECT_NE(problems[1].find("4294967346"), std::string::npos);
  EXPECT_NE(problems[2].find("75"), std::string::npos);
  EXPECT_EQ(SlotsGame::Quillmoor::CheckMachineConfig(nullptr, kMathematicsBets).size(), 1u);
  (*dic)["BetList"] = ClientServerLib::Object(std::string("[50,"));
  (*dic)["Reels"] = ClientServerLib::Object(std::string("[3,3,3]"));
  // The reels are valid again, so the one problem left comes from the bet list, whose text breaks
  // off after the comma.
  EXPECT_EQ(SlotsGame::Quillmoor::CheckMachineConfig(dic, kMathematicsBets).size(), 1u);
}

// The one test of the game's own manager: start-up without a definition, with a broken one and
// with the shipped one, in that order.
TEST(StartMainTables, InitTableDataManager) {
  std::vector<std::string> logged;
  int token =
      vantor::Debug::AddListener([&](const std::string& message, const std::string&, vantor::LogType type) {
        if (type == vantor::LogType::Exception) logged.push_back(message);
      });
  // The test provokes errors on purpose. The echo is switched off to keep them out of the output,
  // and the old setting is put back at the end.
  const bool echo = vantor::Debug::EchoToStderr();
  vantor::Debug::SetEchoToStderr(false);
  std::vector<std::string> asked;

  // This reader finds no asset and notes each path, which shows that start-up asks for the
  // definition once and for nothing else.
  StartMainTables::SetPackagedAssetReader(
      [&](const std::string& path) -> std::optional<std::vector<uint8_t>> {
        asked.push_back(path);
        return std::nullopt;
      });
  EXPECT_FALSE(StartMainTables::InitTableDataManager());
  EXPECT_EQ(asked, std::vector<std::string>{"GameData/ExcleTable/Config"});
  EXPECT_EQ(StartMainTables::StartError(), "");  // no definition: no tables, but no fault either
  EXPECT_FALSE(TableDataMannager::I().HasConfig());
  EXPECT_TRUE(TableDataMannager::I().OnException.Empty());  // untouched

  StartMainTables::SetPackagedAssetReader([&](const std::string&) -> std::optional<std::vector<uint8_t>> {
    std::string text = "<r><table name=\"A\"/><table name=\"A\"/></r>";
    return std::vector<uint8_t>(text.begin(), text.end());
  });
  EXPECT_FALSE(StartMainTables::InitTableDataManager());  // reported, and start-up is told why
  // The start error puts the asset's path before the text, while the log entry checked below holds
  // the text alone.
  EXPECT_EQ(StartMainTables::StartError(), "GameData/ExcleTable/Config: alery has table A");
  // The failed attempt leaves the manager without a configuration, so the later attempt with the
  // shipped definition can still succeed.
  EXPECT_FALSE(TableDataMannager::I().HasConfig());
  EXPECT_EQ(logged, std::vector<std::string>{" alery has table A"});
  EXPECT_EQ(TableDataMannager::I().GetTableRowDatas<ExcelReadCode::GameVipConfig>(), nullptr);

  // A null reader brings back the normal reading of packaged assets.
  StartMainTables::SetPackagedAssetReader(nullptr);
  EXPECT_TRUE(StartMainTables::InitTableDataManager());
  EXPECT_EQ(StartMainTables::StartError(), "");
  auto vips = TableDataMannager::I().GetTableRowDatas<ExcelReadCode::GameVipConfig>();
  ASSERT_TRUE(vips);
  EXPECT_EQ(vips->size(), 7u);
  // Errors of the manager reach the engine log as exception entries; a missing workbook is
  // none and no error.
  logged.clear();
  EXPECT_EQ(TableDataMannager::I().GetTableRowDatas<ExcelReadCode::GameVipConfig>("Missing", "GameVipConfig"),
            nullptr);
  EXPECT_TRUE(logged.empty());
  StartMainTables::SetPackagedAssetReader([](const std::string& path) -> std::optional<std::vector<uint8_t>> {
    throw std::runtime_error("unreadable " + path);
  });
  // An exception from the reader does not reach the caller: the request gives null and the text
  // goes to the log. The type must be one not yet requested here, since the VIP rows are already
  // loaded.
  EXPECT_EQ(TableDataMannager::I().GetTableRowDatas<ExcelReadCode::SlotsLevelConfig>(), nullptr);
  EXPECT_EQ(logged, std::vector<std::string>{"unreadable GameData/ExcleTable/SlotsLevelConfig"});
  StartMainTables::SetPackagedAssetReader(nullptr);
  // A bare name is looked up among the row types and raises if it is unknown. A dotted name is
  // taken as a full name and gives null.
  EXPECT_THROW(StartMainTables::LoadTableType("NoSuchRow"), ExcelReader::TableConfigException);
  EXPECT_EQ(StartMainTables::LoadTableType("No.Such"), nullptr);
  EXPECT_EQ(StartMainTables::LoadTableType("GameVipConfig"),
            &ExcelReader::TableTypeOf<ExcelReadCode::GameVipConfig>());
  EXPECT_EQ(StartMainTables::LoadWorkbook("NoSuchWorkbook"), std::nullopt);

  vantor::Debug::SetEchoToStderr(echo);
  // The listener refers to a local list, so it has to be removed before the test ends.
  vantor::Debug::RemoveListener(token);
}

}  // namespace
