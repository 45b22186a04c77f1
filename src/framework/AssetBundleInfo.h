#pragma once
// Book-keeping of the asset-bundle mode: one loaded bundle with its reference count and, per
// loaded asset, the objects that use it.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "vantor/assets/AssetBundle.h"
#include "vantor/core/Object.h"

namespace CFramework {

// The object that uses a loaded asset. Only scene nodes and components can be alive: a plain
// object (a texture, a clip) never counts as a user that keeps a bundle loaded.
class MyWeakReference {
 public:
  explicit MyWeakReference(vantor::Object* target) : engine_(target), identity_(target) {}
  explicit MyWeakReference(std::shared_ptr<const void> target)
      : plain_(std::move(target)), identity_(plain_.get()) {}

  // The using object's identity (stays the same after it is destroyed).
  const void* Target() const { return identity_; }
  // The engine object while it exists, else null.
  vantor::Object* EngineTarget() const { return engine_.Get(); }
  // True while the target is a scene node or a component that still exists.
  bool isAlive() const;

 private:
  vantor::Ref<vantor::Object> engine_;
  std::shared_ptr<const void> plain_;
  const void* identity_ = nullptr;
};

class AssetBundleInfo {
 public:
  // An asset's identity: the address of the loaded asset object.
  using AssetKey = uintptr_t;
  static AssetKey KeyOf(const void* asset) { return reinterpret_cast<uintptr_t>(asset); }

  explicit AssetBundleInfo(std::shared_ptr<vantor::AssetBundle> bundle) : assetBundle(std::move(bundle)) {}

  std::shared_ptr<vantor::AssetBundle> assetBundle;
  // How many bundles or special loads hold this one.
  int referencedCount = 0;
  std::unordered_map<AssetKey, std::vector<MyWeakReference>> assetRenfercenceMap;
  bool isPermanent = false;
  bool isDirectLoad = false;

  // Records that `obj` uses `asset`. No user (null) makes the bundle permanent: nothing would
  // ever tell when such an asset is free.
  void AddAssetRenference(const void* asset, vantor::Object* obj);
  // The asset's users, or null.
  std::vector<MyWeakReference>* GetRenfercenceObjs(AssetKey key);
  // Drops users that are gone, and assets left without users.
  void RemoveUnUseAsset();
  bool CanDestroy(bool isReomveUnUseAsset);
  bool AssetHaveRenference() const { return !assetRenfercenceMap.empty(); }
};

}  // namespace CFramework
