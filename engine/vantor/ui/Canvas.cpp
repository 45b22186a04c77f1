/*
 * Finds and builds the canvas root, and answers questions about a node by walking up its parents.
 * Canvas uses the walk to find its sorting order, CanvasGroup to combine the input, raycast and
 * alpha settings above a node. Nothing is cached, so a change in the tree or in a group counts at
 * the next call.
 */
#include "vantor/ui/Canvas.h"

#include "vantor/core/World.h"
#include "vantor/ui/Input.h"
#include "vantor/ui/RectTransform.h"

namespace vantor {

bool Canvas::isRootCanvas() const {
  for (Node* n = node()->parent(); n; n = n->parent()) {
    if (n->GetComponent<Canvas>()) return false;
  }
  return true;
}

// The nearest canvas that overrides sorting, or else the root, decides. A nested canvas of order
// 20 without the override, under a root of order 5, gets 5.
int Canvas::effectiveSortingOrder() const {
  for (const Node* n = node(); n; n = n->parent()) {
    Canvas* c = n->GetComponent<Canvas>();
    if (c && (c->overrideSorting || c->isRootCanvas())) return c->sortingOrder;
  }
  return sortingOrder;
}

Node* Canvas::CreateRoot() {
  World* world = World::Current();
  Node* canvas = world ? world->FindActive("Canvas") : nullptr;
  if (canvas && canvas->parent()) canvas = nullptr;  // only a root counts
  if (!canvas) {
    canvas = Node::Create("Canvas");
    canvas->AddComponent<Canvas>();
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    canvas->SetPivot({0.5f, 0.5f});
    canvas->SetSizeDelta({w, h});
    // With the pivot in the middle, a 1920 by 1080 screen puts the node at (960, 540) and the
    // lower left corner at the origin.
    canvas->SetLocalPosition({w / 2, h / 2, 0});
  }
  if (!canvas->Find("UIRoot")) {
    Node* root = Node::Create("UIRoot", canvas);
    RectTransform::Stretch(*root);
  }
  return canvas;
}

Node* Canvas::FindUIRoot() {
  World* world = World::Current();
  return world ? world->FindActive("Canvas/UIRoot") : nullptr;
}

// A group's own setting is tested before its ignoreParentGroups, so that flag shuts out the groups
// further up but never the group itself. Disabled groups are passed over, flag included.
bool CanvasGroup::AllowsInteraction(const Node* node) {
  for (const Node* n = node; n; n = n->parent()) {
    for (CanvasGroup* g : n->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) return true;
    }
  }
  return true;
}

bool CanvasGroup::AllowsRaycasts(const Node* node) {
  for (const Node* n = node; n; n = n->parent()) {
    for (CanvasGroup* g : n->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!g->blocksRaycasts) return false;
      if (g->ignoreParentGroups) return true;
    }
  }
  return true;
}

// Alphas multiply up the tree: 0.5 inside 0.5 gives 0.25. A group that ignores its parents still
// adds its own factor before the walk ends.
float CanvasGroup::CombinedAlpha(const Node* node) {
  float a = 1;
  for (const Node* n = node; n; n = n->parent()) {
    for (CanvasGroup* g : n->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      a *= g->alpha;
      if (g->ignoreParentGroups) return a;
    }
  }
  return a;
}

}  // namespace vantor
