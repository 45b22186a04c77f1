/*
 * Decodes workbook bytes into row objects or, for vertical sheets, into dictionaries. The loader's
 * workbook is split into cached sheets, and the table definition then tells which layout a sheet
 * has. Horizontal sheets are read row by row along a compiled field list, whose fields may nest
 * further rows; vertical sheets are read entry by entry. Row bytes carry no field names or
 * lengths, so the definition must list the fields in the order in which they were written. Value
 * faults go to the exception handlers and yield null objects, whereas many definition and layout
 * faults throw TableConfigException.
 */
#include "foundation/tables/TableDataMannager.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "foundation/FunHelper.h"
#include "foundation/StringHelper.h"
#include "foundation/tables/ExcelReaderExtention.h"

namespace ExcelReader {

using ClientServerLib::ByteReader;
using ClientServerLib::ClassInfo;
using ClientServerLib::MemberInfo;
using ClientServerLib::Object;

// Mixes the second hash with shifted copies of the first, so the order of the two names matters. A
// plain xor would give the same hash for swapped names, and 0 whenever both names are equal.
size_t ExcelSheetKeyHash::operator()(const ExcelSheetKey& key) const {
  size_t a = std::hash<std::string>()(key.excelName);
  size_t b = std::hash<std::string>()(key.sheetName);
  return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
}

// An empty handler uses up a token but is not stored, so removing that token later has no effect.
int TableExceptionEvent::Add(Handler handler) {
  int token = nextToken_++;
  if (handler) handlers_.emplace_back(token, std::move(handler));
  return token;
}

void TableExceptionEvent::Remove(int token) {
  handlers_.erase(
      std::remove_if(handlers_.begin(), handlers_.end(), [token](const auto& h) { return h.first == token; }),
      handlers_.end());
}

// Handlers run in the order they were added. One that is removed during the call still runs, as it
// is in the copy; one that throws keeps the later ones from running.
void TableExceptionEvent::operator()(const std::exception& error) const {
  auto snapshot = handlers_;  // a handler may add or remove handlers
  for (const auto& [token, handler] : snapshot) handler(error);
}

// ---- compiled field lists ----

enum class FieldKind { Int, Long, Float, Double, Bool, String, Enum, NoEncoding, Table };

// One child node of a table element, with look-ups remembered between rows. Unusable nodes are
// kept in the list as well, so the fault surfaces when a row reaches them and the column number
// counts every node from 1.
struct TableDataMannager::FieldDef {
  pugi::xml_node node;
  bool wellFormed = false;  // an element with `name` and `type`
  std::string name;
  std::string type;
  bool isArray = false;
  int column = 0;
  FieldKind kind = FieldKind::Table;
  // The member of the last row class this field was set on.
  const ClassInfo* memberOf = nullptr;
  // Null when the class has no public field of that name; memberOf then still records that the
  // search was made.
  const MemberInfo* member = nullptr;
  // The enumeration named by `enumName`, once resolved.
  bool enumResolved = false;
  // Can stay null after resolving, for instance when the definition gives no enumName.
  const TableType* enumType = nullptr;
};

// The compiled form of one table element, used for every row of that type. Its fields hold nodes
// of the parsed document, so a plan must not outlive the configuration it was built from.
struct TableDataMannager::RowPlan {
  std::string typeName;
  std::vector<FieldDef> fields;
};

namespace {

// The seven names with an encoding are tested first, so a base type that gets past them has none.
// Any remaining name is taken for a nested table, which means a misspelt type shows up later as a
// failed type or table look-up.
FieldKind KindOf(const std::string& type) {
  if (type == "int") return FieldKind::Int;
  if (type == "long") return FieldKind::Long;
  if (type == "float") return FieldKind::Float;
  if (type == "double") return FieldKind::Double;
  if (type == "bool") return FieldKind::Bool;
  if (type == "string") return FieldKind::String;
  if (type == "enum") return FieldKind::Enum;
  if (ClientServerLib::StringHelper::IsBaseType(type)) return FieldKind::NoEncoding;
  return FieldKind::Table;
}

std::string BoolText(bool v) {
  return v ? "True" : "False";
}

// Must run before a count is cast to size_t, where -1 would turn into a huge size and the reserve
// would fail with a far less helpful error.
void CheckCount(int count) {
  if (count < 0) throw std::invalid_argument("negative array count " + std::to_string(count));
}

// Elements are read strictly one after another. If one read throws, the elements gathered so far
// are lost with the vector.
template <class V, class F>
std::vector<V> ReadArray(ByteReader& reader, int count, F read) {
  CheckCount(count);
  std::vector<V> out;
  out.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) out.push_back(read(reader));
  return out;
}

// Holds one nesting level for the length of a scope, so the depth is also restored when a nested
// row throws.
struct NestingGuard {
  explicit NestingGuard(int& depth) : depth_(depth) { ++depth_; }
  ~NestingGuard() { --depth_; }
  int& depth_;
};

}  // namespace

// ---- set-up ----

TableDataMannager::TableDataMannager() = default;
TableDataMannager::~TableDataMannager() = default;

void TableDataMannager::InitConfig(const std::string& config, ExcelLoader excelLoader,
                                   const std::optional<std::string>& configFilePath) {
  // Plans hold nodes of the old document and so have to go before it is replaced. If ReadConfig
  // throws, the new, partly filled configuration stays in place together with the previous
  // workbook loader.
  plans_.clear();
  configs_ = std::make_unique<ExcelTablesConfig>();
  configs_->ReadConfig(config, configFilePath);
  excelLoader_ = std::move(excelLoader);
}

// The type loader is set last, so a faulty definition leaves the previous one in place. The
// overload without a type loader does not clear one that was set earlier.
void TableDataMannager::InitConfig(const std::string& config, ExcelLoader excelLoader, TypeLoader typeLoader,
                                   const std::optional<std::string>& configFilePath) {
  InitConfig(config, std::move(excelLoader), configFilePath);
  typeLoader_ = std::move(typeLoader);
}

// Until the next InitConfig, FindSheet throws for a sheet that still has cached bytes, and
// GetTypeFieldList reports an error and returns null.
void TableDataMannager::DropConfig() {
  plans_.clear();
  configs_.reset();
  excelLoader_ = nullptr;
  typeLoader_ = nullptr;
}

void TableDataMannager::Report(const std::exception& error) {
  // No handler drops the error; a handler's own failure is swallowed.
  ClientServerLib::FunHelper::SafeInvoke([this](const std::exception& e) { OnException(e); }, error, nullptr);
}

void TableDataMannager::Report(const std::string& text) {
  Report(TableReadException(text));
}

void TableDataMannager::StoreTable(const std::string& excelName, const std::string& sheetName, Object table) {
  readTableDatas_[ExcelSheetCacheKey(excelName, sheetName)] = std::move(table);
}

// Looks among the decoded tables before it touches the workbook. A failed decode is not stored, so
// the next call tries again.
std::shared_ptr<const VertTable> TableDataMannager::GetVertTableData(const std::string& excelName,
                                                                     const std::string& sheetName) {
  Object table;
  auto cached = readTableDatas_.find(ExcelSheetCacheKey(excelName, sheetName));
  if (cached != readTableDatas_.end()) {
    table = cached->second;
  } else {
    SheetBytes bytes;
    pugi::xml_node element = FindSheet(excelName, sheetName, bytes);
    // A horizontal sheet needs a row type; asked for as a dictionary it is not decoded at all.
    if (!element || !xmltext::IsVertical(element)) return nullptr;
    // FindSheet returns an element only together with non-empty bytes, so the pointer can be
    // dereferenced here.
    return ReadVertTable(excelName, sheetName, *bytes);
  }
  // The cache is shared by tables of different types, so an object stored for these names that is
  // no dictionary also gives null.
  const auto* dict = table.TryGet<std::shared_ptr<const VertTable>>();
  return dict ? *dict : nullptr;
}

// Separates two kinds of absence: a sheet without bytes gives an empty node, while a sheet that
// has bytes but no definition throws.
pugi::xml_node TableDataMannager::FindSheet(const std::string& excelName, const std::string& sheetName,
                                            SheetBytes& bytes) {
  bytes = ReadSheetData(excelName, sheetName);
  if (!bytes || bytes->empty()) return pugi::xml_node();
  pugi::xml_node element = configs_ ? configs_->SheetNameToTable(excelName, sheetName) : pugi::xml_node();
  if (!element) {
    throw TableConfigException("no table definition for sheet " + sheetName + " of workbook " + excelName);
  }
  return element;
}

// An installed type loader replaces the registry entirely, and its answer is passed on as it is,
// so callers must test for null. Without a loader an unknown name throws.
const TableType* TableDataMannager::GetTableClassType(const std::string& typeName) {
  if (typeLoader_) return typeLoader_(typeName);
  const TableType* type = TableTypes::Find(typeName);
  if (!type) throw TableConfigException("Could not load type '" + typeName + "'");
  return type;
}

// ---- workbook ----

TableDataMannager::SheetBytes TableDataMannager::ReadSheetData(const std::string& excelName,
                                                               const std::string& sheetName) {
  auto cached = tableDataCache_.find(ExcelSheetCacheKey(excelName, sheetName));
  if (cached != tableDataCache_.end()) return cached->second;
  std::optional<Bytes> data = ClientServerLib::FunHelper::SafeInvoke(
      excelLoader_, excelName, [this](const std::exception& e) { Report(e); });
  // Nothing is cached for a failed or empty load, so the next request calls the loader again.
  if (!data || data->empty()) return nullptr;
  ByteReader reader(std::move(*data));
  SheetBytes found;
  try {
    // A workbook is a byte with the number of sheets, followed by the name and the content of
    // each. All of them are cached in this pass, so a second sheet of the same workbook needs no
    // further load.
    int count = reader.ReadByte();
    for (int i = 0; i < count; ++i) {
      std::string name = reader.ReadString();
      auto sheet = std::make_shared<const Bytes>(reader.ReadBytes());
      // A repeated sheet name replaces the earlier entry, and the result below follows it, so
      // cache and return value agree.
      tableDataCache_[ExcelSheetCacheKey(excelName, name)] = sheet;
      if (name == sheetName) found = sheet;
    }
  } catch (const TableConfigException&) {
    // Passed on unchanged, since the general handler below would otherwise wrap it in a second
    // message.
    throw;
  } catch (const std::exception& e) {
    // A cut-off or negative length: the workbook is damaged. Sheets split before it stay cached.
    throw TableConfigException("workbook " + excelName + " is damaged: " + e.what());
  }
  return found;
}

// ---- horizontal sheets ----

std::optional<std::vector<Object>> TableDataMannager::ReadHoriRows(const std::string& sheetName,
                                                                   const pugi::xml_node& element,
                                                                   std::span<const uint8_t> bytes,
                                                                   const TableType& rowType) {
  // The table's name can differ from the sheet's: when a group maps LineWinConfigs_Old to
  // LineWinConfigs, the rows are read by the fields of LineWinConfigs.
  const std::string typeName = xmltext::Trim(element.attribute("name").value());
  ByteReader reader(bytes);
  std::vector<Object> rows;
  int row = 1;
  // The sheet stores no row count; rows follow each other until the bytes are used up.
  while (reader.ReadPos() < static_cast<int64_t>(bytes.size())) {
    const int64_t start = reader.ReadPos();
    Object obj = ReadRowData(reader, typeName, &rowType, row);
    if (!obj.IsNull() && reader.ReadPos() == start) {
      // A row that reads nothing would repeat forever over the remaining bytes.
      Report("row " + std::to_string(row) + " of table " + typeName + " reads no data");
      obj = Object();
    }
    // One bad row fails the whole sheet, because without row lengths the start of the next row
    // cannot be found.
    if (obj.IsNull()) {
      Report("Read table:" + sheetName + " data error");
      return std::nullopt;
    }
    rows.push_back(std::move(obj));
    ++row;
  }
  return rows;
}

// Compiles the field list on the first request for a type name and returns the same plan
// afterwards. Failures are not remembered, so each further call reports them again.
const TableDataMannager::RowPlan* TableDataMannager::GetTypeFieldList(const std::string& typeName) {
  if (!configs_) {
    Report("Not init TableDataMannager");
    return nullptr;
  }
  auto it = plans_.find(typeName);
  if (it != plans_.end()) return it->second.get();
  pugi::xml_node table = configs_->TypeNameToTable(typeName);
  if (!table) {
    Report("cant load " + typeName + " xml config !!!!!!!");
    return nullptr;
  }
  auto plan = std::make_unique<RowPlan>();
  plan->typeName = typeName;
  int column = 0;
  for (pugi::xml_node node = table.first_child(); node; node = node.next_sibling()) {
    FieldDef field;
    field.node = node;
    field.column = ++column;
    pugi::xml_attribute name = node.attribute("name");
    pugi::xml_attribute type = node.attribute("type");
    field.wellFormed = node.type() == pugi::node_element && name && type;
    if (field.wellFormed) {
      field.name = name.value();
      field.type = type.value();
      // Only the presence of the attribute counts, not its value: the number of elements comes
      // from the data.
      field.isArray = static_cast<bool>(node.attribute("count"));
      field.kind = KindOf(field.type);
    }
    plan->fields.push_back(std::move(field));
  }
  // Reading a nested row can add plans while an outer row still uses its own. The map holds plans
  // by pointer, so their addresses do not change when it grows.
  const RowPlan* result = plan.get();
  plans_[typeName] = std::move(plan);
  return result;
}

// Reads one row, either of the sheet or nested in a field; nested rows carry the number of the
// sheet row they belong to. A null object means there was no type or the failure was reported,
// while a row type that cannot be used throws.
Object TableDataMannager::ReadRowData(ByteReader& reader, const std::string& typeName,
                                      const TableType* tableClass, int row) {
  if (!tableClass) return Object();
  const RowPlan* fields = GetTypeFieldList(typeName);
  if (!fields) return Object();
  if (!tableClass->IsRow()) {
    throw TableConfigException("table " + typeName + " is read as " + tableClass->Name() +
                               ", which is no row type");
  }
  if (!tableClass->CanCreate()) {
    throw TableConfigException("row type " + tableClass->Name() + " has no public parameterless constructor");
  }
  // A table with a field of its own type would otherwise recurse without end, since a nested row
  // begins before its outer row is complete.
  if (nesting_ >= kMaxNesting) {
    throw TableConfigException("table " + typeName + " nests rows deeper than " +
                               std::to_string(kMaxNesting));
  }
  NestingGuard guard(nesting_);
  Object obj = tableClass->CreateInstance();
  // The fields are written in place through this address, so the object has to stay alive until
  // they are all set.
  void* address = tableClass->Address(obj);
  if (!SetRowInstanceFieldVale(address, *tableClass, reader, *fields, row)) return Object();
  return obj;
}

// Reads one scalar straight into the member, which must not be null. Returns 1 when it is stored,
// 0 when the read failed and was reported, and -1 when the member's C++ type is not V. The -1
// comes before any byte is consumed, so the caller can still read the same value another way.
template <class V, class R>
int TableDataMannager::StoreDirect(FieldDef& field, void* obj, const TableType& tableClass,
                                   ByteReader& reader, int row, R read) {
  if (!field.member->IsField() || field.member->ValueType() != typeid(V)) return -1;
  try {
    *static_cast<V*>(field.member->Address(obj)) = read(reader);
    return 1;
  } catch (const std::exception& e) {
    Report(e);
    Report("read field date error!  field:" + field.name + "  class:" + tableClass.SimpleName() +
           "  configType:" + field.type + " row:" + std::to_string(row) + "  isArray:" + BoolText(false) +
           "  count:1");
    return 0;
  }
}

// Each field starts where the previous one ended. On false the object is partly filled and the
// reader stands somewhere inside the row, so neither can be used further.
bool TableDataMannager::SetRowInstanceFieldVale(void* obj, const TableType& tableClass, ByteReader& reader,
                                                const RowPlan& plan, int row) {
  for (const FieldDef& constField : plan.fields) {
    FieldDef& field = const_cast<FieldDef&>(constField);  // the plan caches look-ups in place
    if (!field.wellFormed) {
      throw TableConfigException(
          "field " + std::to_string(field.column) + " of table " + plan.typeName +
          (field.node.type() == pugi::node_element ? " has no name or type attribute" : " is no element"));
    }
    const ClassInfo* cls = tableClass.RowClass();
    // The plan belongs to a type name but the class comes from the caller, so the member is looked
    // up again when the class changes. Otherwise the result of the last search is reused,
    // including an unsuccessful one.
    if (field.memberOf != cls) {
      const MemberInfo* m = cls->Find(field.name);
      field.member = (m && m->IsField() && m->IsPublic()) ? m : nullptr;
      field.memberOf = cls;
    }
    if (!field.member) {
      Report("dont find field! field:" + field.name + "  class:" + tableClass.SimpleName() +
             "  configType:" + field.type);
      return false;
    }
    if (!field.isArray) {
      // The common scalar cases write straight into the field; a field of another C++ type
      // takes the boxed path below, which reports the mismatch.
      int direct = -1;
      switch (field.kind) {
        case FieldKind::Int:
          direct = StoreDirect<int32_t>(field, obj, tableClass, reader, row,
                                        [](ByteReader& r) { return r.ReadInt(); });
          break;
        case FieldKind::Long:
          direct = StoreDirect<int64_t>(field, obj, tableClass, reader, row,
                                        [](ByteReader& r) { return r.ReadLong(); });
          break;
        case FieldKind::Float:
          direct = StoreDirect<float>(field, obj, tableClass, reader, row,
                                      [](ByteReader& r) { return r.ReadFloat(); });
          break;
        case FieldKind::Double:
          direct = StoreDirect<double>(field, obj, tableClass, reader, row,
                                       [](ByteReader& r) { return r.ReadDouble(); });
          break;
        case FieldKind::Bool:
          direct = StoreDirect<bool>(field, obj, tableClass, reader, row,
                                     [](ByteReader& r) { return r.ReadByte() == 1; });
          break;
        case FieldKind::String:
          direct = StoreDirect<std::string>(field, obj, tableClass, reader, row,
                                            [](ByteReader& r) { return r.ReadString(); });
          break;
        default:
          break;
      }
      if (direct == 1) continue;
      if (direct == 0) return false;
    }
    // An array stores its count as a short ahead of its elements: an int array with count 3 is
    // followed by three ints. An exception from this read leaves the method without being reported
    // here.
    const int count = field.isArray ? reader.ReadShort() : 1;
    Object value = ReadFieldData(field, reader, count, row);
    if (value.IsNull()) {
      Report("read field date error!  field:" + field.name + "  class:" + tableClass.SimpleName() +
             "  configType:" + field.type + " row:" + std::to_string(row) +
             "  isArray:" + BoolText(field.isArray) + "  count:" + std::to_string(count));
      return false;
    }
    // A failure at this point means the value was read but the member did not accept it, so the
    // message gives the value and its type besides the position.
    try {
      field.member->SetValue(obj, value);
    } catch (const std::exception& e) {
      Report("read field date type error  [field:" + field.name + "] with [class:" + tableClass.SimpleName() +
             "] at [row:" + std::to_string(row) + "] [column:" + std::to_string(field.column) +
             "] [value:" + value.Text() + "] [valueType:" + value.TypeName() + "] [fieldType:" + field.type +
             "] \r\n " + e.what());
      return false;
    }
  }
  return true;
}

// Reads one field as a boxed object, where null stands for failure and the caller adds the message
// with field and row. Exceptions from nested tables pass through, while those from enumerations
// and base types are reported and become null.
Object TableDataMannager::ReadFieldData(FieldDef& field, ByteReader& reader, int count, int row) {
  switch (field.kind) {
    case FieldKind::Table:
      if (field.isArray) return readArrayFiled(field.type, reader, count, row);
      return ReadRowData(reader, field.type, GetTableClassType(field.type), row);
    case FieldKind::Enum: {
      // The enumeration is looked up once per field definition.
      try {
        // The flag is set after the look-up has succeeded, so a look-up that throws is tried again
        // next time.
        if (!field.enumResolved) {
          pugi::xml_attribute enumName = field.node.attribute("enumName");
          field.enumType = enumName && *enumName.value() ? GetTableClassType(enumName.value()) : nullptr;
          field.enumResolved = true;
        }
      } catch (const std::exception& e) {
        Report(e);
        return Object();
      }
      // Returns before the text is read, so the reader has not moved.
      if (!field.enumType || !field.enumType->IsEnum()) return Object();
      const TableType& type = *field.enumType;
      try {
        if (!field.isArray) {
          std::string text = reader.ReadString();
          auto v = type.EnumTable()->ParseIgnoreCase(text);
          if (!v)
            throw std::invalid_argument("Requested value '" + text + "' was not found in " + type.Name());
          return type.BoxEnum(*v);
        }
      } catch (const std::exception& e) {
        Report(e);
        return Object();
      }
      // The array reader finds the enumeration again from the node, once per array, and does not
      // use the type remembered in the field.
      return ReadEnumArray(reader, field.node, count);
    }
    default:
      return ReadBaseFieldData(field.type, reader, field.node, count, field.isArray);
  }
}

// The rows of the array lie one behind the other. A single row that fails discards the whole
// array, because the position of the next one is then unknown.
Object TableDataMannager::readArrayFiled(const std::string& type, ByteReader& reader, int count, int row) {
  const TableType* tableClass = GetTableClassType(type);
  if (!tableClass) return Object();
  // Tested before the cast to size_t below. Unlike a negative count of base values, which is
  // reported and gives null, this one throws.
  if (count < 0) {
    throw TableConfigException("negative count " + std::to_string(count) + " for an array of " + type +
                               " rows");
  }
  std::vector<Object> items;
  items.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    Object item = ReadRowData(reader, type, tableClass, row);
    if (item.IsNull()) return Object();
    items.push_back(std::move(item));
  }
  return tableClass->BoxRowArray(items);
}

// Serves both row fields and vertical entries; the count matters for arrays only. Reader errors
// end here as a report and a null object, so a caller needs to test just for null.
Object TableDataMannager::ReadBaseFieldData(const std::string& type, ByteReader& reader,
                                            const pugi::xml_node& node, int count, bool isArray) {
  if (type.empty()) return Object();
  try {
    switch (KindOf(type)) {
      case FieldKind::Int:
        return isArray ? Object(ReadIntArray(reader, count)) : Object(reader.ReadInt());
      case FieldKind::Long:
        return isArray ? Object(ReadLongArray(reader, count)) : Object(reader.ReadLong());
      case FieldKind::Float:
        return isArray ? Object(ReadFloatArray(reader, count)) : Object(reader.ReadFloat());
      case FieldKind::Double:
        return isArray ? Object(ReadDoubleArray(reader, count)) : Object(reader.ReadDouble());
      case FieldKind::Bool:
        return isArray ? Object(ReadBoolArray(reader, count)) : Object(reader.ReadByte() == 1);
      case FieldKind::String:
        return isArray ? Object(ReadStringArray(reader, count)) : Object(reader.ReadString());
      case FieldKind::Enum:
        return isArray ? ReadEnumArray(reader, node, count) : ReadEnum(reader, node);
      default:
        return Object();  // no encoding: nothing is read
    }
  } catch (const std::exception& e) {
    Report(e);
    return Object();
  }
}

// The value is stored as the member's name and matched without regard to case. An unknown name
// throws, which ReadBaseFieldData turns into a report. A missing enumName returns null before
// anything is read.
Object TableDataMannager::ReadEnum(ByteReader& reader, const pugi::xml_node& node) {
  std::string enumName = node.attribute("enumName").value();
  if (enumName.empty()) return Object();
  const TableType* type = GetTableClassType(enumName);
  if (!type || !type->IsEnum()) return Object();
  std::string text = reader.ReadString();
  auto v = type->EnumTable()->ParseIgnoreCase(text);
  if (!v) throw std::invalid_argument("Requested value '" + text + "' was not found in " + type->Name());
  return type->BoxEnum(*v);
}

// Catches its own exceptions because ReadFieldData calls it outside a try block. One unknown
// member name discards the whole array.
Object TableDataMannager::ReadEnumArray(ByteReader& reader, const pugi::xml_node& node, int count) {
  std::string enumName = node.attribute("enumName").value();
  if (enumName.empty()) return Object();
  try {
    const TableType* type = GetTableClassType(enumName);
    if (!type || !type->IsEnum()) return Object();
    CheckCount(count);
    std::vector<int64_t> values;
    values.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      std::string text = reader.ReadString();
      auto v = type->EnumTable()->ParseIgnoreCase(text);
      if (!v) throw std::invalid_argument("Requested value '" + text + "' was not found in " + type->Name());
      values.push_back(*v);
    }
    return type->BoxEnumArray(values);
  } catch (const std::exception& e) {
    Report(e);
    return Object();
  }
}

// This reader and those after it differ only in element type and read call. A negative count or a
// failed read throws, and ReadBaseFieldData reports it.
std::vector<int32_t> TableDataMannager::ReadIntArray(ByteReader& reader, int count) {
  return ReadArray<int32_t>(reader, count, [](ByteReader& r) { return r.ReadInt(); });
}
std::vector<int64_t> TableDataMannager::ReadLongArray(ByteReader& reader, int count) {
  return ReadArray<int64_t>(reader, count, [](ByteReader& r) { return r.ReadLong(); });
}
std::vector<float> TableDataMannager::ReadFloatArray(ByteReader& reader, int count) {
  return ReadArray<float>(reader, count, [](ByteReader& r) { return r.ReadFloat(); });
}
std::vector<double> TableDataMannager::ReadDoubleArray(ByteReader& reader, int count) {
  return ReadArray<double>(reader, count, [](ByteReader& r) { return r.ReadDouble(); });
}
// Exactly 1 is true; 0 and 2 both read as false, just as for a single value.
std::vector<bool> TableDataMannager::ReadBoolArray(ByteReader& reader, int count) {
  return ReadArray<bool>(reader, count, [](ByteReader& r) { return r.ReadByte() == 1; });
}
std::vector<std::string> TableDataMannager::ReadStringArray(ByteReader& reader, int count) {
  return ReadArray<std::string>(reader, count, [](ByteReader& r) { return r.ReadString(); });
}

// ---- vertical sheets ----

std::shared_ptr<const VertTable> TableDataMannager::ReadVertTable(const std::string& excelName,
                                                                  const std::string& sheetName,
                                                                  std::span<const uint8_t> bytes) {
  // Each entry is a key, a type code byte and a value in the layout of that type, repeated until
  // the bytes end.
  auto dict = std::make_shared<VertTable>();
  try {
    ByteReader reader(bytes);
    while (reader.ReadPos() < static_cast<int64_t>(bytes.size())) {
      std::string key = reader.ReadString();
      const int code = reader.ReadByte();
      std::string type = ExcelTools::TypeKeyToType(code);
      // A vertical entry names no enumeration, so an enumeration value is kept as its member
      // name, which is stored like a text.
      if (code == 7) type = "string";
      // An unknown code has no known layout: the entries after it cannot be found.
      if (type.empty()) return nullptr;
      // A repeated key rejects the whole sheet, so neither of the two values silently wins.
      if (dict->count(key)) return nullptr;
      // The empty node is enough, because only enumerations look at it and code 7 has become a
      // string by now.
      Object value = ReadBaseFieldData(type, reader, pugi::xml_node(), 1, false);
      // Taken before the value is moved into the dictionary, since the moved-from object can no
      // longer be relied on.
      const bool unreadable = value.IsNull();
      // An unreadable value is kept as a null entry, so its key exists: GetSample then returns the
      // type's default and not the caller's fallback.
      dict->emplace(std::move(key), std::move(value));
      // After a value that could not be read, nothing further can be located.
      if (unreadable) break;
    }
  } catch (const std::exception&) {
    // A key or code that cannot be read drops the entries gathered so far, whereas an unreadable
    // value ends the loop and keeps them.
    return nullptr;
  }
  std::shared_ptr<const VertTable> result = std::move(dict);
  // Reached only with a usable dictionary, which may be shortened by an unreadable value. Cache
  // and caller share the same map, so it is handed out as const.
  StoreTable(excelName, sheetName, Object(result));
  return result;
}

}  // namespace ExcelReader
