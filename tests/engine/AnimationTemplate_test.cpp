// Clip animations carried by node templates: the default clip and further clips are read from
// their inline description, play by name, survive the copy of a live node, and a description
// that does not fit is refused with an error instead of a silently empty clip.
#include <gtest/gtest.h>

#include "engine/EngineTestSupport.h"
#include "vantor/anim/Animation.h"
#include "vantor/assets/NodeTemplate.h"
#include "vantor/front/HeadlessDriver.h"

namespace vantor {
namespace {

constexpr const char* kCell = R"({
  "name": "Cell",
  "components": [{"type": "Animation", "wrapMode": 0,
    "clip": {"name": "Win", "wrapMode": "Loop", "length": 1,
             "curves": [{"path": "Center", "property": "localScale.x", "keys": [[0, 1], [0.5, 2], [1, 1]]}]},
    "clips": [{"name": "Pop", "curves": [{"property": "localScale.y", "keys": [[0, 0], [0.5, 1]]}]}]}],
  "children": [{"name": "Center"}]
})";

TEST(AnimationTemplateTest, TheTemplateGivesTheDefaultClipAndTheOthers) {
  HeadlessDriver driver;
  auto tmpl = NodeTemplate::Parse(kCell, "Cell");
  ASSERT_NE(tmpl, nullptr);
  Node* cell = Instantiate(tmpl);
  auto* clips = cell->GetComponent<Animation>();
  ASSERT_NE(clips, nullptr);
  ASSERT_NE(clips->clip(), nullptr);
  EXPECT_EQ(clips->clip()->name(), "Win");
  EXPECT_EQ(clips->clip()->wrapMode(), WrapMode::Loop);
  EXPECT_FLOAT_EQ(clips->clip()->length(), 1.0f);
  EXPECT_EQ(clips->GetClipCount(), 2);
  ASSERT_NE(clips->GetClip("Pop"), nullptr);
  EXPECT_FLOAT_EQ(clips->GetClip("Pop")->length(), 0.5f);

  // Win plays by name and loops: the middle child pulses and comes back.
  ASSERT_TRUE(clips->Play("Win"));
  driver.RunFor(0.5);
  EXPECT_NEAR(cell->Find("Center")->localScale().x, 2.0f, 0.05f);
  driver.RunFor(0.5);
  EXPECT_NEAR(cell->Find("Center")->localScale().x, 1.0f, 0.05f);
  EXPECT_TRUE(clips->IsPlaying("Win"));
}

TEST(AnimationTemplateTest, ACopyOfALiveNodeKeepsItsClips) {
  HeadlessDriver driver;
  Node* cell = Instantiate(NodeTemplate::Parse(kCell, "Cell"));
  ASSERT_NE(cell, nullptr);
  Node* copy = Instantiate(static_cast<const Node*>(cell), nullptr);
  ASSERT_NE(copy, nullptr);
  auto* clips = copy->GetComponent<Animation>();
  ASSERT_NE(clips, nullptr);
  ASSERT_NE(clips->clip(), nullptr);
  EXPECT_EQ(clips->clip()->name(), "Win");
  EXPECT_EQ(clips->GetClipCount(), 2);
  ASSERT_NE(clips->DefaultState(), nullptr);
  // The copy animates its own child, not the original's.
  ASSERT_TRUE(clips->Play("Win"));
  driver.RunFor(0.5);
  EXPECT_NEAR(copy->Find("Center")->localScale().x, 2.0f, 0.05f);
  EXPECT_FLOAT_EQ(cell->Find("Center")->localScale().x, 1.0f);
}

TEST(AnimationTemplateTest, DescriptionsThatDoNotFitAreRefusedWithAnError) {
  HeadlessDriver driver;
  const char* bad[] = {
      R"({"name": "Win", "curves": [{"property": "noSuchProperty", "keys": [[0, 1]]}]})",
      R"({"curves": []})",
      R"({"name": "Win", "wrapMode": "Sometimes"})",
      R"({"name": "Win", "curves": [{"property": "localScale.x", "keys": [[0]]}]})",
      R"("Win")",
  };
  for (const char* clip : bad) {
    testing::LogCapture log;
    std::string json =
        std::string(R"({"name": "N", "components": [{"type": "Animation", "clip": )") + clip + "}]}";
    Node* n = Instantiate(NodeTemplate::Parse(json, "N"));
    ASSERT_NE(n, nullptr) << clip;
    auto* clips = n->GetComponent<Animation>();
    ASSERT_NE(clips, nullptr) << clip;
    EXPECT_EQ(clips->clip(), nullptr) << clip;
    EXPECT_TRUE(log.AnyErrorContains("field 'clip' of Animation")) << clip;
  }
}

}  // namespace
}  // namespace vantor
