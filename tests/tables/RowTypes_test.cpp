// The configuration row types as the game's definition reads them.
#include <gtest/gtest.h>

#include "TablesTestSupport.h"
#include "foundation/tables/ExcelReaderExtention.h"
#include "slots/quillmoor/SlotsLevelConfig.h"

namespace {

using SlotsGame::Quillmoor::Game;
using tablestest::ByteWriter;
using tablestest::Tables;

TEST(RowTypes, ThemeNamesInAnyCaseAndOmittedFields) {
  Tables t;
  t.Init(
      "<r><table name=\"SlotsLevelConfig\"><f name=\"Id\" type=\"int\"/>"
      "<f name=\"GameType\" type=\"enum\" enumName=\"SlotsGame.Quillmoor.Game+Theme\"/></table></r>");
  ByteWriter w;
  // The data has no row count and no field names: an int and a string in definition order make one
  // row, and rows are read until the bytes end. Four pairs therefore give four rows.
  for (const char* name : {"wildcherry", "WildCherry", "WILDCHERRY", "american"}) {
    w.WriteInt(1);
    w.WriteString(name);
  }
  t.Put("SlotsLevelConfig", "SlotsLevelConfig", w.ToBytes());
  auto rows = t.manager.GetTableRowDatas<ExcelReadCode::SlotsLevelConfig>();
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 4u);
  // The first three spellings differ only in case and all give the member with the value 6.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<int>((*rows)[i]->GameType), 6);
  EXPECT_EQ((*rows)[3]->GameType, Game::Theme::american);
  EXPECT_EQ((*rows)[0]->UnlockLevel, 0);  // not in the definition
  EXPECT_EQ((*rows)[0]->GMPP, "");
}

TEST(RowTypes, AnUnknownThemeRefusesTheTable) {
  Tables t;
  t.Init(
      "<r><table name=\"SlotsLevelConfig\">"
      "<f name=\"GameType\" type=\"enum\" enumName=\"SlotsGame.Quillmoor.Game+Theme\"/></table></r>");
  ByteWriter w;
  // The first row is readable and the second is not. One bad value refuses the whole table, so the
  // caller gets null and not a list with the good row.
  w.WriteString("x5");
  w.WriteString("x7");
  t.Put("SlotsLevelConfig", "SlotsLevelConfig", w.ToBytes());
  EXPECT_EQ(t.manager.GetTableRowDatas<ExcelReadCode::SlotsLevelConfig>(), nullptr);
  ASSERT_FALSE(t.reports.empty());
  EXPECT_NE(t.reports.front().find("'x7'"), std::string::npos);
}

TEST(RowTypes, ThemeTable) {
  const auto& info = ClientServerLib::EnumInfoOf<Game::Theme>();
  EXPECT_EQ(info.Name(), "SlotsGame.Quillmoor.Game+Theme");
  EXPECT_EQ(info.Members().size(), 14u);
  EXPECT_EQ(info.NameOf(1), "x5");
  EXPECT_EQ(info.NameOf(14), "american");
  EXPECT_FALSE(info.IsDefined(0));
  // The addresses are compared: the lookup by the full name has to return the same type object as
  // the lookup by the C++ type.
  EXPECT_EQ(ExcelReader::TableTypes::Find("SlotsGame.Quillmoor.Game+Theme"),
            &ExcelReader::TableTypeOf<Game::Theme>());
  for (const char* row : {"SlotsLevelConfig", "SlotsPayLine", "LineWinConfigs", "GameVipConfig",
                          "PlayerLevelConfig", "MultiLanguageMap"}) {
    const ExcelReader::TableType* type = ExcelReader::TableTypes::Find(std::string("ExcelReadCode.") + row);
    // Stops at a missing type, since the next checks dereference the pointer.
    ASSERT_TRUE(type) << row;
    EXPECT_EQ(type->SimpleName(), row);
    EXPECT_TRUE(type->CanCreate());
  }
}

TEST(RowTypes, LineWinRewardsArePairs) {
  ExcelReadCode::LineWinConfigs row;
  // Splitting at the comma gives "3:5" and " 4:20", and the colon then parts key from value.
  // std::stoi skips leading blanks, so the blank after the comma does no harm.
  row.Rewards = "3:5, 4:20";
  std::function<int(const std::string&)> parse = [](const std::string& s) { return std::stoi(s); };
  auto pairs = ExcelReader::ExcelReaderExtention::GetKVPairs<int, int>(row.Rewards, parse, parse, ',', ':');
  EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{3, 5}, {4, 20}}));
}

TEST(RowTypes, ArraysOfTextsAndNumbers) {
  Tables t;
  t.Init(
      "<r><table name=\"MultiLanguageMap\"><f name=\"id\" type=\"int\"/><f name=\"key\" type=\"string\"/>"
      "<f name=\"mulitLangs\" type=\"string\" count=\"2\"/></table>"
      "<table name=\"SlotsPayLine\"><f name=\"Id\" type=\"int\"/><f name=\"ReelCount\" type=\"int\"/>"
      "<f name=\"Line\" type=\"int\" count=\"4\"/></table></r>");
  ByteWriter m;
  m.WriteInt(1);
  m.WriteString("hello");
  // An array is written as a 16-bit element count followed by its elements. Here the 2 announces
  // the two texts below.
  m.WriteShort(2);
  m.WriteString("Hello");
  m.WriteString("Hallo");
  t.Put("MultiLanguageMap", "MultiLanguageMap", m.ToBytes());
  ByteWriter p;
  p.WriteInt(4);
  p.WriteInt(3);
  p.WriteShort(4);
  for (int v : {2, 0, 2, 1}) p.WriteInt(v);
  // The workbook is named M and the sheet after the row type, so the request below has to give
  // both names. The request without arguments above finds a workbook and a sheet that both bear
  // the type's name.
  t.Put("M", "SlotsPayLine", p.ToBytes());
  auto langs = t.manager.GetTableRowDatas<ExcelReadCode::MultiLanguageMap>();
  ASSERT_TRUE(langs);
  EXPECT_EQ((*langs)[0]->mulitLangs, (std::vector<std::string>{"Hello", "Hallo"}));
  auto lines = t.manager.GetTableRowDatas<ExcelReadCode::SlotsPayLine>("M", "SlotsPayLine");
  ASSERT_TRUE(lines);
  // The leading 4 is the array's count and is not part of the values: 4, 2, 0, 2, 1 in the data
  // gives a list of four.
  EXPECT_EQ((*lines)[0]->Line, (std::vector<int32_t>{2, 0, 2, 1}));
  EXPECT_EQ((*lines)[0]->ReelCount, 3);
}

}  // namespace
