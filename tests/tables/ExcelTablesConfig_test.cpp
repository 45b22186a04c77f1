/*
 * Feeds small XML definitions to the table configuration and checks which element each name leads
 * to afterwards. ReadConfig has to run first, because it fills the maps that the lookups by type
 * name and by sheet name search. Faulty definitions go through a helper that turns the thrown
 * exception into its text, so the exact wording can be compared.
 */
#include "foundation/tables/ExcelTablesConfig.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ExcelReader::ExcelTablesConfig;
using ExcelReader::TableConfigException;

// Each call reads into a new configuration, so no entry of one case can clash with the next.
// Exceptions other than TableConfigException pass through and fail the test.
std::string ErrorOf(const std::string& xml, const std::optional<std::string>& path = std::nullopt) {
  ExcelTablesConfig config;
  try {
    config.ReadConfig(xml, path);
  } catch (const TableConfigException& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(ExcelTablesConfig, DefinitionFaultsCarryTheirTexts) {
  struct Case {
    const char* xml;
    const char* error;
  };
  const Case cases[] = {
      {"<r><table name=\"A\"/><table name=\"A\"/></r>", " alery has table A"},
      {"<r><table/></r>", " has table no name attribute!"},
      {"<r><tableGroup><s>X</s></tableGroup></r>", " has TableGroup no name attribute!"},
      {"<r><tableGroup name=\"B\"><s>X</s></tableGroup></r>", "  don't find TableGroup B!"},
      {"<r><excel/></r>", " has excelNode no name attribute!"},
  };
  // The texts are compared whole, leading blank included: without a path they begin with the blank
  // that would follow it.
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.xml), c.error) << c.xml;
  // The path prefixes the text.
  EXPECT_EQ(ErrorOf("<r><table name=\"A\"/><table name=\"A\"/></r>", std::string("Config")),
            "Config alery has table A");
}

TEST(ExcelTablesConfig, MalformedXmlIsAnError) {
  EXPECT_NE(ErrorOf("<r><table name=\"A\"></r>"), "(no error)");
  EXPECT_NE(ErrorOf(""), "(no error)");
}

TEST(ExcelTablesConfig, ElementsAtAnyDepthAndGroupsBeforeTheirTable) {
  ExcelTablesConfig config;
  // The group for B stands before its table and at another depth, so groups can be resolved only
  // after the tables are collected.
  config.ReadConfig(
      "<root><!-- c --><x><tableGroup name=\"B\"> <s> Extra </s><s>  </s><t>Other</t>text</tableGroup></x>"
      "<y><z><table name=\"B\"><f name=\"a\" type=\"int\"/></table></z></y>"
      "<excel name=\"W\" direction=\" vert \"/></root>",
      std::nullopt);
  pugi::xml_node b = config.TypeNameToTable("B");
  ASSERT_TRUE(b);
  EXPECT_EQ(config.SheetNameToTable("any", "B"), b);
  EXPECT_EQ(config.SheetNameToTable("any", "Extra"), b);  // trimmed
  EXPECT_EQ(config.SheetNameToTable("any", "Other"), b);  // the child's tag does not matter
  EXPECT_EQ(config.SheetNameToTable("any", "text"), b);   // a text child is a child too
  // The blank-only child trims to an empty name, which gets no entry.
  EXPECT_EQ(config.sheetNameToTableXmlNode.count(""), 0u);
  // A sheet without a table of its own falls back to its workbook's element.
  pugi::xml_node w = config.SheetNameToTable("W", "Unknown");
  ASSERT_TRUE(w);
  EXPECT_STREQ(w.name(), "excel");
  EXPECT_TRUE(ExcelReader::xmltext::IsVertical(w));
  EXPECT_FALSE(config.SheetNameToTable("w", "Unknown"));  // names compare exactly
}

TEST(ExcelTablesConfig, LaterGroupsWinAndReplaceATablesOwnSheet) {
  ExcelTablesConfig config;
  config.ReadConfig(
      "<r><table name=\"A\"/><table name=\"B\"/><table name=\"C\"/>"
      "<tableGroup name=\"A\"><s>S</s></tableGroup><tableGroup name=\"B\"><s>S</s><s>C</s></tableGroup>"
      "<excel name=\"W\"/><excel name=\"W\" direction=\"vert\"/></r>",
      std::nullopt);
  // Both groups list S and the later one, B, keeps it. B also lists C, which moves the sheet C to
  // B while the type name C still leads to its own table.
  EXPECT_EQ(config.SheetNameToTable("", "S"), config.TypeNameToTable("B"));
  EXPECT_EQ(config.SheetNameToTable("", "C"), config.TypeNameToTable("B"));
  EXPECT_EQ(config.TypeNameToTable("C").attribute("name").value(), std::string("C"));
  EXPECT_TRUE(ExcelReader::xmltext::IsVertical(config.excelNameToTableXmlNode.at("W")));
}

TEST(ExcelTablesConfig, MapsFilledBeforeAFaultKeepTheirEntries) {
  ExcelTablesConfig config;
  EXPECT_THROW(config.ReadConfig("<r><table name=\"A\"/><table name=\"B\"/><tableGroup name=\"Z\"/>"
                                 "<excel name=\"W\"/></r>",
                                 std::nullopt),
               TableConfigException);
  // The group Z names no table and stops the reading after the tables are entered but before the
  // excel element is.
  EXPECT_TRUE(config.TypeNameToTable("A"));
  EXPECT_TRUE(config.TypeNameToTable("B"));
  EXPECT_TRUE(config.excelNameToTableXmlNode.empty());
  // A table name is taken as written, blanks included.
  config.ReadConfig("<r><table name=\" C \"/></r>", std::nullopt);
  EXPECT_TRUE(config.TypeNameToTable(" C "));
  EXPECT_FALSE(config.TypeNameToTable("C"));
}

}  // namespace
