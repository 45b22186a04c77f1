#pragma once
// Shared helpers of the engine UI tests.
#include <string>
#include <vector>

#include "vantor/assets/Resources.h"
#include "vantor/core/Debug.h"
#include "vantor/core/Node.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/Graphic.h"
#include "EngineTestSupport.h"

namespace vantor::testing {

inline std::string DataDir() {
  return std::string(TARNWICK_SOURCE_DIR) + "/tests/engine/data";
}

// A node with a raycast image of the given size, centred at `pos` in its parent.
inline Node* MakeBox(const std::string& name, Node* parent, Vector2 size, Vector2 pos = {0, 0}) {
  Node* n = Node::Create(name, parent);
  n->SetSizeDelta(size);
  n->SetAnchoredPosition(pos);
  n->AddComponent<Image>();
  return n;
}

}  // namespace vantor::testing
