/*
 * Produces world-space line segments in two ways: from the point list a component holds, and from
 * immediate-mode calls gathered by one shared recorder. In the second, Begin opens a primitive,
 * each vertex is transformed as it arrives and joined to the one before, and End closes it. The
 * recorder's mutex guards every GL call that uses its state, and recorded lines and pushed spaces
 * are dropped once the frame or the current world changes.
 */
#include "vantor/anim/LineRenderer.h"

#include <mutex>

#include "vantor/core/Debug.h"
#include "vantor/core/World.h"

namespace vantor {

void LineRenderer::SetPositionCount(int count) {
  positions_.resize(count < 0 ? 0 : static_cast<size_t>(count));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index < 0 || index >= positionCount()) {
    Debug::LogError("LineRenderer.SetPosition: index " + std::to_string(index) + " out of bounds");
    return;
  }
  positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return {};
  return positions_[static_cast<size_t>(index)];
}

std::vector<std::pair<Vector3, Vector3>> LineRenderer::WorldSegments() const {
  std::vector<std::pair<Vector3, Vector3>> out;
  auto world = [this](Vector3 p) { return useWorldSpace ? p : node()->TransformPoint(p); };
  for (size_t i = 1; i < positions_.size(); ++i)
    out.emplace_back(world(positions_[i - 1]), world(positions_[i]));
  // Closing needs at least three points; with two, the extra segment would only retrace the first.
  if (loop && positions_.size() > 2) out.emplace_back(world(positions_.back()), world(positions_.front()));
  return out;
}

namespace {

// What GL records. Lines belong to one frame of one world: recording in a different frame
// starts afresh, reading in a later frame finds nothing.
struct Recorder {
  std::mutex mutex;
  const World* world = nullptr;
  uint64_t frame = 0;
  std::vector<GLLine> lines;
  int mode = 0;
  bool open = false;
  bool hasPrevious = false;
  // Already in world space, so a space multiplied in between two vertices affects only the later
  // one.
  Vector3 previous;
  vantor::Color color = Color::white();
  // Each entry lists its spaces from outermost to innermost. At least one entry must remain,
  // because Transform reads the top unconditionally.
  std::vector<std::vector<const Node*>> stack{{}};

  // The caller must hold the mutex. Without a current world the key is a null world and frame 0,
  // so lines gather until a world appears or Clear is called. The colour is kept across frames.
  void Touch() {
    const World* w = World::Current();
    uint64_t f = w ? w->time().frameCount : 0;
    if (w != world || f != frame) {
      lines.clear();
      // Spaces pushed in an earlier frame and never popped may name dead nodes.
      stack.assign(1, {});
      world = w;
      frame = f;
    }
  }
  Vector3 Transform(Vector3 v) const {
    const auto& spaces = stack.back();
    // Walks backwards so the space multiplied in last applies first: after A then B, a vertex goes
    // through B and then A.
    for (auto it = spaces.rbegin(); it != spaces.rend(); ++it) v = (*it)->TransformPoint(v);
    return v;
  }
};

Recorder& Rec() {
  static Recorder recorder;
  return recorder;
}

}  // namespace

void GL::Begin(int mode) {
  Recorder& r = Rec();
  std::lock_guard lock(r.mutex);
  r.Touch();
  if (r.open) Debug::LogWarning("GL.Begin inside another Begin: the first primitive ends here");
  r.mode = mode;
  r.open = true;
  r.hasPrevious = false;
}

void GL::End() {
  Recorder& r = Rec();
  std::lock_guard lock(r.mutex);
  r.open = false;
  r.hasPrevious = false;
}

void GL::Vertex3(float x, float y, float z) {
  Vertex({x, y, z});
}

// Vertices a, b, c, d give ab and cd as LINES, but ab, bc and cd as LINE_STRIP. A segment takes
// the colour current at its second vertex.
void GL::Vertex(Vector3 v) {
  Recorder& r = Rec();
  std::lock_guard lock(r.mutex);
  if (!r.open || (r.mode != LINES && r.mode != LINE_STRIP)) return;
  r.Touch();
  Vector3 p = r.Transform(v);
  if (r.hasPrevious) {
    r.lines.push_back({r.previous, p, r.color});
    // Separate lines take vertices in pairs; a strip joins each vertex to the last.
    r.hasPrevious = r.mode == LINE_STRIP;
  } else {
    r.hasPrevious = true;
  }
  r.previous = p;
}

void GL::Color(vantor::Color color) {
  Recorder& r = Rec();
  std::lock_guard lock(r.mutex);
  r.color = color;
}

void GL::PushMatrix() {
  Recorder& r = Rec();
  std::lock_guard lock(r.mutex);
  r.Touch();
  // The copy lets nested spaces build on the enclosing ones, and popping it brings those back
  // unchanged.
  r.stack.push_back(r.stack.back());
}

void GL::PopMatrix() {
  Recorder& r = Rec();
  std::lock_guard lock(r.mutex);
  r.Touch();
  if (r.stack.size() <= 1) {
    Debug::LogWarning("GL.PopMatrix without a PushMatrix");
    r.stack.back().clear();
    return;
  }
  r.stack.pop_back();
}

void GL::MultMatrix(const Node* space) {
  if (!space) return;
  Recorder& r = Rec();
  std::lock_guard lock(r.mutex);
  r.Touch();
  // Keeps the pointer, not a snapshot of the transform, so the node must stay alive while vertices
  // are still given under it.
  r.stack.back().push_back(space);
}

void GL::LoadIdentity() {
  Recorder& r = Rec();
  std::lock_guard lock(r.mutex);
  r.Touch();
  r.stack.back().clear();
}

std::vector<GLLine> GL::Lines() {
  Recorder& r = Rec();
  std::lock_guard lock(r.mutex);
  // Needed before the copy, or lines from an earlier frame would be returned when nothing has been
  // drawn since.
  r.Touch();
  return r.lines;
}

void GL::Clear() {
  Recorder& r = Rec();
  std::lock_guard lock(r.mutex);
  r.lines.clear();
  r.stack.assign(1, {});
  r.open = false;
}

}  // namespace vantor
