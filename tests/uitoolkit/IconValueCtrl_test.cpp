/*
 * Tests a component that collects the texts named "Value" and the images named "Icon" below a
 * button, so that callers can set them through the button node alone. The static calls look the
 * component up on the given node and pass the value to what it collected. The search runs while
 * the component is being added, so the children have to exist by then; no frame is stepped. A list
 * that already has entries is kept, and isInit prevents a second search.
 */
#include "uitoolkit/IconValueCtrl.h"

#include <gtest/gtest.h>

#include <memory>

#include "vantor/core/Node.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/ui/Selectable.h"

namespace {

using vantor::Node;

// A button with two "Value" texts (one inactive, one deep), a text of another name and an
// "Icon" image.
class IconValueCtrlTest : public ::testing::Test {
 protected:
  // Leaves the component out so that a test can choose how and when to add it. "Icons" differs
  // from "Icon" by one letter and would be collected if names were matched by prefix.
  void SetUp() override {
    button = Node::Create("Buy");
    button->AddComponent<vantor::Button>();
    valueA = Node::Create("Value", button)->AddComponent<vantor::Text>();
    Node* inner = Node::Create("Inner", button);
    inner->SetActive(false);
    valueB = Node::Create("Value", inner)->AddComponent<vantor::Text>();
    other = Node::Create("Label", button)->AddComponent<vantor::Text>();
    icon = Node::Create("Icon", button)->AddComponent<vantor::Image>();
    Node::Create("Icons", button)->AddComponent<vantor::Image>();
  }
  vantor::HeadlessDriver driver;
  Node* button = nullptr;
  vantor::Text* valueA = nullptr;
  vantor::Text* valueB = nullptr;
  vantor::Text* other = nullptr;
  vantor::Image* icon = nullptr;
};

// Both "Value" texts must be found, the one under the inactive node included, while "Label" stays
// empty. Setting an icon also resizes its node to the sprite, here 48 x 32.
TEST_F(IconValueCtrlTest, FindsTextsAndIconsByExactName) {
  auto* ctrl = button->AddComponent<IconValueCtrl>();
  EXPECT_TRUE(ctrl->isInit);
  ASSERT_EQ(ctrl->valueTexts.size(), 2u);
  ASSERT_EQ(ctrl->iconImages.size(), 1u);
  IconValueCtrl::SetValue(button, "1,000");
  EXPECT_EQ(valueA->text, "1,000");
  EXPECT_EQ(valueB->text, "1,000");
  EXPECT_EQ(other->text, "");

  auto sprite = std::make_shared<vantor::Sprite>();
  sprite->size = {48, 32};
  IconValueCtrl::SetIcon(button, sprite);
  EXPECT_EQ(icon->sprite, sprite);
  EXPECT_EQ(icon->node()->sizeDelta().x, 48.0f);
  EXPECT_EQ(icon->node()->sizeDelta().y, 32.0f);

  IconValueCtrl::SetActiveValue(button, false);
  EXPECT_FALSE(valueA->node()->activeSelf());
  IconValueCtrl::SetActiveIcon(button, false);
  EXPECT_FALSE(icon->node()->activeSelf());
  IconValueCtrl::SetActiveIcon(button, true);
  EXPECT_TRUE(icon->node()->activeSelf());
}

TEST_F(IconValueCtrlTest, ListsGivenByThePanelAreKept) {
  auto ctrl = std::make_unique<IconValueCtrl>();
  ctrl->valueTexts.emplace_back(other);
  // Building the component first and adding it afterwards lets its list be filled before the
  // search runs; AddComponent would leave no such gap. The raw pointer is needed because ownership
  // has moved to the node.
  IconValueCtrl* placed = static_cast<IconValueCtrl*>(button->AddComponentPtr(std::move(ctrl)));
  ASSERT_EQ(placed->valueTexts.size(), 1u);
  EXPECT_EQ(placed->valueTexts[0].Get(), other);
  EXPECT_EQ(placed->iconImages.size(), 1u);  // the empty list is still filled
  placed->SetValue("9");
  EXPECT_EQ(other->text, "9");
  EXPECT_EQ(valueA->text, "");
}

// The emptied list makes a second search visible: it stays empty while isInit is set. Once the
// flag is cleared, the look-up itself runs the search and finds both texts again.
TEST_F(IconValueCtrlTest, InitRunsOnce) {
  auto* ctrl = button->AddComponent<IconValueCtrl>();
  ctrl->valueTexts.clear();
  ctrl->Init();
  EXPECT_TRUE(ctrl->valueTexts.empty());
  // A cleared flag fills an empty list again on the next look-up.
  ctrl->isInit = false;
  EXPECT_EQ(IconValueCtrl::GetValueButtonCtrl(button), ctrl);
  EXPECT_EQ(ctrl->valueTexts.size(), 2u);
}

// A null node or one without the component gives null from the look-up, and the static setters
// then do nothing.
TEST_F(IconValueCtrlTest, ButtonsWithoutTheComponentAreLeftAlone) {
  EXPECT_EQ(IconValueCtrl::GetValueButtonCtrl(nullptr), nullptr);
  EXPECT_EQ(IconValueCtrl::GetValueButtonCtrl(button), nullptr);
  IconValueCtrl::SetValue(button, "5");
  IconValueCtrl::SetIcon(nullptr, nullptr);
  EXPECT_EQ(valueA->text, "");
  // Children are not searched.
  Node* holder = Node::Create("Holder");
  button->SetParent(holder);
  button->AddComponent<IconValueCtrl>();
  // The button below now has the component, yet asking its parent still gives null, so callers
  // must pass the button itself.
  EXPECT_EQ(IconValueCtrl::GetValueButtonCtrl(holder), nullptr);
}

}  // namespace
