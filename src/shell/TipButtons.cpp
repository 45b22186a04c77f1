/*
 * Reaches a button's click event and interactable state through its node. The Button is looked up
 * afresh on every call, so nothing is cached; a null node or one without a Button is passed over,
 * and Interactable then answers false.
 */
#include "shell/TipButtons.h"

#include "vantor/ui/Selectable.h"

vantor::Node* TipButtons::ButtonAt(vantor::Node* root, const char* path) {
  vantor::Node* found = root ? root->Find(path) : nullptr;
  return found && found->GetComponent<vantor::Button>() ? found : nullptr;
}

void TipButtons::OnClick(vantor::Node* button, std::function<void()> listener, const vantor::Object* owner) {
  auto* control = button ? button->GetComponent<vantor::Button>() : nullptr;
  if (control) control->onClick.AddListener(std::move(listener), owner);
}

void TipButtons::SetInteractable(vantor::Node* button, bool interactable) {
  auto* control = button ? button->GetComponent<vantor::Button>() : nullptr;
  if (control) control->SetInteractable(interactable);
}

bool TipButtons::Interactable(vantor::Node* button) {
  auto* control = button ? button->GetComponent<vantor::Button>() : nullptr;
  return control && control->interactable();
}
