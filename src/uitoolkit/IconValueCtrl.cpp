/*
 * Collects texts and images by node name, then applies a value, a sprite or an active flag to each
 * live entry. The static overloads take a button node, fetch its component through
 * GetValueButtonCtrl and forward to the member of the same name. Without a component they do
 * nothing.
 */
#include "uitoolkit/IconValueCtrl.h"

#include "vantor/assets/TypeRegistry.h"

void IconValueCtrl::Init() {
  // Both Awake and GetValueButtonCtrl lead here and the first call wins; children added later are
  // not picked up.
  if (isInit) return;
  // The two lists are judged separately: one entry set beforehand is enough to skip the search for
  // that list.
  if (valueTexts.empty()) {
    for (vantor::Text* text : node()->GetComponentsInChildren<vantor::Text>(true)) {
      if (text->node()->GetName() == "Value") valueTexts.emplace_back(text);
    }
  }
  if (iconImages.empty()) {
    for (vantor::Image* image : node()->GetComponentsInChildren<vantor::Image>(true)) {
      if (image->node()->GetName() == "Icon") iconImages.emplace_back(image);
    }
  }
  isInit = true;
}

void IconValueCtrl::SetValue(const std::string& value) {
  for (auto& text : valueTexts) {
    if (text) text->text = value;
  }
}

void IconValueCtrl::SetActiveValue(bool isActive) {
  for (auto& text : valueTexts) {
    if (text) text->node()->SetActive(isActive);
  }
}

void IconValueCtrl::SetIcon(const std::shared_ptr<vantor::Sprite>& sprite) {
  for (auto& image : iconImages) {
    if (!image) continue;
    image->sprite = sprite;
    image->SetNativeSize();
  }
}

void IconValueCtrl::SetActiveIcon(bool isActive) {
  for (auto& image : iconImages) {
    if (image) image->node()->SetActive(isActive);
  }
}

IconValueCtrl* IconValueCtrl::GetValueButtonCtrl(vantor::Node* button) {
  if (button == nullptr || button->IsDestroyed()) return nullptr;
  IconValueCtrl* ctrl = button->GetComponent<IconValueCtrl>();
  if (ctrl && !ctrl->isInit) ctrl->Init();
  return ctrl;
}

void IconValueCtrl::SetValue(vantor::Node* button, const std::string& value) {
  if (IconValueCtrl* ctrl = GetValueButtonCtrl(button)) ctrl->SetValue(value);
}

void IconValueCtrl::SetIcon(vantor::Node* button, const std::shared_ptr<vantor::Sprite>& sprite) {
  if (IconValueCtrl* ctrl = GetValueButtonCtrl(button)) ctrl->SetIcon(sprite);
}

void IconValueCtrl::SetActiveValue(vantor::Node* button, bool isActive) {
  if (IconValueCtrl* ctrl = GetValueButtonCtrl(button)) ctrl->SetActiveValue(isActive);
}

void IconValueCtrl::SetActiveIcon(vantor::Node* button, bool isActive) {
  if (IconValueCtrl* ctrl = GetValueButtonCtrl(button)) ctrl->SetActiveIcon(isActive);
}

void IconValueCtrl::RegisterType() {
  // isInit is a field as well: a template that sets it to true makes Init return at once, leaving
  // the lists as given.
  vantor::TypeRegistry::Register<IconValueCtrl>("IconValueCtrl")
      .Field("valueTexts", &IconValueCtrl::valueTexts)
      .Field("iconImages", &IconValueCtrl::iconImages)
      .Field("isInit", &IconValueCtrl::isInit);
}
