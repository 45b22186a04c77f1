#pragma once
// The address of a loadable asset: a bundle path and an asset name, optionally tagged with data.
//
//   auto quit = std::make_shared<GameAsset>("CommonAssets/Prefab/UI/QuitUI", "QuitUI");
//   quit->ToString() == "commonassets/prefab/ui/quituiquitui"   // the panel key
//
// In packaged-resource mode the bundle path up to its last "/" is the resource folder; a path
// ending in "/" is the folder itself. An asset name "sheet/sprite" names one sprite of a
// sprite sheet. A 32-bit int in `data` marks a main screen and carries its major screen type.
//
// Addresses are shared objects (the panel table holds them and may re-point one in place), so
// the loaders and the panel manager take them as GameAssetPtr; a null pointer is "no asset".
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/Reflection.h"

namespace CFramework {

class GameAsset {
 public:
  GameAsset(std::string abName, std::string assetName)
      : abName(std::move(abName)), assetName(std::move(assetName)) {}
  GameAsset(std::string abName, std::string assetName, ClientServerLib::Object data)
      : abName(std::move(abName)), assetName(std::move(assetName)), data(std::move(data)) {}

  std::string abName;
  std::string assetName;
  ClientServerLib::Object data;

  // Equal when both names are equal (case-sensitive); the data is not compared.
  bool Equals(const GameAsset& other) const { return abName == other.abName && assetName == other.assetName; }
  bool operator==(const GameAsset& other) const { return Equals(other); }
  // Follows Equals: equal addresses hash alike whatever their data.
  size_t GetHashCode() const;
  // The panel key: (abName + assetName) in lower case.
  std::string ToString() const;
  // The major screen type carried in `data`, when it is a 32-bit int.
  std::optional<int> MajorType() const;
};

using GameAssetPtr = std::shared_ptr<GameAsset>;

// Equality of two possibly absent addresses: two nulls are equal, a null equals nothing else.
inline bool SameAsset(const GameAssetPtr& a, const GameAssetPtr& b) {
  if (!a || !b) return !a && !b;
  return a->Equals(*b);
}

}  // namespace CFramework

template <>
struct std::hash<CFramework::GameAsset> {
  size_t operator()(const CFramework::GameAsset& asset) const { return asset.GetHashCode(); }
};
