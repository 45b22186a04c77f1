// Start-up makes every component of the UI toolkit available to panel templates: a template
// naming each of them instantiates with all of them in place and nothing reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "shell/StartMain.h"
#include "vantor/assets/NodeTemplate.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/ui/Canvas.h"

namespace {

// Each toolkit component with what its node needs beside it (texts for the text widgets).
struct Placed {
  const char* type;
  // Written into the node ahead of the component itself; null means the node holds the toolkit
  // component alone.
  const char* companion;
};
constexpr Placed kToolkitTypes[] = {
    {"UISoundCtrl", nullptr},         {"HoldEventListener", "Image"},
    {"IconValueCtrl", nullptr},       {"LerpText", "Text"},
    {"MulitText", "Text"},            {"TextPrint", "Text"},
    {"TextMoveAniCtr", "Text"},       {"DynamicScrollRect", "ScrollRect"},
    {"LoopDynamicScrollRect", nullptr}, {"FixPosScrollRectCtrl", nullptr},
    {"FixPosScrollRectEventBloack", nullptr}, {"ExecuteParentScroll", nullptr},
    {"DragFixCountGrid", nullptr},    {"DrawBoxLine", nullptr},
    {"GustureCapture", nullptr},      {"PointerDonwUpListener", nullptr},
    {"PointerInOutListener", nullptr}, {"PointerMoveListener", nullptr},
    {"DragEventListener", nullptr},   {"ScaleButton", "Image"},
    {"SpriteAnimaiton", "Image"},     {"SpriteAnimtionEvents", nullptr},
    {"SpriteAnimatonCtrl", "Image"},  {"UIAnimation", nullptr},
    {"WaveAnimation", nullptr},       {"WheelCtrl", nullptr},
    {"RotationBack", nullptr},        {"UIClockCtrl", nullptr},
    {"SpriteExplode", "Image"},       {"RoundedCornerImage", nullptr},
    {"CricleImage", nullptr},         {"HightLinghtMask", nullptr},
    {"VideoImageCtrl", nullptr},      {"ColorAnimation", nullptr},
    {"ColorGroup", nullptr},          {"ButtonFlashEffect", "Image"},
    {"UIObjScaleCtrl", nullptr},      {"UITypeSign", nullptr},
};

// Builds the template as JSON text, one child node per row, and names each node after its
// component type so that the test can find it again. The LerpText row becomes {"name": "LerpText",
// "components": [{"type": "Text"}, {"type": "LerpText"}]}. Names go in unescaped, so a row must
// not hold quotes or backslashes.
std::string ToolkitPanel() {
  std::string children;
  for (const Placed& p : kToolkitTypes) {
    if (!children.empty()) children += ",";
    std::string components;
    if (p.companion) components = std::string("{\"type\": \"") + p.companion + "\"}, ";
    components += std::string("{\"type\": \"") + p.type + "\"}";
    children += std::string("{\"name\": \"") + p.type + "\", \"components\": [" + components + "]}";
  }
  return "{\"name\": \"ToolkitUI\", \"children\": [" + children + "]}";
}

TEST(StartMainTypesTest, EveryToolkitComponentCanBePlacedByATemplate) {
  vantor::HeadlessDriver driver;
  vantor::testing::LogCapture log;
  // Called directly, with no StartMain component in the world, so the test covers registration
  // apart from the rest of the start.
  StartMain::RegisterTypes();
  vantor::Node* root = vantor::Canvas::CreateRoot()->Find("UIRoot");
  auto tmpl = vantor::NodeTemplate::Parse(ToolkitPanel(), "ToolkitUI");
  ASSERT_TRUE(tmpl);
  vantor::Node* panel = vantor::Instantiate(tmpl, root);
  ASSERT_NE(panel, nullptr);
  std::vector<std::string> missing;
  for (const Placed& p : kToolkitTypes) {
    vantor::Node* node = panel->Find(p.type);
    // A missing node ends the test here, while a node that merely lacks its component is collected
    // below, so one run names all such types.
    ASSERT_NE(node, nullptr) << p.type;
    bool found = false;
    for (vantor::Component* c : node->GetComponents<vantor::Component>()) {
      // The lookup can give null for a component, hence the check before the name is read.
      // Comparing names keeps a companion such as Text from counting as the component under test.
      const vantor::TypeInfo* info = vantor::TypeRegistry::Of(*c);
      if (info && info->name == p.type) found = true;
    }
    if (!found) missing.push_back(p.type);
  }
  EXPECT_TRUE(missing.empty()) << "not placed: " << ::testing::PrintToString(missing);
  driver.Step(3);  // and they start and run with their defaults
  // The message is evaluated only when the expectation fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

}  // namespace
