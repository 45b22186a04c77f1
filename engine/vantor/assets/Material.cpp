/*
 * Copies materials, looks up their parameters and builds them from JSON through a loader
 * registered with Resources.
 */
#include "vantor/assets/Material.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "vantor/assets/Resources.h"

namespace vantor {

std::shared_ptr<Material> Material::Instantiate(const std::shared_ptr<Material>& source) {
  if (!source) return nullptr;
  // The parameter maps are copied, so later Set calls stay with one material; the textures
  // themselves remain shared.
  auto copy = std::make_shared<Material>(*source);
  copy->name = source->name + " (Instance)";
  return copy;
}

float Material::GetFloat(const std::string& property) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? 0.0f : it->second;
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? nullptr : it->second;
}

// Malformed JSON throws out of the loader for its caller to handle. Wrongly typed entries are
// skipped, so {"_Fade": 1, "_Mode": "x"} sets just _Fade to 1. Textures are not read from the
// file.
void RegisterMaterialLoader() {
  Resources::RegisterLoader<Material>("Material", {".mat.json"}, [](const AssetData& data) {
    auto j = nlohmann::json::parse(data.bytes);
    auto m = std::make_shared<Material>();
    m->name = data.name;
    if (j.contains("shader") && j["shader"].is_string()) m->shader = j["shader"].get<std::string>();
    if (j.contains("floats") && j["floats"].is_object()) {
      for (auto& [key, value] : j["floats"].items()) {
        if (value.is_number()) m->SetFloat(key, value.get<float>());
      }
    }
    return std::vector<NamedAsset<Material>>{{m->name, m}};
  });
}

}  // namespace vantor
