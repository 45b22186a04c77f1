/*
 * Checks the marker component that tags UI nodes with a kind and with naming settings. The first
 * tests work on markers built in memory and pin the root check, the kind lists and the defaults.
 * The last one loads a panel from template text and confirms that each field reaches the live
 * component.
 */
#include "foundation/UITypeSign.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/EngineTestSupport.h"
#include "vantor/assets/NodeTemplate.h"
#include "vantor/front/HeadlessDriver.h"

using namespace MyUITools;

namespace {

// One UIRoot marker anywhere in the list is enough. Null entries are skipped, and a null argument
// counts as no markers; MultiItem does not count as a root.
TEST(UITypeSignTest, RootMarkersAmongSigns) {
  UITypeSign button, root, text, item;
  button.Type = UIType::Button;
  root.Type = UIType::UIRoot;
  text.Type = UIType::Text;
  item.Type = UIType::MultiItem;
  struct Case {
    std::vector<const UITypeSign*> signs;
    bool isRoot;
  };
  const Case cases[] = {
      {{&button, &root}, true}, {{&text}, false},        {{}, false},
      {{&item}, false},         {{nullptr, &root}, true}, {{nullptr}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(MUTC::CheckObjIsSignRootObj(c.signs), c.isRoot) << c.signs.size();
  EXPECT_FALSE(MUTC::CheckObjIsSignRootObj(nullptr));
}

TEST(UITypeSignTest, KindListsAndNames) {
  EXPECT_EQ(MUTC::needAddFunTypes(), (std::vector<UIType>{UIType::Button, UIType::Toggle, UIType::Slider,
                                                          UIType::InputField, UIType::ScrollRect,
                                                          UIType::Scrollbar, UIType::Dropdown}));
  EXPECT_EQ(MUTC::needSetBaseClassTypes(), (std::vector<UIType>{UIType::UIRoot, UIType::MultiItem}));
  // The numbers behind the kinds matter because templates store them as plain integers, so
  // reordering the enum would change the meaning of saved panels.
  EXPECT_EQ(ClientServerLib::EnumInfoOf<UIType>().NameOf(12), "MultiItem");
  EXPECT_EQ(static_cast<int>(UIType::Scrollbar), 10);
  UITypeSign fresh;
  EXPECT_EQ(fresh.Type, UIType::Transform);
  EXPECT_TRUE(fresh.IsAddFunction);
  EXPECT_FALSE(fresh.IsPublic);
  EXPECT_TRUE(fresh.ClassName.empty());
}

TEST(UITypeSignTest, PanelTemplatesKeepTheMarkers) {
  // Registration comes before parsing, as the template refers to the component only by its type
  // name. In the text below, Type 0 is UIRoot and Type 3 is Button.
  UITypeSign::RegisterType();
  vantor::HeadlessDriver driver;
  vantor::testing::LogCapture log;
  auto tmpl = vantor::NodeTemplate::Parse(R"({
    "name": "ShopUI",
    "components": [{"type": "UITypeSign", "Type": 0, "BaseClass": "PanelBase", "NameSpace": "Shop",
                    "ClassName": "ShopUI_Base", "IsPublic": true, "FindObjsName": "FindObjs",
                    "InitUIEventName": "InitUIEvent"}],
    "children": [{"name": "Buy", "components": [{"type": "UITypeSign", "Type": 3, "IsAddFunction": false}]}]
  })", "ShopUI");
  ASSERT_TRUE(tmpl);
  vantor::Node* panel = vantor::Instantiate(tmpl);
  ASSERT_NE(panel, nullptr);
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();
  auto* root = panel->GetComponent<UITypeSign>();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Type, UIType::UIRoot);
  EXPECT_EQ(root->BaseClass, "PanelBase");
  EXPECT_EQ(root->NameSpace, "Shop");
  EXPECT_EQ(root->ClassName, "ShopUI_Base");
  EXPECT_TRUE(root->IsPublic);
  EXPECT_EQ(root->FindObjsName, "FindObjs");
  EXPECT_EQ(root->InitUIEventName, "InitUIEvent");
  auto* buy = panel->Find("Buy")->GetComponent<UITypeSign>();
  ASSERT_NE(buy, nullptr);
  EXPECT_EQ(buy->Type, UIType::Button);
  EXPECT_FALSE(buy->IsAddFunction);
  EXPECT_TRUE(MUTC::CheckObjIsSignRootObj(std::vector<const UITypeSign*>{buy, root}));
}

}  // namespace
