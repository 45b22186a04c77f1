/*
 * Carries out the non-template part of the object operations: filtering member tables, copying
 * members by name, invoking methods and holding the storage for the pools. A copy filters both
 * classes with the same flags, drops excluded members, then moves values across one at a time. The
 * pool map and its mutex are shared by the whole process, and the pool templates take the lock
 * before they touch the map.
 */
#include "foundation/ObjectHelper.h"

#include <stdexcept>

namespace ClientServerLib {

Object MethodInfoAction::Invoke(const std::vector<Object>& parmar) {
  if (!methInfo) return Object();
  return methInfo->IsStatic() ? methInfo->InvokeOn(nullptr, parmar) : methInfo->Invoke(methInstance, parmar);
}

std::mutex& ObjectHelper::PoolLock() {
  static std::mutex lock;
  return lock;
}

// The caller must hold PoolLock() for as long as it uses the returned map. The map is never
// deleted, so it stays usable while other static objects are destroyed at exit.
std::unordered_map<std::string, std::deque<Object>>& ObjectHelper::Pools() {
  static auto* pools = new std::unordered_map<std::string, std::deque<Object>>();
  return *pools;
}

std::vector<const MemberInfo*> ObjectHelper::GetMemberInfos(const ClassInfo& type, BindingFlags bindingAttr) {
  if (bindingAttr == BindingFlags::Default) {
    bindingAttr = BindingFlags::Instance | BindingFlags::Public | BindingFlags::GetField |
                  BindingFlags::SetField | BindingFlags::GetProperty | BindingFlags::SetProperty;
  }
  std::vector<const MemberInfo*> list;
  // The tables hold instance members only.
  if (!HasFlag(bindingAttr, BindingFlags::Instance)) return list;
  // The get and set flags are equivalent here: either one selects the kind. Whether a member can
  // really be read or written is checked later, in CopyMembers.
  const bool fields =
      HasFlag(bindingAttr, BindingFlags::GetField) || HasFlag(bindingAttr, BindingFlags::SetField);
  const bool props =
      HasFlag(bindingAttr, BindingFlags::GetProperty) || HasFlag(bindingAttr, BindingFlags::SetProperty);
  // Without any field or property flag, every kind of member is listed.
  const bool anyKind = !fields && !props;
  for (const MemberInfo* m : type.Members()) {
    // Visibility has no fallback: with neither Public nor NonPublic set, the result is empty.
    if (m->IsPublic() ? !HasFlag(bindingAttr, BindingFlags::Public)
                      : !HasFlag(bindingAttr, BindingFlags::NonPublic)) {
      continue;
    }
    if (HasFlag(bindingAttr, BindingFlags::DeclaredOnly) && m->DeclaringType() != type.Name()) continue;
    if (!anyKind && (m->IsField() ? !fields : !props)) continue;
    list.push_back(m);
  }
  return list;
}

void ObjectHelper::CopyMembers(const ObjectView& inner, const ObjectView& outer,
                               const MemberExcluder& excluder, BindingFlags bindingAttr) {
  std::vector<const MemberInfo*> from = GetMemberInfos(*inner.type, bindingAttr);
  std::vector<const MemberInfo*> to = GetMemberInfos(*outer.type, bindingAttr);
  if (excluder) {
    std::erase_if(from, [&](const MemberInfo* m) { return excluder(inner, *m); });
    std::erase_if(to, [&](const MemberInfo* m) { return excluder(outer, *m); });
  }
  if (from.empty() || to.empty()) return;
  // The view only carries a const pointer, so a direct caller must pass an outer view of an object
  // that may be modified.
  void* target = const_cast<void*>(outer.ptr);
  for (const MemberInfo* m : from) {
    if (!m->CanRead()) continue;
    Object value = m->GetValue(inner.ptr);
    if (value.IsNull()) continue;  // a null never overwrites anything
    const MemberInfo* dest = nullptr;
    // The first target member with the name is used, even if it turns out not to be writable;
    // later ones are not tried.
    for (const MemberInfo* candidate : to) {
      if (candidate->Name() == m->Name()) {
        dest = candidate;
        break;
      }
    }
    if (!dest || !dest->CanWrite()) continue;
    dest->SetValue(target, value);
  }
}

void ObjectHelper::Run(const MethodInfo& methodInfo, const Object& obj, const std::vector<Object>& param) {
  if (methodInfo.IsStatic()) {
    std::vector<Object> args;
    args.reserve(param.size() + 1);
    // A static method has no target, so the object becomes its first argument, ahead of the given
    // parameters.
    args.push_back(obj);
    args.insert(args.end(), param.begin(), param.end());
    methodInfo.InvokeOn(nullptr, args);
  } else {
    methodInfo.Invoke(obj, param);
  }
}

const MethodInfo* ObjectHelper::FindMethod(const std::vector<std::unique_ptr<MethodInfo>>& methods,
                                           const std::string& name, bool isStatic, bool isPublic) {
  const MethodInfo* found = nullptr;
  for (const auto& m : methods) {
    if (m->Name() != name || m->IsStatic() != isStatic || m->IsPublic() != isPublic) continue;
    // The scan goes on after a match so that a second method with the same name, staticness and
    // visibility is reported, not silently passed over.
    if (found) throw std::runtime_error("Ambiguous match found for method " + name + ".");
    found = m.get();
  }
  return found;
}

}  // namespace ClientServerLib
