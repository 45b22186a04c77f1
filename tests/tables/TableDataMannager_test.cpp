/*
 * Follows a table request from workbook bytes to a shared row list: the manager loads the workbook
 * by name, picks the sheet, decodes it by the XML definition and caches the result. The tests run
 * over the in-memory Tables fixture, where `loads` counts loader calls and `reports` collects what
 * OnException receives. Init has to come before a request that should find data, because it
 * installs both the definition and the loader. The tests separate three outcomes: a null result, a
 * null result with a report, and an exception that reaches the caller.
 */
#include "foundation/tables/TableDataMannager.h"

#include <gtest/gtest.h>

#include "TablesTestSupport.h"

namespace {

using ExcelReadCode::GameVipConfig;
using ExcelReader::TableConfigException;
using tablestest::Bytes;
using tablestest::ByteWriter;
using tablestest::Tables;
using tablestest::Workbook;

// Level and Name are the only fields defined for the row type, so a row's bytes hold just these
// two, in this order.
const std::string kVipTable = tablestest::OneTable(
    "GameVipConfig", "<f name=\"Level\" type=\"int\"/><f name=\"Name\" type=\"string\"/>",
    "<table name=\"Inner\"><f name=\"A\" type=\"int\"/></table><excel name=\"W\" direction=\"vert\"/>");

// Writes the rows back to back with no count in front, so the number of rows has to follow from
// the bytes. The write order must match the field order in kVipTable, or the decoder would take
// name bytes for a level.
Bytes VipRows(std::initializer_list<std::pair<int, const char*>> rows) {
  ByteWriter w;
  for (const auto& [level, name] : rows) {
    w.WriteInt(level);
    w.WriteString(name);
  }
  return w.ToBytes();
}

TEST(TableDataMannager, RowsAreDecodedOnceAndSharedByEveryCaller) {
  Tables t;
  t.Init(kVipTable);
  t.Put("GameVipConfig", "GameVipConfig", VipRows({{0, "Member"}, {1, "Bronze"}}));
  auto rows = t.manager.GetTableRowDatas<GameVipConfig>();  // workbook and sheet named like the type
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[1]->Level, 1);
  EXPECT_EQ((*rows)[1]->Name, "Bronze");
  EXPECT_EQ((*rows)[1]->NeedPoint, 0);  // not in the definition: keeps its default
  // Compares the pointers, not the contents: the caller gets the same list object. Naming workbook
  // and sheet explicitly must lead to the same cache entry as the default names.
  EXPECT_EQ(t.manager.GetTableRowDatas<GameVipConfig>("GameVipConfig", "GameVipConfig"), rows);
  EXPECT_EQ(t.loads["GameVipConfig"], 1);
  // Asked for with another row type, the cached table is of another kind: nothing.
  EXPECT_EQ(t.Rows<ExcelReadCode::PlayerLevelConfig>("GameVipConfig", "GameVipConfig"), nullptr);
  // A horizontal sheet asked for as a vertical one gives null, just like a wrong row type, and
  // neither counts as an error to report.
  EXPECT_EQ(t.manager.GetVertTableData("GameVipConfig", "GameVipConfig"), nullptr);
  EXPECT_TRUE(t.reports.empty());
}

// Joined with a plain underscore, both pairs would read a_b_c. If the keys were equal, the second
// request would return the first sheet's rows.
TEST(TableDataMannager, CacheKeepsWorkbookAndSheetApart) {
  Tables t;
  ExcelReader::TableDataMannager& m = t.manager;
  // The group lets the sheets c and b_c share the fields of the GameVipConfig table, so both can
  // be decoded as the same row type.
  t.Init(
      "<r><table name=\"GameVipConfig\"><f name=\"Level\" type=\"int\"/></table>"
      "<tableGroup name=\"GameVipConfig\"><s>c</s><s>b_c</s></tableGroup></r>");
  ByteWriter one, two;
  one.WriteInt(1);
  two.WriteInt(2);
  t.workbooks["a_b"] = Workbook({{"c", one.ToBytes()}});
  t.workbooks["a"] = Workbook({{"b_c", two.ToBytes()}});
  auto first = m.GetTableRowDatas<GameVipConfig>("a_b", "c");
  auto second = m.GetTableRowDatas<GameVipConfig>("a", "b_c");
  ASSERT_TRUE(first && second);
  EXPECT_EQ((*first)[0]->Level, 1);
  EXPECT_EQ((*second)[0]->Level, 2);
  EXPECT_NE(m.ExcelSheetCacheKey("a_b", "c"), m.ExcelSheetCacheKey("a", "b_c"));
}

TEST(TableDataMannager, MissingDataGivesNothingAndIsNotCached) {
  Tables t;
  // Before the definition there is no workbook loader: nothing, and nothing reported.
  EXPECT_EQ(t.manager.GetTableRowDatas<GameVipConfig>(), nullptr);
  t.Init(kVipTable);
  t.Put("GameVipConfig", "Other", VipRows({{0, "x"}}));
  t.workbooks["Empty"] = Workbook({{"GameVipConfig", {}}});
  t.workbooks["NoSheets"] = Workbook({});
  // The second round shows that a miss is not remembered: the loader is asked again, so a workbook
  // that turns up later can still be found.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(t.manager.GetTableRowDatas<GameVipConfig>(), nullptr);        // sheet not in the workbook
    EXPECT_EQ(t.Rows<GameVipConfig>("Missing", "GameVipConfig"), nullptr);  // no such workbook
    EXPECT_EQ(t.Rows<GameVipConfig>("NoSheets", "GameVipConfig"), nullptr);
  }
  EXPECT_EQ(t.Rows<GameVipConfig>("Empty", "GameVipConfig"), nullptr);  // a sheet of zero bytes
  EXPECT_EQ(t.Rows<GameVipConfig>("Empty", "GameVipConfig"), nullptr);
  // One load per round. The request made before Init is not counted, as there was no loader to
  // call then.
  EXPECT_EQ(t.loads["GameVipConfig"], 2);  // every request loads the workbook again
  EXPECT_EQ(t.loads["Missing"], 2);
  EXPECT_EQ(t.loads["Empty"], 1);  // its (empty) sheet is cached
  EXPECT_TRUE(t.reports.empty());
}

// The workbook and the sheet both exist, but the definition names neither, so there are no fields
// to decode by. Unlike a missing workbook, this reaches the caller as an exception.
TEST(TableDataMannager, UndefinedSheetIsAConfigurationError) {
  Tables t;
  t.Init(kVipTable);
  t.Put("Book", "Sheet", VipRows({{0, "x"}}));
  EXPECT_THROW(t.Rows<GameVipConfig>("Book", "Sheet"), TableConfigException);
  EXPECT_THROW(t.manager.GetVertTableData("Book", "Sheet"), TableConfigException);
}

TEST(TableDataMannager, LoaderFailureIsReportedAsAMissingWorkbook) {
  Tables t;
  // Calls InitConfig directly instead of the fixture's Init, to install a loader that throws. The
  // manager catches the exception, hands it to OnException and returns null.
  t.manager.InitConfig(
      kVipTable, [](const std::string&) -> std::optional<Bytes> { throw std::runtime_error("disk gone"); },
      std::nullopt);
  EXPECT_EQ(t.manager.GetTableRowDatas<GameVipConfig>(), nullptr);
  EXPECT_EQ(t.reports, std::vector<std::string>{"disk gone"});
}

TEST(TableDataMannager, HandlersRunInOrderAndTheirFailuresAreSwallowed) {
  Tables t;  // its own handler records first
  std::vector<std::string> order;
  t.manager.OnException += [&](const std::exception&) { order.push_back("second"); };
  // Add returns a token, which is what lets this one handler be removed again further down.
  int token = t.manager.OnException.Add([&](const std::exception&) { order.push_back("third"); });
  t.manager.OnException += [&](const std::exception&) -> void { throw std::runtime_error("handler broke"); };
  t.manager.OnException += [&](const std::exception&) { order.push_back("after the failure"); };
  t.Init(kVipTable);
  t.manager.OnException.Remove(token);
  EXPECT_NO_THROW(t.manager.GetTableRowDatas<GameVipConfig>("Missing", "GameVipConfig"));
  // Two bytes are too few for the Level integer, so decoding fails and the handlers run.
  t.Put("GameVipConfig", "GameVipConfig", {1, 2});  // a cut-off row: reports
  EXPECT_NO_THROW(t.manager.GetTableRowDatas<GameVipConfig>());
  ASSERT_FALSE(t.reports.empty());
  EXPECT_EQ(order.front(), "second");
  EXPECT_EQ(std::count(order.begin(), order.end(), "third"), 0);
  // A throwing handler ends the round: those added after it are not called, yet its exception does
  // not reach the code that asked for the table.
  EXPECT_EQ(std::count(order.begin(), order.end(), "after the failure"), 0);
}

TEST(TableDataMannager, ADefinitionErrorKeepsThePreviousLoaders) {
  Tables t;
  t.Init(kVipTable);
  t.Put("GameVipConfig", "GameVipConfig", VipRows({{3, "Gold"}}));
  // The second table of the same name causes the error, after the first has already been read. The
  // null loaders passed here must not replace the working ones.
  EXPECT_THROW(t.manager.InitConfig(
                   "<r><table name=\"GameVipConfig\"><f name=\"Level\" type=\"int\"/><f name=\"Name\" "
                   "type=\"string\"/></table><table name=\"GameVipConfig\"/></r>",
                   nullptr, nullptr, std::nullopt),
               TableConfigException);
  // The partly read definition is in place, with the earlier workbook loader.
  auto rows = t.manager.GetTableRowDatas<GameVipConfig>();
  ASSERT_TRUE(rows);
  EXPECT_EQ((*rows)[0]->Level, 3);
  // Dropping the definition leaves decoded tables in the cache but reads nothing new.
  t.manager.DropConfig();
  EXPECT_EQ(t.manager.GetTableRowDatas<GameVipConfig>(), rows);
  EXPECT_EQ(t.Rows<GameVipConfig>("Other", "GameVipConfig"), nullptr);
}

TEST(TableDataMannager, ExcelElementsCoverSheetsWithoutATable) {
  Tables t;
  t.Init(
      "<r><table name=\"Book\"><f name=\"Level\" type=\"int\"/></table><excel name=\"Book\"/>"
      "<excel name=\"W\" direction=\"vert\"/></r>");
  ByteWriter rows;
  rows.WriteInt(7);
  ByteWriter vert;
  // A vertical entry is a key, one byte and the value. With the byte 4, the value comes back as an
  // int32_t.
  vert.WriteString("K");
  vert.WriteByte(4);
  vert.WriteInt(9);
  t.workbooks["Book"] = Workbook({{"AnySheet", rows.ToBytes()}});
  t.workbooks["W"] = Workbook({{"X", vert.ToBytes()}});
  // A horizontal `excel` takes its fields from the table named like the workbook.
  auto list = t.Rows<GameVipConfig>("Book", "AnySheet");
  // AnySheet is not named in the definition, so the rows can be decoded only through the `excel`
  // element for Book.
  ASSERT_TRUE(list);
  EXPECT_EQ((*list)[0]->Level, 7);
  auto dict = t.manager.GetVertTableData("W", "X");
  ASSERT_TRUE(dict);
  EXPECT_EQ(dict->at("K").Get<int32_t>(), 9);
  // Any row type reads a vertical sheet as the same dictionary.
  EXPECT_TRUE(t.manager.GetTableData<GameVipConfig>("W", "X").SameAs(
      t.manager.GetTableData<ExcelReadCode::SlotsPayLine>("W", "X")));
}

}  // namespace
