#pragma once
// A button's amount texts and icon images, found by name: the flying labels of the tip layer
// show an icon beside an amount through it.
//
// Lists the panel leaves empty are filled once, when the component is made, from the whole
// subtree (inactive nodes too): texts on nodes named exactly "Value", images on nodes named
// exactly "Icon".
#include <memory>
#include <string>
#include <vector>

#include "vantor/assets/Sprite.h"
#include "vantor/core/Component.h"
#include "vantor/ui/Graphic.h"

class IconValueCtrl : public vantor::Component {
 public:
  std::vector<vantor::Ref<vantor::Text>> valueTexts;
  std::vector<vantor::Ref<vantor::Image>> iconImages;
  bool isInit = false;

  void Awake() override { Init(); }

  void Init();
  void SetValue(const std::string& value);
  void SetActiveValue(bool isActive);
  // Each image takes the sprite and the sprite's own size.
  void SetIcon(const std::shared_ptr<vantor::Sprite>& sprite);
  void SetActiveIcon(bool isActive);

  // The button node's own component (children are not searched), initialised first when
  // needed; null for a null node or one without the component.
  static IconValueCtrl* GetValueButtonCtrl(vantor::Node* button);
  static void SetValue(vantor::Node* button, const std::string& value);
  static void SetIcon(vantor::Node* button, const std::shared_ptr<vantor::Sprite>& sprite);
  static void SetActiveValue(vantor::Node* button, bool isActive);
  static void SetActiveIcon(vantor::Node* button, bool isActive);

  // Registers the component for panel templates.
  static void RegisterType();
};
