#pragma once
// JPEG encoding of pictures the game writes to disk (cached player pictures, screen captures).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "vantor/assets/Sprite.h"

namespace vantor {

// JPEG bytes of `width` x `height` pixels, rows top to bottom, `channels` 3 (RGB) or 4 (RGBA,
// the alpha dropped). Empty when the size, the channel count or the buffer does not fit, or
// the encoder fails. `quality` is clamped to 1..100.
std::vector<uint8_t> EncodeJpeg(const uint8_t* pixels, size_t size, int width, int height, int channels,
                                int quality = 75);
// The texture's pixels as JPEG; empty when it has no pixels (packaged pictures carry none).
std::vector<uint8_t> EncodeToJPG(const Texture& texture, int quality = 75);

}  // namespace vantor
