#pragma once
// Button access for the tip layer by the button's node. The engine's UI event template and the
// delegate event template share the name vantor::Event, so the controls' header cannot meet the
// attached-value header in one source file; the tip layer reaches its buttons through here.
#include <functional>

#include "vantor/core/Node.h"
#include "vantor/core/Object.h"

class TipButtons {
 public:
  // The node when it carries a Button, else null.
  static vantor::Node* ButtonAt(vantor::Node* root, const char* path);
  // Adds a click listener owned by `owner` (dropped with it); nothing without a Button.
  static void OnClick(vantor::Node* button, std::function<void()> listener, const vantor::Object* owner);
  static void SetInteractable(vantor::Node* button, bool interactable);
  static bool Interactable(vantor::Node* button);
};
