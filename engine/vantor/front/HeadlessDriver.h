#pragma once
// Runs a world frame by frame at a fixed step, with no wall clock: every scenario test
// drives the game through this.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "vantor/core/Math.h"
#include "vantor/core/World.h"
#include "vantor/ui/Input.h"

namespace vantor {

class HeadlessDriver {
 public:
  static constexpr double kDefaultStep = 1.0 / 30.0;

  explicit HeadlessDriver(double step = kDefaultStep);
  ~HeadlessDriver();
  HeadlessDriver(const HeadlessDriver&) = delete;
  HeadlessDriver& operator=(const HeadlessDriver&) = delete;

  World& world() { return *world_; }
  double step() const { return step_; }
  uint64_t frame() const { return world_->time().frameCount; }

  // Runs `frames` frames.
  void Step(int frames = 1);
  // Runs as many frames as fit in `seconds` of unscaled time (at least one for any positive
  // span); returns the number of frames run.
  int RunFor(double seconds);
  // Steps until the predicate holds (checked before each frame) or `timeoutSeconds` of
  // unscaled time have passed; true when the predicate held.
  bool RunUntil(const std::function<bool()>& predicate, double timeoutSeconds);

  // Frames a span of time takes at this step, rounding a hair of floating error down.
  int FramesFor(double seconds) const;

  // --- input, as a player would give it ---
  // `path` is a node path from a root as World::FindActive takes it
  // ("Canvas/UIRoot/GameSetUI/Content/Close"). The pointer goes to the centre of the node's
  // rect and the UI is ray cast there, so a node covered by another raycast target is not
  // reached: the cover is hit. Each call returns whether the press (and release) hit the
  // node or something inside it, with the event system enabled (the input lock respected).
  //
  // Click: press (one frame), release (one frame); 2 frames.
  bool Click(std::string_view path);
  // Press, hold for `seconds` of frames, release (one more frame).
  bool Hold(std::string_view path, double seconds);
  // Press only (one frame) / release at the node's centre (one frame).
  bool Press(std::string_view path);
  bool Release(std::string_view path);
  // Press at the node's centre, move by `delta` over `frames` frames, release (frames + 2).
  bool Drag(std::string_view path, Vector2 delta, int frames = 5);
  // Clicks an input field, types `text` in place of its text and ends the edit.
  bool EnterText(std::string_view path, const std::string& text);
  // The back key (Escape): down for one frame, released the next.
  void BackKey();
  // Application focus change, delivered at once (between frames).
  void Focus(bool hasFocus);

  // Lower level: queued for the next frame.
  void MovePointer(Vector2 screen);
  void PointerDown(Vector2 screen);
  void PointerUp(Vector2 screen);
  void KeyDown(KeyCode key);
  void KeyUp(KeyCode key);
  void SetScreenSize(int width, int height);

 private:
  void Tick();

  double step_;
  std::unique_ptr<World> world_;
};

}  // namespace vantor
