#pragma once
// Tints every UI graphic under a node (images and texts, the node's own and inactive ones
// included) with one colour. The graphics are listed when the component is created; ones
// destroyed since are skipped.
#include <vector>

#include "vantor/core/Component.h"
#include "vantor/core/Math.h"
#include "vantor/core/Object.h"
#include "vantor/ui/Graphic.h"

class ColorGroup : public vantor::Component {
 public:
  std::vector<vantor::Ref<vantor::Graphic>> graphics;

  void Awake() override;
  void SetColor(vantor::Color color);

  // Tints through the node's group; without one, adds it first when isAdd, else does nothing.
  static void SetColorGroup(vantor::Node* obj, vantor::Color color, bool isAdd = false);

  static void RegisterType();
};
