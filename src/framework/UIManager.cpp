/*
 * Drives each panel through one path: a request finds or makes the entry under the asset's key, a
 * load fills in its node, and Show places, lists and flags the node before calling back. Closing
 * takes the panel off the open list and clears its flag, runs its callbacks, and only then
 * destroys or hides the node. A hidden panel keeps its entry and node, so opening it again needs
 * no load. Callbacks may re-enter the manager, so entries are held by shared pointer and looked up
 * afresh once callbacks have run.
 */
#include "framework/UIManager.h"

#include <algorithm>
#include <set>

#include "framework/ResourceManager.h"
#include "framework/SchudleManger.h"
#include "framework/Util.h"
#include "framework/VantorExtention.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/core/World.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/EventSystem.h"

namespace CFramework {

// An empty name leaves has_ unset, so the object tests false and EnsureOn does nothing. The name
// is resolved when the functions run, not here, so the type may be registered later.
UIComponentType::UIComponentType(std::string typeName) {
  if (typeName.empty()) return;
  name_ = typeName;
  has_ = [typeName](vantor::Node* n) {
    for (auto& c : n->components()) {
      // A destroyed component can still be listed; it must not count, or no live one would be
      // added.
      if (!c || c->IsDestroyed()) continue;
      if (const vantor::TypeInfo* info = vantor::TypeRegistry::Of(*c); info && info->IsA(typeName))
        return true;
    }
    return false;
  };
  add_ = [typeName](vantor::Node* n) {
    auto component = vantor::TypeRegistry::Create(typeName);
    if (!component) {
      Util::LogError("UIManager: no component type named " + typeName);
      return;
    }
    n->AddComponentPtr(std::move(component));
  };
}

// has_ and add_ are set together, so testing has_ also covers the call to add_.
void UIComponentType::EnsureOn(vantor::Node* node) const {
  if (!node || !has_ || has_(node)) return;
  add_(node);
}

void UIManager::Awake() {
  ResourceManager::InstallUnusedAssetsReleaser();
}

vantor::Node* UIManager::UIRoot() {
  // Held through a handle: once the cached root is destroyed the test fails and the next call
  // searches again. A failed search is repeated as well.
  static vantor::Ref<vantor::Node> cached;
  if (!cached) cached = vantor::Ref<vantor::Node>(vantor::Canvas::FindUIRoot());
  return cached.Get();
}

// The asset must not be null; the callers check it first.
std::shared_ptr<UIManager::UIItem> UIManager::GetOrCreateItem(const GameAssetPtr& asset) {
  std::string key = asset->ToString();
  auto it = m_allUIItem.find(key);
  if (it != m_allUIItem.end()) return it->second;
  auto item = std::make_shared<UIItem>();
  item->asset = asset;
  m_allUIItem.emplace(key, item);
  return item;
}

const UIManager::UIItem* UIManager::FindItem(const GameAssetPtr& asset) const {
  if (!asset) return nullptr;
  auto it = m_allUIItem.find(asset->ToString());
  return it == m_allUIItem.end() ? nullptr : it->second.get();
}

void UIManager::OpenUI(const GameAssetPtr& asset, UIComponentType type, OpenCallback callback,
                       vantor::Node* parent, bool isSpecilUI) {
  if (!asset) return;
  std::string key = asset->ToString();
  std::shared_ptr<UIItem> item = GetOrCreateItem(asset);
  item->type = std::move(type);
  item->callBack = std::move(callback);
  item->parent = vantor::Ref<vantor::Node>(parent);
  if (item->uiObj) {
    Show(*item);
    return;
  }
  // The latest call's settings are used when the load under way ends.
  if (item->isLoadingAsset) return;
  // Set before any load call: if `done` ran inside that call, setting the flag afterwards would
  // leave the entry loading for good.
  item->isLoadingAsset = true;
  // The load may outlast the manager. The handle then yields null and the arriving node is
  // destroyed, since nothing would own it.
  vantor::Ref<UIManager> self(this);
  auto done = [self, key, item](vantor::Node* node) {
    if (UIManager* m = self.Get()) {
      m->OnLoaded(key, item, node);
    } else if (node) {
      vantor::DestroyImmediate(node);
    }
  };
  ResourceManager* resources = ResourceManager::I();
  if (!resources) {
    // Takes the same path as a failed load, which clears the flag and removes the entry.
    OnLoaded(key, item, nullptr);
    return;
  }
  if (isSpecilUI) {
    resources->LoadSpecilAsset<vantor::Node>(asset->abName, asset->assetName, done);
  } else {
    resources->LoadAsset<vantor::Node>(asset, ResourceManager::Callback<vantor::Node>(done));
  }
}

// The key alone does not prove that the load is still wanted. If entry X is closed with isDestroy
// while loading and the panel is opened again, the key now leads to entry Y. X's late node is then
// destroyed, and Y goes on waiting for its own load.
void UIManager::OnLoaded(const std::string& key, const std::shared_ptr<UIItem>& item, vantor::Node* node) {
  item->isLoadingAsset = false;
  auto it = m_allUIItem.find(key);
  bool registered = it != m_allUIItem.end() && it->second == item;
  if (!node) {
    if (registered) m_allUIItem.erase(it);
    return;
  }
  if (!registered) {
    // Closed for good while it loaded: the late instance has no entry to belong to.
    vantor::DestroyImmediate(node);
    return;
  }
  item->uiObj = vantor::Ref<vantor::Node>(node);
  Show(*item);
}

void UIManager::Show(UIItem& item) {
  vantor::Node* node = item.uiObj.Get();
  if (!node) return;
  // A parent destroyed since the request counts like no parent, and the panel goes under UIRoot.
  vantor::Node* parent = item.parent ? item.parent.Get() : UIRoot();
  node->SetParent(parent, false);
  node->SetAsLastSibling();
  node->SetActive(true);
  // Taken out before it is appended, so showing a panel again moves it instead of listing it
  // twice: with A and B open, showing A gives B, A.
  RemoveFromOpenList(item.asset, false);
  _openUiList.push_back(item.asset);
  RefreshMajorType();
  VantorExtention::SetUIIsOpen(node, true);
  // The component is added before the callback runs, so the callback can already find it on the
  // node.
  if (item.type) item.type.EnsureOn(node);
  // Copied: the callback may open or close panels and so touch this entry.
  OpenCallback callback = item.callBack;
  if (callback) callback(node);
}

// Leaves the entry's type and callBack alone, so Show applies those from an earlier OpenUI again.
vantor::Node* UIManager::OpenUISync(const GameAssetPtr& asset, vantor::Node* parent) {
  if (!asset) return nullptr;
  std::shared_ptr<UIItem> item = GetOrCreateItem(asset);
  item->parent = vantor::Ref<vantor::Node>(parent);
  if (!item->uiObj) {
    ResourceManager* resources = ResourceManager::I();
    vantor::Node* node = resources ? resources->LoadAsset<vantor::Node>(asset) : nullptr;
    if (!node) return nullptr;
    item->uiObj = vantor::Ref<vantor::Node>(node);
  }
  Show(*item);
  return item->uiObj.Get();
}

void UIManager::OpenTempUI(const GameAssetPtr& asset, OpenCallback callback, vantor::Node* parent,
                           bool isSpecilUI) {
  if (!asset) return;
  // The parent may be destroyed during the load; `place` then falls back to UIRoot.
  vantor::Ref<vantor::Node> parentRef(parent);
  auto place = [parentRef, callback](vantor::Node* node) {
    if (!node) return;
    node->SetParent(parentRef ? parentRef.Get() : UIRoot(), false);
    node->SetAsLastSibling();
    node->SetActive(true);
    if (callback) callback(node);
  };
  ResourceManager* resources = ResourceManager::I();
  if (!resources) return;
  if (isSpecilUI) {
    resources->LoadSpecilAsset<vantor::Node>(asset->abName, asset->assetName, place);
  } else {
    resources->LoadAsset<vantor::Node>(asset, ResourceManager::Callback<vantor::Node>(place));
  }
}

void UIManager::RemoveFromOpenList(const GameAssetPtr& asset, bool all) {
  for (auto it = _openUiList.begin(); it != _openUiList.end();) {
    if (SameAsset(*it, asset)) {
      it = _openUiList.erase(it);
      if (!all) return;
    } else {
      ++it;
    }
  }
}

// The latest shown panel that has a major type decides; panels without one are passed over. With A
// (type 2) below B (no type) the result is 2, and -1 means that no open panel has one.
void UIManager::RefreshMajorType() {
  nowMajorUIType_ = -1;
  for (auto it = _openUiList.rbegin(); it != _openUiList.rend(); ++it) {
    if (!*it) continue;
    if (auto type = (*it)->MajorType()) {
      nowMajorUIType_ = *type;
      return;
    }
  }
}

void UIManager::Close(const GameAssetPtr& asset, bool isDestroy, bool isDestroyAb) {
  if (asset) {
    std::string key = asset->ToString();
    auto it = m_allUIItem.find(key);
    if (it != m_allUIItem.end()) {
      // A panel still loading has no node here, which the helpers accept. With isDestroy its entry
      // goes, and OnLoaded then destroys the late node.
      std::shared_ptr<UIItem> item = it->second;  // held: a callback may close it again
      RemoveFromOpenList(asset, false);
      RefreshMajorType();
      vantor::Node* node = item->uiObj.Get();
      VantorExtention::SetUIIsOpen(node, false);
      VantorExtention::ExecuteCloseCallback(node);
      if (isDestroy) {
        // The handle is read again because a close callback may have destroyed the node.
        if (vantor::Node* live = item->uiObj.Get()) vantor::DestroyImmediate(live);
        item->uiObj.Reset();
        // A callback may have erased the entry or opened the panel anew, so `it` can no longer be
        // used, and only this same entry is removed.
        auto again = m_allUIItem.find(key);
        if (again != m_allUIItem.end() && again->second == item) m_allUIItem.erase(again);
        if (isDestroyAb) {
          if (ResourceManager* resources = ResourceManager::I()) resources->UnloadUnUseAssetBundle(false);
        }
      } else if (vantor::Node* live = item->uiObj.Get()) {
        live->SetActive(false);
      }
    }
  }
  Util::ClearMemory();
}

void UIManager::DelayColse(const GameAssetPtr& asset, float time, bool isDestroy, bool isDestroyAb) {
  if (!asset) return;
  auto it = m_allUIItem.find(asset->ToString());
  if (it == m_allUIItem.end()) return;
  vantor::Node* node = it->second->uiObj.Get();
  // The flag falls at once, so a second call during the delay stops here and schedules nothing.
  // The panel stays visible and in the open list until Close runs.
  if (!VantorExtention::GetUIIsOpen(node)) return;
  VantorExtention::SetUIIsOpen(node, false);
  VantorExtention::ExecuteWillCloseCallback(node);
  UIManager* self = this;
  SchudleManger::I()->Schudle(
      [self, asset, isDestroy, isDestroyAb] { self->Close(asset, isDestroy, isDestroyAb); }, time, this);
}

void UIManager::CloseAll(const std::vector<GameAssetPtr>* except, bool isDestroy, bool isDestroyAb) {
  std::set<std::string> spared;
  if (except) {
    for (auto& a : *except) {
      if (a) spared.insert(a->ToString());
    }
  }
  // The keys are collected first because callbacks may add or erase entries, which would upset a
  // walk over the map itself.
  std::vector<std::string> keys;
  for (auto& [key, item] : m_allUIItem) {
    if (!spared.count(key)) keys.push_back(key);
  }
  std::sort(keys.begin(), keys.end());  // a fixed order for the close callbacks
  for (auto& key : keys) {
    auto it = m_allUIItem.find(key);
    if (it == m_allUIItem.end()) continue;  // closed by an earlier panel's callback
    std::shared_ptr<UIItem> item = it->second;
    RemoveFromOpenList(item->asset, true);
    vantor::Node* node = item->uiObj.Get();
    VantorExtention::SetUIIsOpen(node, false);
    VantorExtention::ExecuteCloseCallback(node);
    if (isDestroy) {
      if (vantor::Node* live = item->uiObj.Get()) vantor::DestroyImmediate(live);
      item->uiObj.Reset();
      auto again = m_allUIItem.find(key);
      if (again != m_allUIItem.end() && again->second == item) m_allUIItem.erase(again);
    } else if (vantor::Node* live = item->uiObj.Get()) {
      live->SetActive(false);
    }
  }
  // Done once after the loop, so close callbacks still read the earlier major type.
  RefreshMajorType();
  if (isDestroy && isDestroyAb) {
    if (ResourceManager* resources = ResourceManager::I()) resources->UnloadUnUseAssetBundle(false);
  }
}

GameAssetPtr UIManager::GetNowUI() const {
  return _openUiList.empty() ? nullptr : _openUiList.back();
}

// Without a current event system the UI reads as unlocked, and SetLockUI has no effect.
bool UIManager::lockUI() const {
  vantor::EventSystem* events = vantor::EventSystem::current();
  return events && !events->enabled();
}

void UIManager::SetLockUI(bool lock) {
  if (vantor::EventSystem* events = vantor::EventSystem::current()) events->SetEnabled(!lock);
}

}  // namespace CFramework
