/*
 * Returns the picture from an installed source, or builds a plain one from the screen size when
 * there is none.
 */
#include "vantor/ui/ScreenCapture.h"

#include <algorithm>
#include <utility>

#include "vantor/ui/Input.h"

namespace vantor {
namespace {

// The static is built on first use, so a source can be set even during static initialisation.
ScreenCapture::Source& CaptureSource() {
  static ScreenCapture::Source source;
  return source;
}

}  // namespace

ScreenPicture ScreenCapture::ReadScreen() {
  if (auto& source = CaptureSource()) return source();
  ScreenPicture picture;
  picture.width = std::max(0, Screen::width());
  picture.height = std::max(0, Screen::height());
  // Widening before multiplying keeps large sizes from overflowing int; a 2 by 1 screen needs 6
  // bytes.
  picture.rgb.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3);
  for (size_t i = 0; i < picture.rgb.size(); i += 3) {
    picture.rgb[i] = kBackground[0];
    picture.rgb[i + 1] = kBackground[1];
    picture.rgb[i + 2] = kBackground[2];
  }
  return picture;
}

void ScreenCapture::SetSource(Source source) {
  CaptureSource() = std::move(source);
}

}  // namespace vantor
