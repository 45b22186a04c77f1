#pragma once
// The types a table definition can name: row classes (one object per sheet row) and
// enumerations (cells holding a member name). The table loader finds them by full name
// ("ExcelReadCode.GameVipConfig", "SlotsGame.Quillmoor.Game+Theme") and fills rows field by field
// through the reflection tables, so every value it sets is boxed with the field's exact C++ type.
//
//   TableTypes::Register<ExcelReadCode::GameVipConfig>();   // known by name from now on
//   const TableType* t = TableTypes::Find("ExcelReadCode.GameVipConfig");
//
// Row fields use int32_t, int64_t, float, double, bool, std::string, an enumeration with a TW_ENUM
// table, std::shared_ptr<Row> for a nested row, and std::vector of any of these for array fields.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "foundation/Reflection.h"

namespace ExcelReader {

class TableType {
 public:
  enum class Kind { Row, Enum };

  Kind GetKind() const { return kind_; }
  bool IsRow() const { return kind_ == Kind::Row; }
  bool IsEnum() const { return kind_ == Kind::Enum; }
  // Full name, as the definition and the type loader spell it.
  const std::string& Name() const { return name_; }
  // The part after the last "." or "+".
  std::string SimpleName() const;

  // Rows: the member table, a new object (a boxed std::shared_ptr<Row>; null without a default
  // constructor) and the address of the object inside such a box.
  const ClientServerLib::ClassInfo* RowClass() const { return rowClass_; }
  bool CanCreate() const { return rowClass_ && rowClass_->CanCreate(); }
  ClientServerLib::Object CreateInstance() const;
  void* Address(const ClientServerLib::Object& boxedRow) const;
  // Boxes std::vector<std::shared_ptr<Row>> from boxed rows.
  ClientServerLib::Object BoxRowArray(const std::vector<ClientServerLib::Object>& rows) const;

  // Enumerations: the member table, and boxes of one member or a std::vector of members.
  const ClientServerLib::EnumInfo* EnumTable() const { return enumInfo_; }
  ClientServerLib::Object BoxEnum(int64_t value) const;
  ClientServerLib::Object BoxEnumArray(const std::vector<int64_t>& values) const;

  template <class T>
  static TableType Make();

 private:
  Kind kind_ = Kind::Row;
  std::string name_;
  const ClientServerLib::ClassInfo* rowClass_ = nullptr;
  const ClientServerLib::EnumInfo* enumInfo_ = nullptr;
  ClientServerLib::Object (*boxRowArray_)(const std::vector<ClientServerLib::Object>&) = nullptr;
  ClientServerLib::Object (*boxEnum_)(int64_t) = nullptr;
  ClientServerLib::Object (*boxEnumArray_)(const std::vector<int64_t>&) = nullptr;
};

// The table type of T (made on first use; T is a reflected class or an enumeration with a table).
template <class T>
const TableType& TableTypeOf() {
  static const TableType type = TableType::Make<T>();
  return type;
}

// Table types by full name.
class TableTypes {
 public:
  // The type of that full name, or null. The configuration row types of the game are always known.
  static const TableType* Find(std::string_view fullName);
  static void Add(const TableType& type);
  template <class T>
  static bool Register() {
    Add(TableTypeOf<T>());
    return true;
  }
};

template <class T>
TableType TableType::Make() {
  using namespace ClientServerLib;
  TableType t;
  if constexpr (std::is_enum_v<T>) {
    t.kind_ = Kind::Enum;
    t.enumInfo_ = &EnumInfoOf<T>();
    t.name_ = t.enumInfo_->Name();
    t.boxEnum_ = [](int64_t v) { return Object(static_cast<T>(v)); };
    t.boxEnumArray_ = [](const std::vector<int64_t>& values) {
      std::vector<T> out;
      out.reserve(values.size());
      for (int64_t v : values) out.push_back(static_cast<T>(v));
      return Object(std::move(out));
    };
  } else {
    t.kind_ = Kind::Row;
    t.rowClass_ = &ClassInfoOf<T>();
    t.name_ = t.rowClass_->Name();
    t.boxRowArray_ = [](const std::vector<Object>& rows) {
      std::vector<std::shared_ptr<T>> out;
      out.reserve(rows.size());
      for (const Object& r : rows) out.push_back(Unbox<std::shared_ptr<T>>(r));
      return Object(std::move(out));
    };
  }
  return t;
}

}  // namespace ExcelReader
