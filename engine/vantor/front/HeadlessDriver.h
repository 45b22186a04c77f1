#pragma once
// Runs a world frame by frame at a fixed step, with no wall clock: every scenario test
// drives the game through this.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "vantor/core/Math.h"
#include "vantor/core/World.h"
#include "vantor/ui/Input.h"

namespace vantor {

// Where a driver's pointer and keys go instead of straight into the input queue (a window
// front turns them into its own events), and what runs before each frame.
class InputRoute {
 public:
  virtual ~InputRoute() = default;
  virtual void PointerMove(Vector2 screen) = 0;
  virtual void PointerButton(Vector2 screen, bool down) = 0;
  virtual void Key(KeyCode key, bool down) = 0;
  // Before each frame: take what was sent.
  virtual void BeforeFrame() = 0;
};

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

  // --- virtual dates ---
  // From here on the calendar clock the game reads (WallClock, and whatever follows it)
  // stands at `startUnixMs` plus the run's unscaled time, so a day of frames is a day of
  // dates. The driver gives the clock back to the system when it goes.
  void UseVirtualDates(int64_t startUnixMs);
  bool usesVirtualDates() const { return virtualDates_ != nullptr; }
  // The clock's reading for the current frame (the system clock without virtual dates).
  int64_t NowUnixMs() const;

  // The active node at `path`: a root's name, then a path under it in the form NodePath
  // takes ("Canvas/UIRoot/LevelList/LevelItem(Clone)[2]"); a bare name is looked up as
  // World::FindActive does. Null when there is none or it is not active.
  Node* Find(std::string_view path) const;

  // --- input, as a player would give it ---
  // `path` is a node path from a root as World::FindActive takes it
  // ("Canvas/UIRoot/GameSetUI/Content/Close"). The pointer goes to the centre of the node's
  // rect and the UI is ray cast there, so a node covered by another raycast target is not
  // reached: the cover is hit. Each call returns whether the press (and release) hit the
  // node or something inside it, with the event system enabled (the input lock respected).
  //
  // Click: press (one frame), release (one frame); 2 frames. A press that closes its own
  // node is lifted as Hold does.
  bool Click(std::string_view path);
  // Press, hold for `seconds` of frames, release (one more frame). A control may change
  // under a held pointer (a spin button that starts automatic play and gives its place to a
  // stop button): when the node is gone or inactive by the release, the pointer is lifted
  // where it went down and the hold counts as reached when its press was.
  bool Hold(std::string_view path, double seconds);
  // Press only (one frame) / release at the node's centre (one frame).
  bool Press(std::string_view path);
  bool Release(std::string_view path);
  // The same on a node found beforehand.
  bool Click(Node* target);
  bool Hold(Node* target, double seconds);
  bool Press(Node* target);
  bool Release(Node* target);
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

  // Sends the pointer and keys through `route` (null: straight into the input queue).
  void SetInputRoute(InputRoute* route) { route_ = route; }

 private:
  void Tick();
  // The release that ends a press (Click, Hold) on a node that may have gone meanwhile.
  bool LiftAfterPress(Node* target, bool pressed);

  double step_;
  InputRoute* route_ = nullptr;
  Vector2 pointer_{};
  std::unique_ptr<World> world_;
  // Base of the virtual clock and its current reading, shared with the clock source (which
  // may be read from any thread).
  struct VirtualDates {
    int64_t startUnixMs = 0;
    std::atomic<int64_t> nowUnixMs{0};
  };
  std::shared_ptr<VirtualDates> virtualDates_;
  Vector2 pressPoint_;
};

}  // namespace vantor
