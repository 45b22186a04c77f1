// Decoding of horizontal and vertical sheets: every field type, arrays, nested rows, enumerations
// and the reports and errors of bad data.
#include <gtest/gtest.h>

#include <cmath>

#include "TablesTestSupport.h"

namespace {

using ExcelReader::TableConfigException;
using SlotsGame::Quillmoor::Game;
using tablestest::Bytes;
using tablestest::ByteWriter;
using tablestest::OneTable;
using tablestest::Row;
using tablestest::Tables;
using tablestest::Workbook;

// A piece of XML that is spliced into field elements whose type is enum, which need it to name
// their enumeration.
const char* kEnum = "enumName=\"SlotsGame.Quillmoor.Game+Theme\"";

// A definition of table "Row" with these fields and the nested table "Inner" (A int, B string).
std::string RowTable(const std::string& fields) {
  return OneTable(
      "Row", fields,
      "<table name=\"Inner\"><f name=\"A\" type=\"int\"/><f name=\"B\" type=\"string\"/></table>");
}

TEST(SheetDecoding, EveryFieldTypeOfAHorizontalRow) {
  Tables t;
  // The presence of the count attribute makes a field an array, even when it is empty as for SA.
  // Its number does not limit the data: IA says 1 and holds three elements.
  t.Init(RowTable(
      std::string("<f name=\"I\" type=\"int\"/><f name=\"L\" type=\"long\"/><f name=\"F\" type=\"float\"/>"
                  "<f name=\"D\" type=\"double\"/><f name=\"B\" type=\"bool\"/>"
                  "<f name=\"S\" type=\"string\"/><f name=\"E\" type=\"enum\" ") +
      kEnum + "/><f name=\"IA\" type=\"int\" count=\"1\"/><f name=\"SA\" type=\"string\" count=\"\"/>" +
      "<f name=\"BA\" type=\"bool\" count=\"2\"/><f name=\"EA\" type=\"enum\" count=\"2\" " + kEnum +
      "/><f name=\"Nested\" type=\"Inner\"/><f name=\"NestedList\" type=\"Inner\" count=\"2\"/>"));
  ByteWriter w;
  // The two rows differ in I, which is -5 and then -4, and in the byte of B. This shows that the
  // second row starts exactly where the first one ends.
  for (int row = 0; row < 2; ++row) {
    w.WriteInt(-5 + row);
    w.WriteLong(int64_t{1} << 40);
    w.WriteFloat(1.5f);
    w.WriteDouble(0.1);
    w.WriteByte(row == 0 ? 1 : 2);  // only 1 is true
    w.WriteString("naïve");
    w.WriteString("WILDCHERRY");  // enumeration members match ignoring case
    w.WriteShort(3);
    for (int v : {1, 2, 3}) w.WriteInt(v);
    w.WriteShort(0);  // an empty array
    w.WriteShort(2);
    w.WriteByte(1);
    w.WriteByte(0);
    w.WriteShort(2);
    w.WriteString("x5");
    w.WriteString("American");
    // A nested row lies inline, its fields A and B following each other without a length or a
    // marker.
    w.WriteInt(7);
    w.WriteString("inner");
    // A list of nested rows starts with a 16-bit count, as other arrays do. The definition says 2,
    // but the 1 written here decides.
    w.WriteShort(1);
    w.WriteInt(8);
    w.WriteString("");
  }
  t.Put("Book", "Row", w.ToBytes());
  auto rows = t.Rows<Row>("Book", "Row");
  ASSERT_TRUE(rows) << (t.reports.empty() ? "" : t.reports.front());
  ASSERT_EQ(rows->size(), 2u);
  const Row& r = *(*rows)[0];
  EXPECT_EQ(r.I, -5);
  EXPECT_EQ(r.L, int64_t{1} << 40);
  EXPECT_EQ(r.F, 1.5f);
  // Exact comparison is right here, because the same eight bytes are written and read back without
  // any conversion.
  EXPECT_EQ(r.D, 0.1);
  EXPECT_TRUE(r.B);
  // The second row stores the byte 2 for B, which is not 1 and so reads as false.
  EXPECT_FALSE((*rows)[1]->B);
  EXPECT_EQ(r.S, "naïve");
  EXPECT_EQ(r.E, Game::Theme::wildcherry);
  EXPECT_EQ(r.IA, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_TRUE(r.SA.empty());
  EXPECT_EQ(r.BA, (std::vector<bool>{true, false}));
  EXPECT_EQ(r.EA, (std::vector<Game::Theme>{Game::Theme::x5, Game::Theme::american}));
  ASSERT_TRUE(r.Nested);
  EXPECT_EQ(r.Nested->A, 7);
  EXPECT_EQ(r.Nested->B, "inner");
  ASSERT_EQ(r.NestedList.size(), 1u);
  EXPECT_EQ(r.NestedList[0]->A, 8);
  EXPECT_EQ((*rows)[1]->I, -4);
  EXPECT_TRUE(t.reports.empty());
}

TEST(SheetDecoding, ACutOffRowIsReportedAtEveryLevel) {
  Tables t;
  t.Init(RowTable("<f name=\"I\" type=\"int\"/><f name=\"Nested\" type=\"Inner\"/>"));
  // The row takes 13 bytes: four for I, four for A, four for the length of B and one for its
  // letter.
  ByteWriter w;
  w.WriteInt(1);
  w.WriteInt(2);
  w.WriteString("b");  // the last field ends exactly at the end: one row
  t.Put("Book", "Row", w.ToBytes());
  auto rows = t.Rows<Row>("Book", "Row");
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->size(), 1u);

  Bytes extra = w.ToBytes();
  // With 14 bytes the second row finds one byte where its first int needs four.
  extra.push_back(0);  // one more byte starts a second row that cannot be read
  t.Put("Book", "Extra", extra);
  EXPECT_THROW(t.Rows<Row>("Book", "Extra"), TableConfigException);  // "Extra" has no table
  // The second definition assigns the sheet Extra to the table Row through a group. The stored
  // workbook bytes stay, so the same data now gets as far as the decoding.
  t.Init(
      "<r><table name=\"Row\"><f name=\"I\" type=\"int\"/><f name=\"Nested\" type=\"Inner\"/></table>"
      "<table name=\"Inner\"><f name=\"A\" type=\"int\"/><f name=\"B\" type=\"string\"/></table>"
      "<tableGroup name=\"Row\"><s>Extra</s></tableGroup></r>");
  // The counts below are exact, so reports from the requests above must not be included.
  t.reports.clear();
  EXPECT_EQ(t.Rows<Row>("Book", "Extra"), nullptr);
  // One fault gives three reports, from the inside out: the raw read, the field with its row, and
  // the sheet. Rows are numbered from 1, so the row begun by the extra byte is row 2.
  ASSERT_EQ(t.reports.size(), 3u);
  EXPECT_NE(t.reports[0].find("beyond the end"), std::string::npos) << t.reports[0];
  EXPECT_EQ(t.reports[1],
            "read field date error!  field:I  class:Row  configType:int row:2  isArray:False  count:1");
  EXPECT_EQ(t.reports[2], "Read table:Extra data error");
  // Nothing is cached: the next request decodes and reports again.
  EXPECT_EQ(t.Rows<Row>("Book", "Extra"), nullptr);
  EXPECT_EQ(t.reports.size(), 6u);
}

TEST(SheetDecoding, ACutOffNestedValueIsReportedForItsFieldAndTheEnclosingOne) {
  Tables t;
  t.Init(RowTable("<f name=\"Nested\" type=\"Inner\"/>"));
  ByteWriter w;
  // A is 2, and then B announces 10 bytes of text although the data ends there.
  w.WriteInt(2);
  w.WriteInt(10);  // string count beyond the end
  t.Put("Book", "Row", w.ToBytes());
  EXPECT_EQ(t.Rows<Row>("Book", "Row"), nullptr);
  // Nesting adds one report to the usual three: the raw read, the field B of Inner, the field
  // Nested of Row that encloses it, and the sheet.
  ASSERT_EQ(t.reports.size(), 4u);
  EXPECT_EQ(t.reports[1],
            "read field date error!  field:B  class:Inner  configType:string row:1  isArray:False  count:1");
  EXPECT_EQ(
      t.reports[2],
      "read field date error!  field:Nested  class:Row  configType:Inner row:1  isArray:False  count:1");
}

TEST(SheetDecoding, FieldFaultsAreReportedWithTheirTexts) {
  struct Case {
    std::string fields;
    Bytes data;
    std::string report;  // the first report after any raw read error
  };
  ByteWriter dbl;
  dbl.WriteDouble(2.5);
  ByteWriter two;
  two.WriteInt(1);
  two.WriteShort(2);
  ByteWriter neg;
  neg.WriteShort(-1);
  ByteWriter badEnum;
  badEnum.WriteString("slots");
  // In the case with the type mismatch the data itself is readable: the int 1 in four
  // little-endian bytes, then the double 2.5, which is 0x4004000000000000 and so ends in the bytes
  // 4 and 64. The fault is that the definition says double where the member F is a float. Columns
  // count from 1, which makes F column 2.
  const std::vector<Case> cases = {
      {"<f name=\"Missing\" type=\"int\"/>",
       {0, 0, 0, 0},
       "dont find field! field:Missing  class:Row  configType:int"},
      {"<f name=\"Short\" type=\"short\"/>",
       {0, 0},
       "read field date error!  field:Short  class:Row  configType:short row:1  isArray:False  count:1"},
      {"<f name=\"I\" type=\"int\"/><f name=\"F\" type=\"double\"/>",
       {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 64},
       "read field date type error  [field:F] with [class:Row] at [row:1] [column:2] [value:2.5] "
       "[valueType:System.Double] [fieldType:double] \r\n "},
      {"<f name=\"IA\" type=\"int\" count=\"1\"/>", neg.ToBytes(), "negative array count -1"},
      {std::string("<f name=\"E\" type=\"enum\" ") + kEnum + "/>", badEnum.ToBytes(),
       "Requested value 'slots'"},
      {"<f name=\"E\" type=\"enum\"/>", badEnum.ToBytes(), "read field date error!  field:E"},  // no enumName
      {"<f name=\"S\" type=\"Unknown.Type\"/>",
       {0},
       "read field date error!  field:S"},                                        // resolves to nothing
      {"<f name=\"S\" type=\"Row\"/>", {0}, "cant load Row xml config !!!!!!!"},  // no such table
  };
  for (const Case& c : cases) {
    Tables t;
    std::string fields = c.fields;
    // The last case needs a definition in which Row is no table, yet the sheet Row must still be
    // decoded. A group therefore assigns that sheet to the table X, and the nested lookup of Row
    // finds nothing.
    std::string config =
        c.report.find("cant load") == 0
            ? "<r><tableGroup name=\"X\"><s>Row</s></tableGroup><table name=\"X\">" + fields + "</table></r>"
            : RowTable(fields);
    t.Init(config);
    t.Put("Book", "Row", c.data);
    EXPECT_EQ(t.Rows<Row>("Book", "Row"), nullptr) << fields;
    bool found = false;
    // rfind with the position 0 tests for a prefix. All reports are searched because a raw read
    // error may come before the expected one.
    for (const std::string& r : t.reports) found = found || r.rfind(c.report, 0) == 0;
    EXPECT_TRUE(found) << fields << "\nfirst report: " << (t.reports.empty() ? "(none)" : t.reports.front());
    // Whatever the fault was, the report for the whole sheet comes last.
    EXPECT_EQ(t.reports.back(), "Read table:Row data error") << fields;
  }
}

TEST(SheetDecoding, DefinitionAndLayoutFaultsAreRaised) {
  struct Case {
    std::string fields;
    Bytes data;
    std::string error;  // a part of the error's text
  };
  ByteWriter negRows;
  negRows.WriteShort(-2);
  // These faults leave the request as exceptions, unlike the field faults of the test above, which
  // end in reports and null. A dotted type name that is unknown is only reported there, while an
  // unknown bare name raises here. The 16-bit count with the single byte 1 is cut in half, and the
  // table containing itself stops at a depth limit.
  const std::vector<Case> cases = {
      {"<f name=\"I\"/>", {0, 0, 0, 0}, "has no name or type"},
      {"<f type=\"int\"/>", {0, 0, 0, 0}, "has no name or type"},
      {"<!-- a comment --><f name=\"I\" type=\"int\"/>", {0, 0, 0, 0}, "is no element"},
      {"<f name=\"IA\" type=\"int\" count=\"1\"/>", {1}, "beyond the end"},  // a cut-off 16-bit count
      {"<f name=\"NestedList\" type=\"Inner\" count=\"1\"/>", negRows.ToBytes(), "negative count -2"},
      // The start-up loader fails for an unknown bare name.
      {"<f name=\"Nested\" type=\"NoSuchRow\"/>", {0}, "Could not load type 'ExcelReadCode.NoSuchRow'"},
      {"<f name=\"Nested\" type=\"NoDefault\"/>", {0}, "no public parameterless constructor"},
      {"<f name=\"Nested\" type=\"Row\"/>", {0}, "deeper than"},  // a table containing itself
      {"<f name=\"Nested\" type=\"SlotsGame.Quillmoor.Game+Theme\"/>", {0}, "no row type"},
  };
  for (const Case& c : cases) {
    Tables t;
    // NoDefault and the enumeration have table elements of their own, so their cases fail because
    // of the type and not because a definition is missing.
    t.Init("<r><table name=\"Row\">" + c.fields +
           "</table><table name=\"Inner\"><f name=\"A\" type=\"int\"/></table>"
           "<table name=\"NoDefault\"><f name=\"A\" type=\"int\"/></table>"
           "<table name=\"SlotsGame.Quillmoor.Game+Theme\"/><tableGroup name=\"Inner\"/></r>");
    t.Put("Book", "Row", c.data);
    // If the request returns normally this text stays, and the search for the expected part then
    // fails.
    std::string error = "(no error)";
    try {
      t.Rows<Row>("Book", "Row");
    } catch (const std::exception& e) {
      error = e.what();
    }
    EXPECT_NE(error.find(c.error), std::string::npos) << c.fields << "\n" << error;
  }
}

TEST(SheetDecoding, ATableWithoutFieldsCannotLoopForever) {
  Tables t;
  t.Init("<r><table name=\"Row\"></table></r>");
  // A row without fields uses up no bytes, so reading rows until the end of these three would
  // never finish. The table is refused with a report instead.
  t.Put("Book", "Row", {1, 2, 3});
  EXPECT_EQ(t.Rows<Row>("Book", "Row"), nullptr);
  EXPECT_EQ(t.reports.back(), "Read table:Row data error");
}

TEST(SheetDecoding, MissingDefinitionOfANestedTypeIsReported) {
  Tables t;
  // The type itself is known to the program, but this definition has no table for it. The report
  // names the type as the field spells it, with its prefix.
  t.Init("<r><table name=\"Row\"><f name=\"Nested\" type=\"ExcelReadCode.GameVipConfig\"/></table></r>");
  t.Put("Book", "Row", {0});
  EXPECT_EQ(t.Rows<Row>("Book", "Row"), nullptr);
  EXPECT_EQ(t.reports.front(), "cant load ExcelReadCode.GameVipConfig xml config !!!!!!!");
}

TEST(SheetDecoding, WorkbookLayout) {
  Tables t;
  t.Init(
      "<r><table name=\"Row\"><f name=\"I\" type=\"int\"/></table>"
      "<tableGroup name=\"Row\"><s>A</s><s>B</s><s>C</s></tableGroup></r>");
  ByteWriter one, two;
  one.WriteInt(1);
  two.WriteInt(2);
  // Duplicate sheet names: the last one wins; bytes after the last sheet are ignored.
  Bytes book = Workbook({{"A", one.ToBytes()}, {"A", two.ToBytes()}});
  book.push_back(0xEE);
  t.workbooks["Dup"] = book;
  auto rows = t.Rows<Row>("Dup", "A");
  ASSERT_TRUE(rows);
  EXPECT_EQ((*rows)[0]->I, 2);

  // A cut-off or negative length, or a block cut off by the end: the workbook is damaged.
  Bytes good = Workbook({{"A", one.ToBytes()}, {"B", two.ToBytes()}});
  ByteWriter negative;
  // A workbook begins with one byte for the number of sheets, followed by a 32-bit name length.
  // The length here is -1.
  negative.WriteByte(1);
  negative.WriteInt(-1);
  // The first case keeps the count and only two of the four length bytes. The huge length is
  // 2147483647, to which no offset can be added within a 32-bit int, so the check must not
  // overflow. The last case announces five sheets and holds none.
  const std::vector<std::pair<std::string, Bytes>> damaged = {
      {"cut length", Bytes(good.begin(), good.begin() + 3)},
      {"negative length", negative.ToBytes()},
      {"cut block", Bytes(good.begin(), good.end() - 2)},
      {"huge length", {1, 0xFF, 0xFF, 0xFF, 0x7F, 'A'}},
      {"missing sheets", {5}},
  };
  for (const auto& [what, bytes] : damaged) {
    t.workbooks["Bad"] = bytes;
    EXPECT_THROW(t.Rows<Row>("Bad", "B"), TableConfigException) << what;
  }
  // Sheets split before the fault stay cached.
  t.workbooks["Bad"] = Bytes(good.begin(), good.end() - 2);
  EXPECT_THROW(t.Rows<Row>("Bad", "B"), TableConfigException);
  // With the workbook gone, the rows of A can come only from what was cached before the fault.
  t.workbooks.erase("Bad");
  auto a = t.Rows<Row>("Bad", "A");
  ASSERT_TRUE(a);
  EXPECT_EQ((*a)[0]->I, 1);
}

// ---- vertical sheets ----

Bytes Entry(const std::string& key, int code) {
  // Writes just the head of an entry, the key and its one-byte type code. The caller appends the
  // value, or leaves it out to build damaged data.
  ByteWriter w;
  w.WriteString(key);
  w.WriteByte(static_cast<uint8_t>(code));
  return w.ToBytes();
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(SheetDecoding, VerticalEntriesOfEveryCode) {
  Tables t;
  // The direction on the workbook's element is enough for a vertical sheet. No table is defined,
  // since each entry carries its own type code.
  t.Init("<r><excel name=\"V\" direction=\"vert\"/></r>");
  ByteWriter v;
  v.WriteString("b");
  v.WriteByte(1);
  v.WriteByte(1);
  v.WriteString("f");
  v.WriteByte(2);
  v.WriteFloat(0.5f);
  v.WriteString("d");
  v.WriteByte(3);
  v.WriteDouble(-2.25);
  v.WriteString("i");
  v.WriteByte(4);
  v.WriteInt(-7);
  v.WriteString("l");
  v.WriteByte(5);
  v.WriteLong(int64_t{5} << 40);
  v.WriteString("s");
  v.WriteByte(6);
  v.WriteString("[1,2]");
  v.WriteString("e");
  v.WriteByte(7);
  v.WriteString("x5");
  // A plain entry after the last code shows that each value before it used up exactly its own
  // bytes. Otherwise this key would be read from the wrong place.
  v.WriteString("after");
  v.WriteByte(4);
  v.WriteInt(1);
  t.Put("V", "S", v.ToBytes());
  auto d = t.manager.GetVertTableData("V", "S");
  ASSERT_TRUE(d);
  // Seven entries for the codes 1 to 7 and the one after them.
  EXPECT_EQ(d->size(), 8u);
  EXPECT_EQ(d->at("b").Get<bool>(), true);
  EXPECT_EQ(d->at("f").Get<float>(), 0.5f);
  EXPECT_EQ(d->at("d").Get<double>(), -2.25);
  EXPECT_EQ(d->at("i").Get<int32_t>(), -7);
  EXPECT_EQ(d->at("l").Get<int64_t>(), int64_t{5} << 40);
  EXPECT_EQ(d->at("s").Get<std::string>(), "[1,2]");
  EXPECT_EQ(d->at("e").Get<std::string>(), "x5");  // an enumeration entry keeps its member name
  EXPECT_EQ(d->at("after").Get<int32_t>(), 1);
  // The second request returns the same object, so the decoded sheet is cached.
  EXPECT_EQ(t.manager.GetVertTableData("V", "S"), d);
}

TEST(SheetDecoding, BadVerticalSheetsGiveNothing) {
  ByteWriter one;
  one.WriteInt(1);
  // Each case breaks the structure of the sheet: a key given twice, a code outside 1 to 7, or an
  // end inside an entry's head. Nothing after such a point can be placed, so the whole sheet is
  // given up.
  const std::vector<std::pair<std::string, Bytes>> cases = {
      {"repeated key", Concat({Entry("k", 4), one.ToBytes(), Entry("k", 4), one.ToBytes()})},
      {"unknown code", Concat({Entry("k", 9), one.ToBytes()})},
      {"code 0", Concat({Entry("k", 0), one.ToBytes()})},
      {"cut key", Bytes{5, 0, 0, 0, 'a'}},
      {"cut code", Bytes{1, 0, 0, 0, 'k'}},
  };
  for (const auto& [what, bytes] : cases) {
    Tables t;
    t.Init("<r><excel name=\"V\" direction=\"vert\"/></r>");
    t.Put("V", "S", bytes);
    EXPECT_EQ(t.manager.GetVertTableData("V", "S"), nullptr) << what;
    // This refusal is silent: the caller learns of it only from the null.
    EXPECT_TRUE(t.reports.empty()) << what;
  }
}

TEST(SheetDecoding, AnUnreadableVerticalValueIsReportedAndHoldsNothing) {
  Tables t;
  t.Init("<r><excel name=\"V\" direction=\"vert\"/></r>");
  ByteWriter v;
  v.WriteString("ok");
  v.WriteByte(4);
  v.WriteInt(3);
  // Code 5 needs eight bytes for a long and finds two.
  t.Put("V", "S", Concat({v.ToBytes(), Entry("cut", 5), Bytes{1, 2}}));
  auto d = t.manager.GetVertTableData("V", "S");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->at("ok").Get<int32_t>(), 3);
  // Unlike a broken head, an unreadable value keeps the sheet. Its key is present but holds null,
  // so callers have to test for that and not only for the key.
  EXPECT_TRUE(d->at("cut").IsNull());
  EXPECT_EQ(t.reports.size(), 1u);
}

}  // namespace
