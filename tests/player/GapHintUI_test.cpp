/*
 * Checks a hint that is created under a given parent, plays a 1.5 s animation, reports shortly
 * before the end and again at the end, and then removes its own node. Each callback is optional,
 * and both stages can also be invoked by name through the type registry.
 */
#include "player/GapHintUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdsTestSupport.h"
#include "vantor/assets/TypeRegistry.h"

namespace {

using vantor::Node;

class GapHintUITest : public adstest::AdsTest {};

TEST_F(GapHintUITest, PlaysItsAnimationReportsBothEndsAndGoes) {
  std::vector<std::string> calls;
  Node* parent = CFramework::UIManager::UIRoot();
  // Each entry joins a word and the frame it was added in, such as "will 37", so one list gives
  // both order and timing.
  GapHintUI* hint = GapHintUI::ShowRestAdsUICtrl(
      parent, [&] { calls.push_back("will " + std::to_string(driver().frame())); },
      [&] { calls.push_back("end " + std::to_string(driver().frame())); });
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->node()->parent(), parent);
  EXPECT_EQ(GapHintUI::resPath, "CommonTools/GapHintUI");
  EXPECT_FLOAT_EQ(hint->animLength, 1.5f);
  EXPECT_FLOAT_EQ(hint->willEndLead, 0.3f);
  // The reference turns false once the node is destroyed, so it can still be tested when the hint
  // pointer no longer may be used.
  vantor::Ref<Node> node(hint->node());
  const uint64_t start = driver().frame();
  driver().RunFor(1.1);
  EXPECT_TRUE(calls.empty());
  driver().RunFor(1.0);
  ASSERT_EQ(calls.size(), 2u);
  // Started on the first frame; the first call 1.2 s in, the second at 1.5 s.
  auto frameOf = [&](const std::string& entry) {
    return std::stoull(entry.substr(entry.find(' ') + 1)) - start;
  };
  // At 30 frames a second 1.2 s is 36 frames and 1.5 s is 45; with the starting frame that gives
  // 37 and 46, give or take one.
  EXPECT_NEAR(static_cast<double>(frameOf(calls[0])), 1 + 1.2 * 30, 1.0);
  EXPECT_NEAR(static_cast<double>(frameOf(calls[1])), 1 + 1.5 * 30, 1.0);
  EXPECT_EQ(calls[0].rfind("will", 0), 0u);
  EXPECT_FALSE(node) << "the hint goes after its end";
}

TEST_F(GapHintUITest, MissingCallbacksAreSkippedAndMethodsAreCallableByName) {
  GapHintUI* hint = GapHintUI::ShowRestAdsUICtrl(CFramework::UIManager::UIRoot(), nullptr, nullptr);
  ASSERT_NE(hint, nullptr);
  vantor::Ref<Node> node(hint->node());
  EXPECT_TRUE(vantor::TypeRegistry::Invoke(hint->node(), "GapHintUI", "OnAnimWillEnd", nullptr));
  EXPECT_TRUE(vantor::TypeRegistry::Invoke(hint->node(), "GapHintUI", "OnAnimEnd", nullptr));
  // One frame after OnAnimEnd the node is gone, although the animation never played through.
  driver().Step(1);
  EXPECT_FALSE(node);
}

TEST_F(GapHintUITest, AMissingTemplateIsReported) {
  // Resources are now looked up in a folder without the hint's template, so the call returns null
  // and logs an error.
  vantor::Resources::SetRoot(std::string(TARNWICK_SOURCE_DIR) + "/tests/engine/data");
  EXPECT_EQ(GapHintUI::ShowRestAdsUICtrl(nullptr, nullptr, nullptr), nullptr);
  EXPECT_TRUE(logs_.Has(vantor::LogType::Error, "GapHintUI"));
}

}  // namespace
