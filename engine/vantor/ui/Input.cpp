/*
 * Collects input events in a queue and answers polling calls from the current world's InputState.
 * The Queue functions only append; BeginFrame later applies the events in order and derives what
 * went down or up, so polled values hold still between frames. Touch overrides and the screen size
 * bypass the queue and take effect at once. Without a current world, setters do nothing and
 * getters return defaults.
 */
#include "vantor/ui/Input.h"

#include "vantor/core/World.h"
#include "vantor/ui/UiState.h"

namespace vantor {
namespace {

InputState* Current() {
  UiState* s = UiStateOf(World::Current());
  return s ? &s->input : nullptr;
}

bool ValidButton(int b) {
  return b >= 0 && b < 3;
}

}  // namespace

// Edges last one frame, while held state carries over. Down then Up in one frame leaves held false
// but sets both edges, so a quick tap is not lost. Only the final pointer position remains: Move
// (10, 10), Down, Move (50, 50) reports the press at (50, 50).
void InputState::BeginFrame() {
  for (int i = 0; i < 3; ++i) down[i] = up[i] = false;
  keysDown.clear();
  keysUp.clear();
  scroll = {0, 0};
  // Must precede the loop, since GetTouch measures the frame's movement from here.
  framePointerStart = pointer;
  for (const Queued& q : queue) {
    switch (q.kind) {
      case Queued::Kind::Move:
        pointer = q.value;
        break;
      case Queued::Kind::Down:
        // A repeated Down while held gives no new edge. The code indexes the arrays unchecked;
        // QueuePointerDown and QueuePointerUp admit only 0 to 2.
        if (!held[q.code]) down[q.code] = true;
        held[q.code] = true;
        break;
      case Queued::Kind::Up:
        if (held[q.code]) up[q.code] = true;
        held[q.code] = false;
        break;
      case Queued::Kind::Scroll:
        scroll = scroll + q.value;
        break;
      case Queued::Kind::KeyDown:
        if (!keysHeld.count(q.code)) keysDown.insert(q.code);
        keysHeld.insert(q.code);
        break;
      case Queued::Kind::KeyUp:
        if (keysHeld.erase(q.code)) keysUp.insert(q.code);
        break;
    }
  }
  queue.clear();
}

int Input::touchCount() {
  InputState* s = Current();
  if (!s) return 0;
  if (!s->touchOverride.empty()) return static_cast<int>(s->touchOverride.size());
  // The release frame still counts as a touch, so callers get to see the Ended phase.
  return (s->held[0] || s->up[0]) ? 1 : 0;
}

Touch Input::GetTouch(int index) {
  InputState* s = Current();
  Touch t;
  if (!s || index < 0) return t;
  if (!s->touchOverride.empty()) {
    return index < static_cast<int>(s->touchOverride.size()) ? s->touchOverride[index] : t;
  }
  if (index != 0 || !(s->held[0] || s->up[0])) return t;
  t.position = s->pointer;
  t.deltaPosition = s->pointer - s->framePointerStart;
  // Began takes precedence when both edges fall in the same frame.
  if (s->down[0])
    t.phase = TouchPhase::Began;
  else if (s->up[0])
    t.phase = TouchPhase::Ended;
  else if (t.deltaPosition != Vector2{})
    t.phase = TouchPhase::Moved;
  else
    t.phase = TouchPhase::Stationary;
  return t;
}

Vector3 Input::mousePosition() {
  InputState* s = Current();
  return s ? Vector3(s->pointer) : Vector3{};
}

bool Input::GetMouseButton(int b) {
  InputState* s = Current();
  return s && ValidButton(b) && s->held[b];
}
bool Input::GetMouseButtonDown(int b) {
  InputState* s = Current();
  return s && ValidButton(b) && s->down[b];
}
bool Input::GetMouseButtonUp(int b) {
  InputState* s = Current();
  return s && ValidButton(b) && s->up[b];
}
Vector2 Input::mouseScrollDelta() {
  InputState* s = Current();
  return s ? s->scroll : Vector2{};
}
bool Input::anyKey() {
  InputState* s = Current();
  return s && (!s->keysHeld.empty() || s->held[0] || s->held[1] || s->held[2]);
}
bool Input::anyKeyDown() {
  InputState* s = Current();
  return s && (!s->keysDown.empty() || s->down[0] || s->down[1] || s->down[2]);
}
bool Input::GetKey(KeyCode key) {
  InputState* s = Current();
  return s && s->keysHeld.count(static_cast<int>(key));
}
bool Input::GetKeyDown(KeyCode key) {
  InputState* s = Current();
  return s && s->keysDown.count(static_cast<int>(key));
}
bool Input::GetKeyUp(KeyCode key) {
  InputState* s = Current();
  return s && s->keysUp.count(static_cast<int>(key));
}

// Answers true until a report arrives, and also without a world; only an explicit report of false
// makes it false.
bool Input::BackKeyInUse() {
  InputState* s = Current();
  return !s || !s->backKeyReported || s->backKeyInUse;
}
void Input::ReportBackKeyInUse(bool inUse) {
  if (InputState* s = Current()) {
    s->backKeyReported = true;
    s->backKeyInUse = inUse;
  }
}

namespace {
void Queue(InputState::Queued::Kind kind, Vector2 value, int code) {
  if (InputState* s = Current()) s->queue.push_back({kind, value, code});
}
}  // namespace

void Input::QueuePointerMove(Vector2 p) {
  Queue(InputState::Queued::Kind::Move, p, 0);
}
void Input::QueuePointerDown(int b) {
  if (ValidButton(b)) Queue(InputState::Queued::Kind::Down, {}, b);
}
void Input::QueuePointerUp(int b) {
  if (ValidButton(b)) Queue(InputState::Queued::Kind::Up, {}, b);
}
void Input::QueueScroll(Vector2 d) {
  Queue(InputState::Queued::Kind::Scroll, d, 0);
}
void Input::QueueKeyDown(KeyCode k) {
  Queue(InputState::Queued::Kind::KeyDown, {}, static_cast<int>(k));
}
void Input::QueueKeyUp(KeyCode k) {
  Queue(InputState::Queued::Kind::KeyUp, {}, static_cast<int>(k));
}
// The list stays in force over later frames until replaced; an empty one brings back the touch
// derived from the pointer.
void Input::SetTouches(std::vector<Touch> touches) {
  if (InputState* s = Current()) s->touchOverride = std::move(touches);
}

int Screen::width() {
  InputState* s = Current();
  return s ? s->screenWidth : 1080;
}
int Screen::height() {
  InputState* s = Current();
  return s ? s->screenHeight : 1920;
}
void Screen::SetSize(int w, int h) {
  if (InputState* s = Current()) {
    // Sizes below 1 become 1, so readers never get a zero or negative dimension.
    s->screenWidth = w > 0 ? w : 1;
    s->screenHeight = h > 0 ? h : 1;
  }
}

}  // namespace vantor
