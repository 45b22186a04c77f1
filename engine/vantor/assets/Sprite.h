#pragma once
// Loaded assets that carry no behaviour: pictures (as a label and a size, since nothing is
// drawn), sprites cut from them, and raw text or byte files.
#include <string>

#include "vantor/core/Math.h"

namespace vantor {

// A picture. The headless engine keeps only what layout and tests need.
struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
};

struct Sprite {
  std::string name;
  // What a text front end shows in place of the picture.
  std::string label;
  Vector2 size{0, 0};
  Vector2 pivot{0.5f, 0.5f};
  // Name of the file the sprite comes from: the sheet's name for a sprite of a sheet.
  std::string textureName;
  const Vector2& rect() const { return size; }
};

struct TextAsset {
  std::string name;
  std::string bytes;
  const std::string& text() const { return bytes; }
};

}  // namespace vantor
