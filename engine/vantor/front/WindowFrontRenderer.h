#pragma once
// Submits a DrawList to an SDL renderer: triangles through SDL_RenderGeometry, texts through
// SDL2_ttf (DejaVu), each command under its clip rectangle and every command inside the
// letterboxed view of the reference screen.
//
// Pictures are cached as textures by sprite: a sprite's own picture file (PNG, read with
// SDL2_image), the pixels of its texture when it has them, or, for a sprite with no picture,
// a rounded box in a colour of its own with the sprite's label on it, so every screen stays
// readable. Rendered texts are cached by text, size and wrap width. Entries not used for a
// few seconds of frames are dropped.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

#include "vantor/front/DrawList.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace vantor {

class WindowRenderer {
 public:
  // Frames an unused cached texture survives.
  static constexpr uint64_t kKeepFrames = 300;

  explicit WindowRenderer(SDL_Renderer* renderer);
  ~WindowRenderer();
  WindowRenderer(const WindowRenderer&) = delete;
  WindowRenderer& operator=(const WindowRenderer&) = delete;

  // The reference screen (refWidth x refHeight, y up) fitted into the output's pixels,
  // centred.
  void SetView(int refWidth, int refHeight, int outWidth, int outHeight);
  float scale() const { return scale_; }
  float offsetX() const { return offsetX_; }
  float offsetY() const { return offsetY_; }
  // A reference screen point in output pixels (y down).
  void ToPixels(float x, float y, float& px, float& py) const;

  // Clears the output and draws the list (the caller presents).
  void Submit(const DrawList& list);

  // The font file texts are drawn with; empty when none was found.
  static std::string FontPath();
  size_t cachedTextures() const { return pictures_.size() + texts_.size(); }

 private:
  struct Cached {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    uint64_t usedFrame = 0;
    std::weak_ptr<const void> owner;  // the sprite or texture the entry was made from
  };

  SDL_Texture* PictureOf(const DrawCommand& cmd);
  SDL_Texture* MakePlaceholder(const Sprite& sprite, int& w, int& h);
  void DrawTriangles(const DrawCommand& cmd);
  // Draws an upright one-colour rectangle as a scaled copy; false when the command is not one.
  bool DrawQuad(const DrawCommand& cmd, SDL_Texture* texture);
  void DrawText(const DrawCommand& cmd);
  TTF_Font* Font(int pixels);
  bool SetClip(const DrawCommand& cmd, const Rect* extra);
  void Sweep();

  SDL_Renderer* renderer_;
  int refWidth_ = 1, refHeight_ = 1, outWidth_ = 1, outHeight_ = 1;
  float scale_ = 1, offsetX_ = 0, offsetY_ = 0;
  uint64_t frame_ = 0;
  std::unordered_map<const void*, Cached> pictures_;
  std::map<std::tuple<std::string, int, int>, Cached> texts_;
  std::map<int, TTF_Font*> fonts_;
  bool ttfStarted_ = false;
  bool fontMissingLogged_ = false;
};

}  // namespace vantor
