/*
 * Plays a World in an SDL window: events become Input calls in reference screen coordinates, the
 * world ticks, and its draw list goes to the WindowRenderer. Scripted input is pushed onto SDL's
 * own queue, so it comes back through PumpEvents and HandleEvent as real input does. Open has to
 * succeed first; without a window the stepping calls do nothing or report failure. UpdateSizes
 * keeps the window size, the pixel size and the renderer's view in step, and both coordinate
 * mappings depend on it. Methods that use Screen or Input make this front's world current
 * beforehand.
 */
#include "vantor/front/WindowFront.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "vantor/core/Debug.h"
#include "vantor/core/World.h"
#include "vantor/front/DrawList.h"
#include "vantor/front/ExitSave.h"
#include "vantor/front/WindowFrontRenderer.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/PlayerPrefs.h"

namespace vantor {

namespace {

// A signal handler may write little more than a flag of this type, so the handler sets it and Run,
// which polls it once per loop pass, makes the quit request.
volatile std::sig_atomic_t g_hangUp = 0;

void OnHangUp(int) {
  g_hangUp = 1;
}

// A variable that is set but empty counts as unset.
bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// SDL's key for the keys the game reads.
SDL_Keycode ToSdl(KeyCode key) {
  // Keys without a case become SDLK_UNKNOWN, which HandleEvent ignores.
  switch (key) {
    case KeyCode::Escape:
      return SDLK_ESCAPE;
    default:
      return SDLK_UNKNOWN;
  }
}

}  // namespace

WindowFront::WindowFront() : ownWorld_(std::make_unique<World>()), world_(ownWorld_.get()) {}

// ownWorld_ stays null here. That null is how Run and the focus events tell that the world belongs
// to someone else and must not be destroyed or refocused.
WindowFront::WindowFront(World& world) : world_(&world) {}

WindowFront::~WindowFront() {
  Close();
}

// Starts the video subsystem as a trial and stops it again, so the probe leaves SDL as it found
// it. A subsystem that is already running is proof enough and is not touched.
bool WindowFront::DisplayAvailable() {
  if (!EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY") && !EnvSet("SDL_VIDEODRIVER")) return false;
  bool started = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  if (started) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

bool WindowFront::Open(const Options& options, std::string& why) {
  // A second call keeps the open window and ignores the new options.
  if (window_) return true;
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The phone's touches are the mouse here; no synthetic events either way.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    why = std::string("cannot start the window system: ") + SDL_GetError();
    return false;
  }
  // From here on there is a subsystem to give back, so the failure paths below go through Close.
  sdlStarted_ = true;
  World::SetCurrent(world_);
  int refW = Screen::width(), refH = Screen::height();
  int w = options.width, h = options.height;
  // One missing dimension is enough to replace both.
  if (w <= 0 || h <= 0) {
    // Half the reference screen, shrunk to fit the display when it is smaller.
    w = refW / 2;
    h = refH / 2;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
      // One factor for both sides keeps the proportions. Example: 540x960 on a usable 1280x720
      // gives k = min(1, 1216/540, 648/960) = 0.675, so about 364x648. The floor of 200 can bend
      // the proportions; the renderer's bars take up the difference.
      float k = std::min({1.0f, static_cast<float>(usable.w) * 0.95f / static_cast<float>(w),
                          static_cast<float>(usable.h) * 0.9f / static_cast<float>(h)});
      w = std::max(200, static_cast<int>(static_cast<float>(w) * k));
      h = std::max(200, static_cast<int>(static_cast<float>(h) * k));
    }
  }
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    // The error text is taken before Close, whose own SDL calls could replace it.
    why = std::string("cannot open a window: ") + SDL_GetError();
    Close();
    return false;
  }
  // A window in memory (no display) has no GPU behind it: SDL's own software renderer draws
  // straight into its pixels, rather than OpenGL through Mesa's software rasteriser (for the
  // renderer or for showing the window's pixels), which is slower and keeps allocations past
  // its unloading.
  const char* video = SDL_GetCurrentVideoDriver();
  const bool inMemory = video && (std::string_view(video) == "offscreen" || std::string_view(video) == "dummy");
  if (inMemory) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  } else {
    Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, flags);
  }
  // Reached by in-memory windows, and by ordinary ones whose accelerated renderer could not be
  // made.
  if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!sdlRenderer_) {
    why = std::string("cannot draw in the window: ") + SDL_GetError();
    Close();
    return false;
  }
  // SDL reads this hint when a texture is created, so it is set before the WindowRenderer can make
  // one.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // Must exist before UpdateSizes, which hands it the view.
  renderer_ = std::make_unique<WindowRenderer>(sdlRenderer_);
  UpdateSizes();
  forceDraw_ = true;
  return true;
}

// Takes things down in reverse order of making: the WindowRenderer's textures belong to
// sdlRenderer_, which belongs to the window. The handles are cleared, so a repeated call is
// harmless: a failed Open, the end of Run and the destructor may all come here.
void WindowFront::Close() {
  renderer_.reset();
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  sdlRenderer_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  sdlStarted_ = false;
}

void WindowFront::UpdateSizes() {
  if (!window_) return;
  SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
  // When the output size cannot be read, one pixel per desktop unit is assumed.
  if (SDL_GetRendererOutputSize(sdlRenderer_, &pixelWidth_, &pixelHeight_) != 0) {
    pixelWidth_ = windowWidth_;
    pixelHeight_ = windowHeight_;
  }
  World::SetCurrent(world_);
  renderer_->SetView(Screen::width(), Screen::height(), pixelWidth_, pixelHeight_);
  forceDraw_ = true;
}

// Example: a 540x960 window with 1080x1920 pixels showing a 1080x1920 reference has kx = ky = 2,
// scale 1 and no offset, so the window point (100, 200) is pixel (200, 400) and screen point (200,
// 1520), y running up.
Vector2 WindowFront::WindowToScreen(float x, float y) const {
  // Desktop units to pixels (HiDPI), then pixels to the reference screen.
  float kx = windowWidth_ > 0 ? static_cast<float>(pixelWidth_) / static_cast<float>(windowWidth_) : 1;
  float ky = windowHeight_ > 0 ? static_cast<float>(pixelHeight_) / static_cast<float>(windowHeight_) : 1;
  float px = x * kx, py = y * ky;
  float s = renderer_ ? renderer_->scale() : 1;
  float ox = renderer_ ? renderer_->offsetX() : 0, oy = renderer_ ? renderer_->offsetY() : 0;
  World::SetCurrent(world_);
  // Not clamped: a point on the bars comes out beyond the reference screen's edges.
  return {(px - ox) / s, static_cast<float>(Screen::height()) - (py - oy) / s};
}

// The inverse of WindowToScreen, with its steps in reverse order. Before Open there is no renderer
// and the point passes through unscaled.
void WindowFront::ScreenToWindow(Vector2 screen, float& x, float& y) const {
  float px = screen.x, py = screen.y;
  if (renderer_) renderer_->ToPixels(screen.x, screen.y, px, py);
  float kx = windowWidth_ > 0 ? static_cast<float>(pixelWidth_) / static_cast<float>(windowWidth_) : 1;
  float ky = windowHeight_ > 0 ? static_cast<float>(pixelHeight_) / static_cast<float>(windowHeight_) : 1;
  x = px / kx;
  y = py / ky;
}

// SDL's mouse events carry whole window units, so the point that HandleEvent maps back can differ
// from the one given by up to half a unit, plus float rounding.
void WindowFront::SendPointerMove(Vector2 screen) {
  if (!window_) return;
  float x, y;
  ScreenToWindow(screen, x, y);
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SDL_GetWindowID(window_);
  e.motion.x = static_cast<Sint32>(std::lround(x));
  e.motion.y = static_cast<Sint32>(std::lround(y));
  // buttonDown_ follows the button events HandleEvent has taken, not those still in the queue.
  e.motion.state = buttonDown_ ? SDL_BUTTON_LMASK : 0;
  SDL_PushEvent(&e);
}

void WindowFront::SendPointerButton(Vector2 screen, bool down) {
  if (!window_) return;
  SendPointerMove(screen);
  float x, y;
  ScreenToWindow(screen, x, y);
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = SDL_GetWindowID(window_);
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = static_cast<Sint32>(std::lround(x));
  e.button.y = static_cast<Sint32>(std::lround(y));
  SDL_PushEvent(&e);
}

// HandleEvent takes no position from a wheel event, so the move sent first is what puts the
// pointer over the thing to scroll.
void WindowFront::SendWheel(Vector2 screen, int dx, int dy) {
  if (!window_) return;
  SendPointerMove(screen);
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = SDL_GetWindowID(window_);
  e.wheel.x = dx;
  e.wheel.y = dy;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  SDL_PushEvent(&e);
}

void WindowFront::SendKey(KeyCode key, bool down) {
  if (!window_) return;
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = SDL_GetWindowID(window_);
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = ToSdl(key);
  e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
  SDL_PushEvent(&e);
}

void WindowFront::SendQuit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

void WindowFront::HandleEvent(const SDL_Event& e) {
  World::SetCurrent(world_);
  switch (e.type) {
    case SDL_QUIT:
      // Closing the window is the quit dialog's "Quit": the way out saves everything.
      Application::Quit(0);
      break;
    case SDL_WINDOWEVENT:
      // A new size changes the mapping and needs a redraw, while an exposed window just needs its
      // picture again. Focus changes reach an owned world; one that is owned elsewhere keeps the
      // focus its owner gave it.
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
        UpdateSizes();
      else if (e.window.event == SDL_WINDOWEVENT_EXPOSED)
        forceDraw_ = true;
      else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && ownWorld_)
        world_->SetFocus(false);
      else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && ownWorld_)
        world_->SetFocus(true);
      break;
    case SDL_MOUSEMOTION:
      Input::QueuePointerMove(WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT) break;
      // The button event brings its own position, and the move is queued ahead of the press or
      // release so that it lands there.
      Input::QueuePointerMove(WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        buttonDown_ = true;
        Input::QueuePointerDown(0);
      } else {
        buttonDown_ = false;
        Input::QueuePointerUp(0);
      }
      break;
    case SDL_MOUSEWHEEL: {
      // With flipped ("natural") scrolling SDL reports the opposite signs, so a y of 2 becomes -2
      // here.
      float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      Input::QueueScroll({sign * static_cast<float>(e.wheel.x), sign * static_cast<float>(e.wheel.y)});
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
        // Auto-repeat is dropped, so holding the key gives one key down until it is released.
        if (e.type == SDL_KEYDOWN && e.key.repeat) break;
        if (e.type == SDL_KEYDOWN)
          Input::QueueKeyDown(KeyCode::Escape);
        else
          Input::QueueKeyUp(KeyCode::Escape);
      }
      break;
    default:
      break;
  }
}

void WindowFront::PumpEvents() {
  if (!window_) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
}

// The draw list is built on each call, since its digest is what shows a change; an equal digest
// saves the submitting and presenting. forceDraw_ covers the cases where the list is the same but
// the window's picture is not, such as a resize.
void WindowFront::Draw(bool force) {
  if (!window_) return;
  World::SetCurrent(world_);
  DrawList list = DrawList::Build(world_);
  uint64_t digest = list.Digest();
  if (!force && !forceDraw_ && digest == lastDigest_) return;
  forceDraw_ = false;
  lastDigest_ = digest;
  renderer_->Submit(list);
  SDL_RenderPresent(sdlRenderer_);
  ++drawnFrames_;
}

bool WindowFront::Snap(const std::string& path, std::string& why) {
  if (!window_) {
    why = "there is no window to snap";
    return false;
  }
  World::SetCurrent(world_);
  DrawList list = DrawList::Build(world_);
  renderer_->Submit(list);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, pixelWidth_, pixelHeight_, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    why = std::string("no memory for the picture: ") + SDL_GetError();
    return false;
  }
  // Read before SDL_RenderPresent, because the back buffer's contents are not defined after
  // presenting.
  bool ok = SDL_RenderReadPixels(sdlRenderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) == 0;
  if (!ok) why = std::string("cannot read the frame: ") + SDL_GetError();
  if (ok && IMG_SavePNG(surface, path.c_str()) != 0) {
    ok = false;
    why = "cannot write " + path + ": " + IMG_GetError();
  }
  SDL_FreeSurface(surface);
  SDL_RenderPresent(sdlRenderer_);
  // The snapped frame is also the one shown, so the next Draw can skip an unchanged list.
  lastDigest_ = list.Digest();
  forceDraw_ = false;
  return ok;
}

int WindowFront::Run() {
  std::string why;
  if (!window_ && !Open(why)) {
    std::fprintf(stderr, "tarnwick: %s\n", why.c_str());
    return 2;
  }
  Application::SetRealUrlOpener(true);
  // SDL turns SIGINT and SIGTERM into a quit event; a hang-up quits the same way.
  struct sigaction hangUp {}, previousHangUp {};
  hangUp.sa_handler = OnHangUp;
  sigemptyset(&hangUp.sa_mask);
  sigaction(SIGHUP, &hangUp, &previousHangUp);
  g_hangUp = 0;
  // An exception from the loop is held until the signal handler is restored, the window closed and
  // the game saved, then thrown on.
  std::exception_ptr failure;
  try {
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 period = freq / kMaxFrameRate;
    Uint64 last = SDL_GetPerformanceCounter();
    Uint64 next = last + period;
    while (!Application::IsQuitRequested()) {
      if (g_hangUp) Application::Quit(0);
      // Sleep until the next frame is due; the events of the wait are taken just before the
      // frame, which is the first one that could act on them anyway.
      Uint64 now0 = SDL_GetPerformanceCounter();
      // The division rounds down to whole milliseconds: a wait of 16.67 ms sleeps for 16, so the
      // frame comes slightly early rather than late.
      if (now0 < next) SDL_Delay(static_cast<Uint32>((next - now0) * 1000 / freq));
      PumpEvents();
      if (Application::IsQuitRequested()) break;
      Uint64 now = SDL_GetPerformanceCounter();
      // After a three second stall the game advances by 0.1 s, not by 3.
      double dt = std::min(static_cast<double>(now - last) / static_cast<double>(freq), kMaxDelta);
      last = now;
      // Counted from the last deadline rather than from now, so small errors in waking up do not
      // add up.
      next += period;
      if (next < now) next = now + period;  // a slow frame is not made up with a burst
      world_->Tick(dt);
      Draw();
    }
  } catch (...) {
    failure = std::current_exception();
  }
  sigaction(SIGHUP, &previousHangUp, nullptr);
  Close();
  std::string saveFailed;
  // A world owned elsewhere is neither saved nor destroyed here.
  if (ownWorld_) {
    // Every way out (closing the window, the quit dialog, a signal) ends here: everything
    // pending is written while the game is still there; then the game goes (its destroy
    // callbacks may still write preferences) and the preferences are saved once more.
    World::SetCurrent(ownWorld_.get());
    saveFailed = ExitSave::Run();
    ownWorld_.reset();
    world_ = nullptr;
    // The message from ExitSave, when there is one, is kept in preference to this one.
    if (!PlayerPrefs::Save() && saveFailed.empty()) saveFailed = "the preferences could not be saved\n";
  }
  if (failure) std::rethrow_exception(failure);
  if (!saveFailed.empty()) {
    std::fprintf(stderr, "tarnwick: saving at exit failed:\n%s", saveFailed.c_str());
    return ExitSave::kFailedStatus;
  }
  return Application::QuitExitCode();
}

}  // namespace vantor
