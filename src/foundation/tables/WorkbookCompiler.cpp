/*
 * Turns the JSON source of a workbook into the byte form the table reader loads. Compile looks up
 * each sheet's definition, writes the sheet through SheetCompiler into a buffer of its own, and
 * hands the finished buffer to WorkbookWriter, which joins the sheets behind a count. The
 * definition, not the JSON, decides the field order and types of horizontal rows, so writer and
 * reader have to work from the same definition. Vertical entries carry their key and a type code
 * instead. A value that fails a check ends the whole compilation with a WorkbookCompileError, so
 * no partial workbook is returned.
 */
#include "foundation/tables/WorkbookCompiler.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "foundation/ByteWriter.h"
#include "foundation/StringHelper.h"
#include "foundation/tables/ExcelReaderExtention.h"
#include "foundation/tables/TableType.h"

namespace ExcelReader {

using ClientServerLib::ByteWriter;
using Json = nlohmann::ordered_json;

void WorkbookWriter::AddSheet(const std::string& name, const std::vector<uint8_t>& data) {
  sheets_.emplace_back(name, data);
}

// The sheet count travels in one byte, hence the limit of 255. A workbook without sheets is the
// single byte 0.
std::vector<uint8_t> WorkbookWriter::ToBytes() const {
  if (sheets_.size() > 255) throw WorkbookCompileError("a workbook holds at most 255 sheets");
  ByteWriter out;
  out.WriteByte(static_cast<uint8_t>(sheets_.size()));
  for (const auto& [name, data] : sheets_) {
    out.WriteString(name);
    out.WriteBytes(data);
  }
  return out.ToBytes();
}

namespace {

// Writes one row or one vertical entry. where_ grows on the way down into fields and is the prefix
// of every Fail text. Fail throws without restoring it, so an instance is finished after a
// failure.
class SheetCompiler {
 public:
  SheetCompiler(const ExcelTablesConfig& config, std::string where)
      : config_(config), where_(std::move(where)) {}

  [[noreturn]] void Fail(const std::string& what) const { throw WorkbookCompileError(where_ + ": " + what); }

  // The enumeration a field names, resolved as the game's start-up type loader does.
  const TableType* EnumType(const std::string& name) const {
    // A name containing "." or "+" counts as full and is looked up unchanged; a bare name such as
    // Color is sought as ExcelReadCode.Color.
    const bool full = name.find_first_of(".+") != std::string::npos;
    const TableType* type = TableTypes::Find(full ? name : "ExcelReadCode." + name);
    if (!type || !type->IsEnum()) Fail("enumeration " + name + " is unknown");
    return type;
  }

  // Fields go out in definition order with no names or markers between them, so reordering the
  // definition changes the bytes. Top-level rows have depth 0 and each nested row adds one, so
  // depth 32 still passes and 33 fails, which also stops a table that contains itself.
  void Row(const std::string& typeName, const Json& row, ByteWriter& out, int depth) {
    if (depth > 32) Fail("rows nest deeper than 32 levels");
    pugi::xml_node table = config_.TypeNameToTable(typeName);
    if (!table) Fail("no table " + typeName + " in the definition");
    if (!row.is_object()) Fail("a row of " + typeName + " must be an object");
    std::vector<std::string> listed;
    for (pugi::xml_node field = table.first_child(); field; field = field.next_sibling()) {
      if (field.type() != pugi::node_element || !field.attribute("name") || !field.attribute("type")) {
        Fail("table " + typeName + " has a field definition without name or type");
      }
      const std::string name = field.attribute("name").value();
      const std::string type = field.attribute("type").value();
      listed.push_back(name);
      auto value = row.find(name);
      if (value == row.end()) Fail("field " + name + " of " + typeName + " is missing");
      const std::string saved = where_;
      where_ += " field " + name;
      // The mere presence of count makes the field an array; its value is not read here. The
      // length written is that of the JSON array, as 16 bits, so 32767 elements are the most and
      // an empty array is just a zero length.
      if (field.attribute("count")) {
        if (!value->is_array()) Fail("must be an array");
        if (value->size() > static_cast<size_t>(std::numeric_limits<int16_t>::max()))
          Fail("has too many elements");
        out.WriteShort(static_cast<int16_t>(value->size()));
        for (const Json& element : *value) Value(field, type, element, out, depth);
      } else {
        Value(field, type, *value, out, depth);
      }
      where_ = saved;
    }
    // Catches misspelled members, which would otherwise be dropped silently. Keys starting with an
    // underscore are exempt and can hold notes.
    for (const auto& [key, unused] : row.items()) {
      if (!key.empty() && key[0] == '_') continue;
      if (std::find(listed.begin(), listed.end(), key) == listed.end()) {
        Fail("member " + key + " is no field of " + typeName);
      }
    }
  }

  void Value(const pugi::xml_node& field, const std::string& type, const Json& v, ByteWriter& out,
             int depth) {
    if (type == "int") {
      if (!v.is_number_integer()) Fail("must be a whole number");
      const int64_t n = v.get<int64_t>();
      // The parser stores non-negative whole numbers as unsigned, so each signedness gets its own
      // range test. For 18446744073709551615, n would be -1 and look valid; the unsigned
      // comparison below rejects it.
      if (!v.is_number_unsigned() &&
          (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())) {
        Fail("does not fit 32 bits");
      }
      if (v.is_number_unsigned() &&
          v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        Fail("does not fit 32 bits");
      }
      out.WriteInt(static_cast<int32_t>(n));
    } else if (type == "long") {
      if (!v.is_number_integer()) Fail("must be a whole number");
      if (v.is_number_unsigned() &&
          v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        Fail("does not fit 64 bits");
      }
      out.WriteLong(v.get<int64_t>());
    } else if (type == "float") {
      if (!v.is_number()) Fail("must be a number");
      out.WriteFloat(v.get<float>());
    } else if (type == "double") {
      if (!v.is_number()) Fail("must be a number");
      out.WriteDouble(v.get<double>());
    } else if (type == "bool") {
      if (!v.is_boolean()) Fail("must be true or false");
      out.WriteByte(v.get<bool>() ? 1 : 0);
    } else if (type == "string") {
      if (!v.is_string()) Fail("must be a text");
      out.WriteString(v.get<std::string>());
    } else if (type == "enum") {
      if (!v.is_string()) Fail("must be a member name");
      const TableType* e = EnumType(field.attribute("enumName").value());
      // Case is ignored in the check, but the text is written as the source spells it, so reading
      // it back must ignore case too.
      if (!e->EnumTable()->ParseIgnoreCase(v.get<std::string>())) {
        Fail(v.get<std::string>() + " is no member of " + e->Name());
      }
      out.WriteString(v.get<std::string>());
    } else if (ClientServerLib::StringHelper::IsBaseType(type)) {
      // A base type without a branch above is refused here; any other name is taken as a table and
      // written as a nested row.
      Fail("type " + type + " has no encoding");
    } else {
      Row(type, v, out, depth + 1);
    }
  }

  void Entry(const std::string& key, const Json& source, ByteWriter& out) {
    where_ += " entry " + key;
    std::string type;
    Json v = source;
    // Exactly these two members state the type outright, as in {"type": "float", "value": 1.5}; an
    // object with any further member is stored as JSON text.
    if (source.is_object() && source.size() == 2 && source.contains("type") && source.contains("value")) {
      type = source["type"].get<std::string>();
      v = source["value"];
    } else if (source.is_string()) {
      type = "string";
    } else if (source.is_boolean()) {
      type = "bool";
    } else if (source.is_number_integer()) {
      // 2147483647 becomes an int and 2147483648 a long, so a growing value can change its stored
      // type unless the type is stated.
      const bool fits =
          source.is_number_unsigned()
              ? source.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
              : (source.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                 source.get<int64_t>() <= std::numeric_limits<int32_t>::max());
      type = fits ? "int" : "long";
    } else if (source.is_number()) {
      type = "double";
    } else if (source.is_array() || source.is_object()) {
      type = "string";
      v = source.dump();  // lists travel as JSON texts
    } else {
      Fail("has no value");
    }
    const int code = ExcelTools::TypeToTypeKey(type);
    if (code == 0 || code == 7) Fail("type " + type + " cannot be stored in a vertical sheet");
    out.WriteString(key);
    out.WriteByte(static_cast<uint8_t>(code));
    Value(pugi::xml_node(), type, v, out, 0);
  }

  const ExcelTablesConfig& config_;
  std::string where_;
};

}  // namespace

std::vector<uint8_t> WorkbookCompiler::Compile(const std::string& workbookName,
                                               const std::string& jsonSource) const {
  Json source;
  try {
    source = Json::parse(jsonSource);
  } catch (const std::exception& e) {
    throw WorkbookCompileError("workbook " + workbookName + ": " + e.what());
  }
  if (!source.is_object() || !source.contains("sheets") || !source["sheets"].is_array()) {
    throw WorkbookCompileError("workbook " + workbookName + ": no \"sheets\" array");
  }
  WorkbookWriter workbook;
  for (const Json& sheet : source["sheets"]) {
    if (!sheet.is_object() || !sheet.contains("name") || !sheet["name"].is_string()) {
      throw WorkbookCompileError("workbook " + workbookName + ": a sheet without a name");
    }
    const std::string name = sheet["name"].get<std::string>();
    SheetCompiler compiler(config_, "workbook " + workbookName + " sheet " + name);
    pugi::xml_node element = config_.SheetNameToTable(workbookName, name);
    if (!element) compiler.Fail("no table definition");
    const bool vertical = xmltext::IsVertical(element);
    ByteWriter data;
    if (vertical) {
      if (!sheet.contains("entries") || !sheet["entries"].is_object())
        compiler.Fail("a vertical sheet needs \"entries\"");
      for (const auto& [key, value] : sheet["entries"].items()) {
        // Entry extends where_ and never restores it, so each entry needs a fresh compiler.
        SheetCompiler entry(config_, "workbook " + workbookName + " sheet " + name);
        entry.Entry(key, value, data);
      }
    } else {
      if (!sheet.contains("rows") || !sheet["rows"].is_array())
        compiler.Fail("a horizontal sheet needs \"rows\"");
      const std::string typeName = xmltext::Trim(element.attribute("name").value());
      int index = 0;
      for (const Json& row : sheet["rows"]) {
        // Rows are numbered from 1 in error texts. No row count is written: the rows simply follow
        // one another to the end of the sheet's data.
        SheetCompiler rowCompiler(
            config_, "workbook " + workbookName + " sheet " + name + " row " + std::to_string(++index));
        rowCompiler.Row(typeName, row, data, 0);
      }
    }
    workbook.AddSheet(name, data.ToBytes());
  }
  return workbook.ToBytes();
}

}  // namespace ExcelReader
