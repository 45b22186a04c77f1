#pragma once
// The table definition: an XML document whose `table`, `tableGroup` and `excel` elements (at any
// depth, under any root) say which sheet holds which table and which fields a row has.
//
//   <tables>
//     <table name="GameVipConfig">
//       <field name="Level" type="int"/>
//       <field name="Name" type="string"/>
//     </table>
//     <tableGroup name="LineWinConfigs"><sheet>LineWinConfigs_Old</sheet></tableGroup>
//     <excel name="BingoConfigs" direction="vert"/>
//   </tables>
//
// Elements are taken in document order, all `table`s first, then all `tableGroup`s, then all
// `excel`s, so a group may name a table defined further down. Names compare exactly.
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace ExcelReader {

// A fault in the table definition or in a workbook's layout (not in one value).
class TableConfigException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ExcelTablesConfig {
 public:
  ExcelTablesConfig() = default;
  ExcelTablesConfig(const ExcelTablesConfig&) = delete;
  ExcelTablesConfig& operator=(const ExcelTablesConfig&) = delete;

  // Fills the three maps from the definition text; `configFilePath` only prefixes error texts
  // (none counts as ""). Throws TableConfigException; maps filled before the fault keep their
  // entries.
  void ReadConfig(const std::string& xmlConfig, const std::optional<std::string>& configFilePath);

  // The table mapped to the sheet name, else the `excel` element of the workbook, else none.
  pugi::xml_node SheetNameToTable(const std::string& excelName, const std::string& sheetName) const;
  pugi::xml_node TypeNameToTable(const std::string& typeName) const;

  std::unordered_map<std::string, pugi::xml_node> sheetNameToTableXmlNode;
  std::unordered_map<std::string, pugi::xml_node> typeNameToTableXmlNode;
  std::unordered_map<std::string, pugi::xml_node> excelNameToTableXmlNode;

 private:
  // Every parsed document stays alive as long as the maps may point into it.
  std::vector<std::unique_ptr<pugi::xml_document>> documents_;
};

// Helpers shared with the decoder and the workbook compiler.
namespace xmltext {
// Leading and trailing white space removed.
std::string Trim(const std::string& text);
// The node's text content: its own value for text and comment nodes, else all descendant text.
std::string InnerText(const pugi::xml_node& node);
// True when the element's `direction` attribute, trimmed, is "vert".
bool IsVertical(const pugi::xml_node& element);
}  // namespace xmltext

}  // namespace ExcelReader
