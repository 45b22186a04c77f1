/*
 * Drives a World by hand: input calls queue pointer and key events, and each pass through Tick
 * runs one frame of fixed length that consumes them. The higher gestures (Click, Hold, Drag,
 * EnterText) are built from the low-level pointer calls plus Step, then judge success by asking
 * the EventSystem what the frame just run hit. An optional InputRoute takes the events in place of
 * the Input queue, and optional virtual dates tie WallClock to the world's unscaled time.
 */
#include "vantor/front/HeadlessDriver.h"

#include <cmath>

#include "vantor/audio/AudioOutput.h"
#include "vantor/core/Debug.h"
#include "vantor/front/NodePath.h"
#include "vantor/platform/WallClock.h"
#include "vantor/ui/Controls.h"
#include "vantor/ui/EventSystem.h"
#include "vantor/ui/RectTransform.h"

namespace vantor {

// A zero, negative or NaN step fails the test and falls back to the default, so the divisions by
// step_ in FramesFor have a positive divisor.
HeadlessDriver::HeadlessDriver(double step)
    : step_(step > 0 ? step : kDefaultStep), world_(std::make_unique<World>()) {}

HeadlessDriver::~HeadlessDriver() {
  // Only a driver that installed a source clears it; one without virtual dates leaves the
  // process-wide clock alone.
  if (virtualDates_) WallClock::SetSource({});
}

void HeadlessDriver::Tick() {
  // Events routed through a front become this frame's input.
  if (route_) {
    World::SetCurrent(world_.get());
    route_->BeforeFrame();
  }
  // The clock moves before the frame so everything in it reads the frame's own time.
  if (virtualDates_) {
    // Computed from the total run time instead of adding a rounded step per frame, so rounding
    // does not pile up: at 1/30 s steps, frame 30 reads start + 1000 ms, where thirty additions of
    // 33 would give 990.
    double seconds = world_->time().unscaledTime + step_;
    virtualDates_->nowUnixMs.store(virtualDates_->startUnixMs + std::llround(seconds * 1000.0));
  }
  world_->Tick(step_);
  // A capture of the mix, when one runs, gets exactly this frame's span of sound.
  AudioOutput::AdvanceFrame(step_);
}

void HeadlessDriver::Step(int frames) {
  for (int i = 0; i < frames; ++i) Tick();
}

void HeadlessDriver::UseVirtualDates(int64_t startUnixMs) {
  auto dates = std::make_shared<VirtualDates>();
  // The base is dated back by the time already run, because Tick adds the whole unscaled time.
  // Switched on after 10 s, the base is startUnixMs - 10000 and the next frame reads startUnixMs
  // plus one step.
  dates->startUnixMs = startUnixMs - std::llround(world_->time().unscaledTime * 1000.0);
  dates->nowUnixMs.store(startUnixMs);
  virtualDates_ = dates;
  // The lambda holds its own shared pointer, so the reading stays valid for a thread that is still
  // inside the source while the driver goes away.
  WallClock::SetSource([dates] { return dates->nowUnixMs.load(); });
}

int64_t HeadlessDriver::NowUnixMs() const {
  return virtualDates_ ? virtualDates_->nowUnixMs.load() : WallClock::NowUnixMs();
}

Node* HeadlessDriver::Find(std::string_view path) const {
  if (path.empty()) return nullptr;
  if (path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  // The leading slash is already gone here, so "/Name" is looked up as a bare name too.
  if (slash == std::string_view::npos) return world_->FindActive(path);
  std::string_view rootName = path.substr(0, slash);
  std::string_view rest = path.substr(slash + 1);
  Node* found = nullptr;
  world_->ForEachRoot([&](Node* root) {
    // Roots may share a name: the search goes on past a root without an active match and keeps the
    // first one found.
    if (found || root->name() != rootName || !root->activeInHierarchy()) return;
    Node* n = NodePath::Find(root, rest);
    if (n && n->activeInHierarchy()) found = n;
  });
  return found;
}

int HeadlessDriver::FramesFor(double seconds) const {
  if (seconds <= 0) return 0;
  // The small subtraction absorbs division error: 0.1 s at 1/30 s may divide to a hair above 3,
  // which ceil alone would turn into 4 frames.
  int frames = static_cast<int>(std::ceil(seconds / step_ - 1e-6));
  return frames < 1 ? 1 : frames;
}

int HeadlessDriver::RunFor(double seconds) {
  int frames = FramesFor(seconds);
  Step(frames);
  return frames;
}

bool HeadlessDriver::RunUntil(const std::function<bool()>& predicate, double timeoutSeconds) {
  int limit = FramesFor(timeoutSeconds);
  // The predicate is tested once more after the last frame, so a condition met by that frame
  // counts, and a timeout of 0 still tests once without running a frame.
  for (int i = 0; i < limit; ++i) {
    if (predicate()) return true;
    Tick();
  }
  return predicate();
}

void HeadlessDriver::MovePointer(Vector2 screen) {
  World::SetCurrent(world_.get());
  pointer_ = screen;
  if (route_)
    route_->PointerMove(screen);
  else
    Input::QueuePointerMove(screen);
}

void HeadlessDriver::PointerDown(Vector2 screen) {
  World::SetCurrent(world_.get());
  pointer_ = screen;
  if (route_) {
    route_->PointerButton(screen, true);
    return;
  }
  // The plain queue takes a button without a position, so the move has to be queued ahead of it; a
  // route gets both in one call.
  MovePointer(screen);
  Input::QueuePointerDown(0);
}

void HeadlessDriver::PointerUp(Vector2 screen) {
  World::SetCurrent(world_.get());
  pointer_ = screen;
  if (route_) {
    route_->PointerButton(screen, false);
    return;
  }
  MovePointer(screen);
  Input::QueuePointerUp(0);
}

void HeadlessDriver::KeyDown(KeyCode key) {
  World::SetCurrent(world_.get());
  if (route_)
    route_->Key(key, true);
  else
    Input::QueueKeyDown(key);
}

void HeadlessDriver::KeyUp(KeyCode key) {
  World::SetCurrent(world_.get());
  if (route_)
    route_->Key(key, false);
  else
    Input::QueueKeyUp(key);
}

void HeadlessDriver::SetScreenSize(int width, int height) {
  World::SetCurrent(world_.get());
  Screen::SetSize(width, height);
}

bool HeadlessDriver::Press(std::string_view path) {
  Node* target = Find(path);
  if (!target) {
    Debug::LogWarning("HeadlessDriver: no active node '" + std::string(path) + "' to press");
    return false;
  }
  return Press(target);
}

bool HeadlessDriver::Press(Node* target) {
  if (!target || target->IsDestroyed() || !target->activeInHierarchy()) return false;
  // Taken before the frame runs, since the press may destroy the node and the check below must not
  // touch it.
  const uint64_t id = target->GetInstanceID();
  pressPoint_ = RectTransform::WorldCenter(*target).xy();
  PointerDown(pressPoint_);
  Step(1);
  EventSystem* es = EventSystem::Of(world_.get());
  // The frame comparison rejects a hit left over from an earlier press when this one was not
  // handled.
  return es->enabled() && es->lastPressFrame() == frame() && es->LastPressWithin(id);
}

bool HeadlessDriver::Release(std::string_view path) {
  return Release(Find(path));
}

bool HeadlessDriver::Release(Node* target) {
  World::SetCurrent(world_.get());
  const bool alive = target && !target->IsDestroyed();
  const uint64_t id = alive ? target->GetInstanceID() : 0;
  // Even with the node gone the button is lifted, at the last pointer position, so it does not
  // stay down for later calls.
  if (alive)
    PointerUp(RectTransform::WorldCenter(*target).xy());
  else
    PointerUp(pointer_);
  Step(1);
  // Judged by the hit at the release: the click may close what was clicked.
  EventSystem* es = EventSystem::Of(world_.get());
  return alive && es->enabled() && es->lastReleaseFrame() == frame() && es->LastReleaseWithin(id);
}

bool HeadlessDriver::Click(std::string_view path) {
  Node* target = Find(path);
  if (!target) {
    Debug::LogWarning("HeadlessDriver: no active node '" + std::string(path) + "' to click");
    return false;
  }
  return Click(target);
}

bool HeadlessDriver::Click(Node* target) {
  // The handle is read again after the frames have run, so the release does not rely on a raw
  // pointer the press may have made stale.
  Ref<Node> keep(target);
  bool pressed = Press(target);
  return LiftAfterPress(keep.Get(), pressed);
}

bool HeadlessDriver::Hold(std::string_view path, double seconds) {
  Node* target = Find(path);
  if (!target) {
    Debug::LogWarning("HeadlessDriver: no active node '" + std::string(path) + "' to hold");
    return false;
  }
  return Hold(target, seconds);
}

bool HeadlessDriver::Hold(Node* target, double seconds) {
  Ref<Node> keep(target);
  bool pressed = Press(target);
  RunFor(seconds);
  return LiftAfterPress(keep.Get(), pressed);
}

bool HeadlessDriver::LiftAfterPress(Node* target, bool pressed) {
  // Release stands first in the condition so that it runs even when the press missed; the other
  // order would leave the button down.
  if (target && target->activeInHierarchy()) return Release(target) && pressed;
  // The control went away under the pointer: lift it where it went down. The event system
  // sends the release to what was pressed, so nothing that took the place is clicked.
  PointerUp(pressPoint_);
  Step(1);
  return pressed;
}

bool HeadlessDriver::Drag(std::string_view path, Vector2 delta, int frames) {
  Node* target = world_->FindActive(path);
  if (!target) {
    Debug::LogWarning("HeadlessDriver: no active node '" + std::string(path) + "' to drag");
    return false;
  }
  // The start is fixed before the press, so the path stays put even if the node follows the
  // pointer.
  Vector2 start = RectTransform::WorldCenter(*target).xy();
  bool pressed = Press(path);
  if (frames < 1) frames = 1;
  for (int i = 1; i <= frames; ++i) {
    // Counting from 1 makes the last move land on the full delta: 100 units over 5 frames go to
    // 20, 40, 60, 80 and 100.
    float t = static_cast<float>(i) / static_cast<float>(frames);
    MovePointer(start + delta * t);
    Step(1);
  }
  PointerUp(start + delta);
  Step(1);
  return pressed;
}

bool HeadlessDriver::EnterText(std::string_view path, const std::string& text) {
  if (!Click(path)) return false;
  Node* target = world_->FindActive(path);
  InputField* field = target ? target->GetComponent<InputField>() : nullptr;
  // A click can land without giving the field focus; the text is then left as it was.
  if (!field || !field->isFocused()) return false;
  field->SetText(text);
  field->DeactivateInputField();
  return true;
}

void HeadlessDriver::BackKey() {
  KeyDown(KeyCode::Escape);
  Step(1);
  KeyUp(KeyCode::Escape);
  Step(1);
}

void HeadlessDriver::Focus(bool hasFocus) {
  world_->SetFocus(hasFocus);
}

}  // namespace vantor
