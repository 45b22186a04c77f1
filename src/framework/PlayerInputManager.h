#pragma once
// Watches the device's back key (the engine's escape key) for single and double presses, and
// optionally the player's idle time.
//
// Back key: a release starts a wait; a second release no more than doublePressInterval (0.2 s)
// after the first reports one double press. Otherwise the single press is reported in the first
// frame more than the interval after the release. A release that comes when the first press is
// already overdue reports that single press first and then starts a new wait, so every press is
// reported as exactly one of the two events.
//
// Idle watch (StartCheckOpration): a touch or a key that went down refreshes the last-operation
// time; once more than the time-out has passed the watch switches off and its callback runs once.
//
// All times are the engine's scaled time since start, so neither a single press nor the idle
// time-out is reported while the time scale is 0. Input comes through PlayerInputSource, so the
// manager can be fed by the engine's input or by a test frame by frame.
#include <functional>
#include <memory>

#include "framework/SingleObject.h"
#include "vantor/core/Delegate.h"

namespace CFramework {

// What the watcher reads from the device each frame.
class PlayerInputSource {
 public:
  virtual ~PlayerInputSource() = default;
  // The back key was released this frame.
  virtual bool BackKeyUp() = 0;
  // Some key went down this frame.
  virtual bool AnyKeyDown() = 0;
  // Touches on the screen now.
  virtual int TouchCount() = 0;
};

// A source whose answers are set by hand (tests; a front that polls the input itself).
class SettableInputSource : public PlayerInputSource {
 public:
  bool BackKeyUp() override { return backKeyUp; }
  bool AnyKeyDown() override { return anyKeyDown; }
  int TouchCount() override { return touchCount; }

  bool backKeyUp = false;
  bool anyKeyDown = false;
  int touchCount = 0;
};

// The engine's own input: the back key is Escape (what the drivers send for the phone's back
// key), any key going down, and the touches on the screen.
class EngineInputSource : public PlayerInputSource {
 public:
  bool BackKeyUp() override;
  bool AnyKeyDown() override;
  int TouchCount() override;
};

class PlayerInputManager : public SingleObject<PlayerInputManager> {
 public:
  // Nothing to do: reading I() is what creates the manager.
  void Init() {}

  // Switches the idle watch on: `outTimeCallBack` runs once when no touch or key came for
  // more than `outTime` seconds.
  void StartCheckOpration(float outTime, std::function<void()> outTimeCallBack);

  // The source read every frame: the engine's input unless replaced; none reads as no input.
  void SetInputSource(std::shared_ptr<PlayerInputSource> source) { source_ = std::move(source); }
  const std::shared_ptr<PlayerInputSource>& inputSource() const { return source_; }

  void Update() override;

  vantor::Event<void()> onAnglePress;  // single press of the back key
  vantor::Event<void()> onDoublePrss;  // double press of the back key
  bool canUseEscapeBack = true;
  float lastPressEscape = 0;
  float doublePressInterval = 0.2f;
  bool isWaitEscape = false;
  float lastOprationTime = 0;
  float oprationOutime = 0;
  bool isCheckOprationOutTime = false;
  std::function<void()> oprationOutTimeCallBack;

 private:
  void CheckOpration(float now);
  void CheckBackKey(float now);

  std::shared_ptr<PlayerInputSource> source_ = std::make_shared<EngineInputSource>();
};

}  // namespace CFramework
