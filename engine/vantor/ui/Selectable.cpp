/*
 * Tracks whether the pointer is over or pressing a control and turns that, with the interactable
 * checks, into a look on the target graphic. The pointer handlers change a flag and then call
 * UpdateLook, which works out the state afresh and applies a tint or a sprite. Button adds a click
 * event behind the same interactable check.
 */
#include "vantor/ui/Selectable.h"

#include "vantor/ui/Canvas.h"

namespace vantor {

void Selectable::SetInteractable(bool value) {
  if (interactable_ == value) return;
  interactable_ = value;
  // Drop a held press so that switching back on doesn't show the control as pressed.
  if (!value) isPointerDown_ = false;
  UpdateLook();
}

bool Selectable::IsInteractable() const {
  return interactable_ && node() && CanvasGroup::AllowsInteraction(node());
}

// The order is the priority: Disabled hides a press, and a press outranks hovering. A held press
// stays Pressed after the pointer leaves, unlike IsPressed.
Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (isPointerDown_) return SelectionState::Pressed;
  if (isPointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
}

void Selectable::OnEnable() {
  UpdateLook();
}

void Selectable::OnDisable() {
  // Forget the pointer so that the next enable doesn't start out pressed or highlighted.
  isPointerDown_ = false;
  isPointerInside_ = false;
  UpdateLook();
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  if (IsInteractable()) {
    if (auto* es = EventSystem::current()) es->SetSelectedGameObject(node());
  }
  // Recorded even when not interactable; the look stays Disabled because that state is tested
  // first.
  isPointerDown_ = true;
  UpdateLook();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  isPointerDown_ = false;
  UpdateLook();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  isPointerInside_ = true;
  UpdateLook();
}

void Selectable::OnPointerExit(PointerEventData&) {
  isPointerInside_ = false;
  UpdateLook();
}

void Selectable::UpdateLook() {
  Graphic* g = targetGraphic.Get();
  if (!g) return;
  SelectionState state = currentSelectionState();
  if (transition == Transition::ColorTint) {
    Color c = colors.normalColor;
    switch (state) {
      case SelectionState::Highlighted:
        c = colors.highlightedColor;
        break;
      case SelectionState::Pressed:
        c = colors.pressedColor;
        break;
      case SelectionState::Selected:
        c = colors.selectedColor;
        break;
      case SelectionState::Disabled:
        c = colors.disabledColor;
        break;
      default:
        break;
    }
    // The multiplier scales alpha as well: 0.5 with a multiplier of 2 gives 1.
    g->tintColor = {c.r * colors.colorMultiplier, c.g * colors.colorMultiplier, c.b * colors.colorMultiplier,
                    c.a * colors.colorMultiplier};
  } else if (transition == Transition::SpriteSwap) {
    if (auto* image = dynamic_cast<Image*>(g)) {
      std::shared_ptr<Sprite> s;
      switch (state) {
        case SelectionState::Highlighted:
          s = spriteState.highlightedSprite;
          break;
        case SelectionState::Pressed:
          s = spriteState.pressedSprite;
          break;
        case SelectionState::Selected:
          s = spriteState.selectedSprite;
          break;
        case SelectionState::Disabled:
          s = spriteState.disabledSprite;
          break;
        default:
          break;
      }
      // Null in the Normal state, which clears the override left by an earlier state.
      image->overrideSprite = s;
    }
  }
}

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  Press();
}

void Button::Press() {
  // An inactive or non-interactable button ignores the press and raises no event.
  if (!IsActive() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace vantor
