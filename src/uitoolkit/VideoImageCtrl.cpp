/*
 * Playback rests on two states: isPlaying here records that this component was asked to play,
 * while the player keeps its own state. Update copies a frame only when both agree, so a player
 * started elsewhere is not shown.
 */
#include "uitoolkit/VideoImageCtrl.h"

#include "vantor/assets/TypeRegistry.h"

void VideoImageCtrl::Start() {
  if (MaskMaterial && RawImage) {
    // The mask texture is set on a copy, which keeps the MaskMaterial that other images may share
    // unchanged.
    auto material = vantor::Material::Instantiate(MaskMaterial);
    if (MaskTexture) material->SetTexture("Mask", MaskTexture);
    RawImage->material = material;
    RawImage->SetMaterialDirty();
  }
  if (IsAutoPlay) Play();
}

void VideoImageCtrl::Update() {
  if (!isPlaying || !Video || !RawImage || !Video->isPlaying()) return;
  // With no output texture the image keeps the one it has.
  if (auto frame = Video->outputTexture()) RawImage->texture = frame;
}

void VideoImageCtrl::Play() {
  if (!Video) return;
  isPlaying = true;
  if (!Video->isPlaying()) Video->Play();
}

void VideoImageCtrl::Stop() {
  if (!Video) return;
  isPlaying = false;
  Video->Stop();
}

void VideoImageCtrl::Pause() {
  if (!Video) return;
  isPlaying = false;
  Video->Pause();
}

void VideoImageCtrl::RegisterType() {
  vantor::TypeRegistry::Register<VideoImageCtrl>("VideoImageCtrl")
      .Field("Video", &VideoImageCtrl::Video)
      .Field("RawImage", &VideoImageCtrl::RawImage)
      .Field("MaskMaterial", &VideoImageCtrl::MaskMaterial)
      .Field("MaskTexture", &VideoImageCtrl::MaskTexture)
      .Field("IsAutoPlay", &VideoImageCtrl::IsAutoPlay)
      .Method("Play", &VideoImageCtrl::Play)
      .Method("Stop", &VideoImageCtrl::Stop)
      .Method("Pause", &VideoImageCtrl::Pause);
}
