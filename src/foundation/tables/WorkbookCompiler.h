#pragma once
// Turns the readable source of a workbook (JSON) into the binary workbook the game decodes, using
// the table definition for the column order and the value types of every sheet. The build runs it
// through tools/workbook_compiler; tests use it to make workbooks.
//
// Source:
//   {
//     "sheets": [
//       { "name": "GameVipConfig",                    // a horizontal sheet: one object per row
//         "rows": [ { "id": 1, "Level": 0, "Name": "Member", ... } ] },
//       { "name": "MachineConfig",                    // a vertical sheet: key -> value, in order
//         "entries": { "Reels": [3, 3, 3],            // arrays and objects are stored as JSON text
//                      "Speed": { "type": "float", "value": 1.5 } } }
//     ]
//   }
// A row gives every field its table lists, by name; members starting with "_" are comments.
// Vertical values: text -> "string", true/false -> "bool", whole numbers -> "int" (or "long"
// beyond 32 bits), other numbers -> "double"; {"type", "value"} names the type.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/tables/ExcelTablesConfig.h"

namespace ExcelReader {

class WorkbookCompileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Workbook bytes from sheets: an 8-bit sheet count, then per sheet its name and its data, each
// behind a 32-bit count.
class WorkbookWriter {
 public:
  void AddSheet(const std::string& name, const std::vector<uint8_t>& data);
  // Throws WorkbookCompileError for more than 255 sheets.
  std::vector<uint8_t> ToBytes() const;

 private:
  std::vector<std::pair<std::string, std::vector<uint8_t>>> sheets_;
};

class WorkbookCompiler {
 public:
  // The definition must outlive the compiler.
  explicit WorkbookCompiler(const ExcelTablesConfig& config) : config_(config) {}

  // Throws WorkbookCompileError naming the workbook, sheet, row and field at fault.
  std::vector<uint8_t> Compile(const std::string& workbookName, const std::string& jsonSource) const;

 private:
  const ExcelTablesConfig& config_;
};

}  // namespace ExcelReader
