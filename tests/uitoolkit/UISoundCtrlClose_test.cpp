// The close sound, apart from the controls: the panel state's callbacks and the UI events
// cannot share a source file.
#include <gtest/gtest.h>

#include "UiSoundTestSupport.h"
#include "uitoolkit/UISoundCtrl.h"
#include "framework/VantorExtention.h"
#include "vantor/core/Node.h"
#include "vantor/front/HeadlessDriver.h"

namespace {

using uitoolkit_testing::UiSoundFolders;

TEST(UISoundCtrlCloseTest, CloseSoundPlaysWhenADelayedCloseStarts) {
  UiSoundFolders folders;
  vantor::HeadlessDriver driver;
  vantor::Node* panel = vantor::Node::Create("Panel");
  auto* ctrl = panel->AddComponent<UISoundCtrl>();
  ctrl->playCloseSound = true;
  vantor::Node* plain = vantor::Node::Create("Plain");
  plain->AddComponent<UISoundCtrl>();
  driver.Step(1);
  ASSERT_TRUE(VantorExtention::GetWillCloseCallbacks(panel));
  EXPECT_EQ(VantorExtention::GetWillCloseCallbacks(panel)->size(), 1u);
  EXPECT_FALSE(VantorExtention::GetWillCloseCallbacks(plain));

  VantorExtention::ExecuteWillCloseCallback(panel);
  driver.Step(4);
  EXPECT_EQ(UiSoundFolders::Effects("menu_close"), 1u);

  // Gone with its component: a later close of the node plays nothing.
  vantor::DestroyImmediate(ctrl);
  driver.Step(4);
  VantorExtention::ExecuteWillCloseCallback(panel);
  driver.Step(4);
  EXPECT_EQ(UiSoundFolders::Effects("menu_close"), 1u);
}

}  // namespace
