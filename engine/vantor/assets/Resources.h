#pragma once
// Packaged resources: assets addressed by a path under the resource root without its file
// suffix ("CommonAssets/Prefab/UI/GameSetUI" is the file GameSetUI.json there).
//
// Each asset type has a loader with the file suffixes it reads, registered once; the audio
// and other modules register theirs the same way. Built in: TextAsset (any text or byte
// file: .txt .bytes .xml .json .csv), Sprite (".sprite.json": {"label", "size": [w, h]},
// or a sheet ".sheet.json": {"sprites": [{"name", "label", "size"}...]}), Texture (the
// same two files, one picture each) and NodeTemplate (".json" node trees, see
// NodeTemplate.h).
//
// A loaded asset is shared: the cache keeps one copy per path and type, and
// UnloadUnusedAssets drops every copy that nothing outside the cache holds. A path "a/b"
// that names no file but whose "a" is a file with several assets (a sprite sheet) picks the
// asset named "b" inside it.
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace vantor {

template <typename T>
struct NamedAsset {
  std::string name;
  std::shared_ptr<T> asset;
};

// What a loader gets: the asset's name (file name without the suffix), its logical path
// and the file's bytes; for a file of the resource folder, also where the files made from it
// at build time live (the generated root joined with the logical path: a sheet's pictures
// are "<generated>/<sprite>.png", a single sprite's is "<generated>.png"). Empty when there
// is no generated root, or for an entry of an asset bundle.
struct AssetData {
  std::string name;
  std::string path;
  std::string bytes;
  std::filesystem::path generated;
};

class Resources {
 public:
  // The folder the paths are relative to; setting it drops the cache.
  static void SetRoot(std::filesystem::path root);
  static std::filesystem::path Root();

  // The folder of the files made at build time from the packaged resources (pictures,
  // sounds). It mirrors the resource tree: the pictures of the sheet "A/B/x.sheet.json" are
  // "A/B/x/<sprite>.png", the picture of the single sprite "A/B/z.sprite.json" is
  // "A/B/z.png", the sound of "A/B/y.audio.json" is "A/B/y.wav". Empty when there
  // is none; then assets keep only what their resource files say (labels, sizes, lengths).
  static void SetGeneratedRoot(std::filesystem::path root);
  static std::filesystem::path GeneratedRoot();

  template <typename T>
  using Loader = std::function<std::vector<NamedAsset<T>>(const AssetData&)>;

  // Registers (or replaces) the loader of T. Suffixes are tried in the order given; a
  // suffix includes its dot (".json", ".sprite.json").
  template <typename T>
  static void RegisterLoader(std::string typeName, std::vector<std::string> suffixes, Loader<T> load) {
    RegisterErased(std::type_index(typeid(T)), std::move(typeName), std::move(suffixes),
                   [load = std::move(load)](const AssetData& data) {
                     std::vector<NamedAsset<void>> out;
                     for (auto& a : load(data)) out.push_back({std::move(a.name), a.asset});
                     return out;
                   });
  }
  static bool HasLoader(std::type_index type);

  // The asset of type T at `path`, or null (logged as an error) when there is none.
  template <typename T>
  static std::shared_ptr<T> Load(std::string_view path) {
    return std::static_pointer_cast<T>(LoadErased(std::type_index(typeid(T)), path, true));
  }
  // As Load, without the error line: for callers that probe.
  template <typename T>
  static std::shared_ptr<T> TryLoad(std::string_view path) {
    return std::static_pointer_cast<T>(LoadErased(std::type_index(typeid(T)), path, false));
  }
  // Every asset of type T in the file `path` names (all sprites of a sheet), or in the
  // folder it names and its subfolders, in path order.
  template <typename T>
  static std::vector<std::shared_ptr<T>> LoadAll(std::string_view path) {
    std::vector<std::shared_ptr<T>> out;
    for (auto& a : LoadAllErased(std::type_index(typeid(T)), path))
      out.push_back(std::static_pointer_cast<T>(a));
    return out;
  }
  // As LoadAll, keeping each asset's name.
  template <typename T>
  static std::vector<NamedAsset<T>> LoadAllNamed(std::string_view path) {
    std::vector<NamedAsset<T>> out;
    for (auto& a : LoadAllNamedErased(std::type_index(typeid(T)), path))
      out.push_back({a.name, std::static_pointer_cast<T>(a.asset)});
    return out;
  }

  // Drops the cached assets that nothing else holds; returns how many were dropped.
  static int UnloadUnusedAssets();
  // Number of cached assets.
  static size_t LoadedCount();
  // Drops the whole cache (assets still held elsewhere live on with their holders).
  static void ClearCache();

  // A resource path made safe: "/"-separated, no empty, "." or ".." parts, no backslash.
  // Returns false for a path that would leave the root.
  static bool NormalizePath(std::string_view path, std::string& out);

  // --- used by asset bundles ---
  using ErasedLoader = std::function<std::vector<NamedAsset<void>>(const AssetData&)>;
  struct LoaderInfo {
    std::string typeName;
    std::vector<std::string> suffixes;
    ErasedLoader load;
  };
  // A copy of the loader of `type`, or false when none is registered.
  static bool FindLoader(std::type_index type, LoaderInfo& out);
  // The suffix of `fileName` that the loader of `type` reads, or empty when the file is not
  // for that type (a longer suffix of another type wins: "a.sprite.json" is no template).
  static std::string SuffixFor(std::type_index type, std::string_view fileName);

 private:
  static void RegisterErased(std::type_index type, std::string typeName, std::vector<std::string> suffixes,
                             ErasedLoader load);
  static std::shared_ptr<void> LoadErased(std::type_index type, std::string_view path, bool logMissing);
  static std::vector<std::shared_ptr<void>> LoadAllErased(std::type_index type, std::string_view path);
  static std::vector<NamedAsset<void>> LoadAllNamedErased(std::type_index type, std::string_view path);
};

}  // namespace vantor
