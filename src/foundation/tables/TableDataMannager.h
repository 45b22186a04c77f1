#pragma once
// The one reader of the configuration tables. Start-up hands it the table definition and two
// loaders (workbook bytes by name, row type by name); a workbook is split into sheets on the first
// request, and a sheet is decoded on its first request into a list of rows (horizontal sheets) or
// a dictionary from key to value (vertical sheets). Every result is kept for the process: callers
// asking for the same workbook and sheet get the same list or dictionary.
//
//   auto& tables = ExcelReader::TableDataMannager::I();
//   tables.OnException += [](const std::exception& e) { vantor::Debug::LogException(e.what()); };
//   tables.InitConfig(configText, loadWorkbook, loadType, std::nullopt);
//   auto vips = tables.GetTableRowDatas<ExcelReadCode::GameVipConfig>();   // null when unreadable
//   auto machine = tables.GetVertTableData("SlotLevelConfig_QLM", "MachineConfig");
//
// Errors: a value that cannot be decoded is reported to OnException and the table comes back
// null (nothing is cached, so the next request decodes and reports again). Faults of the
// definition or of a workbook's layout throw TableConfigException (or the byte reader's error)
// to the caller. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/ByteReader.h"
#include "foundation/Reflection.h"
#include "foundation/SingleSysObj.h"
#include "foundation/tables/ExcelTablesConfig.h"
#include "foundation/tables/TableType.h"

namespace ExcelReader {

// A value or row that could not be decoded (what OnException receives for the decoder's texts).
class TableReadException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A decoded vertical sheet: key -> bool, float, double, int32_t, int64_t or std::string (an entry
// whose value could not be read holds null).
using VertTable = std::unordered_map<std::string, ClientServerLib::Object>;
// A decoded horizontal sheet, in sheet order.
template <class T>
using RowList = std::vector<std::shared_ptr<const T>>;

// The cache key of one sheet: the workbook and the sheet, kept apart so that workbook "a_b" with
// sheet "c" and workbook "a" with sheet "b_c" never share an entry.
struct ExcelSheetKey {
  std::string excelName;
  std::string sheetName;
  bool operator==(const ExcelSheetKey&) const = default;
};
struct ExcelSheetKeyHash {
  size_t operator()(const ExcelSheetKey& key) const;
};

// Handlers run in the order added; a handler that throws stops the ones after it.
class TableExceptionEvent {
 public:
  using Handler = std::function<void(const std::exception&)>;
  int Add(Handler handler);
  void Remove(int token);
  TableExceptionEvent& operator+=(Handler handler) {
    Add(std::move(handler));
    return *this;
  }
  void operator()(const std::exception& error) const;
  bool Empty() const { return handlers_.empty(); }

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int nextToken_ = 1;
};

class TableDataMannager : public ClientServerLib::SingleSysObj<TableDataMannager> {
 public:
  using Bytes = std::vector<uint8_t>;
  using SheetBytes = std::shared_ptr<const Bytes>;
  // Workbook bytes by workbook name; nullopt when there is no such workbook.
  using ExcelLoader = std::function<std::optional<Bytes>(const std::string& excelName)>;
  // Row or enumeration type by name; null when unknown (it may also throw).
  using TypeLoader = std::function<const TableType*(const std::string& typeName)>;

  // Public so that tests and tools can keep managers of their own; the game uses I().
  TableDataMannager();
  ~TableDataMannager() override;
  TableDataMannager(const TableDataMannager&) = delete;
  TableDataMannager& operator=(const TableDataMannager&) = delete;

  TableExceptionEvent OnException;

  // Replaces the definition (before parsing, so a fault leaves a partly filled one and the
  // previous loaders), parses it, then keeps the loader(s). Throws TableConfigException.
  void InitConfig(const std::string& config, ExcelLoader excelLoader,
                  const std::optional<std::string>& configFilePath);
  void InitConfig(const std::string& config, ExcelLoader excelLoader, TypeLoader typeLoader,
                  const std::optional<std::string>& configFilePath);
  // Forgets the definition and both loaders: every later read of an undecoded sheet yields null.
  // Start-up uses it when the definition cannot be read, so the game runs without tables.
  void DropConfig();
  bool HasConfig() const { return configs_ != nullptr; }
  const ExcelTablesConfig* configs() const { return configs_.get(); }

  // The decoded table: a boxed std::shared_ptr<const RowList<T>> (horizontal), a boxed
  // std::shared_ptr<const VertTable> (vertical; T plays no part), or null.
  template <class T>
  ClientServerLib::Object GetTableData(const std::string& excelName, const std::string& sheetName);
  // The rows; null when the table is missing or was decoded with another row type.
  template <class T>
  std::shared_ptr<const RowList<T>> GetTableRowDatas(const std::string& excelName,
                                                     const std::string& sheetName) {
    ClientServerLib::Object table = GetTableData<T>(excelName, sheetName);
    const auto* rows = table.TryGet<std::shared_ptr<const RowList<T>>>();
    return rows ? *rows : nullptr;
  }
  // Workbook and sheet both named like T ("GameVipConfig" for ExcelReadCode::GameVipConfig).
  template <class T>
  std::shared_ptr<const RowList<T>> GetTableRowDatas() {
    const std::string name = TableTypeOf<T>().SimpleName();
    return GetTableRowDatas<T>(name, name);
  }
  std::shared_ptr<const VertTable> GetVertTableData(const std::string& excelName,
                                                    const std::string& sheetName);

  static ExcelSheetKey ExcelSheetCacheKey(const std::string& excelName, const std::string& sheetName) {
    return ExcelSheetKey{excelName, sheetName};
  }

  // The bytes of one sheet: from the cache, else through the workbook loader (which splits and
  // caches every sheet of the workbook). Null when the workbook or the sheet is missing or the
  // sheet is empty. A cut-off or negative length in the workbook throws TableConfigException.
  SheetBytes ReadSheetData(const std::string& excelName, const std::string& sheetName);
  // typeLoader(typeName) when one is set, else the registered table type of that full name;
  // throws TableConfigException for an unknown name without a loader.
  const TableType* GetTableClassType(const std::string& typeName);

  // ---- decoders ----
  template <class T>
  std::shared_ptr<const RowList<T>> ReadHoriTable(const std::string& excelName, const std::string& sheetName,
                                                  const pugi::xml_node& element,
                                                  std::span<const uint8_t> bytes);
  std::shared_ptr<const VertTable> ReadVertTable(const std::string& excelName, const std::string& sheetName,
                                                 std::span<const uint8_t> bytes);
  // One row object (a boxed std::shared_ptr<Row>) or null.
  ClientServerLib::Object ReadRowData(ClientServerLib::ByteReader& reader, const std::string& typeName,
                                      const TableType* tableClass, int row);
  // A value of a base type name (or an array of count values); null for a name without encoding
  // and for a failed read (reported).
  ClientServerLib::Object ReadBaseFieldData(const std::string& type, ClientServerLib::ByteReader& reader,
                                            const pugi::xml_node& node, int count, bool isArray);
  ClientServerLib::Object ReadEnum(ClientServerLib::ByteReader& reader, const pugi::xml_node& node);
  ClientServerLib::Object ReadEnumArray(ClientServerLib::ByteReader& reader, const pugi::xml_node& node,
                                        int count);

  static std::vector<int32_t> ReadIntArray(ClientServerLib::ByteReader& reader, int count);
  static std::vector<int64_t> ReadLongArray(ClientServerLib::ByteReader& reader, int count);
  static std::vector<float> ReadFloatArray(ClientServerLib::ByteReader& reader, int count);
  static std::vector<double> ReadDoubleArray(ClientServerLib::ByteReader& reader, int count);
  static std::vector<bool> ReadBoolArray(ClientServerLib::ByteReader& reader, int count);
  static std::vector<std::string> ReadStringArray(ClientServerLib::ByteReader& reader, int count);

  // Nested rows deeper than this are refused (a table that contains itself would never end).
  static constexpr int kMaxNesting = 32;

 private:
  struct FieldDef;
  struct RowPlan;

  // The rows of a horizontal sheet as boxed row objects, or nullopt (reported).
  std::optional<std::vector<ClientServerLib::Object>> ReadHoriRows(const std::string& sheetName,
                                                                   const pugi::xml_node& element,
                                                                   std::span<const uint8_t> bytes,
                                                                   const TableType& rowType);
  const RowPlan* GetTypeFieldList(const std::string& typeName);
  bool SetRowInstanceFieldVale(void* obj, const TableType& tableClass, ClientServerLib::ByteReader& reader,
                               const RowPlan& fields, int row);
  ClientServerLib::Object ReadFieldData(FieldDef& field, ClientServerLib::ByteReader& reader, int count,
                                        int row);
  ClientServerLib::Object readArrayFiled(const std::string& type, ClientServerLib::ByteReader& reader,
                                         int count, int row);
  template <class V, class R>
  int StoreDirect(FieldDef& field, void* obj, const TableType& tableClass,
                  ClientServerLib::ByteReader& reader, int row, R read);
  // The sheet's bytes and its definition element; none when there are no bytes. Throws when
  // neither the sheet nor the workbook is defined.
  pugi::xml_node FindSheet(const std::string& excelName, const std::string& sheetName, SheetBytes& bytes);
  void Report(const std::exception& error);
  void Report(const std::string& text);
  void StoreTable(const std::string& excelName, const std::string& sheetName, ClientServerLib::Object table);

  std::unique_ptr<ExcelTablesConfig> configs_;
  ExcelLoader excelLoader_;
  TypeLoader typeLoader_;
  std::unordered_map<ExcelSheetKey, ClientServerLib::Object, ExcelSheetKeyHash> readTableDatas_;
  std::unordered_map<ExcelSheetKey, SheetBytes, ExcelSheetKeyHash> tableDataCache_;
  // Field lists compiled from the definition, by table name; dropped with the definition.
  std::unordered_map<std::string, std::unique_ptr<RowPlan>> plans_;
  int nesting_ = 0;
};

// ---- templates ----

template <class T>
ClientServerLib::Object TableDataMannager::GetTableData(const std::string& excelName,
                                                        const std::string& sheetName) {
  auto cached = readTableDatas_.find(ExcelSheetCacheKey(excelName, sheetName));
  if (cached != readTableDatas_.end()) return cached->second;
  SheetBytes bytes;
  pugi::xml_node element = FindSheet(excelName, sheetName, bytes);
  if (!element) return ClientServerLib::Object();
  if (xmltext::IsVertical(element))
    return ClientServerLib::Object(ReadVertTable(excelName, sheetName, *bytes));
  return ClientServerLib::Object(ReadHoriTable<T>(excelName, sheetName, element, *bytes));
}

template <class T>
std::shared_ptr<const RowList<T>> TableDataMannager::ReadHoriTable(const std::string& excelName,
                                                                   const std::string& sheetName,
                                                                   const pugi::xml_node& element,
                                                                   std::span<const uint8_t> bytes) {
  auto rows = ReadHoriRows(sheetName, element, bytes, TableTypeOf<T>());
  if (!rows) return nullptr;
  auto list = std::make_shared<RowList<T>>();
  list->reserve(rows->size());
  for (const ClientServerLib::Object& row : *rows) {
    list->push_back(ClientServerLib::Unbox<std::shared_ptr<T>>(row));
  }
  std::shared_ptr<const RowList<T>> result = std::move(list);
  StoreTable(excelName, sheetName, ClientServerLib::Object(result));
  return result;
}

}  // namespace ExcelReader
