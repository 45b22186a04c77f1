/*
 * Parses a table definition into three name maps that answer which XML element describes a sheet,
 * a row type or a workbook. ReadConfig collects the elements in one walk and then fills the maps
 * in a fixed order, because groups look up tables that must already be entered. The maps hold
 * light handles into the parsed document, so the object keeps each document it has parsed.
 * Repeated ReadConfig calls add to the same maps.
 */
#include "foundation/tables/ExcelTablesConfig.h"

#include <cstring>

namespace ExcelReader {

namespace xmltext {

std::string Trim(const std::string& text) {
  const char* ws = " \t\n\r\v\f";
  size_t start = text.find_first_not_of(ws);
  if (start == std::string::npos) return std::string();
  size_t end = text.find_last_not_of(ws);
  return text.substr(start, end - start + 1);
}

namespace {
// Walks the children in document order and descends into elements, so "a<b>c</b>d" gives "acd".
void AppendText(const pugi::xml_node& node, std::string& out) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    switch (child.type()) {
      case pugi::node_pcdata:
      case pugi::node_cdata:
        out += child.value();
        break;
      case pugi::node_element:
        AppendText(child, out);
        break;
      default:
        break;  // comments and processing instructions inside an element carry no text
    }
  }
}
}  // namespace

std::string InnerText(const pugi::xml_node& node) {
  switch (node.type()) {
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
    case pugi::node_pi:
      return node.value();
    default: {
      std::string out;
      AppendText(node, out);
      return out;
    }
  }
}

// An element without the attribute counts as horizontal. The comparison is case-sensitive: " vert
// " matches, "Vert" does not.
bool IsVertical(const pugi::xml_node& element) {
  pugi::xml_attribute direction = element.attribute("direction");
  return direction && Trim(direction.value()) == "vert";
}

}  // namespace xmltext

namespace {

// Descends into matched elements as well, so a table nested in another element of interest is
// still found. Each node is added before its children, which gives document order.
void Collect(const pugi::xml_node& node, std::vector<pugi::xml_node>& tables,
             std::vector<pugi::xml_node>& groups, std::vector<pugi::xml_node>& excels) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    const char* tag = child.name();
    if (std::strcmp(tag, "table") == 0) {
      tables.push_back(child);
    } else if (std::strcmp(tag, "tableGroup") == 0) {
      groups.push_back(child);
    } else if (std::strcmp(tag, "excel") == 0) {
      excels.push_back(child);
    }
    Collect(child, tables, groups, excels);
  }
}

}  // namespace

void ExcelTablesConfig::ReadConfig(const std::string& xmlConfig,
                                   const std::optional<std::string>& configFilePath) {
  const std::string path = configFilePath.value_or(std::string());
  auto doc = std::make_unique<pugi::xml_document>();
  // Comments and processing instructions are kept: inside a `table` they are nodes too, and the
  // decoder refuses them as field definitions.
  pugi::xml_parse_result parsed =
      doc->load_buffer(xmlConfig.data(), xmlConfig.size(),
                       pugi::parse_default | pugi::parse_comments | pugi::parse_pi, pugi::encoding_utf8);
  if (!parsed) {
    throw TableConfigException(path + " is no valid XML: " + parsed.description() + " at offset " +
                               std::to_string(parsed.offset));
  }
  std::vector<pugi::xml_node> tables, groups, excels;
  Collect(*doc, tables, groups, excels);
  // Stored before the checks below can throw, because entries made up to that point refer to this
  // document. Moving the unique_ptr leaves the document at its address, so the collected nodes
  // stay valid.
  documents_.push_back(std::move(doc));

  for (const pugi::xml_node& table : tables) {
    pugi::xml_attribute name = table.attribute("name");
    if (!name) throw TableConfigException(path + " has table no name attribute!");
    std::string key = name.value();
    // The sheet map is checked too, as it can hold names that a group of an earlier ReadConfig
    // call added.
    if (sheetNameToTableXmlNode.count(key) || typeNameToTableXmlNode.count(key)) {
      throw TableConfigException(path + " alery has table " + key);
    }
    sheetNameToTableXmlNode[key] = table;
    typeNameToTableXmlNode[key] = table;
  }
  for (const pugi::xml_node& group : groups) {
    pugi::xml_attribute name = group.attribute("name");
    if (!name) throw TableConfigException(path + " has TableGroup no name attribute!");
    std::string key = name.value();
    auto table = typeNameToTableXmlNode.find(key);
    if (table == typeNameToTableXmlNode.end()) {
      throw TableConfigException(path + "  don't find TableGroup " + key + "!");
    }
    // Blank children are skipped. A sheet name that is already mapped is redirected to this
    // group's table, so the last group naming a sheet wins.
    for (pugi::xml_node child = group.first_child(); child; child = child.next_sibling()) {
      std::string sheet = xmltext::Trim(xmltext::InnerText(child));
      if (!sheet.empty()) sheetNameToTableXmlNode[sheet] = table->second;
    }
  }
  for (const pugi::xml_node& excel : excels) {
    pugi::xml_attribute name = excel.attribute("name");
    if (!name) throw TableConfigException(path + " has excelNode no name attribute!");
    // A repeated workbook name replaces the earlier element without an error, unlike a repeated
    // table name.
    excelNameToTableXmlNode[excel.attribute("name").value()] = excel;
  }
}

pugi::xml_node ExcelTablesConfig::SheetNameToTable(const std::string& excelName,
                                                   const std::string& sheetName) const {
  // The sheet name decides first, so a workbook's element serves just those sheets that no table
  // or group claims.
  auto sheet = sheetNameToTableXmlNode.find(sheetName);
  if (sheet != sheetNameToTableXmlNode.end()) return sheet->second;
  auto excel = excelNameToTableXmlNode.find(excelName);
  if (excel != excelNameToTableXmlNode.end()) return excel->second;
  return pugi::xml_node();
}

pugi::xml_node ExcelTablesConfig::TypeNameToTable(const std::string& typeName) const {
  auto it = typeNameToTableXmlNode.find(typeName);
  return it == typeNameToTableXmlNode.end() ? pugi::xml_node() : it->second;
}

}  // namespace ExcelReader
