/*
 * Tracks which objects use a bundle's assets and decides from that when the bundle may go.
 * AddAssetRenference fills the map, RemoveUnUseAsset sweeps dead users out of it, and CanDestroy
 * weighs the map, the count and the permanent flag.
 */
#include "framework/AssetBundleInfo.h"

#include <algorithm>

#include "vantor/core/Component.h"
#include "vantor/core/Node.h"

namespace CFramework {

bool MyWeakReference::isAlive() const {
  vantor::Object* target = engine_.Get();
  if (!target) return false;
  return dynamic_cast<vantor::Node*>(target) != nullptr ||
         dynamic_cast<vantor::Component*>(target) != nullptr;
}

void AssetBundleInfo::AddAssetRenference(const void* asset, vantor::Object* obj) {
  if (!asset) return;
  isDirectLoad = true;
  if (!obj) {
    isPermanent = true;
    return;
  }
  // CanDestroy refuses a permanent bundle whatever its users, so there is no need to record them.
  if (isPermanent) return;
  auto& users = assetRenfercenceMap[KeyOf(asset)];
  for (auto& u : users) {
    if (u.Target() == obj) return;
  }
  users.emplace_back(obj);
}

std::vector<MyWeakReference>* AssetBundleInfo::GetRenfercenceObjs(AssetKey key) {
  auto it = assetRenfercenceMap.find(key);
  return it == assetRenfercenceMap.end() ? nullptr : &it->second;
}

void AssetBundleInfo::RemoveUnUseAsset() {
  for (auto it = assetRenfercenceMap.begin(); it != assetRenfercenceMap.end();) {
    auto& users = it->second;
    // Runs backwards so that an erase shifts only entries already checked.
    for (size_t i = users.size(); i-- > 0;) {
      if (!users[i].isAlive()) users.erase(users.begin() + static_cast<std::ptrdiff_t>(i));
    }
    it = users.empty() ? assetRenfercenceMap.erase(it) : std::next(it);
  }
}

// Without the sweep, users that are already gone still hold the bundle.
bool AssetBundleInfo::CanDestroy(bool isReomveUnUseAsset) {
  if (isPermanent) return false;
  if (isReomveUnUseAsset) RemoveUnUseAsset();
  return !AssetHaveRenference() && referencedCount <= 0;
}

}  // namespace CFramework
