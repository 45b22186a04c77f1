#pragma once
// Records the sizes of all rectangles under a node (its own and inactive ones included) at
// start, so that they can be scaled together: DoScale(s) gives each recorded rectangle its
// recorded size times s (DoScale(1) puts them back). A scale asked for before the start is
// applied once the sizes are recorded.
#include <vector>

#include "vantor/core/Component.h"
#include "vantor/core/Math.h"
#include "vantor/core/Object.h"

class UIObjScaleCtrl : public vantor::Component {
 public:
  std::vector<vantor::Ref<vantor::Node>> _childObjects;
  std::vector<vantor::Vector2> _childsStartSize;
  float _nowScale = 1;

  void Start() override;
  void DoScale(float scale);

  static void RegisterType();
};
