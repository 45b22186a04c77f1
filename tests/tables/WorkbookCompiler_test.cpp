/*
 * Checks the compiler from JSON source to workbook bytes by a round trip: the compiled bytes go
 * into the fixture's workbooks and are read back through the table manager, so a disagreement
 * between writer and reader shows up as a wrong value. The compiler works from the same definition
 * as the manager, which is why Init comes before it is built. A second test gives it sources that
 * do not fit the definition and expects a WorkbookCompileError.
 */
#include "foundation/tables/WorkbookCompiler.h"

#include <gtest/gtest.h>

#include "TablesTestSupport.h"

namespace {

using ExcelReader::WorkbookCompileError;
using ExcelReader::WorkbookCompiler;

// V is vertical and takes entries instead of rows. Short exists for the refusal test, since its
// field type has no encoding.
const char* kConfig =
    "<r><table name=\"Row\"><f name=\"I\" type=\"int\"/><f name=\"L\" type=\"long\"/><f name=\"D\" "
    "type=\"double\"/>"
    "<f name=\"S\" type=\"string\"/><f name=\"E\" type=\"enum\" enumName=\"SlotsGame.Quillmoor.Game+Theme\"/>"
    "<f name=\"IA\" type=\"int\" count=\"1\"/><f name=\"Nested\" type=\"Inner\"/></table>"
    "<table name=\"Inner\"><f name=\"A\" type=\"int\"/><f name=\"B\" type=\"string\"/></table>"
    "<excel name=\"V\" direction=\"vert\"/><table name=\"Short\"><f name=\"Short\" "
    "type=\"short\"/></table></r>";

// The overrides go in right after the last member of the row, so they must be empty or begin with
// a comma. The `_note` member is accepted although the definition lacks it, while `Extra` is
// refused. The value of L is 2^32, which a 32-bit write would lose.
std::string RowJson(const std::string& overrides) {
  return R"({"sheets":[{"name":"Row","rows":[{"I":1,"L":4294967296,"D":0.5,"S":"s","E":"Triple","IA":[1,2],)"
         R"("Nested":{"A":3,"B":"b"},"_note":"ignored")" +
         overrides + "}]}]}";
}

TEST(WorkbookCompiler, CompiledRowsAndEntriesDecode) {
  tablestest::Tables t;
  t.Init(kConfig);
  WorkbookCompiler compiler(*t.manager.configs());
  t.workbooks["Book"] = compiler.Compile("Book", RowJson(""));
  auto rows = t.Rows<tablestest::Row>("Book", "Row");
  ASSERT_TRUE(rows) << (t.reports.empty() ? "" : t.reports.front());
  const auto& r = *(*rows)[0];
  EXPECT_EQ(r.I, 1);
  EXPECT_EQ(r.L, 4294967296LL);
  EXPECT_EQ(r.D, 0.5);
  EXPECT_EQ(r.E, SlotsGame::Quillmoor::Game::Theme::triple);
  EXPECT_EQ(r.IA, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(r.Nested->B, "b");

  // Entries have no field definition, so the JSON value decides the type: -3 becomes an int,
  // 5000000000 exceeds 2147483647 and becomes a long, 1.5 becomes a double. A float has to be
  // asked for with a type and value object, and an array is kept as its text.
  t.workbooks["V"] = compiler.Compile(
      "V", R"({"sheets":[{"name":"S","entries":{"z":[1,2],"a":true,"i":-3,"l":5000000000,"d":1.5,)"
           R"("f":{"type":"float","value":0.25},"t":"text"}}]})");
  auto d = t.manager.GetVertTableData("V", "S");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->at("z").Get<std::string>(), "[1,2]");
  EXPECT_EQ(d->at("a").Get<bool>(), true);
  EXPECT_EQ(d->at("i").Get<int32_t>(), -3);
  EXPECT_EQ(d->at("l").Get<int64_t>(), 5000000000LL);
  EXPECT_EQ(d->at("d").Get<double>(), 1.5);
  EXPECT_EQ(d->at("f").Get<float>(), 0.25f);
  EXPECT_EQ(d->at("t").Get<std::string>(), "text");
}

TEST(WorkbookCompiler, RefusesSourcesThatDoNotFitTheDefinition) {
  ExcelReader::ExcelTablesConfig config;
  config.ReadConfig(kConfig, std::nullopt);
  WorkbookCompiler compiler(config);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"missing field", R"({"sheets":[{"name":"Row","rows":[{"I":1}]}]})"},
      {"unknown member", RowJson(R"(,"Extra":1)")},
      {"unknown theme",
       R"({"sheets":[{"name":"Row","rows":[{"I":1,"L":1,"D":1,"S":"","E":"x7","IA":[],"Nested":{"A":1,"B":""}}]}]})"},
      {"int out of range",
       R"({"sheets":[{"name":"Row","rows":[{"I":2147483648,"L":1,"D":1,"S":"","E":"x5","IA":[],"Nested":{"A":1,"B":""}}]}]})"},
      {"text for a number",
       R"({"sheets":[{"name":"Row","rows":[{"I":"1","L":1,"D":1,"S":"","E":"x5","IA":[],"Nested":{"A":1,"B":""}}]}]})"},
      {"no encoding", R"({"sheets":[{"name":"Short","rows":[{"Short":1}]}]})"},
      {"undefined sheet", R"({"sheets":[{"name":"Nowhere","rows":[]}]})"},
      {"vertical rows", R"({"sheets":[{"name":"S","rows":[]}]})"},
      {"not JSON", "{"},
      {"no sheets", "{}"},
  };
  for (const auto& [what, json] : cases) {
    // V is the vertical workbook here. Under Book, the sheet S would be refused as undefined
    // instead, and the case would test something else.
    const std::string book = what == "vertical rows" ? "V" : "Book";
    EXPECT_THROW(compiler.Compile(book, json), WorkbookCompileError) << what;
  }
  try {
    compiler.Compile("Book", R"({"sheets":[{"name":"Row","rows":[{"I":1}]}]})");
  } catch (const WorkbookCompileError& e) {
    EXPECT_STREQ(e.what(), "workbook Book sheet Row row 1: field L of Row is missing");
  }
}

}  // namespace
