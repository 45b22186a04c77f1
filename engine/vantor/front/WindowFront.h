#pragma once
// Plays a world in an SDL2 window: the UI tree drawn in pictures (DrawList submitted through
// WindowRenderer), the mouse and keys turned into the input a player gives on the phone.
//
//   left button           the pointer (a click is a tap, a press held is a hold)
//   mouse wheel           scrolls what is under the pointer
//   drag                  drags (the machine list swipes)
//   Esc                   the back key
//   closing the window    quits as the quit dialog does (Application::Quit(0): everything
//                         is saved as on any other way out)
//
// The game is laid out on the reference screen (Screen::width() x Screen::height(), the
// phone's portrait screen); the window shows it scaled to fit and centred, with bars on the
// sides it does not fill, so resizing keeps the layout. Drawing uses the window's pixels
// (sharp on HiDPI screens), and a frame is drawn only when the draw list changed.
//
// Run() runs at most 60 frames a second (presenting with vsync where the renderer has it) and
// sleeps between them. A scripted run instead attaches the front to a headless
// driver's world (Attach): the driver steps virtual time, and the driver's pointer and keys
// go through the window as SDL events, so the window's own mapping and hit testing are what
// a script exercises. Snap writes the current frame as PNG.
//
// Without a display, SDL's offscreen video driver (SDL_VIDEODRIVER=offscreen) gives a
// window that draws into memory: tests and snaps use it.
#include <cstdint>
#include <memory>
#include <string>

#include "vantor/core/Math.h"
#include "vantor/ui/Input.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace vantor {

class World;
class WindowRenderer;

class WindowFront {
 public:
  static constexpr int kMaxFrameRate = 60;
  // A frame never advances the game by more than this, however long it took.
  static constexpr double kMaxDelta = 0.1;

  struct Options {
    // Window size in the desktop's units; 0 picks half the reference screen (fitted to
    // the display).
    int width = 0;
    int height = 0;
    std::string title = "Tarnwick";
    bool vsync = true;
  };

  // Makes its own world (current from construction), as the terminal front does.
  WindowFront();
  // Draws `world`, owned elsewhere (a headless driver's).
  explicit WindowFront(World& world);
  ~WindowFront();
  WindowFront(const WindowFront&) = delete;
  WindowFront& operator=(const WindowFront&) = delete;

  // Whether a window can be opened: DISPLAY or WAYLAND_DISPLAY is set, or SDL_VIDEODRIVER
  // names a driver, and SDL's video starts.
  static bool DisplayAvailable();

  // Opens the window and its renderer; false with the reason when it cannot.
  bool Open(const Options& options, std::string& why);
  bool Open(std::string& why) { return Open(Options{}, why); }
  bool isOpen() const { return window_ != nullptr; }

  World& world() { return *world_; }

  // Runs until the application is asked to quit (or the window is closed), then destroys
  // the world it owns and saves the preferences; returns the quit exit code.
  int Run();

  // --- one step at a time (scripts, tests, benchmarks) ---
  // Takes the pending window events and turns them into input for the next frame.
  void PumpEvents();
  // Draws the current tree and shows it, unless nothing changed since the last frame shown
  // (`force` draws anyway).
  void Draw(bool force = false);
  // Draws the current tree and writes it as a PNG; false with the reason when it cannot.
  bool Snap(const std::string& path, std::string& why);

  // The pointer and keys of a script, sent as window events (taken by the next PumpEvents).
  void SendPointerMove(Vector2 screen);
  void SendPointerButton(Vector2 screen, bool down);
  void SendWheel(Vector2 screen, int dx, int dy);
  void SendKey(KeyCode key, bool down);
  void SendQuit();

  // The reference screen point under a window point (desktop units, y down) and back.
  Vector2 WindowToScreen(float x, float y) const;
  void ScreenToWindow(Vector2 screen, float& x, float& y) const;
  // The size of the drawing in pixels.
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }
  // Frames actually drawn (a frame with nothing changed is not).
  uint64_t drawnFrames() const { return drawnFrames_; }

 private:
  void HandleEvent(const SDL_Event& event);
  void UpdateSizes();
  void Close();

  std::unique_ptr<World> ownWorld_;
  World* world_ = nullptr;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<WindowRenderer> renderer_;
  bool sdlStarted_ = false;
  int windowWidth_ = 0, windowHeight_ = 0;
  int pixelWidth_ = 0, pixelHeight_ = 0;
  uint64_t lastDigest_ = 0;
  bool forceDraw_ = true;
  uint64_t drawnFrames_ = 0;
  bool buttonDown_ = false;
};

}  // namespace vantor
