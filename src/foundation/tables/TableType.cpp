#include "foundation/tables/TableType.h"

#include <map>
#include <mutex>

#include "foundation/tables/ExcelReadCode.h"

namespace ExcelReader {

using ClientServerLib::Object;

std::string TableType::SimpleName() const {
  size_t cut = name_.find_last_of(".+");
  return cut == std::string::npos ? name_ : name_.substr(cut + 1);
}

Object TableType::CreateInstance() const {
  return rowClass_ ? rowClass_->CreateInstance() : Object();
}

void* TableType::Address(const Object& boxedRow) const {
  if (!rowClass_ || !rowClass_->GetOps().address) return nullptr;
  return rowClass_->GetOps().address(boxedRow);
}

Object TableType::BoxRowArray(const std::vector<Object>& rows) const {
  return boxRowArray_ ? boxRowArray_(rows) : Object();
}

Object TableType::BoxEnum(int64_t value) const {
  return boxEnum_ ? boxEnum_(value) : Object();
}

Object TableType::BoxEnumArray(const std::vector<int64_t>& values) const {
  return boxEnumArray_ ? boxEnumArray_(values) : Object();
}

namespace {
struct Registry {
  std::mutex lock;
  std::map<std::string, const TableType*, std::less<>> byName;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry();  // outlives every static table type it points at
  return *registry;
}
}  // namespace

void TableTypes::Add(const TableType& type) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  r.byName[type.Name()] = &type;
}

const TableType* TableTypes::Find(std::string_view fullName) {
  // The game's own row types are registered here rather than by static initialisers, which a
  // static library may drop when nothing else refers to their object file.
  static const bool builtins = (ExcelReadCode::RegisterConfigTypes(), true);
  (void)builtins;
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  auto it = r.byName.find(fullName);
  return it == r.byName.end() ? nullptr : it->second;
}

}  // namespace ExcelReader
