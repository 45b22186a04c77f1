// Registers the engine's UI components with the type registry, so templates can create and
// configure them and live nodes carrying them can be copied.
#include "vantor/anim/ClipField.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/Controls.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/ScrollRect.h"
#include "vantor/ui/ScrollSnap.h"
#include "vantor/ui/Selectable.h"
#include "vantor/ui/TextHints.h"

namespace vantor {

// Lets a template override part of a colour block. A key that is absent leaves the value already
// in `out`, so the component's own defaults survive.
template <>
struct FieldCodec<ColorBlock> {
  static bool Read(const nlohmann::json& j, ColorBlock& out, const ReadContext& ctx) {
    // Refuses a non-object before `out` is touched.
    if (!j.is_object()) return false;
    bool ok = true;
    // The `contains` test is needed because indexing a const JSON object with a missing key is
    // undefined. The read stands to the left of `&& ok` so that it still runs after an earlier key
    // has failed; written the other way round, one bad colour would leave the later ones unread.
    auto color = [&](const char* key, Color& c) {
      if (j.contains(key)) ok = FieldCodec<Color>::Read(j[key], c, ctx) && ok;
    };
    color("normalColor", out.normalColor);
    color("highlightedColor", out.highlightedColor);
    color("pressedColor", out.pressedColor);
    color("selectedColor", out.selectedColor);
    color("disabledColor", out.disabledColor);
    if (j.contains("colorMultiplier"))
      ok = FieldCodec<float>::Read(j["colorMultiplier"], out.colorMultiplier, ctx) && ok;
    if (j.contains("fadeDuration"))
      ok = FieldCodec<float>::Read(j["fadeDuration"], out.fadeDuration, ctx) && ok;
    // False means at least one present key failed to read, not that nothing changed. With a good
    // normalColor and a bad pressedColor the result is false, yet normalColor has already been
    // replaced.
    return ok;
  }
  // Plain assignment carries the colours and numbers over, so the clone map is not consulted.
  static void Copy(const ColorBlock& src, ColorBlock& dst, const CloneMap&) { dst = src; }
};

// Follows the same partial-override rule as the ColorBlock codec, with each sprite resolved
// through the shared_ptr<Sprite> codec and the caller's read context.
template <>
struct FieldCodec<SpriteState> {
  static bool Read(const nlohmann::json& j, SpriteState& out, const ReadContext& ctx) {
    if (!j.is_object()) return false;
    bool ok = true;
    auto sprite = [&](const char* key, std::shared_ptr<Sprite>& s) {
      if (j.contains(key)) ok = FieldCodec<std::shared_ptr<Sprite>>::Read(j[key], s, ctx) && ok;
    };
    sprite("highlightedSprite", out.highlightedSprite);
    sprite("pressedSprite", out.pressedSprite);
    sprite("selectedSprite", out.selectedSprite);
    sprite("disabledSprite", out.disabledSprite);
    return ok;
  }
  // Assignment copies the shared pointers, so the original and the copy refer to the same Sprite
  // objects and keep them alive together.
  static void Copy(const SpriteState& src, SpriteState& dst, const CloneMap&) { dst = src; }
};

// Split out of RegisterEngineTypes, which calls it after Graphic is registered. Selectable comes
// first here, ahead of the four controls that name it as their base.
void RegisterUiControlTypes() {
  // Reading `interactable` goes through the getter, while writing assigns `interactable_`
  // directly, so loading a value calls no Selectable method.
  TypeRegistry::Register<Selectable>("Selectable")
      .Property<bool>(
          "interactable", [](const Selectable& s) { return s.interactable(); },
          [](Selectable& s, bool v) { s.interactable_ = v; })
      .Field("transition", &Selectable::transition)
      .Field("colors", &Selectable::colors)
      .Field("spriteState", &Selectable::spriteState)
      .Field("targetGraphic", &Selectable::targetGraphic);
  TypeRegistry::Register<Button>("Button")
      .Base<Selectable>()
      .Field("onClick", &Button::onClick)
      .Method("Press", &Button::Press);
  TypeRegistry::Register<ToggleGroup>("ToggleGroup").Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
  // Writing `isOn` assigns `isOn_` alone: a template that starts a toggle on neither goes through
  // SetIsOn nor raises onValueChanged at that moment. Code that wants the full change uses the
  // registered SetIsOn method instead.
  TypeRegistry::Register<Toggle>("Toggle")
      .Base<Selectable>()
      .Property<bool>(
          "isOn", [](const Toggle& t) { return t.isOn(); }, [](Toggle& t, bool v) { t.isOn_ = v; })
      .Field("group", &Toggle::group_)
      .Field("graphic", &Toggle::graphic)
      .Field("onValueChanged", &Toggle::onValueChanged)
      .Method("SetIsOn", &Toggle::SetIsOn);
  // The range, the whole-number flag and the value are bound to the members themselves, not to
  // SetValue. This binding therefore applies no range or rounding: with minValue 0 and maxValue
  // 10, a template value of 25 is handed to `value_` as 25.
  TypeRegistry::Register<Slider>("Slider")
      .Base<Selectable>()
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("direction", &Slider::direction)
      .Field("minValue", &Slider::minValue_)
      .Field("maxValue", &Slider::maxValue_)
      .Field("wholeNumbers", &Slider::wholeNumbers_)
      .Field("value", &Slider::value_)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Method("SetValue", &Slider::SetValue);
  // `text` is bound to `text_` itself, so characterLimit plays no part in this binding.
  TypeRegistry::Register<InputField>("InputField")
      .Base<Selectable>()
      .Field("text", &InputField::text_)
      .Field("textComponent", &InputField::textComponent)
      .Field("placeholder", &InputField::placeholder)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("onValueChanged", &InputField::onValueChanged)
      .Field("onEndEdit", &InputField::onEndEdit);
}

// The single entry point for the module's registrations, including the controls and the animation
// types. The strings are the names templates use: renaming one breaks the templates that mention
// it, while a C++ member can be renamed as long as its string stays. Base types are registered
// ahead of the types that name them, and a new component should keep to that order.
void RegisterEngineTypes() {
  TypeRegistry::Register<Canvas>("Canvas")
      .Field("renderMode", &Canvas::renderMode)
      .Field("overrideSorting", &Canvas::overrideSorting)
      .Field("sortingOrder", &Canvas::sortingOrder);
  TypeRegistry::Register<CanvasGroup>("CanvasGroup")
      .Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  TypeRegistry::Register<Mask>("Mask").Field("showMaskGraphic", &Mask::showMaskGraphic);
  // Has no fields of its own to register; naming Mask as its base is the whole entry.
  TypeRegistry::Register<RectMask2D>("RectMask2D").Base<Mask>();
  TypeRegistry::Register<PanelTitle>("PanelTitle").Field("title", &PanelTitle::title);
  // Templates set just the shape of the grid. `marked` and `notes` have no entry because they are
  // run-time state which the grid's owner keeps current.
  TypeRegistry::Register<CellGrid>("CellGrid").Field("columns", &CellGrid::columns).Field("rows", &CellGrid::rows)
      .Field("cellWidth", &CellGrid::cellWidth);
  TypeRegistry::Register<Graphic>("Graphic")
      .Field("color", &Graphic::color)
      .Field("raycastTarget", &Graphic::raycastTarget)
      .Field("material", &Graphic::material);
  // Unlike `interactable` and `isOn`, `fillAmount` is written through its setter, so a value from
  // a template takes the same path as one set from code.
  TypeRegistry::Register<Image>("Image")
      .Base<Graphic>()
      .Field("sprite", &Image::sprite)
      .Field("type", &Image::type)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("preserveAspect", &Image::preserveAspect)
      .Property<float>(
          "fillAmount", [](const Image& i) { return i.fillAmount(); },
          [](Image& i, float v) { i.SetFillAmount(v); })
      .Method("SetNativeSize", &Image::SetNativeSize);
  TypeRegistry::Register<RawImage>("RawImage").Base<Graphic>().Field("texture", &RawImage::texture);
  TypeRegistry::Register<Text>("Text")
      .Base<Graphic>()
      .Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("supportRichText", &Text::supportRichText)
      .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("horizontalOverflow", &Text::horizontalOverflow)
      .Field("verticalOverflow", &Text::verticalOverflow);
  RegisterUiControlTypes();
  RegisterAnimationTypes();
  TypeRegistry::Register<ScrollRect>("ScrollRect")
      .Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("movementType", &ScrollRect::movementType)
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
      .Field("onValueChanged", &ScrollRect::onValueChanged);
  // The page-turning calls are registered as methods beside the fields, so they can be reached by
  // name as Button's Press can.
  TypeRegistry::Register<HorizontalScrollSnap>("HorizontalScrollSnap")
      .Field("startingScreen", &HorizontalScrollSnap::startingScreen)
      .Field("transitionSpeed", &HorizontalScrollSnap::transitionSpeed)
      .Field("swipeThreshold", &HorizontalScrollSnap::swipeThreshold)
      .Field("onPageChanged", &HorizontalScrollSnap::onPageChanged)
      .Method("NextScreen", &HorizontalScrollSnap::NextScreen)
      .Method("PreviousScreen", &HorizontalScrollSnap::PreviousScreen)
      .Method("GoToScreen", &HorizontalScrollSnap::GoToScreen);
}

}  // namespace vantor
