/*
 * Scales a subtree by resizing its rectangles from sizes recorded at start; the two lists run in
 * parallel, matched by index.
 */
#include "uitoolkit/UIObjScaleCtrl.h"

#include "vantor/assets/TypeRegistry.h"
#include "vantor/core/Node.h"

void UIObjScaleCtrl::Start() {
  _childObjects.clear();
  _childsStartSize.clear();
  node()->Visit(
      [this](vantor::Node* n) {
        _childObjects.emplace_back(n);
        _childsStartSize.push_back(n->sizeDelta());
      },
      true);
  if (_nowScale != 1) DoScale(_nowScale);
}

void UIObjScaleCtrl::DoScale(float scale) {
  _nowScale = scale;
  for (size_t i = 0; i < _childObjects.size() && i < _childsStartSize.size(); ++i) {
    // Multiplies the recorded size, not the current one, so scales do not compound: 2 followed by
    // 3 gives 3 times. Destroyed nodes are skipped.
    if (_childObjects[i]) _childObjects[i]->SetSizeDelta(_childsStartSize[i] * scale);
  }
}

void UIObjScaleCtrl::RegisterType() {
  vantor::TypeRegistry::Register<UIObjScaleCtrl>("UIObjScaleCtrl")
      .Method("DoScale", &UIObjScaleCtrl::DoScale);
}
