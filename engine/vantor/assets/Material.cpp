#include "vantor/assets/Material.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "vantor/assets/Resources.h"
#include "vantor/core/Debug.h"

namespace vantor {

namespace {

std::vector<NamedAsset<Material>> LoadMaterial(const AssetData& data) {
  auto j = nlohmann::json::parse(data.bytes);
  if (!j.is_object()) throw std::runtime_error("a material is a JSON object");
  auto m = std::make_shared<Material>(j.value("shader", std::string()));
  m->name = data.name;
  if (j.contains("floats")) {
    for (auto& [key, value] : j.at("floats").items()) {
      if (!value.is_number()) throw std::runtime_error("material float '" + key + "' is not a number");
      m->SetFloat(key, value.get<float>());
    }
  }
  if (j.contains("textures")) {
    for (auto& [key, value] : j.at("textures").items()) {
      if (!value.is_string()) throw std::runtime_error("material texture '" + key + "' is not a path");
      auto texture = Resources::Load<Texture>(value.get<std::string>());
      if (!texture) Debug::LogError("material '" + data.path + "': texture '" + key + "' not found");
      m->SetTexture(key, std::move(texture));
    }
  }
  return {{m->name, m}};
}

}  // namespace

void RegisterMaterialLoader() {
  Resources::RegisterLoader<Material>("Material", {".mat.json"}, LoadMaterial);
}

}  // namespace vantor
