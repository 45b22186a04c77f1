/*
 * Builds the name lookups of a class's member table and uses the table to write objects as JSON
 * and fill them from it. Each member converts its own value; the code here chooses which members
 * take part.
 */
#include "foundation/reflection/ClassInfo.h"

namespace ClientServerLib {

namespace {
std::string AsciiLower(std::string_view s) {
  std::string r(s);
  for (char& c : r) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return r;
}
}  // namespace

ClassInfo::ClassInfo(std::string name, const std::type_info& type,
                     std::vector<std::unique_ptr<MemberInfo>> members, Ops ops)
    : name_(std::move(name)), type_(&type), owned_(std::move(members)), ops_(ops) {
  for (const auto& m : owned_) {
    // These pointers refer to the heap objects held by owned_, so they stay valid as long as the
    // table does.
    members_.push_back(m.get());
    byName_.emplace(m->Name(), m.get());  // the first of a name wins
    // "Id" and "ID" share the key "id", which keeps the earlier member.
    byLowerName_.emplace(AsciiLower(m->Name()), m.get());
  }
}

const MemberInfo* ClassInfo::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const MemberInfo* ClassInfo::FindIgnoreCase(std::string_view name) const {
  // The exact match goes first so that "ID" finds its own member even when "id" maps to "Id".
  if (const MemberInfo* m = Find(name)) return m;
  auto it = byLowerName_.find(AsciiLower(name));
  return it == byLowerName_.end() ? nullptr : it->second;
}

namespace detail {

std::string MemberError(const std::string& member, const std::string& message) {
  return "member '" + member + "': " + message;
}

void WriteMembers(const ClassInfo& info, const void* obj, std::string& out) {
  out += '{';
  bool first = true;
  for (const MemberInfo* m : info.Members()) {
    // Skipping before the comma logic keeps hidden members from leaving stray commas; a property
    // without a getter must not reach WriteJson.
    if (!m->IsPublic() || !m->CanRead()) continue;
    if (!first) out += ',';
    first = false;
    json::WriteString(m->Name(), out);
    out += ':';
    m->WriteJson(obj, out);
  }
  out += '}';
}

void PopulateMembers(const ClassInfo& info, void* obj, const JsonNode& node) {
  if (!node.is_object()) {
    json::Fail("expected an object for " + info.Name() + ", found " + json::KindName(node));
  }
  // Members the node does not mention keep their values. If one fails to read, those read before
  // it stay changed.
  for (auto it = node.begin(); it != node.end(); ++it) {
    const MemberInfo* m = info.FindIgnoreCase(it.key());
    if (!m || !m->IsPublic() || !m->CanWrite()) continue;  // unknown members are ignored
    m->ReadJson(obj, it.value());
  }
}

}  // namespace detail
}  // namespace ClientServerLib
