#pragma once
// The base of the UI controls: an interactable flag (also switched off by a CanvasGroup
// above), a selection state that follows the pointer, and the pressed and disabled looks
// as state (a tint or a sprite on the target graphic; nothing draws).
#include <memory>

#include "vantor/assets/Sprite.h"
#include "vantor/core/Component.h"
#include "vantor/ui/Event.h"
#include "vantor/ui/EventSystem.h"
#include "vantor/ui/Graphic.h"

namespace vantor {

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
};

struct SpriteState {
  std::shared_ptr<Sprite> highlightedSprite;
  std::shared_ptr<Sprite> pressedSprite;
  std::shared_ptr<Sprite> selectedSprite;
  std::shared_ptr<Sprite> disabledSprite;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
  enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  SpriteState spriteState;
  Ref<Graphic> targetGraphic;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool value);
  // The flag, the canvas groups above and the component's own activity together.
  bool IsInteractable() const;
  bool IsActive() const { return isActiveAndEnabled(); }
  bool IsPressed() const { return isPointerDown_ && isPointerInside_ && IsInteractable(); }
  bool isPointerInside() const { return isPointerInside_; }
  bool isPointerDown() const { return isPointerDown_; }
  SelectionState currentSelectionState() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;

  // Re-applies the look of the current state to the target graphic.
  void UpdateLook();

 protected:
  bool interactable_ = true;
  bool isPointerInside_ = false;
  bool isPointerDown_ = false;

  friend void RegisterUiControlTypes();
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  UIEvent<> onClick;
  void OnPointerClick(PointerEventData& eventData) override;
  // Clicks from code, with the same checks as a pointer click.
  void Press();
};

}  // namespace vantor
