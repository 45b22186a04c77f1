// The rising texts of the lobby as the window draws them: the free-credits hint rises from
// above its button, not over the button's own label, and a change of the coin count rises up
// to just under the top bar rather than out of the top of the screen. Each is followed frame
// by frame over its whole rise.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "shell/ScenarioTestSupport.h"
#include "vantor/ui/RectTransform.h"

namespace {

using namespace scenariotest;
using vantor::Node;

class RisingTextsTest : public GameScenarioTest {};

vantor::Rect WorldRect(const Node* node) {
  return vantor::RectTransform::WorldBounds(*node);
}

// The shown node whose text starts with `prefix`, anywhere on the canvas.
Node* ShownText(const std::string& prefix) {
  std::function<Node*(Node*)> walk = [&](Node* node) -> Node* {
    if (!node->activeInHierarchy()) return nullptr;
    if (auto* text = node->GetComponent<vantor::Text>(); text && text->text.rfind(prefix, 0) == 0) return node;
    for (Node* child : node->children()) {
      if (Node* found = walk(child)) return found;
    }
    return nullptr;
  };
  Node* canvas = vantor::World::Current()->FindActive("Canvas");
  return canvas ? walk(canvas) : nullptr;
}

// Steps the frames of one rise, calling `check` with the text's rect on each; the count of
// frames the text was seen.
int FollowRise(vantor::HeadlessDriver& driver, const std::string& prefix,
               const std::function<void(const vantor::Rect&)>& check) {
  int seen = 0;
  for (int frame = 0; frame < 400; ++frame) {
    if (Node* text = ShownText(prefix)) {
      ++seen;
      check(WorldRect(text));
    } else if (seen > 0) {
      break;
    }
    driver.Step(1);
  }
  return seen;
}

TEST_F(RisingTextsTest, TheFreeCreditsHintRisesAboveItsButtonAndCoinChangesStayUnderTheBar) {
  ASSERT_NO_FATAL_FAILURE(FirstStart());
  Node* button = Shown("LevelMapUI/FreeBouns");
  ASSERT_NE(button, nullptr);
  const vantor::Rect buttonRect = WorldRect(button);
  ASSERT_TRUE(Click("LevelMapUI/FreeBouns"));  // not ready yet: the hint
  const int hintFrames = FollowRise(driver(), "Free credits in ", [&](const vantor::Rect& r) {
    EXPECT_GE(r.y, buttonRect.yMax() - 0.5f) << "the hint covers the button's label";
  });
  EXPECT_GT(hintFrames, 30) << "the hint is shown for its rise";

  Node* canvas = vantor::World::Current()->FindActive("Canvas");
  Node* bar = ShownText("3,500");  // the top bar's coin count
  ASSERT_NE(canvas, nullptr);
  ASSERT_NE(bar, nullptr);
  const float screenTop = WorldRect(canvas).yMax();
  const float barBottom = WorldRect(bar->parent()).y;
  for (const auto& [change, shown] : {std::pair{int64_t{-50}, "-50"}, std::pair{int64_t{90}, "+90"}}) {
    SCOPED_TRACE(shown);
    ASSERT_TRUE(PDM::ChangeCoin(change, 0, true));
    const int frames = FollowRise(driver(), shown, [&](const vantor::Rect& r) {
      EXPECT_LE(r.yMax(), screenTop + 0.5f) << "the change is cut by the top of the screen";
      EXPECT_LE(r.yMax(), barBottom + 0.5f) << "the change runs over the top bar";
    });
    EXPECT_GT(frames, 30) << "the change is shown for its rise";
  }
}

}  // namespace
