/*
 * Registers the panel marker's fields by name and answers questions about marker kinds. The two
 * kind lists do not overlap, and Transform, Image, Text and RawImage are in neither.
 */
#include "foundation/UITypeSign.h"

#include "vantor/assets/TypeRegistry.h"

namespace MyUITools {

void UITypeSign::RegisterType() {
  // Each string is the name under which a field is registered, so renaming the C++ member alone
  // leaves that name unchanged.
  vantor::TypeRegistry::Register<UITypeSign>("UITypeSign")
      .Field("Type", &UITypeSign::Type)
      .Field("IsAddFunction", &UITypeSign::IsAddFunction)
      .Field("BaseClass", &UITypeSign::BaseClass)
      .Field("NameSpace", &UITypeSign::NameSpace)
      .Field("ClassName", &UITypeSign::ClassName)
      .Field("IsPublic", &UITypeSign::IsPublic)
      .Field("FindObjsName", &UITypeSign::FindObjsName)
      .Field("InitUIEventName", &UITypeSign::InitUIEventName);
}

const std::vector<UIType>& MUTC::needAddFunTypes() {
  // Built once on first use, so the returned reference stays valid for later callers.
  static const std::vector<UIType> kinds = {UIType::Button,     UIType::Toggle,    UIType::Slider,
                                            UIType::InputField, UIType::ScrollRect, UIType::Scrollbar,
                                            UIType::Dropdown};
  return kinds;
}

const std::vector<UIType>& MUTC::needSetBaseClassTypes() {
  static const std::vector<UIType> kinds = {UIType::UIRoot, UIType::MultiItem};
  return kinds;
}

bool MUTC::CheckObjIsSignRootObj(const std::vector<const UITypeSign*>* signs) {
  if (!signs) return false;
  for (const UITypeSign* sign : *signs) {
    // A marker left at its default kind, Transform, does not count as a root.
    if (sign && sign->Type == UIType::UIRoot) return true;
  }
  return false;
}

}  // namespace MyUITools
