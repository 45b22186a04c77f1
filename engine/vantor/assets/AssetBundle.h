#pragma once
// Asset bundles: a folder or a zip archive of asset files plus "manifest.json":
//   {"name": "commonassets_prefab_ui", "assets": ["GameSetUI.json", "bg.sprite.json"],
//    "dependencies": ["commonassets_sprite"]}
// Assets are read with the loaders registered with Resources and named by their file name
// without the type's suffix, or by their path in the bundle without it; names compare
// ignoring case. "sheet/sprite" picks one sprite of a sheet. Listed paths that would leave
// the bundle are refused when it opens. A template's prefabs resolve through Resources.
//
// AssetBundleManifest lists every bundle and its dependencies:
//   {"bundles": {"commonassets_prefab_ui": ["commonassets_sprite"], "commonassets_sprite": []}}
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "vantor/assets/Resources.h"

namespace vantor {

class AssetBundle {
 public:
  // Null (logged) when the folder or archive is missing, unreadable or has no valid manifest.
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& path);
  // A zip archive in memory.
  static std::shared_ptr<AssetBundle> LoadFromMemory(std::string bytes);

  ~AssetBundle();
  AssetBundle(const AssetBundle&) = delete;
  AssetBundle& operator=(const AssetBundle&) = delete;

  const std::string& name() const { return name_; }
  const std::vector<std::string>& dependencies() const { return dependencies_; }
  // The listed asset paths, as in the manifest.
  const std::vector<std::string>& GetAllAssetNames() const { return entries_; }
  bool Contains(std::string_view assetName) const;
  bool isLoaded() const { return loaded_; }

  template <typename T>
  std::shared_ptr<T> LoadAsset(std::string_view assetName) {
    return std::static_pointer_cast<T>(LoadErased(std::type_index(typeid(T)), assetName));
  }
  template <typename T>
  std::vector<std::shared_ptr<T>> LoadAllAssets() {
    std::vector<std::shared_ptr<T>> out;
    for (auto& a : LoadAllErased(std::type_index(typeid(T))))
      out.push_back(std::static_pointer_cast<T>(a.asset));
    return out;
  }
  template <typename T>
  std::vector<NamedAsset<T>> LoadAllAssetsNamed() {
    std::vector<NamedAsset<T>> out;
    for (auto& a : LoadAllErased(std::type_index(typeid(T))))
      out.push_back({a.name, std::static_pointer_cast<T>(a.asset)});
    return out;
  }
  // Closes the bundle: no more loads from it. Assets already handed out stay with their
  // holders either way (they are shared); the flag only drops the bundle's own cache.
  void Unload(bool unloadAllLoadedObjects);

 private:
  struct Impl;
  AssetBundle();
  std::shared_ptr<void> LoadErased(std::type_index type, std::string_view assetName);
  std::vector<NamedAsset<void>> LoadAllErased(std::type_index type);
  const std::vector<NamedAsset<void>>* LoadEntry(std::type_index type, const std::string& entry,
                                                 const std::string& suffix);
  bool ReadEntry(const std::string& entry, std::string& out) const;
  bool Init(const std::string& manifestText, const std::string& where);

  std::string name_;
  std::vector<std::string> entries_;
  std::vector<std::string> dependencies_;
  bool loaded_ = true;
  std::unique_ptr<Impl> impl_;
  std::map<std::pair<std::type_index, std::string>, std::vector<NamedAsset<void>>> cache_;
};

class AssetBundleManifest {
 public:
  static std::shared_ptr<AssetBundleManifest> Parse(const std::string& json);
  static std::shared_ptr<AssetBundleManifest> LoadFromFile(const std::filesystem::path& path);
  std::vector<std::string> GetAllAssetBundles() const;
  std::vector<std::string> GetDirectDependencies(const std::string& bundle) const;
  // Every bundle the bundle needs, directly or not, each once, nearest first.
  std::vector<std::string> GetAllDependencies(const std::string& bundle) const;

 private:
  std::vector<std::pair<std::string, std::vector<std::string>>> bundles_;
};

}  // namespace vantor
