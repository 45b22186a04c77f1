/*
 * Holds the state of toggles, sliders and input fields and turns pointer input into changes of it.
 * In each control the private Set is the main gate: it applies the limits, drops a change to the
 * same value, updates the visuals and only then tells the listeners if asked to. Toggles also work
 * through their group, which switches the others off when one comes on. Enabled toggles register
 * with the group and leave it when disabled.
 */
#include "vantor/ui/Controls.h"

#include <algorithm>
#include <cmath>

#include "vantor/ui/RectTransform.h"

namespace vantor {

// --- Toggle ---

void Toggle::SetGroup(ToggleGroup* group) {
  // The old group must let go first, or it would go on switching a toggle that now belongs
  // elsewhere.
  if (ToggleGroup* old = group_.Get()) old->UnregisterToggle(this);
  group_ = Ref<ToggleGroup>(group);
  // An inactive toggle only stores the group here; OnEnable registers it later.
  if (group && isActiveAndEnabled()) {
    group->RegisterToggle(this);
    if (isOn_) group->NotifyToggleOn(this);
  }
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.Get()) g->RegisterToggle(this);
  ApplyGraphic();
}

void Toggle::OnDisable() {
  if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(this);
  Selectable::OnDisable();
}

void Toggle::Set(bool value, bool notify) {
  if (isOn_ == value) return;
  ToggleGroup* g = group_.Get();
  if (g && isActiveAndEnabled() && !value && !g->allowSwitchOff && isOn_) {
    // The last toggle of the group that is on stays on.
    bool othersOn = false;
    // The list covers the registered toggles that are on, this one included, so another one has to
    // be found before this may go off.
    for (Toggle* t : g->ActiveToggles()) othersOn = othersOn || t != this;
    if (!othersOn) return;
  }
  isOn_ = value;
  // The state is already set when the group is told. Going from A to B, A's listeners hear false
  // while B reads as on, and B's listeners hear true afterwards.
  if (g && value && isActiveAndEnabled()) g->NotifyToggleOn(this, notify);
  ApplyGraphic();
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ApplyGraphic() {
  if (Graphic* gr = graphic.Get()) gr->crossFadeAlpha = isOn_ ? 1.0f : 0.0f;
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  if (!IsActive() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
  for (auto& t : toggles_) {
    if (t == toggle) return;
  }
  toggles_.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
  // Dead references are cleared out along the way.
  std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
  // Listeners called below may add or remove toggles, so the loop runs over a copy. It writes
  // isOn_ directly, which keeps the switch-off rule in Toggle::Set from being applied to the
  // toggles that must give way.
  auto snapshot = toggles_;
  for (auto& ref : snapshot) {
    Toggle* t = ref.Get();
    if (!t || t == toggle || !t->isOn_) continue;
    t->isOn_ = false;
    t->ApplyGraphic();
    if (notify) t->onValueChanged.Invoke(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (auto& t : toggles_) {
    if (t && t->isOn()) out.push_back(t.Get());
  }
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  bool saved = allowSwitchOff;
  // Toggle::Set would refuse to turn off the last toggle, so the rule is lifted for the loop and
  // the saved setting put back after it.
  allowSwitchOff = true;
  auto snapshot = toggles_;
  for (auto& t : snapshot) {
    if (!t) continue;
    if (notify)
      t->SetIsOn(false);
    else
      t->SetIsOnWithoutNotify(false);
  }
  allowSwitchOff = saved;
}

void ToggleGroup::EnsureValidState() {
  std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
  if (toggles_.empty()) return;
  auto on = ActiveToggles();
  if (!allowSwitchOff && on.empty()) {
    toggles_.front()->SetIsOn(true);
  } else if (on.size() > 1) {
    // With several on, the first registered one stays on and the rest go off, whether or not
    // switching off is allowed.
    NotifyToggleOn(on.front());
  }
}

// --- Slider ---

void Slider::SetMinValue(float v) {
  // Setting the value again fits it to the new range. With a value of 8, lowering the maximum to 5
  // moves it to 5 and tells the listeners.
  minValue_ = v;
  Set(value_, true);
}
void Slider::SetMaxValue(float v) {
  maxValue_ = v;
  Set(value_, true);
}
void Slider::SetWholeNumbers(bool v) {
  wholeNumbers_ = v;
  Set(value_, true);
}

void Slider::Set(float v, bool notify) {
  // The limits may be given in reverse order; std::clamp needs the lower one first.
  float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  float clamped = std::clamp(v, lo, hi);
  if (wholeNumbers_) clamped = std::round(clamped);
  if (clamped == value_) {
    // Redrawn even when the value stands, because a new range moves its fraction: 5 is half of 0
    // to 10 but a quarter of 0 to 20.
    UpdateVisuals();
    return;
  }
  value_ = clamped;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  // Equal limits would divide by zero. Reversed limits still work: 15 between 20 and 10 is -5 /
  // -10, or 0.5.
  if (maxValue_ == minValue_) return 0;
  return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float v) {
  SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(v, 0.0f, 1.0f));
}

// The fill moves one anchor edge and leaves the other as it was set. At a quarter full,
// LeftToRight puts the right edge at 0.25, while RightToLeft puts the left edge at 0.75. The
// handle gets both anchors at the same point along the axis and keeps its anchors across it.
void Slider::UpdateVisuals() {
  float t = normalizedValue();
  bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
  if (Node* fill = fillRect.Get()) {
    Vector2 amin = fill->anchorMin(), amax = fill->anchorMax();
    if (axis == 0) {
      if (reverse)
        amin.x = 1 - t;
      else
        amax.x = t;
    } else {
      if (reverse)
        amin.y = 1 - t;
      else
        amax.y = t;
    }
    fill->SetAnchors(amin, amax);
  }
  if (Node* handle = handleRect.Get()) {
    float p = reverse ? 1 - t : t;
    Vector2 a = axis == 0 ? Vector2{p, handle->anchorMin().y} : Vector2{handle->anchorMin().x, p};
    Vector2 b = axis == 0 ? Vector2{p, handle->anchorMax().y} : Vector2{handle->anchorMax().x, p};
    handle->SetAnchors(a, b);
  }
}

void Slider::SetFromPointer(Vector2 screen) {
  Node* area = node();
  // The fill's anchors are fractions of its parent, so the pointer is measured in that same rect;
  // without a fill the slider's own rect serves.
  if (Node* fill = fillRect.Get(); fill && fill->parent()) area = fill->parent();
  Vector2 local;
  RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, screen, local);
  Rect r = RectTransform::rect(*area);
  bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  float len = horizontal ? r.width : r.height;
  if (len <= 0) return;
  // For a rect starting at -100 and 200 wide, a local x of 50 gives 150 / 200, or 0.75. The
  // reversed directions turn that into 0.25. Points outside the rect are clamped by
  // SetNormalizedValue.
  float t = horizontal ? (local.x - r.x) / len : (local.y - r.y) / len;
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  Selectable::OnPointerDown(eventData);
  if (eventData.button != PointerEventData::InputButton::Left || !IsActive() || !IsInteractable()) return;
  SetFromPointer(eventData.position);
}

void Slider::OnDrag(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left || !IsActive() || !IsInteractable()) return;
  SetFromPointer(eventData.position);
}

// --- InputField ---

namespace {
std::string CutUtf8(std::string s, size_t limit) {
  if (s.size() <= limit) return s;
  // s[cut] is the first byte to be dropped. While it is a continuation byte the cut would split a
  // character, so it moves back: with a limit of 4, "abc" plus a two-byte letter is cut to "abc".
  size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
  s.resize(cut);
  return s;
}
}  // namespace

void InputField::Set(std::string value, bool notify) {
  // Cutting comes before the comparison, so typing at the end of a full field gives the same text
  // and no event.
  if (characterLimit > 0) value = CutUtf8(std::move(value), static_cast<size_t>(characterLimit));
  if (value == text_) return;
  text_ = std::move(value);
  if (Text* t = textComponent.Get()) t->text = text_;
  if (Graphic* p = placeholder.Get()) p->SetEnabled(text_.empty());
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
  if (!IsActive() || !IsInteractable()) return;
  focused_ = true;
}

// The focus check makes onEndEdit fire once per edit. Focus is cleared before the event, so a
// listener that calls this again returns at once.
void InputField::DeactivateInputField() {
  if (!focused_) return;
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::AppendText(const std::string& typed) {
  if (!focused_) return;
  SetText(text_ + typed);
}

void InputField::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  ActivateInputField();
}

// Disabling a focused field ends the edit, so onEndEdit still receives the text.
void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

}  // namespace vantor
