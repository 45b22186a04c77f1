#pragma once
// Markers for the panel code generator: panel nodes carry a UITypeSign naming the kind of
// node (which control it is, a panel root, a repeated item) and how the generated binding
// code treats it. The generator itself is an editor tool; the game only carries the markers,
// so panel templates can keep them.
#include <string>
#include <vector>

#include "foundation/Reflection.h"
#include "vantor/core/Component.h"

namespace MyUITools {

enum class UIType : int {
  UIRoot = 0,
  Transform = 1,
  Image = 2,
  Button = 3,
  Text = 4,
  Toggle = 5,
  Slider = 6,
  InputField = 7,
  ScrollRect = 8,
  RawImage = 9,
  Scrollbar = 10,
  Dropdown = 11,
  MultiItem = 12
};
TW_ENUM(UIType, "MyUITools.UIType", UIRoot, Transform, Image, Button, Text, Toggle, Slider, InputField,
        ScrollRect, RawImage, Scrollbar, Dropdown, MultiItem)

class UITypeSign : public vantor::Component {
 public:
  UIType Type = UIType::Transform;
  // Generate a handler for this control (meaningful for the kinds of MUTC::needAddFunTypes).
  bool IsAddFunction = true;
  std::string BaseClass;
  std::string NameSpace;
  std::string ClassName;
  bool IsPublic = false;
  std::string FindObjsName;
  std::string InitUIEventName;

  // Registers the marker for panel templates, every field settable.
  static void RegisterType();
};

class MUTC {
 public:
  // The control kinds a handler can be generated for.
  static const std::vector<UIType>& needAddFunTypes();
  // The kinds whose node gets a generated class of its own (a panel root, a repeated item).
  static const std::vector<UIType>& needSetBaseClassTypes();

  // True when any marker is of the kind UIRoot; false for an absent or empty list. Absent
  // (null) markers in the list are skipped.
  static bool CheckObjIsSignRootObj(const std::vector<const UITypeSign*>* signs);
  static bool CheckObjIsSignRootObj(const std::vector<const UITypeSign*>& signs) {
    return CheckObjIsSignRootObj(&signs);
  }
};

}  // namespace MyUITools
