#pragma once
// Input polling for the current world. The drivers queue what happened (pointer moves,
// presses, keys); the queue is applied at the start of the next frame, so "down this frame"
// and "up this frame" hold for exactly the frame that follows the call. The primary pointer
// is the mouse and the first touch at once, as on a phone.
#include <vector>

#include "vantor/core/Math.h"

namespace vantor {

enum class KeyCode {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = 48,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  A = 97,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  UpArrow = 273,
  DownArrow,
  RightArrow,
  LeftArrow,
  Mouse0 = 323,
  Mouse1,
  Mouse2,
};

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  // --- polling ---
  static int touchCount();
  static Touch GetTouch(int index);
  static bool touchSupported() { return true; }
  static Vector3 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 mouseScrollDelta();
  static bool anyKey();
  static bool anyKeyDown();
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // Whether the back key (Escape) does anything now: what the game's back-key watcher
  // reports each frame, true when nothing reported. Fronts show the key only when it works.
  static bool BackKeyInUse();
  static void ReportBackKeyInUse(bool inUse);

  // --- feeding (drivers) ---
  static void QueuePointerMove(Vector2 screenPosition);
  static void QueuePointerDown(int button = 0);
  static void QueuePointerUp(int button = 0);
  static void QueueScroll(Vector2 delta);
  static void QueueKeyDown(KeyCode key);
  static void QueueKeyUp(KeyCode key);
  // Replaces the touches derived from the pointer (multi-touch tests); an empty list
  // goes back to the pointer's touch.
  static void SetTouches(std::vector<Touch> touches);
};

// The screen in pixels; the canvas root takes its size from here.
class Screen {
 public:
  static int width();
  static int height();
  static void SetSize(int width, int height);
};

}  // namespace vantor
