#include "framework/DataContaner.h"

namespace CFramework {

namespace {
// Host node (by instance id) to its component: spares the component search on repeated use.
std::unordered_map<uint64_t, vantor::Ref<DataContaner>>& AllContaner() {
  static std::unordered_map<uint64_t, vantor::Ref<DataContaner>> all;
  return all;
}

bool Usable(const vantor::Node* node) {
  return node != nullptr && !node->IsDestroyed();
}
}  // namespace

DataContaner::Contaner* DataContaner::GetContaner(vantor::Node* node, bool isForce) {
  if (!Usable(node)) return nullptr;
  auto& all = AllContaner();
  const uint64_t id = node->GetInstanceID();
  if (auto it = all.find(id); it != all.end()) {
    if (DataContaner* cached = it->second.Get()) return &cached->_contaner;
    all.erase(it);  // a component that went without telling (never expected)
  }
  if (all.size() > _cacheMaxCount) all.clear();
  DataContaner* component = node->GetComponent<DataContaner>();
  if (!component && isForce) component = node->AddComponent<DataContaner>();
  if (!component) return nullptr;
  all[id] = vantor::Ref<DataContaner>(component);
  return &component->_contaner;
}

void DataContaner::ClearnCahce() {
  AllContaner().clear();
}

size_t DataContaner::CacheCount() {
  return AllContaner().size();
}

void DataContaner::OnDestroy() {
  _contaner.clear();
  if (!node()) return;
  auto& all = AllContaner();
  auto it = all.find(node()->GetInstanceID());
  // Only this component's entry: a second container on the same node may be the cached one.
  if (it != all.end() && it->second.RawPointer() == this) all.erase(it);
}

AttachDataExtention::ValueTable* AttachDataExtention::GetContaner(vantor::Node* obj, AttachHost host) {
  if (!Usable(obj) || !Usable(host.node)) return nullptr;
  DataContaner::Contaner* contaner = DataContaner::GetContaner(host.node, true);
  if (!contaner) return nullptr;
  return &(*contaner)[obj->GetInstanceID()];
}

bool AttachDataExtention::HasData(vantor::Node* obj, AttachHost host, const std::string& key) {
  if (key.empty()) return false;
  ValueTable* table = GetContaner(obj, host);
  return table && table->count(key) > 0;
}

void AttachDataExtention::RemoveData(vantor::Node* obj, AttachHost host, const std::string& key) {
  if (key.empty()) return;
  if (ValueTable* table = GetContaner(obj, host)) table->erase(key);
}

}  // namespace CFramework
