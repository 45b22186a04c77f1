/*
 * Draws a DrawList with an SDL renderer, scaling the reference screen by one factor and centring
 * it in the output. SetView fixes that mapping, which positions, clipping and text sizes all use,
 * so it comes before Submit. Submit clears the target and walks the commands in list order: texts
 * go to DrawText, the rest to DrawTriangles, which tries DrawQuad's plain copy before sending
 * geometry. Pictures, rendered texts and opened fonts are kept between frames, and Sweep drops
 * textures by the frame count that Submit advances. Presenting is left to the caller.
 */
#include "vantor/front/WindowFrontRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "vantor/core/Debug.h"

namespace vantor {

namespace {

// The picture file of a sprite, when the sprite type carries one.
template <typename S>
std::string PicturePathOf(const S& sprite) {
  // The check depends on the template parameter, so a sprite type without this member still
  // compiles and gives an empty path.
  if constexpr (requires { sprite.picturePath; }) {
    return sprite.picturePath;
  } else {
    return {};
  }
}

// The 32-bit FNV-1a hash. Its result is fixed by the bytes alone, which std::hash does not promise
// from one run to the next, so box colours stay put.
uint32_t Fnv(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

// A fill colour of its own for a picture-less sprite: same name, same colour.
SDL_Color BoxColour(const Sprite& sprite) {
  // The separator keeps name "ab" with label "c" apart from name "a" with label "bc".
  uint32_t h = Fnv(sprite.name + "|" + sprite.label);
  float hue = static_cast<float>(h % 360);
  // Different bits of the hash pick a saturation of 0.35 to 0.64 and a value of 0.80 to 0.94, so
  // the fill stays light enough for the darker edge and label.
  float s = 0.35f + static_cast<float>((h >> 9) % 30) / 100.0f, v = 0.80f + static_cast<float>((h >> 17) % 15) / 100.0f;
  // HSV to RGB: c is the strongest channel, x the second, and m is added to all three. Example:
  // hue 90, s 0.5, v 0.8 gives c 0.4, x 0.2, m 0.4; sector 1 makes that (0.6, 0.8, 0.4), or 153,
  // 204, 102.
  float c = v * s, x = c * (1 - std::fabs(std::fmod(hue / 60, 2.0f) - 1)), m = v - c;
  float r = 0, g = 0, b = 0;
  int sector = static_cast<int>(hue / 60);
  switch (sector) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  auto q = [m](float f) { return static_cast<Uint8>(std::lround((f + m) * 255)); };
  return {q(r), q(g), q(b), 255};
}

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect out{};
  // No overlap becomes an empty rectangle, which SetClip takes as nothing to draw.
  if (!SDL_IntersectRect(&a, &b, &out)) return {0, 0, 0, 0};
  return out;
}

}  // namespace

// The search runs once per process and its result is kept, even when it is empty. A font file
// given at build time goes ahead of the system ones, and the error_code form makes an unreadable
// path a miss instead of an exception.
std::string WindowRenderer::FontPath() {
  static const std::string found = [] {
    std::vector<std::string> candidates;
#ifdef VANTOR_FONT_FILE
    candidates.emplace_back(VANTOR_FONT_FILE);
#endif
    candidates.emplace_back("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    candidates.emplace_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    for (const std::string& c : candidates) {
      std::error_code ec;
      if (std::filesystem::is_regular_file(c, ec)) return c;
    }
    return std::string();
  }();
  return found;
}

// A font library that does not start costs the texts alone: Font then returns null, and pictures
// are still drawn.
WindowRenderer::WindowRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
  if (TTF_WasInit() || TTF_Init() == 0) {
    ttfStarted_ = true;
  } else {
    Debug::LogError(std::string("WindowFront: the font library did not start: ") + TTF_GetError());
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// The SDL renderer must still be alive here, as the textures belong to it; WindowFront::Close
// keeps that order. Fonts are closed before the library is shut.
WindowRenderer::~WindowRenderer() {
  for (auto& [k, c] : pictures_) SDL_DestroyTexture(c.texture);
  for (auto& [k, c] : texts_) SDL_DestroyTexture(c.texture);
  for (auto& [k, f] : fonts_) TTF_CloseFont(f);
  if (ttfStarted_) TTF_Quit();
}

void WindowRenderer::SetView(int refWidth, int refHeight, int outWidth, int outHeight) {
  // At least 1 on each side, so a window with no area cannot cause a division by zero or a scale
  // of zero.
  refWidth_ = std::max(1, refWidth);
  refHeight_ = std::max(1, refHeight);
  outWidth_ = std::max(1, outWidth);
  outHeight_ = std::max(1, outHeight);
  // The smaller ratio wins, so the whole reference screen fits. Example: 1080x1920 into 1280x960
  // gives min(1.19, 0.5) = 0.5, a view 540 wide, offsetX_ 370 and offsetY_ 0.
  scale_ = std::min(static_cast<float>(outWidth_) / static_cast<float>(refWidth_),
                    static_cast<float>(outHeight_) / static_cast<float>(refHeight_));
  offsetX_ = std::floor((static_cast<float>(outWidth_) - static_cast<float>(refWidth_) * scale_) / 2);
  offsetY_ = std::floor((static_cast<float>(outHeight_) - static_cast<float>(refHeight_) * scale_) / 2);
}

// Flips y, which runs up on the reference screen and down in pixels. In a 1280x960 output with
// scale 0.5 and offsetX_ 370, the top left corner (0, 1920) lands on (370, 0).
void WindowRenderer::ToPixels(float x, float y, float& px, float& py) const {
  px = offsetX_ + x * scale_;
  py = offsetY_ + (static_cast<float>(refHeight_) - y) * scale_;
}

// Opens one font per pixel size and keeps it. A failure is not remembered, so the next call tries
// again, but it is logged once.
TTF_Font* WindowRenderer::Font(int pixels) {
  pixels = std::clamp(pixels, 4, 400);
  if (auto it = fonts_.find(pixels); it != fonts_.end()) return it->second;
  TTF_Font* font = nullptr;
  std::string path = FontPath();
  if (ttfStarted_ && !path.empty()) font = TTF_OpenFont(path.c_str(), pixels);
  if (!font && !fontMissingLogged_) {
    fontMissingLogged_ = true;
    Debug::LogError("WindowFront: no font to draw texts with (install fonts-dejavu-core)");
  }
  if (font) fonts_[pixels] = font;
  return font;
}

// Paints a rounded box with the label in it, for a sprite with no usable picture. The caller owns
// the texture; w and h return its size, and the result is null when the surface or texture cannot
// be made.
SDL_Texture* WindowRenderer::MakePlaceholder(const Sprite& sprite, int& w, int& h) {
  float sw = sprite.size.x > 0 ? sprite.size.x : 64, sh = sprite.size.y > 0 ? sprite.size.y : 64;
  // The longer side is held to 256 pixels: a 512x128 sprite gets a 256x64 box. Drawing stretches
  // it to the sprite's rectangle anyway.
  float k = std::min(1.0f, 256.0f / std::max(sw, sh));
  w = std::max(8, static_cast<int>(sw * k));
  h = std::max(8, static_cast<int>(sh * k));
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return nullptr;
  SDL_Color fill = BoxColour(sprite);
  SDL_Color edge{static_cast<Uint8>(fill.r * 0.55f), static_cast<Uint8>(fill.g * 0.55f),
                 static_cast<Uint8>(fill.b * 0.55f), 255};
  float radius = std::min(w, h) * 0.18f, border = std::max(1.0f, std::min(w, h) * 0.04f);
  auto* px = static_cast<Uint32*>(surface->pixels);
  // The pitch is in bytes and may include padding, so rows are stepped by it and not by w.
  int pitch = surface->pitch / 4;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Distance outside the rounded rectangle's inner core: <= radius is inside.
      float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
      // dx and dy are 0 between the corner zones. Example for 100x100, radius 18, border 4: the
      // corner pixel has dx = dy = 17.5, d about 24.7 and alpha 0; the middle of the left side has
      // d = 17.5, alpha 1, and is edge because 17.5 > 14.
      float dx = std::max({radius - fx, 0.0f, fx - (static_cast<float>(w) - radius)});
      float dy = std::max({radius - fy, 0.0f, fy - (static_cast<float>(h) - radius)});
      float d = std::sqrt(dx * dx + dy * dy);
      // Fades over one pixel around the radius, which smooths the corners.
      float alpha = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
      bool onEdge = d > radius - border || fx < border || fy < border ||
                    fx > static_cast<float>(w) - border || fy > static_cast<float>(h) - border;
      const SDL_Color& c = onEdge ? edge : fill;
      px[y * pitch + x] = SDL_MapRGBA(surface->format, c.r, c.g, c.b, static_cast<Uint8>(alpha * 255));
    }
  }
  if (!sprite.label.empty()) {
    // A quarter of the height, or less when the label is long for the width: 10 bytes in a 200x100
    // box give min(25, 32) = 25. The length counts as at least 4, so a very short label does not
    // grow without bound.
    int size = std::clamp(static_cast<int>(std::min(static_cast<float>(h) / 4.0f,
                                                    static_cast<float>(w) * 1.6f /
                                                        static_cast<float>(std::max<size_t>(4, sprite.label.size())))),
                          7, 60);
    if (TTF_Font* font = Font(size)) {
      TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
      SDL_Surface* text = TTF_RenderUTF8_Blended_Wrapped(font, sprite.label.c_str(), edge,
                                                         static_cast<Uint32>(std::max(8, w - 6)));
      if (text) {
        SDL_Rect dst{(w - text->w) / 2, (h - text->h) / 2, text->w, text->h};
        SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(text, nullptr, surface, &dst);
        SDL_FreeSurface(text);
      }
    }
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  return texture;
}

// Finds or makes the SDL texture for a command. Entries are keyed by the object that holds the
// picture, so sprites sharing one texture with pixels share one SDL texture. Null means the
// command is drawn in its vertex colours alone.
SDL_Texture* WindowRenderer::PictureOf(const DrawCommand& cmd) {
  std::shared_ptr<const void> owner;
  const Texture* pixels = nullptr;
  if (cmd.sprite) {
    if (cmd.sprite->texture && !cmd.sprite->texture->rgba.empty()) {
      owner = cmd.sprite->texture;
      pixels = cmd.sprite->texture.get();
    } else {
      owner = cmd.sprite;
    }
  } else if (cmd.texture) {
    owner = cmd.texture;
    if (!cmd.texture->rgba.empty()) pixels = cmd.texture.get();
  }
  if (!owner) return nullptr;
  auto it = pictures_.find(owner.get());
  // The address is not proof enough: a freed object's address can be given to a new one. The weak
  // owner must still lock to this same object, or the entry is stale and is replaced below.
  if (it != pictures_.end() && it->second.owner.lock() == owner) {
    it->second.usedFrame = frame_;
    return it->second.texture;
  }
  if (it != pictures_.end()) {
    SDL_DestroyTexture(it->second.texture);
    pictures_.erase(it);
  }
  Cached entry;
  entry.owner = owner;
  entry.usedFrame = frame_;
  if (pixels) {
    size_t need = static_cast<size_t>(pixels->width) * static_cast<size_t>(pixels->height) * 4;
    // A pixel buffer shorter than its size claims is not uploaded, since SDL would read past its
    // end. A 2x2 picture needs 16 bytes.
    if (pixels->width > 0 && pixels->height > 0 && pixels->rgba.size() >= need) {
      entry.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                        pixels->width, pixels->height);
      if (entry.texture) SDL_UpdateTexture(entry.texture, nullptr, pixels->rgba.data(), pixels->width * 4);
      entry.width = pixels->width;
      entry.height = pixels->height;
    }
  } else if (cmd.sprite) {
    std::string file = PicturePathOf(*cmd.sprite);
    if (!file.empty()) {
      if (SDL_Surface* s = IMG_Load(file.c_str())) {
        entry.texture = SDL_CreateTextureFromSurface(renderer_, s);
        entry.width = s->w;
        entry.height = s->h;
        SDL_FreeSurface(s);
      } else {
        Debug::LogWarning("WindowFront: cannot read the picture of sprite '" + cmd.sprite->name + "'");
      }
    }
    // Covers a sprite without a file as well as a file that could not be read.
    if (!entry.texture) entry.texture = MakePlaceholder(*cmd.sprite, entry.width, entry.height);
  }
  if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
  SDL_Texture* texture = entry.texture;
  // Stored even when the texture is null, so a picture that failed is not tried again on each
  // frame.
  pictures_[owner.get()] = std::move(entry);
  return texture;
}

// Starts from the view, so nothing spills onto the bars, then narrows by the command's own clip
// and the extra one. On false the renderer's clip is left as it was and the caller must not draw.
bool WindowRenderer::SetClip(const DrawCommand& cmd, const Rect* extra) {
  SDL_Rect view{static_cast<int>(offsetX_), static_cast<int>(offsetY_),
                static_cast<int>(std::lround(static_cast<float>(refWidth_) * scale_)),
                static_cast<int>(std::lround(static_cast<float>(refHeight_) * scale_))};
  auto toPixels = [this](const Rect& r) {
    float x0, y0, x1, y1;
    ToPixels(r.x, r.yMax(), x0, y0);
    ToPixels(r.xMax(), r.y, x1, y1);
    // Rounded outwards so that partly covered pixels stay: edges at 10.4 and 20.2 give x 10 and
    // width 11.
    int ix = static_cast<int>(std::floor(x0)), iy = static_cast<int>(std::floor(y0));
    return SDL_Rect{ix, iy, static_cast<int>(std::ceil(x1)) - ix, static_cast<int>(std::ceil(y1)) - iy};
  };
  SDL_Rect clip = view;
  if (cmd.clipped) clip = Intersect(clip, toPixels(cmd.clip));
  if (extra) clip = Intersect(clip, toPixels(*extra));
  if (clip.w <= 0 || clip.h <= 0) return false;
  SDL_RenderSetClipRect(renderer_, &clip);
  return true;
}

bool WindowRenderer::DrawQuad(const DrawCommand& cmd, SDL_Texture* texture) {
  // Most images are one upright rectangle of the whole picture (or a cut of it) in one colour:
  // a scaled copy draws those much faster than two triangles, above all in software.
  if (cmd.vertices.size() != 4 || cmd.indices.size() != 6) return false;
  // A copy takes a single tint, so the four corners must have the same colour.
  const Color32 c = cmd.vertices[0].color;
  float px[4], py[4];
  for (int i = 0; i < 4; ++i) {
    const DrawVertex& v = cmd.vertices[static_cast<size_t>(i)];
    if (v.color.r != c.r || v.color.g != c.g || v.color.b != c.b || v.color.a != c.a) return false;
    ToPixels(v.position.x, v.position.y, px[i], py[i]);
  }
  const float x0 = std::min({px[0], px[1], px[2], px[3]}), x1 = std::max({px[0], px[1], px[2], px[3]});
  const float y0 = std::min({py[0], py[1], py[2], py[3]}), y1 = std::max({py[0], py[1], py[2], py[3]});
  // Boxes under half a pixel are left to the triangles; above that, left and right cannot both
  // match within the tolerance used below.
  if (x1 - x0 < 0.5f || y1 - y0 < 0.5f) return false;
  auto near = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
  // Every vertex on a corner of the box, each corner once.
  int corners = 0;
  for (int i = 0; i < 4; ++i) {
    const bool left = near(px[i], x0), right = near(px[i], x1), top = near(py[i], y0), bottom = near(py[i], y1);
    // Equal flags mean the vertex is on neither side, so the shape is not an upright box.
    if ((left == right) || (top == bottom)) return false;
    // Sets one bit per corner: bottom right is 1 + 2, bit 3. All four bits together make 0xF, and
    // a corner used twice leaves one out.
    corners |= 1 << ((left ? 0 : 1) + (top ? 0 : 2));
  }
  if (corners != 0xF) return false;
  // Two triangles that share a diagonal cover the box.
  const int* ix = cmd.indices.data();
  // Example: indices 0,1,2 and 2,3,0 share vertices 0 and 2, so shared is 2, sharedA 0 and sharedB
  // 2. The range check comes first because these numbers index px and py below.
  int shared = 0, sharedA = -1, sharedB = -1;
  for (int a = 0; a < 3; ++a) {
    if (ix[a] < 0 || ix[a] > 3 || ix[a + 3] < 0 || ix[a + 3] > 3) return false;
    for (int b = 3; b < 6; ++b)
      if (ix[a] == ix[b]) (shared++ == 0 ? sharedA : sharedB) = ix[a];
  }
  // A triangle that repeats an index has no area, so the pair would not cover the box.
  if (shared != 2 || ix[0] == ix[1] || ix[1] == ix[2] || ix[0] == ix[2] || ix[3] == ix[4] || ix[4] == ix[5] ||
      ix[3] == ix[5])
    return false;
  if (near(px[sharedA], px[sharedB]) || near(py[sharedA], py[sharedB])) return false;  // an edge, not a diagonal
  const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
  if (!texture) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer_, &dst);
    return true;
  }
  int tw = 0, th = 0;
  if (SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) return false;
  // The picture's pixels at the box's left/right and top/bottom edges; u runs with x only and
  // v with y only, else the picture is turned and the triangles draw it.
  float uLeft = -1, uRight = -1, vTop = -1, vBottom = -1;
  for (int i = 0; i < 4; ++i) {
    const DrawVertex& v = cmd.vertices[static_cast<size_t>(i)];
    const float tx = v.uv.x * static_cast<float>(tw), ty = (1.0f - v.uv.y) * static_cast<float>(th);
    // Each vertex fills the slot of its side. -1 marks an empty slot; the second vertex on that
    // side has to agree with the first.
    float& u = near(px[i], x0) ? uLeft : uRight;
    float& w = near(py[i], y0) ? vTop : vBottom;
    if ((u >= 0 && !near(u, tx)) || (w >= 0 && !near(w, ty))) return false;
    u = tx;
    w = ty;
  }
  const float sx = std::min(uLeft, uRight), sy = std::min(vTop, vBottom);
  const float sw = std::fabs(uRight - uLeft), sh = std::fabs(vBottom - vTop);
  const SDL_Rect src{static_cast<int>(std::lround(sx)), static_cast<int>(std::lround(sy)),
                     static_cast<int>(std::lround(sw)), static_cast<int>(std::lround(sh))};
  // Only whole pixels of the picture: a fraction would shift what the triangles show.
  if (!near(static_cast<float>(src.x), sx) || !near(static_cast<float>(src.y), sy) ||
      !near(static_cast<float>(src.w), sw) || !near(static_cast<float>(src.h), sh) || src.w <= 0 || src.h <= 0)
    return false;
  // The source rectangle needs a positive size, so mirroring is passed as a flag: uLeft 64 and
  // uRight 0 become x 0, width 64 and a horizontal flip.
  const int flip = (uLeft > uRight ? SDL_FLIP_HORIZONTAL : 0) | (vTop > vBottom ? SDL_FLIP_VERTICAL : 0);
  // The tint stays on the cached texture after this copy, so each user of a texture sets its own
  // before drawing.
  SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(texture, c.a);
  SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
  return true;
}

void WindowRenderer::DrawTriangles(const DrawCommand& cmd) {
  // Clipping comes first, so a command that is wholly out of view loads no picture and does not
  // keep one in the cache.
  if (!SetClip(cmd, nullptr)) return;
  SDL_Texture* texture = PictureOf(cmd);
  // DrawQuad gives up before it draws anything, so on false the whole command is still to be drawn
  // here.
  if (DrawQuad(cmd, texture)) return;
  if (texture) {
    // The vertices carry the colour; a copy before may have left its tint on the picture.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
  }
  std::vector<SDL_Vertex> verts;
  verts.reserve(cmd.vertices.size());
  for (const DrawVertex& v : cmd.vertices) {
    SDL_Vertex s{};
    ToPixels(v.position.x, v.position.y, s.position.x, s.position.y);
    s.color = {v.color.r, v.color.g, v.color.b, v.color.a};
    // Texture rows run top to bottom; the mesh's v runs up.
    s.tex_coord = {v.uv.x, 1.0f - v.uv.y};
    verts.push_back(s);
  }
  SDL_RenderGeometry(renderer_, texture, verts.data(), static_cast<int>(verts.size()), cmd.indices.data(),
                     static_cast<int>(cmd.indices.size()));
}

// Renders a text once in white, keeps the texture, and on each frame just places, tints and clips
// it.
void WindowRenderer::DrawText(const DrawCommand& cmd) {
  int px = static_cast<int>(std::lround(cmd.fontSize * scale_));
  // Texts under three pixels high are too small to read and are skipped.
  if (px < 3) return;
  float rectW = cmd.rect.width * scale_, rectH = cmd.rect.height * scale_;
  // A wrap width of 0 tells SDL_ttf to break at newlines alone.
  int wrap = cmd.wrap && rectW >= 8 ? static_cast<int>(rectW) : 0;
  // The alignment counts row by row through three columns: 7 is column 1, row 2, lower centre.
  int col = static_cast<int>(cmd.alignment) % 3;  // 0 left, 1 centre, 2 right
  int row = static_cast<int>(cmd.alignment) / 3;  // 0 upper, 1 middle, 2 lower
  // The small values are packed beside the large ones without overlap: wrap 200 with column 1
  // gives 801. The colour is left out, so a text that changes colour keeps its texture.
  auto key = std::make_tuple(cmd.text, px * 2 + (cmd.bestFit ? 1 : 0), wrap * 4 + col);
  Cached* entry = nullptr;
  if (auto it = texts_.find(key); it != texts_.end()) {
    entry = &it->second;
  } else {
    Cached made;
    int size = px;
    while (true) {
      TTF_Font* font = Font(size);
      if (!font) return;
      TTF_SetFontWrappedAlign(font, col == 0 ? TTF_WRAPPED_ALIGN_LEFT
                                    : col == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                               : TTF_WRAPPED_ALIGN_RIGHT);
      SDL_Surface* s =
          TTF_RenderUTF8_Blended_Wrapped(font, cmd.text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrap));
      if (!s) return;
      // One pixel of slack for rounding. The width matters just when there is no wrapping, as
      // wrapped lines are already held to it.
      bool fits = s->h <= rectH + 1 && (wrap > 0 || s->w <= rectW + 1);
      if (cmd.bestFit && !fits && size > 6) {
        SDL_FreeSurface(s);
        // Best fit steps down by an eighth, 40, 35, 30, 26 and so on, and takes size 6 as it
        // comes.
        size = std::max(6, size * 7 / 8);
        continue;
      }
      made.texture = SDL_CreateTextureFromSurface(renderer_, s);
      made.width = s->w;
      made.height = s->h;
      SDL_FreeSurface(s);
      break;
    }
    if (!made.texture) return;
    SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
    // The map owns the texture from here; Sweep or the destructor destroys it.
    entry = &texts_.emplace(key, made).first->second;
  }
  entry->usedFrame = frame_;
  float x0, y0;
  ToPixels(cmd.rect.x, cmd.rect.yMax(), x0, y0);
  float w = static_cast<float>(entry->width), h = static_cast<float>(entry->height);
  // A text wider than its rect sticks out on the side away from its alignment, or on both when
  // centred: 120 pixels in a 100 pixel rect start 10 to the left.
  float x = col == 0 ? x0 : col == 1 ? x0 + (rectW - w) / 2 : x0 + rectW - w;
  float y = row == 0 ? y0 : row == 1 ? y0 + (rectH - h) / 2 : y0 + rectH - h;
  // Lines past the rect's height are cut, but one line always shows: a text whose rect is a
  // little short of its font still reads.
  Rect cut;
  // Beyond 1.6 font sizes the text is taken to have more than one line.
  bool cutting = cmd.truncate && h > rectH + 1 && h > static_cast<float>(px) * 1.6f;
  if (cutting) {
    // Kept in reference units, as SetClip expects: a 20 pixel font at scale 0.5 keeps at least 24
    // / 0.5 = 48 units.
    float keep = std::max(cmd.rect.height, static_cast<float>(px) * 1.2f / scale_);
    // The great width leaves the sides uncut. Lower texts keep their bottom lines, the others
    // their top ones.
    cut = {cmd.rect.x - 1e5f, row == 2 ? cmd.rect.y : cmd.rect.yMax() - keep, 2e5f, keep};
    if (row == 2) y = y0 + rectH - h;
    // A centred text that is cut starts at the top of its rect, so its first line shows whole.
    if (row == 1) y = y0;
  }
  if (!SetClip(cmd, cutting ? &cut : nullptr)) return;
  Color32 c = Color32::From(cmd.color);
  SDL_SetTextureColorMod(entry->texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(entry->texture, c.a);
  // Whole pixel positions at the texture's own size copy the glyphs one to one and keep them
  // sharp.
  SDL_FRect dst{std::round(x), std::round(y), w, h};
  SDL_RenderCopyF(renderer_, entry->texture, nullptr, &dst);
}

void WindowRenderer::Submit(const DrawList& list) {
  ++frame_;
  SDL_RenderSetClipRect(renderer_, nullptr);
  // Black fills the whole output and stays visible as the bars.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  // The reference screen's own background, under every panel.
  SDL_FRect view{offsetX_, offsetY_, static_cast<float>(refWidth_) * scale_, static_cast<float>(refHeight_) * scale_};
  SDL_SetRenderDrawColor(renderer_, 18, 22, 38, 255);
  SDL_RenderFillRectF(renderer_, &view);
  // List order is paint order: later commands cover earlier ones.
  for (const DrawCommand& cmd : list.commands) {
    if (cmd.kind == DrawCommand::Kind::Text)
      DrawText(cmd);
    else
      DrawTriangles(cmd);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  // Counts submitted frames, not time: while WindowFront::Draw skips unchanged lists, nothing
  // ages.
  if (frame_ % 60 == 0) Sweep();
}

// A picture goes when its owner is gone or when it has not been used for more than kKeepFrames
// frames. Texts have no owner and go by age alone; fonts stay until the destructor.
void WindowRenderer::Sweep() {
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    if (it->second.owner.expired() || it->second.usedFrame + kKeepFrames < frame_) {
      SDL_DestroyTexture(it->second.texture);
      it = pictures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (it->second.usedFrame + kKeepFrames < frame_) {
      SDL_DestroyTexture(it->second.texture);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace vantor
