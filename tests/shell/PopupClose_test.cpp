// The welcome pop-up's close as the window draws it: a button picture (as the store's close),
// wholly inside its frame, clear of the frame picture's gold rim and its inner line, in the
// top-right corner.
#include <gtest/gtest.h>

#include <string>

#include "shell/ScenarioTestSupport.h"
#include "vantor/assets/Sprite.h"
#include "vantor/front/DrawList.h"
#include "vantor/ui/RectTransform.h"

namespace {

using namespace scenariotest;
using vantor::Node;

class PopupCloseTest : public GameScenarioTest {};

vantor::Rect WorldRect(const Node* node) {
  return vantor::RectTransform::WorldBounds(*node);
}

TEST_F(PopupCloseTest, TheWelcomeCloseIsAButtonPictureInsideItsFrame) {
  Start();
  ASSERT_TRUE(RunUntilShown("WelcomeUI"));
  driver().RunFor(1);  // any opening clip has played
  Node* frame = Shown("WelcomeUI/Content");
  Node* close = Shown("WelcomeUI/Content/Close");
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(close, nullptr);
  const vantor::Rect f = WorldRect(frame);
  const vantor::Rect c = WorldRect(close);
  // The box picture's rim and inner line take about 42 of the frame's units on each side.
  constexpr float kRim = 50;
  EXPECT_GE(c.x, f.x + kRim);
  EXPECT_LE(c.xMax(), f.xMax() - kRim);
  EXPECT_GE(c.y, f.y + kRim);
  EXPECT_LE(c.yMax(), f.yMax() - kRim);
  EXPECT_GT(c.x, f.x + f.width / 2) << "in the frame's top-right corner";
  EXPECT_GT(c.y, f.y + f.height / 2);

  const vantor::DrawList list = vantor::DrawList::Build(vantor::World::Current());
  bool picture = false;
  for (const vantor::DrawCommand* cmd : list.For(close)) {
    if (cmd->kind == vantor::DrawCommand::Kind::Triangles && cmd->sprite && cmd->sprite->name == "button_no") picture = true;
  }
  EXPECT_TRUE(picture) << "the close is drawn with the button picture, not a flat chip";
  ASSERT_TRUE(Click("WelcomeUI/Content/Close")) << "and a click on it still reaches it";
}

}  // namespace
