#pragma once
// The canvas root, canvas groups and masks.
#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/core/Object.h"

namespace vantor {

class Canvas : public Component {
 public:
  enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // A nested canvas with overrideSorting sorts its subtree by its own sortingOrder (a tip
  // layer above every panel); a root canvas always uses its own.
  bool overrideSorting = false;
  int sortingOrder = 0;

  bool isRootCanvas() const;
  // The order the canvas' graphics sort by.
  int effectiveSortingOrder() const;

  // Makes the scene's canvas root "Canvas" (screen sized, centred on the screen so that
  // screen pixels are world units) with its child "UIRoot" stretched over it; returns the
  // canvas node. An existing active "Canvas" root is returned as it is (its "UIRoot" added
  // when missing).
  static Node* CreateRoot();
  // The "UIRoot" under the active "Canvas", or null.
  static Node* FindUIRoot();
};

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // Whether the groups above `node` (itself included) let it take input or block raycasts.
  static bool AllowsInteraction(const Node* node);
  static bool AllowsRaycasts(const Node* node);
  static float CombinedAlpha(const Node* node);
};

// Clips ray casts of its subtree to its rect (the scroll views' viewports).
class Mask : public Component {
 public:
  bool showMaskGraphic = true;
};
class RectMask2D : public Mask {};

}  // namespace vantor
