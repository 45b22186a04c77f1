// The more-games panel: the row shown 0.4 s after the start and scrolled to its beginning, one
// icon a store link, and the close after the 0.4-s clip.
#include "shell/MoreGameUICtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/LobbyPanelTestSupport.h"
#include "shell/UITypeDefine.h"
#include "vantor/platform/Application.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/ScrollRect.h"

namespace {

using vantor::Node;

class MoreGamePanelTest : public shell_testing::LobbyPanelTest {
 protected:
  void TearDown() override {
    // The link list is static and so outlives a single test. It is emptied here because the first
    // test asserts that it starts empty, whatever order the tests run in.
    MoreGameUICtrl::_iconMarketPaths.clear();
    LobbyPanelTest::TearDown();
  }
  // Opens the panel and runs one frame before looking for it. Returns null when the panel or its
  // controller is missing, so callers assert on the result before using it.
  MoreGameUICtrl* Open() {
    MoreGameUICtrl::OpenUI();
    driver().Step(1);
    Node* panel = Panel("MoreGameUI");
    return panel ? panel->GetComponent<MoreGameUICtrl>() : nullptr;
  }
  static Node* Row() { return Panel("MoreGameUI/Content/IconList/Viewport/Content"); }
};

TEST_F(MoreGamePanelTest, WithNoLinksTheRowIsEmptyAndCloseStillClosesAfterTheClip) {
  ASSERT_TRUE(MoreGameUICtrl::_iconMarketPaths.empty()) << "this build lists no store links";
  MoreGameUICtrl* ctrl = Open();
  ASSERT_NE(ctrl, nullptr);
  ASSERT_TRUE(ctrl->_content);
  ASSERT_TRUE(ctrl->_iconList);
  ASSERT_TRUE(ctrl->_close);
  Node* row = Row();
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->children().size(), 1u) << "the icon template only";
  EXPECT_FALSE(row->GetChild(0)->activeSelf()) << "the template is hidden";
  EXPECT_FALSE(row->activeSelf());
  // Moved while hidden: showing the row scrolls it back to its start.
  row->SetLocalPosition({120, 0, 0});
  // The two waits stand on either side of the 0.4-s delay: at 0.3 s the row must still be hidden,
  // and at 0.45 s it must be up.
  driver().RunFor(0.3);
  EXPECT_FALSE(row->activeSelf());
  driver().RunFor(0.15);
  EXPECT_TRUE(row->activeSelf());
  EXPECT_FLOAT_EQ(row->localPosition().x, 0);

  ASSERT_TRUE(driver().Click(UIPath("MoreGameUI/Content/Close")));
  const uint64_t pressed = driver().frame();
  driver().Click(UIPath("MoreGameUI/Content/Close"));  // a second press while it closes
  ASSERT_TRUE(driver().RunUntil([] { return Panel("MoreGameUI") == nullptr; }, 1.0));
  // The 0.4-s clip lasts 12 frames at 30 frames a second; the tolerance allows for 2 frames either
  // way.
  EXPECT_NEAR(static_cast<double>(driver().frame() - pressed), 12, 2);
  EXPECT_TRUE(vantor::Application::OpenedURLs().empty());
}

TEST_F(MoreGamePanelTest, EachLinkGetsAnIconThatOpensIt) {
  MoreGameUICtrl::_iconMarketPaths = {"market://search?q=pname:example.brellix.bingo",
                                      "market://search?q=pname:example.brellix.solitaire"};
  MoreGameUICtrl* ctrl = Open();
  ASSERT_NE(ctrl, nullptr);
  Node* row = Row();
  ASSERT_NE(row, nullptr);
  // The hidden template stays at index 0 and each link adds one icon after it, so link i sits at
  // child i + 1.
  ASSERT_EQ(row->children().size(), 3u);
  EXPECT_FALSE(row->GetChild(0)->activeSelf());
  Node* first = row->GetChild(1);
  Node* second = row->GetChild(2);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_TRUE(second->activeSelf());
  EXPECT_GT(second->anchoredPosition().x, first->anchoredPosition().x) << "side by side";
  ASSERT_NE(first->GetComponent<vantor::Image>(), nullptr);

  driver().RunFor(0.5);
  auto* button = second->GetComponent<vantor::Button>();
  ASSERT_NE(button, nullptr);
  // The second icon is pressed before the first, so the expected order of addresses, [1] then [0],
  // shows that each button carries its own index.
  button->onClick.Invoke();
  first->GetComponent<vantor::Button>()->onClick.Invoke();
  EXPECT_EQ(
      vantor::Application::OpenedURLs(),
      (std::vector<std::string>{MoreGameUICtrl::_iconMarketPaths[1], MoreGameUICtrl::_iconMarketPaths[0]}));
  // Indices outside the list open nothing.
  ctrl->OnClickIcon(2);
  // With two links the valid indices are 0 and 1, so 2 is the first one past the end and -1 the
  // first one below.
  ctrl->OnClickIcon(-1);
  EXPECT_EQ(vantor::Application::OpenedURLs().size(), 2u);
}

TEST_F(MoreGamePanelTest, APanelDestroyedBeforeItsRowIsShownLeavesNothingBehind) {
  ASSERT_NE(Open(), nullptr);
  // Only one frame has passed since the opening, so the delayed showing of the row is still due
  // when the panel is destroyed.
  CFramework::UIManager::I()->Close(UITypeDefine::MoreGameUI, true, true);
  driver().Step(1);
  ASSERT_EQ(Panel("MoreGameUI"), nullptr);
  driver().RunFor(0.5);  // the row's show time passes with the panel gone
  EXPECT_EQ(Panel("MoreGameUI"), nullptr);
}

}  // namespace
