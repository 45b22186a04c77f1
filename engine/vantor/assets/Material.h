#pragma once
// A material: the shader a graphic is drawn with and that shader's named parameters. The
// headless engine draws nothing, so a material is only its state: what a panel set, what a
// test reads back. Graphics share a material object; a component that wants its own copy
// makes one (std::make_shared<Material>(*shared)).
//
// Packaged materials are ".mat.json" files:
//   {"shader": "UI/BoxLine", "floats": {"_ScaleRate": 1}, "textures": {"Mask": "Path/ToPicture"}}
// where a texture names a picture resource (".sprite.json").
#include <map>
#include <memory>
#include <string>

#include "vantor/assets/Sprite.h"

namespace vantor {

class Material {
 public:
  Material() = default;
  explicit Material(std::string shaderName) : shader(std::move(shaderName)) {}

  std::string name;
  std::string shader;

  void SetFloat(const std::string& property, float value) { floats_[property] = value; }
  // 0 for a parameter never set.
  float GetFloat(const std::string& property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
  }
  void SetTexture(const std::string& property, std::shared_ptr<Texture> texture) {
    textures_[property] = std::move(texture);
  }
  // Null for a parameter never set.
  std::shared_ptr<Texture> GetTexture(const std::string& property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
  }
  bool HasProperty(const std::string& property) const {
    return floats_.count(property) > 0 || textures_.count(property) > 0;
  }

  const std::map<std::string, float>& floats() const { return floats_; }
  const std::map<std::string, std::shared_ptr<Texture>>& textures() const { return textures_; }

 private:
  std::map<std::string, float> floats_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
};

// Registers the ".mat.json" loader with Resources (called with the built-in loaders).
void RegisterMaterialLoader();

}  // namespace vantor
