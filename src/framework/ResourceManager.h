#pragma once
// Turns asset addresses into loaded engine objects.
//
// Packaged-resource mode (AppConst::BundleMode false, the mode the game runs in): the bundle
// path's part before its last "/" is a folder of the engine's packaged resources and every
// load is synchronous, callbacks included. Node templates are never handed out: a load of a
// vantor::Node instantiates a fresh copy (named like the template, under no parent).
//
//   Node* quit = ResourceManager::I()->LoadAsset<vantor::Node>("CommonAssets/Prefab/UI/QuitUI", "QuitUI");
//   auto coin = ResourceManager::I()->LoadAsset<vantor::Sprite>("CommonAssets/Sprite/", "icons/coin");
//
// Asset-bundle mode (BundleMode true): assets come from the bundles in AppConst::ResDir()
// ("<key><ExtName>", a bundle folder or archive) described by the manifest that Initialize
// loads; bundles load with their dependencies, are counted and are unloaded by
// UnloadUnUseAssetBundle once nothing uses them. Asynchronous loads run as routines on this
// component. Every asynchronous request is answered exactly once: a request that cannot be
// served (no such bundle, a failed download) calls back with none, so a waiting caller (the
// panel manager's loading mark) is never left hanging.
//
// Results: a vantor::Node load gives a Node* (null for none); any other asset type T gives a
// shared std::shared_ptr<T>. The `refObj` of a load is the engine object that uses the assets
// (bundle mode counts users by it); it may be null. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "framework/AppConst.h"
#include "framework/AssetBundleInfo.h"
#include "framework/GameAsset.h"
#include "framework/SingleObject.h"
#include "vantor/assets/AssetBundle.h"
#include "vantor/assets/NodeTemplate.h"
#include "vantor/assets/Resources.h"
#include "vantor/assets/Sprite.h"
#include "vantor/core/Node.h"
#include "vantor/core/Routine.h"

namespace CFramework {

class ResourceManager : public SingleObject<ResourceManager> {
 public:
  template <class T>
  using Result = std::conditional_t<std::is_same_v<T, vantor::Node>, vantor::Node*, std::shared_ptr<T>>;
  template <class T>
  using Callback = std::function<void(Result<T>)>;
  template <class T>
  using ArrayCallback = std::function<void(std::vector<Result<T>>)>;

  // An asynchronous load waiting for its bundle. `sharpFunc` loads the names as the request's
  // type from the bundle (none when the bundle could not be loaded) and calls the caller back.
  struct LoadAssetRequest {
    std::type_index assetType = std::type_index(typeid(void));
    std::vector<std::string> assetNames;
    std::function<void(ResourceManager&, AssetBundleInfo*)> sharpFunc;
    vantor::Ref<vantor::Object> refObj;
  };

  ResourceManager();
  void Awake() override;
  void OnDestroy() override;

  // Points Util::ClearMemory at the engine's release of unreferenced assets. Done when this
  // manager or the panel manager is made; harmless to repeat.
  static void InstallUnusedAssetsReleaser();

  // --- synchronous loads ---
  template <class T>
  Result<T> LoadAsset(const std::string& abName, const std::string& assetName,
                      vantor::Object* refObj = nullptr) {
    if (abName.empty() || assetName.empty()) return {};
    if (!AppConst::BundleMode) return ResourcesLoad<T>(abName, assetName);
    auto found = SYNCLoadAsset<T>(BundleKey(abName), {assetName}, refObj);
    return found.empty() ? Result<T>{} : found.front();
  }
  template <class T>
  Result<T> LoadAsset(const GameAssetPtr& asset, vantor::Object* refObj = nullptr) {
    if (!asset) return {};
    return LoadAsset<T>(asset->abName, asset->assetName, refObj);
  }

  // --- loads with a callback (synchronous in packaged-resource mode) ---
  template <class T>
  void LoadAsset(const std::string& abName, const std::string& assetName, Callback<T> func,
                 vantor::Object* refObj = nullptr) {
    if (abName.empty() || assetName.empty()) return;
    if (!AppConst::BundleMode) {
      Result<T> loaded = ResourcesLoad<T>(abName, assetName);
      if (func) func(loaded);
      return;
    }
    LoadAsset<T>(abName, std::vector<std::string>{assetName},
                 ArrayCallback<T>([func](std::vector<Result<T>> objs) {
                   if (func) func(objs.empty() ? Result<T>{} : objs.front());
                 }),
                 refObj);
  }
  template <class T>
  void LoadAsset(const GameAssetPtr& asset, Callback<T> func, vantor::Object* refObj = nullptr) {
    if (!asset) {
      if (func) func(Result<T>{});
      return;
    }
    LoadAsset<T>(asset->abName, asset->assetName, std::move(func), refObj);
  }

  // Bundle mode: queues a request for the names and answers it once the bundle is loaded,
  // with one entry per name (none where a name was not found).
  template <class T>
  void LoadAsset(const std::string& abName, const std::vector<std::string>& assetNames,
                 ArrayCallback<T> action, vantor::Object* refObj = nullptr) {
    LoadAssetRequest request;
    request.assetType = std::type_index(typeid(T));
    request.assetNames = assetNames;
    request.refObj = vantor::Ref<vantor::Object>(refObj);
    std::vector<std::string> names = assetNames;
    vantor::Ref<vantor::Object> ref(refObj);
    request.sharpFunc = [names, ref, action](ResourceManager& self, AssetBundleInfo* info) {
      std::vector<Result<T>> objs;
      objs.reserve(names.size());
      for (auto& n : names)
        objs.push_back(info ? self.BundleInfoLoadAsset<T>(info, n, ref.Get()) : Result<T>{});
      if (action) action(std::move(objs));
    };
    QueueRequest(abName == AppConst::AssetDir ? abName : BundleKey(abName), std::move(request));
  }

  // Bundle mode, synchronous: the objects found, in name order.
  template <class T>
  std::vector<Result<T>> SYNCLoadAsset(const std::string& bundleName,
                                       const std::vector<std::string>& assetnames,
                                       vantor::Object* refObj = nullptr) {
    std::vector<Result<T>> out;
    std::string path = GetRealAssetPath(bundleName);
    if (path.empty()) return out;
    AssetBundleInfo* info = GetLoadedAssetBundle(path);
    if (!info) {
      auto bundle = SYNCLoadBunlde(path);
      if (!bundle) return out;
      info = StoreBundle(path, std::move(bundle), 0);
    }
    for (auto& name : assetnames) {
      if (Result<T> found = BundleInfoLoadAsset<T>(info, name, refObj)) out.push_back(found);
    }
    return out;
  }

  // A load that holds its bundle (one more count) instead of relying on users.
  template <class T>
  void LoadSpecilAsset(const std::string& bundleName, const std::string& assetName, Callback<T> callback,
                       vantor::Object* refObj = nullptr) {
    if (bundleName.empty() || assetName.empty()) {
      if (callback) callback(Result<T>{});
      return;
    }
    if (!AppConst::BundleMode) {
      Result<T> loaded = ResourcesLoad<T>(bundleName, assetName);
      if (callback) callback(loaded);
      return;
    }
    std::string name = SpecilBundleName(bundleName);
    vantor::Ref<vantor::Object> ref(refObj);
    auto handOn = [name, assetName, ref, callback](ResourceManager& self,
                                                   std::shared_ptr<vantor::AssetBundle> bundle) {
      if (!bundle) {
        if (callback) callback(Result<T>{});
        return;
      }
      AssetBundleInfo* info = self.GetLoadedAssetBundle(name);
      if (info) {
        ++info->referencedCount;
      } else {
        info = self.StoreBundle(name, std::move(bundle), 1);
      }
      Result<T> loaded = self.BundleInfoLoadAsset<T>(info, assetName, ref.Get());
      if (callback) callback(loaded);
    };
    if (AssetBundleInfo* info = GetLoadedAssetBundle(name)) {
      handOn(*this, info->assetBundle);
      return;
    }
    StartSpecilLoad(name, std::move(handOn));
  }

  // Bundle mode: loads the manifest bundle's "AssetBundleManifest" and lists its bundles.
  void Initialize(const std::string& manifestName, std::function<void()> initOK);

  void SetAssetBundlePermanent(const GameAssetPtr& asset, bool isPermanent);
  void SetAssetBundlePermanent(const std::string& abName, bool isPermanent);
  // Unloads every bundle that nothing uses any more, with its dependencies' counts.
  void UnloadUnUseAssetBundle(bool isThorough);

  // --- sprites of sheets, cached per bundle path ---
  std::shared_ptr<vantor::Sprite> LoadMulitSprite(const std::string& abName, const std::string& atlasName,
                                                  const std::string& spriteName,
                                                  vantor::Object* refObj = nullptr);
  void ClearnLoadSprites(const std::string& abName = "", const std::string& atlasName = "",
                         const std::string& spriteName = "");
  size_t LoadedSpriteCount() const;
  static std::shared_ptr<vantor::Sprite> GetSpriteByName(
      const std::vector<std::shared_ptr<vantor::Sprite>>& sprites, const std::string& name);

  AssetBundleInfo* GetLoadedAssetBundle(const std::string& name);
  // The manifest path of a bundle key (see the .cpp); empty (logged) when there is none.
  std::string GetRealAssetPath(const std::string& abName) const;
  size_t LoadedBundleCount() const { return m_LoadedAssetBundles.size(); }
  const std::vector<std::string>& AllManifest() const { return m_AllManifest; }

  // "" for ""; without its trailing "/" when it ends in one; else unchanged.
  static std::string BundleLoadAbName(const std::string& abName);
  // "" for ""; without its trailing "/" when it ends in one; else the part before the last
  // "/", or "" when there is none.
  static std::string ResourcesLoadAbName(const std::string& abName);

  // The bundle mode's load of one asset from a loaded bundle, recording its user. A node
  // template is instantiated and the copy returned; its user is `refObj` when alive, else the
  // copy itself.
  template <class T>
  Result<T> BundleInfoLoadAsset(AssetBundleInfo* info, const std::string& assetName, vantor::Object* refObj) {
    if (!info || !info->assetBundle) return {};
    vantor::Object* user = (refObj && !refObj->IsDestroyed()) ? refObj : nullptr;
    if constexpr (std::is_same_v<T, vantor::Node>) {
      auto tmpl = info->assetBundle->LoadAsset<vantor::NodeTemplate>(assetName);
      if (!tmpl) return nullptr;
      vantor::Node* copy = vantor::Instantiate(tmpl);
      if (!copy) return nullptr;
      copy->SetName(tmpl->name());
      info->AddAssetRenference(tmpl.get(), user ? user : copy);
      return copy;
    } else {
      std::shared_ptr<T> found;
      size_t slash = assetName.rfind('/');
      if constexpr (std::is_same_v<T, vantor::Sprite>) {
        if (slash != std::string::npos) {
          std::string texture = assetName.substr(0, slash), sprite = assetName.substr(slash + 1);
          for (auto& a : info->assetBundle->LoadAllAssetsNamed<vantor::Sprite>()) {
            if (a.asset && a.name == sprite && a.asset->textureName == texture) {
              found = a.asset;
              break;
            }
          }
        }
      }
      if (!found && (slash == std::string::npos || !std::is_same_v<T, vantor::Sprite>))
        found = info->assetBundle->LoadAsset<T>(assetName);
      if (found) info->AddAssetRenference(found.get(), user);
      return found;
    }
  }

 private:
  // Packaged-resource load.
  template <class T>
  static Result<T> ResourcesLoad(const std::string& abName, const std::string& assetName) {
    std::string folder = ResourcesLoadAbName(abName);
    size_t slash = assetName.rfind('/');
    if (slash == std::string::npos) {
      std::string path = JoinResourcePath(folder, assetName);
      if constexpr (std::is_same_v<T, vantor::Node>) {
        auto tmpl = vantor::Resources::TryLoad<vantor::NodeTemplate>(path);
        if (!tmpl) return nullptr;
        vantor::Node* copy = vantor::Instantiate(tmpl);
        if (copy) copy->SetName(tmpl->name());
        return copy;
      } else {
        return vantor::Resources::TryLoad<T>(path);
      }
    }
    if constexpr (std::is_same_v<T, vantor::Node>) {
      return nullptr;  // a template is one file: "a/b" names no node
    } else {
      std::string sheet = assetName.substr(0, slash), sprite = assetName.substr(slash + 1);
      for (auto& a : vantor::Resources::LoadAllNamed<T>(JoinResourcePath(folder, sheet))) {
        if (a.name == sprite) return a.asset;
      }
      return nullptr;
    }
  }
  static std::string JoinResourcePath(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
  }
  // BundleLoadAbName with "/" turned into "_".
  static std::string BundleKey(const std::string& abName);
  static std::string SpecilBundleName(const std::string& abName);

  void QueueRequest(const std::string& abName, LoadAssetRequest request);
  void StartSpecilLoad(const std::string& name,
                       std::function<void(ResourceManager&, std::shared_ptr<vantor::AssetBundle>)> handOn);
  std::vector<std::string> Dependencies(const std::string& name);
  std::shared_ptr<vantor::AssetBundle> SYNCLoadBunlde(const std::string& name);
  AssetBundleInfo* StoreBundle(const std::string& name, std::shared_ptr<vantor::AssetBundle> bundle,
                               int count);
  void UnloadAssetBundleInternal(const std::string& name, bool isThorough, int depth);

  static vantor::Routine OnLoadAsset(ResourceManager* self, std::string path);
  static vantor::Routine OnLoadAssetBundle(ResourceManager* self, std::string name, bool isManifest);
  static vantor::Routine OnLoadSpecilAsset(
      ResourceManager* self, std::string name,
      std::function<void(ResourceManager&, std::shared_ptr<vantor::AssetBundle>)> handOn);

 public:
  std::vector<std::string> m_AllManifest;
  std::shared_ptr<vantor::AssetBundleManifest> m_AssetBundleManifest;
  std::unordered_map<std::string, std::vector<std::string>> m_Dependencies;
  std::unordered_map<std::string, std::unique_ptr<AssetBundleInfo>> m_LoadedAssetBundles;
  std::unordered_map<std::string, std::vector<LoadAssetRequest>> m_LoadRequests;
  std::map<std::string, std::map<std::string, std::shared_ptr<vantor::Sprite>>> _sLoadedSprite;
};

}  // namespace CFramework
