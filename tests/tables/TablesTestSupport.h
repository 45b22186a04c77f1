#pragma once
// Small workbooks built in memory, a manager with an in-memory workbook loader, and the row types
// the decoding tests fill.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ByteWriter.h"
#include "foundation/tables/ExcelReadCode.h"
#include "slots/quillmoor/SlotsLevelConfig.h"
#include "foundation/tables/TableDataMannager.h"

namespace tablestest {

using Bytes = std::vector<uint8_t>;
using ClientServerLib::ByteWriter;

// An 8-bit count, then each sheet's name and data behind 32-bit counts.
inline Bytes Workbook(const std::vector<std::pair<std::string, Bytes>>& sheets) {
  ByteWriter w;
  w.WriteByte(static_cast<uint8_t>(sheets.size()));
  for (const auto& [name, data] : sheets) {
    w.WriteString(name);
    w.WriteBytes(data);
  }
  return w.ToBytes();
}

struct Inner {
  int32_t A = 0;
  std::string B;
  TW_REFLECT(Inner, "TablesTest.Inner", A, B)
};

struct Row {
  int32_t I = 0;
  int64_t L = 0;
  float F = 0;
  double D = 0;
  bool B = false;
  std::string S;
  SlotsGame::Quillmoor::Game::Theme E{};
  std::vector<int32_t> IA;
  std::vector<std::string> SA;
  std::vector<bool> BA;
  std::vector<SlotsGame::Quillmoor::Game::Theme> EA;
  std::shared_ptr<Inner> Nested;
  std::vector<std::shared_ptr<Inner>> NestedList;
  int16_t Short = 0;
  TW_REFLECT(Row, "TablesTest.Row", I, L, F, D, B, S, E, IA, SA, BA, EA, Nested, NestedList, Short)
};

// A row type the decoder cannot create.
struct NoDefault {
  explicit NoDefault(int a) : A(a) {}
  int32_t A = 0;
  TW_REFLECT(NoDefault, "TablesTest.NoDefault", A)
};

// A table manager over in-memory workbooks that records every report and every load.
class Tables {
 public:
  Tables() {
    manager.OnException += [this](const std::exception& e) { reports.push_back(e.what()); };
  }

  // The type loader resolves the test row types by bare name, and every other name as start-up
  // does (full names, or "ExcelReadCode." + name).
  void Init(const std::string& config) {
    manager.InitConfig(
        config,
        [this](const std::string& name) -> std::optional<Bytes> {
          ++loads[name];
          auto it = workbooks.find(name);
          if (it == workbooks.end()) return std::nullopt;
          return it->second;
        },
        [](const std::string& name) -> const ExcelReader::TableType* {
          if (name == "Inner") return &ExcelReader::TableTypeOf<Inner>();
          if (name == "Row") return &ExcelReader::TableTypeOf<Row>();
          if (name == "NoDefault") return &ExcelReader::TableTypeOf<NoDefault>();
          if (name.find_first_of(".+") != std::string::npos) return ExcelReader::TableTypes::Find(name);
          const ExcelReader::TableType* t = ExcelReader::TableTypes::Find("ExcelReadCode." + name);
          if (!t) throw ExcelReader::TableConfigException("Could not load type 'ExcelReadCode." + name + "'");
          return t;
        },
        std::nullopt);
  }

  // One horizontal sheet named `sheet` in workbook `book`.
  void Put(const std::string& book, const std::string& sheet, const Bytes& data) {
    workbooks[book] = Workbook({{sheet, data}});
  }

  template <class T>
  std::shared_ptr<const ExcelReader::RowList<T>> Rows(const std::string& book, const std::string& sheet) {
    return manager.GetTableRowDatas<T>(book, sheet);
  }

  ExcelReader::TableDataMannager manager;
  std::map<std::string, Bytes> workbooks;
  std::map<std::string, int> loads;
  std::vector<std::string> reports;
};

// A definition with one table `name` whose fields are the given XML.
inline std::string OneTable(const std::string& name, const std::string& fields,
                            const std::string& extra = "") {
  return "<tables><table name=\"" + name + "\">" + fields + "</table>" + extra + "</tables>";
}

}  // namespace tablestest
