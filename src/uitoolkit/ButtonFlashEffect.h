#pragma once
// A light sweeping over a button: at start the button's image gets its own copy of the
// light-sweep material (so buttons can differ) with the light's texture, its movement, speed
// and fade set as the sweep shader's parameters. The shader itself comes with the assets.
#include <memory>

#include "vantor/assets/Material.h"
#include "vantor/assets/Sprite.h"
#include "vantor/core/Component.h"
#include "vantor/core/Object.h"
#include "vantor/ui/Graphic.h"

class ButtonFlashEffect : public vantor::Component {
 public:
  std::shared_ptr<vantor::Material> LightMaterial;
  std::shared_ptr<vantor::Sprite> LightSprite;
  float OffsetX = 0;
  float OffsetY = 0;
  float MoveSpeed = 1;
  float LightAlpha = 1;
  vantor::Ref<vantor::Image> spriteImage;
  std::shared_ptr<vantor::Material> lightMaterial;

  void Start() override;

  static void RegisterType();
};
