/*
 * Keeps a list of the graphics below a node, made once in Awake, and writes one colour to each of
 * them on request.
 */
#include "uitoolkit/ColorGroup.h"

#include "vantor/assets/TypeRegistry.h"
#include "vantor/core/Node.h"

void ColorGroup::Awake() {
  // Cleared first so that a second Awake would not list graphics twice.
  graphics.clear();
  for (vantor::Graphic* g : node()->GetComponentsInChildren<vantor::Graphic>(true)) graphics.emplace_back(g);
}

void ColorGroup::SetColor(vantor::Color color) {
  for (const auto& g : graphics) {
    // Replaces the whole colour, alpha included.
    if (g) g->color = color;
  }
}

void ColorGroup::SetColorGroup(vantor::Node* obj, vantor::Color color, bool isAdd) {
  if (!obj || obj->IsDestroyed()) return;
  auto* group = obj->GetComponent<ColorGroup>();
  if (!group) {
    if (!isAdd) return;
    group = obj->AddComponent<ColorGroup>();
  }
  group->SetColor(color);
}

void ColorGroup::RegisterType() {
  vantor::TypeRegistry::Register<ColorGroup>("ColorGroup").Method("SetColor", &ColorGroup::SetColor);
}
