#include "vantor/front/HeadlessDriver.h"

#include <cmath>

#include "vantor/audio/AudioOutput.h"
#include "vantor/core/Debug.h"
#include "vantor/ui/Controls.h"
#include "vantor/ui/EventSystem.h"
#include "vantor/ui/RectTransform.h"

namespace vantor {

HeadlessDriver::HeadlessDriver(double step)
    : step_(step > 0 ? step : kDefaultStep), world_(std::make_unique<World>()) {}

HeadlessDriver::~HeadlessDriver() = default;

void HeadlessDriver::Tick() {
  world_->Tick(step_);
  // A capture of the mix, when one runs, gets exactly this frame's span of sound.
  AudioOutput::AdvanceFrame(step_);
}

void HeadlessDriver::Step(int frames) {
  for (int i = 0; i < frames; ++i) Tick();
}

int HeadlessDriver::FramesFor(double seconds) const {
  if (seconds <= 0) return 0;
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
  for (int i = 0; i < limit; ++i) {
    if (predicate()) return true;
    Tick();
  }
  return predicate();
}

namespace {

bool Within(const Node* hit, const Node* target) {
  return hit && target && hit->IsChildOf(target);
}

}  // namespace

void HeadlessDriver::MovePointer(Vector2 screen) {
  World::SetCurrent(world_.get());
  Input::QueuePointerMove(screen);
}

void HeadlessDriver::PointerDown(Vector2 screen) {
  MovePointer(screen);
  Input::QueuePointerDown(0);
}

void HeadlessDriver::PointerUp(Vector2 screen) {
  MovePointer(screen);
  Input::QueuePointerUp(0);
}

void HeadlessDriver::KeyDown(KeyCode key) {
  World::SetCurrent(world_.get());
  Input::QueueKeyDown(key);
}

void HeadlessDriver::KeyUp(KeyCode key) {
  World::SetCurrent(world_.get());
  Input::QueueKeyUp(key);
}

void HeadlessDriver::SetScreenSize(int width, int height) {
  World::SetCurrent(world_.get());
  Screen::SetSize(width, height);
}

bool HeadlessDriver::Press(std::string_view path) {
  Node* target = world_->FindActive(path);
  if (!target) {
    Debug::LogWarning("HeadlessDriver: no active node '" + std::string(path) + "' to press");
    return false;
  }
  Ref<Node> keep(target);
  PointerDown(RectTransform::WorldCenter(*target).xy());
  Step(1);
  EventSystem* es = EventSystem::Of(world_.get());
  return es->enabled() && es->lastPressFrame() == frame() && Within(es->lastPressHit(), keep.Get());
}

bool HeadlessDriver::Release(std::string_view path) {
  Node* target = world_->FindActive(path);
  World::SetCurrent(world_.get());
  Ref<Node> keep(target);
  if (target)
    PointerUp(RectTransform::WorldCenter(*target).xy());
  else
    Input::QueuePointerUp(0);
  Step(1);
  EventSystem* es = EventSystem::Of(world_.get());
  return keep && es->enabled() && es->lastReleaseFrame() == frame() &&
         Within(es->lastReleaseHit(), keep.Get());
}

bool HeadlessDriver::Click(std::string_view path) {
  bool pressed = Press(path);
  bool released = Release(path);
  return pressed && released;
}

bool HeadlessDriver::Hold(std::string_view path, double seconds) {
  bool pressed = Press(path);
  RunFor(seconds);
  bool released = Release(path);
  return pressed && released;
}

bool HeadlessDriver::Drag(std::string_view path, Vector2 delta, int frames) {
  Node* target = world_->FindActive(path);
  if (!target) {
    Debug::LogWarning("HeadlessDriver: no active node '" + std::string(path) + "' to drag");
    return false;
  }
  Vector2 start = RectTransform::WorldCenter(*target).xy();
  bool pressed = Press(path);
  if (frames < 1) frames = 1;
  for (int i = 1; i <= frames; ++i) {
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
