#pragma once
// Shows a video player's frames in a raw image, optionally through a masking material: at
// start the raw image gets its own copy of MaskMaterial with MaskTexture as its "Mask"
// texture. While playing, every update hands the player's output texture to the raw image;
// a pause or stop leaves the last frame shown.
#include <memory>

#include "vantor/anim/VideoPlayer.h"
#include "vantor/assets/Material.h"
#include "vantor/assets/Sprite.h"
#include "vantor/core/Component.h"
#include "vantor/core/Object.h"
#include "vantor/ui/Graphic.h"

class VideoImageCtrl : public vantor::Component {
 public:
  vantor::Ref<vantor::VideoPlayer> Video;
  vantor::Ref<vantor::RawImage> RawImage;
  std::shared_ptr<vantor::Material> MaskMaterial;
  std::shared_ptr<vantor::Texture> MaskTexture;
  bool IsAutoPlay = false;
  bool isPlaying = false;

  void Start() override;
  void Update() override;

  void Play();
  void Stop();
  void Pause();

  static void RegisterType();
};
