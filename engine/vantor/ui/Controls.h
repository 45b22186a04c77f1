#pragma once
// Toggles and their groups, sliders and input fields.
#include <string>
#include <vector>

#include "vantor/ui/Selectable.h"

namespace vantor {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  UIEvent<bool> onValueChanged;
  // The check mark: faded in while on, out while off.
  Ref<Graphic> graphic;

  bool isOn() const { return isOn_; }
  // Sets the state and tells the listeners when it changes. In a group that does not
  // allow switching off, the one toggle that is on cannot be turned off.
  void SetIsOn(bool value) { Set(value, true); }
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }

  ToggleGroup* group() const { return group_.Get(); }
  void SetGroup(ToggleGroup* group);

  void OnEnable() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& eventData) override;

 private:
  friend class ToggleGroup;
  friend void RegisterUiControlTypes();
  void Set(bool value, bool notify);
  void ApplyGraphic();
  bool isOn_ = true;
  Ref<ToggleGroup> group_;
};

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  void NotifyToggleOn(Toggle* toggle, bool notify = true);
  void RegisterToggle(Toggle* toggle);
  void UnregisterToggle(Toggle* toggle);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool notify = true);
  // Without switch-off, makes sure exactly one registered toggle is on.
  void EnsureValidState();
  void Start() override { EnsureValidState(); }

 private:
  std::vector<Ref<Toggle>> toggles_;
};

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  UIEvent<float> onValueChanged;
  Ref<Node> fillRect;
  Ref<Node> handleRect;
  Direction direction = Direction::LeftToRight;

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetWholeNumbers(bool v);
  float value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  void SetNormalizedValue(float v);

  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override { eventData.useDragThreshold = false; }

 private:
  friend void RegisterUiControlTypes();
  void Set(float v, bool notify);
  void UpdateVisuals();
  void SetFromPointer(Vector2 screen);
  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;
};

class InputField : public Selectable, public IPointerClickHandler {
 public:
  UIEvent<std::string> onValueChanged;
  UIEvent<std::string> onEndEdit;
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  // 0 means no limit; counted in bytes of UTF-8 cut at a character boundary.
  int characterLimit = 0;

  const std::string& text() const { return text_; }
  void SetText(std::string value) { Set(std::move(value), true); }
  void SetTextWithoutNotify(std::string value) { Set(std::move(value), false); }
  bool isFocused() const { return focused_; }

  void ActivateInputField();
  // Ends editing: tells onEndEdit the text.
  void DeactivateInputField();
  // Text typed while focused (a front end or a test).
  void AppendText(const std::string& typed);

  void OnPointerClick(PointerEventData& eventData) override;
  void OnDisable() override;

 private:
  friend void RegisterUiControlTypes();
  void Set(std::string value, bool notify);
  std::string text_;
  bool focused_ = false;
};

}  // namespace vantor
