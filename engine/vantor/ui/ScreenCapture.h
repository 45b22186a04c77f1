#pragma once
// Reading back the frame on screen, for screen captures.
//
// Neither front draws pixels (the terminal front draws text), so by default the frame reads as
// the screen's size (Screen::width() x Screen::height()) filled with the background colour. A
// front that draws pictures installs a source of its own.
#include <cstdint>
#include <functional>
#include <vector>

namespace vantor {

// 24-bit RGB pixels, rows top to bottom.
struct ScreenPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

class ScreenCapture {
 public:
  // The whole screen, from its lower-left corner, width by height.
  static ScreenPicture ReadScreen();
  using Source = std::function<ScreenPicture()>;
  // Replaces the frame read back; an empty function restores the background frame.
  static void SetSource(Source source);
  // The background colour of the default frame.
  static constexpr uint8_t kBackground[3] = {0, 0, 0};
};

}  // namespace vantor
