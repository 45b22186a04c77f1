#pragma once
// A material: a shader name and the named float and texture parameters a shader reads.
// Nothing renders here, so a material is the parameter set a front end or a test reads.
// Materials are shared assets; a component that changes one for itself works on a copy
// (Material::Instantiate), as the engine's material instances do.
//
// Packaged materials are ".mat.json" files: {"shader": "UI/Default", "floats": {"_Fade": 1}}.
#include <map>
#include <memory>
#include <string>

#include "vantor/assets/Sprite.h"

namespace vantor {

class Material {
 public:
  std::string name;
  std::string shader;

  // A copy of `source` with its own parameters, named "<name> (Instance)"; null for null.
  static std::shared_ptr<Material> Instantiate(const std::shared_ptr<Material>& source);

  void SetFloat(const std::string& property, float value) { floats_[property] = value; }
  // 0 when the parameter was never set.
  float GetFloat(const std::string& property) const;
  bool HasFloat(const std::string& property) const { return floats_.count(property) != 0; }
  void SetTexture(const std::string& property, std::shared_ptr<Texture> texture) {
    textures_[property] = std::move(texture);
  }
  // Null when the parameter was never set.
  std::shared_ptr<Texture> GetTexture(const std::string& property) const;
  bool HasTexture(const std::string& property) const { return textures_.count(property) != 0; }

  const std::map<std::string, float>& floats() const { return floats_; }
  const std::map<std::string, std::shared_ptr<Texture>>& textures() const { return textures_; }

 private:
  std::map<std::string, float> floats_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
};

// Registers the ".mat.json" loader (done with the built-in loaders).
void RegisterMaterialLoader();

}  // namespace vantor
