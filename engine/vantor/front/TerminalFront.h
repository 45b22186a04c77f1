#pragma once
// Plays a world in the terminal (ncurses): real time at the target frame rate, the screen
// drawn as ScreenText, keys turned into the input a player would give.
//
//   hot key ("1"-"9", "a"-"z")   click the button or toggle shown with it
//   Tab, then a hot key          hold it for two seconds (Shift+key does the same)
//   Esc                          the back key, when the screen uses it
//   q, F10, Ctrl-C               quit (as Application::Quit(0))
//
// A control keeps its key while its panel is open (ScreenText's HotKeyBook); one under a
// pop-up shows "(-)" and its key does nothing. One press is carried out at a time, and a
// key that comes while a press is still going on, or while a panel opens or closes (the
// panels on screen changed less than kSettleSeconds ago), is dropped, not queued.
//
// Clicks go through the same path as the headless driver's: the pointer is pressed at the
// centre of the node's rect for one frame and released the next, and the event system ray
// casts there, so a covered button is not reached (the status line says what was hit).
// The bottom two rows are the status line (the last link opened, mail or notification:
// StatusLine; a message clears after kStatusSeconds) and a help line with the keys that
// work now. The screen is written at most once a frame, and only when it changed.
//
// Run() hands links to the desktop's opener, mutes the log on
// stderr while the screen is up (errors are printed when it closes), and when the loop ends
// tears the world down and saves PlayerPrefs. The random seed is the caller's (RunFront
// draws one from entropy unless --seed gives it). The terminal is restored on every way out: the
// quit request, a signal (SIGINT, SIGTERM, SIGHUP), an exception or std::terminate.
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vantor/core/Math.h"
#include "vantor/core/World.h"
#include "vantor/front/ScreenText.h"

namespace vantor {

class TerminalFront {
 public:
  static constexpr double kHoldSeconds = 2.0;
  // A frame never advances the game by more than this, however long it took.
  static constexpr double kMaxDelta = 0.1;
  static constexpr int kDefaultFrameRate = 30;
  // Keys are dropped for this long after a panel opened or closed.
  static constexpr double kSettleSeconds = 0.25;
  static constexpr double kStatusSeconds = 5.0;
  // Keys the front keeps: no hot key takes them.
  static constexpr const char* kReservedKeys = "q";

  TerminalFront();
  ~TerminalFront();
  TerminalFront(const TerminalFront&) = delete;
  TerminalFront& operator=(const TerminalFront&) = delete;

  // The world the game is set up in (current from construction).
  World& world() { return *world_; }

  // Runs until the application is asked to quit, then destroys the world and saves the
  // preferences; returns the quit exit code, or 2 when there is no terminal to draw on.
  // Runs once: the world is gone afterwards.
  int Run();

  // Shows a message on the status line (a notification's text).
  static void SetStatus(const std::string& text);

  // Frames per second the loop aims at: Application::targetFrameRate(), or 30 when unset.
  static int FrameRate();

  // The help line for what the screen offers now.
  static std::string HelpLine(bool anyKey, bool backKey, bool holdArmed, size_t errors);
  // "1 error", "2 errors".
  static std::string Count(size_t n, const std::string& one, const std::string& many);

 private:
  struct Action {
    enum class Kind { Click, Hold, Back } kind = Kind::Click;
    HotKey target;
  };
  enum class Phase { Idle, Down, Up };

  void Loop();
  void HandleKey(int ch);
  void Press(bool hold, char key);
  bool Busy() const;
  void StartNextAction();
  void AfterTick();
  void Draw(bool force);

  std::unique_ptr<World> world_;
  std::deque<Action> pending_;
  Action active_;
  Phase phase_ = Phase::Idle;
  double releaseAt_ = 0;
  Vector2 point_{};
  bool holdArmed_ = false;
  bool pressChecked_ = false;
  ScreenTextFrame shown_;
  HotKeyBook keyBook_;
  std::vector<std::pair<uint64_t, std::string>> panels_;
  double panelsChangedAt_ = -1e9;
  std::vector<std::string> drawn_;

  std::mutex logMutex_;
  std::vector<std::string> logErrors_;
};

}  // namespace vantor
