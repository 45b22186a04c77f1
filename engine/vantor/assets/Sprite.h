#pragma once
// Loaded assets that carry no behaviour: pictures (as a label and a size, and the file of
// the picture made at build time when there is one), sprites cut from them, and raw text or byte files.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vantor/core/Math.h"

namespace vantor {

// A picture. The headless engine keeps only what layout and tests need.
struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  // RGBA, 8 bits a channel, rows top to bottom, when the pixels are known (downloaded
  // pictures); empty for packaged ones, which carry only their size.
  std::vector<uint8_t> rgba;
};

struct Sprite {
  std::string name;
  // What a text front end shows in place of the picture.
  std::string label;
  Vector2 size{0, 0};
  Vector2 pivot{0.5f, 0.5f};
  // Name of the file the sprite comes from: the sheet's name for a sprite of a sheet.
  std::string textureName;
  // The picture the sprite is cut from, when it was made from one at run time.
  std::shared_ptr<Texture> texture;
  // Lower-left corner of the sprite's rectangle on its texture, in pixels.
  Vector2 rectPosition{0, 0};
  float pixelsPerUnit = 100;
  // The PNG drawn for this sprite at build time (under the generated root), for fronts that
  // draw pictures; empty when there is none.
  std::string picturePath;
  const Vector2& rect() const { return size; }

  // A sprite of the rectangle (x, y, width, height) of `texture`; pivot is relative to the
  // rectangle ((0.5, 0.5) is its centre). Named and labelled after the texture.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Vector2 position, Vector2 rectSize,
                                        Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);
};

struct TextAsset {
  std::string name;
  std::string bytes;
  const std::string& text() const { return bytes; }
};

}  // namespace vantor
