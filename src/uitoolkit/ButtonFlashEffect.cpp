/*
 * Gives the button's image a private copy of the light material once, at start, and writes the
 * sweep settings into that copy. Nothing runs per frame here: changing the public fields after
 * Start has no effect on the material.
 */
#include "uitoolkit/ButtonFlashEffect.h"

#include "vantor/assets/TypeRegistry.h"
#include "vantor/core/Debug.h"
#include "vantor/core/Node.h"

namespace {

// The picture a sprite is cut from: the texture it was made from, or a picture named after
// its file for a packaged sprite (which carries no texture object here).
std::shared_ptr<vantor::Texture> TextureOf(const vantor::Sprite& sprite) {
  if (sprite.texture) return sprite.texture;
  auto t = std::make_shared<vantor::Texture>();
  // The sprite's own name is the last resort, used when no texture name was recorded.
  t->name = sprite.textureName.empty() ? sprite.name : sprite.textureName;
  return t;
}

}  // namespace

void ButtonFlashEffect::Start() {
  spriteImage = vantor::Ref<vantor::Image>(GetComponent<vantor::Image>());
  if (!spriteImage || !LightMaterial) {
    vantor::Debug::LogWarning("ButtonFlashEffect '" + node()->Path() +
                              "': needs an image and a light material");
    // Leaves the image with the material it had, and lightMaterial null.
    return;
  }
  // Copied before any parameter is set, so the values below never reach the shared LightMaterial.
  lightMaterial = vantor::Material::Instantiate(LightMaterial);
  spriteImage->material = lightMaterial;
  spriteImage->SetMaterialDirty();
  // Without a sprite the copy keeps the texture that came with LightMaterial.
  if (LightSprite) lightMaterial->SetTexture("_SourceNewTex_1", TextureOf(*LightSprite));
  lightMaterial->SetFloat("AnimatedMouvementUV_X_1", OffsetX);
  lightMaterial->SetFloat("AnimatedMouvementUV_Y_1", OffsetY);
  lightMaterial->SetFloat("AnimatedMouvementUV_Speed_1", MoveSpeed);
  lightMaterial->SetFloat("_Add_Fade_1", LightAlpha);
}

void ButtonFlashEffect::RegisterType() {
  // Only the settings are registered; spriteImage and lightMaterial are filled by Start.
  vantor::TypeRegistry::Register<ButtonFlashEffect>("ButtonFlashEffect")
      .Field("LightMaterial", &ButtonFlashEffect::LightMaterial)
      .Field("LightSprite", &ButtonFlashEffect::LightSprite)
      .Field("OffsetX", &ButtonFlashEffect::OffsetX)
      .Field("OffsetY", &ButtonFlashEffect::OffsetY)
      .Field("MoveSpeed", &ButtonFlashEffect::MoveSpeed)
      .Field("LightAlpha", &ButtonFlashEffect::LightAlpha);
}
