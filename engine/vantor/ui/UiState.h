#pragma once
// Per-world state of input and the event system (internal to the ui module).
#include <memory>
#include <set>
#include <vector>

#include "vantor/core/Math.h"
#include "vantor/ui/Input.h"

namespace vantor {

class World;
class EventSystem;

struct InputState {
  struct Queued {
    enum class Kind { Move, Down, Up, Scroll, KeyDown, KeyUp } kind;
    Vector2 value;
    int code = 0;
  };
  std::vector<Queued> queue;
  Vector2 pointer{0, 0};
  Vector2 framePointerStart{0, 0};
  bool held[3] = {false, false, false};
  bool down[3] = {false, false, false};
  bool up[3] = {false, false, false};
  Vector2 scroll{0, 0};
  std::set<int> keysHeld, keysDown, keysUp;
  std::vector<Touch> touchOverride;
  int screenWidth = 1080;
  int screenHeight = 1920;
  // What the game's back-key watcher last said: whether the back key does anything now.
  bool backKeyReported = false;
  bool backKeyInUse = true;

  // Applies the queue at the start of a frame.
  void BeginFrame();
};

struct UiState {
  InputState input;
  std::unique_ptr<EventSystem> events;
};

// The state of a world, made on first use; it goes with the world. Null without a world.
UiState* UiStateOf(World* world);

}  // namespace vantor
