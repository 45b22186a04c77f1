/*
 * Derives the hash, panel key and screen type of an asset address from its two names and its data.
 */
#include "framework/GameAsset.h"

#include <algorithm>
#include <cctype>

namespace CFramework {

size_t GameAsset::GetHashCode() const {
  size_t h = std::hash<std::string>{}(abName);
  // Boost's combine: keeps ("ab", "c") and ("a", "bc") apart.
  h ^= std::hash<std::string>{}(assetName) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

std::string GameAsset::ToString() const {
  std::string key = abName + assetName;
  // The unsigned char parameter keeps bytes above 127 from reaching tolower as negative values,
  // which is undefined.
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
  return key;
}

std::optional<int> GameAsset::MajorType() const {
  if (const int* type = data.TryGet<int>()) return *type;
  return std::nullopt;
}

}  // namespace CFramework
