/*
 * Drives clips, line drawing and video on live nodes through a headless driver and compares the
 * results with values worked out by hand. Time moves only when a test steps the driver, so
 * expected numbers follow from a count of frames: a default step is 1/30 s, since 15 of them make
 * 0.5 s. Components are set up first, then started, then stepped, and the node's transform is read
 * back after the pass has written to it. The tests that step build their driver before any node.
 */
#include "vantor/anim/Animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "vantor/anim/AnimationCurve.h"
#include "vantor/anim/LineRenderer.h"
#include "vantor/anim/VideoPlayer.h"
#include "vantor/core/Debug.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/tween/TweenShortcuts.h"

namespace vantor {
namespace {

// The echo switch is static and outlives a test, so it is turned off for these tests, some of
// which log on purpose, and put back on afterwards for whatever suite runs next.
class AnimTest : public ::testing::Test {
 protected:
  void SetUp() override { Debug::SetEchoToStderr(false); }
  void TearDown() override { Debug::SetEchoToStderr(true); }
};

// Each curve is checked between its keys as well as at them, because linear, eased, constant and
// stepped curves can agree at the keys and differ only inside the segment.
TEST_F(AnimTest, CurveEvaluation) {
  AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 10);
  EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 2.5f);
  EXPECT_FLOAT_EQ(line.Evaluate(-1), 0);  // held before the first key
  EXPECT_FLOAT_EQ(line.Evaluate(5), 10);  // and after the last
  AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
  EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6);  // 3s^2 - 2s^3
  EXPECT_FLOAT_EQ(AnimationCurve::Constant(0, 1, 4).Evaluate(0.3f), 4);
  // Hermite with tangents: value 0 and slope 1 at both keys gives 2s^3 - 3s^2 + s.
  AnimationCurve wave({Keyframe(0, 0, 1, 1), Keyframe(1, 0, 1, 1)});
  EXPECT_NEAR(wave.Evaluate(0.25f), 0.09375f, 1e-6);
  EXPECT_NEAR(wave.Evaluate(0.5f), 0.0f, 1e-6);
  // An infinite tangent makes a step.
  AnimationCurve step({Keyframe(0, 1, 0, std::numeric_limits<float>::infinity()), Keyframe(1, 5)});
  // The step holds the left key's value right up to the next key: still 1 at 0.9, then 5 exactly
  // at time 1.
  EXPECT_FLOAT_EQ(step.Evaluate(0.9f), 1);
  EXPECT_FLOAT_EQ(step.Evaluate(1), 5);
  AnimationCurve empty;
  EXPECT_FLOAT_EQ(empty.Evaluate(1), 0);
  // AddKey returns the index at which the key landed in time order. The key at time 0 goes in
  // front of the one at time 1 and so also gets index 0. A second key at time 1 is refused with -1
  // and the old value 2 stays, which is why the middle reads 1.5, halfway between 1 and 2.
  EXPECT_EQ(empty.AddKey(1, 2), 0);
  EXPECT_EQ(empty.AddKey(0, 1), 0);
  EXPECT_EQ(empty.AddKey(1, 3), -1);
  EXPECT_FLOAT_EQ(empty.Evaluate(0.5f), 1.5f);
}

// Builds a clip with two straight ramps that start at 0: the node's own x scale up to 1 and the y
// position of its child "Child" up to 100. The clip's length comes from the last key. Equal
// progress in both lets a test tell how far the clip has run from either value.
std::shared_ptr<AnimationClip> ScaleClip(const std::string& name, float length) {
  auto clip = std::make_shared<AnimationClip>(name);
  clip->SetCurve("", "localScale.x", AnimationCurve::Linear(0, 0, length, 1));
  clip->SetCurve("Child", "localPosition.y", AnimationCurve::Linear(0, 0, length, 100));
  return clip;
}

TEST_F(AnimTest, ForwardClipEndsOnItsFrameAndHoldsTheEndPose) {
  HeadlessDriver driver;
  Node* n = Node::Create("Popup");
  Node* child = Node::Create("Child", n);
  auto* anim = n->AddComponent<Animation>();
  anim->SetClip(ScaleClip("open", 0.5f));
  ASSERT_TRUE(anim->Play());
  driver.Step(1);
  // The first step after Play already advances the clip: 1/30 s of 0.5 s is 1/15 of the ramp.
  EXPECT_NEAR(n->localScale().x, 1.0f / 15, 1e-5);
  driver.Step(13);
  EXPECT_TRUE(anim->isPlaying());
  driver.Step(1);  // the 15th pass reaches 0.5 s
  EXPECT_FALSE(anim->isPlaying());
  // Compared exactly, not within a tolerance: the last pass must sample the end of the clip
  // itself, even if the summed frame times miss 0.5 by a rounding error. The state's time goes
  // back to 0 on stop, but the pose stays.
  EXPECT_EQ(n->localScale().x, 1.0f);
  EXPECT_EQ(child->localPosition().y, 100.0f);
  EXPECT_EQ((*anim)["open"]->time, 0.0f);  // rewound on stop
}

TEST_F(AnimTest, BackwardFromTheLengthReachesTheFirstFrame) {
  HeadlessDriver driver;
  Node* n = Node::Create("Popup");
  Node::Create("Child", n);
  auto* anim = n->AddComponent<Animation>();
  anim->SetClip(ScaleClip("open", 0.4f));
  AnimationState* state = anim->DefaultState();
  ASSERT_NE(state, nullptr);
  // Backward play needs the time moved to the end first, as it counts down towards 0. Six steps
  // take 0.2 s off 0.4 s and leave half the ramp; six more reach 0, where the clip stops by
  // itself.
  state->speed = -1;
  state->time = state->length();
  anim->Play();
  driver.Step(6);  // 0.2 s back
  EXPECT_NEAR(n->localScale().x, 0.5f, 1e-5);
  EXPECT_NEAR(state->normalizedTime(), 0.5f, 1e-5);
  driver.Step(6);
  EXPECT_FALSE(anim->IsPlaying("open"));
  EXPECT_EQ(n->localScale().x, 0.0f);
}

TEST_F(AnimTest, ClipsByNameLoopsSampleAndStop) {
  // Frames of 0.25 s let a few steps pass the end of a clip whose length is 1 s.
  HeadlessDriver driver(0.25);
  Node* n = Node::Create("Cell");
  Node::Create("Child", n);
  auto* anim = n->AddComponent<Animation>();
  auto win = ScaleClip("Win", 1.0f);
  win->SetWrapMode(WrapMode::Loop);
  anim->AddClip(win);
  auto other = std::make_shared<AnimationClip>("Spin");
  other->SetCurve("", "localRotation.z", AnimationCurve::Linear(0, 0, 1, 360));
  anim->AddClip(other);
  // AddClip only makes a clip available by name. Play without a name needs the one given to
  // SetClip, and returns false here although a clip is present.
  EXPECT_FALSE(anim->Play());  // no default clip
  EXPECT_FALSE(anim->Play("missing"));
  anim->Play("Win");
  anim->Play("Spin");  // both run
  driver.Step(5);      // 1.25 s: Win wrapped to 0.25, Spin (once) ended at 360
  EXPECT_NEAR(n->localScale().x, 0.25f, 1e-5);
  EXPECT_EQ(n->localRotationZ(), 360.0f);
  EXPECT_TRUE(anim->IsPlaying("Win"));
  EXPECT_FALSE(anim->IsPlaying("Spin"));
  // Reset to the first frame and stop one clip: play, time 0, enable, sample, disable.
  anim->Play("Spin");
  AnimationState* w = anim->GetState("Win");
  w->time = 0;
  w->enabled = true;
  // Sample writes the pose at once, without a driver step, from the states that are enabled. That
  // is why Win is enabled just before it and disabled after; the x scale drops from 0.25 to 0
  // here, and stopping Win leaves it there.
  anim->Sample();
  w->enabled = false;
  anim->Stop("Win");
  EXPECT_EQ(n->localScale().x, 0.0f);
  EXPECT_TRUE(anim->IsPlaying("Spin"));
  anim->Stop();
  EXPECT_FALSE(anim->isPlaying());
  // Played with StopAll, the others stop.
  anim->Play("Win");
  // The plain Play calls above let clips run side by side; StopAll ends Win before Spin starts.
  anim->Play("Spin", PlayMode::StopAll);
  EXPECT_FALSE(anim->IsPlaying("Win"));
}

// A property registered under a name of the test's choosing is driven like a built-in one. Alpha
// starts at -1, outside the curve's range of 0 to 1, so a setter that never ran would show.
TEST_F(AnimTest, CustomPropertiesTimeScaleAndInactiveNodes) {
  float alpha = -1;
  AnimationProperties::Register("test.alpha", [&](Node*, float v) { alpha = v; });
  HeadlessDriver driver;
  Node* n = Node::Create("N");
  auto clip = std::make_shared<AnimationClip>("fade");
  clip->SetCurve("", "test.alpha", AnimationCurve::Linear(0, 0, 1, 1));
  // This curve names an unregistered property and the next one a path with no node. Neither may
  // keep the first curve from being applied.
  clip->SetCurve("", "no.such.property", AnimationCurve::Linear(0, 0, 1, 1));
  clip->SetCurve("Missing/Path", "localScale.x", AnimationCurve::Linear(0, 0, 1, 1));
  auto* anim = n->AddComponent<Animation>();
  anim->SetClip(clip);
  anim->Play();
  driver.Step(3);
  EXPECT_NEAR(alpha, 0.1f, 1e-5);
  // Clip time stands still both at time scale 0 and while the node is inactive. Only 3 + 27 = 30
  // steps count, which is exactly the clip's 1 s.
  driver.world().SetTimeScale(0);
  driver.Step(3);
  EXPECT_NEAR(alpha, 0.1f, 1e-5);
  driver.world().SetTimeScale(1);
  n->SetActive(false);
  driver.Step(3);
  EXPECT_NEAR(alpha, 0.1f, 1e-5);
  n->SetActive(true);
  driver.Step(27);
  EXPECT_EQ(alpha, 1.0f);
  // A destroyed node leaves the animation pass without harm.
  Destroy(n);
  driver.Step(2);
}

TEST_F(AnimTest, TweensMoveBeforeClipsAreSampled) {
  HeadlessDriver driver;
  Node* n = Node::Create("N");
  auto* anim = n->AddComponent<Animation>();  // the animation pass exists before any tween
  auto clip = std::make_shared<AnimationClip>("hold");
  clip->SetCurve("", "localPosition.x", AnimationCurve::Constant(0, 1, 7));
  anim->SetClip(clip);
  anim->Play();
  // The tween starts after the animation component was added, so creation order would let it write
  // last. The x position would then be on its way to 100 instead of the clip's constant 7.
  DOLocalMoveX(n, 100, 1);
  driver.Step(2);
  EXPECT_EQ(n->localPosition().x, 7.0f);  // the clip writes last
}

TEST_F(AnimTest, LineRendererAndImmediateLines) {
  HeadlessDriver driver;
  Node* grid = Node::Create("Grid");
  grid->SetLocalPosition({100, 0, 0});
  auto* line = grid->AddComponent<LineRenderer>();
  // With world space off the points are relative to the node, so they come out shifted by 100 in
  // x. The loop adds a closing segment: three points give three segments, the last ending where
  // the first began.
  line->useWorldSpace = false;
  line->loop = true;
  line->SetPositions({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  auto segs = line->WorldSegments();
  ASSERT_EQ(segs.size(), 3u);
  EXPECT_EQ(segs[0].first, Vector3(100, 0, 0));
  EXPECT_EQ(segs[2].second, Vector3(100, 0, 0));
  line->SetPosition(7, {});  // out of range: logged, nothing changes
  EXPECT_EQ(line->positionCount(), 3);

  driver.Step(1);
  GL::PushMatrix();
  // The vertices that follow are taken in the grid's space, so x = 1 is recorded as 101.
  GL::MultMatrix(grid);
  GL::Color({1, 0, 0, 1});
  GL::Begin(GL::LINE_STRIP);
  GL::Vertex3(0, 0, 0);
  GL::Vertex3(1, 0, 0);
  GL::Vertex3(1, 1, 0);
  GL::End();
  GL::Begin(GL::LINES);
  GL::Vertex({0, 0, 0});
  GL::Vertex({0, 5, 0});
  GL::Vertex({0, 9, 0});  // an unpaired vertex draws nothing
  GL::End();
  GL::PopMatrix();
  auto lines = GL::Lines();
  // The strip joins its three vertices into two lines and the LINES block adds one pair, in the
  // order they were drawn.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].from, Vector3(100, 0, 0));
  EXPECT_EQ(lines[1].to, Vector3(101, 1, 0));
  EXPECT_EQ(lines[2].to, Vector3(100, 5, 0));
  EXPECT_EQ(lines[0].color, (Color{1, 0, 0, 1}));
  driver.Step(1);
  EXPECT_TRUE(GL::Lines().empty());  // a new frame forgets them
}

TEST_F(AnimTest, VideoPlayerPreparesPlaysAndLoops) {
  int prepared = 0, loops = 0;
  HeadlessDriver driver;
  Node* n = Node::Create("Video");
  auto* video = n->AddComponent<VideoPlayer>();
  video->clip = std::make_shared<VideoClip>(VideoClip{"intro", 1.0, 30});
  video->targetTexture = "VideoRT";
  video->prepareCompleted.push_back([&](VideoPlayer*) { ++prepared; });
  video->loopPointReached.push_back([&](VideoPlayer*) { ++loops; });
  // Play on an unprepared video only asks for it. The next step finishes the preparation, calls
  // the listener, and from then on the texture is available. That step adds no playing time, as 15
  // further steps give exactly 0.5 s.
  video->Play();
  EXPECT_FALSE(video->isPlaying());
  EXPECT_EQ(video->texture(), "");
  driver.Step(1);
  EXPECT_EQ(prepared, 1);
  EXPECT_TRUE(video->isPlaying());
  EXPECT_EQ(video->texture(), "VideoRT");
  driver.world().SetTimeScale(0);  // video runs in real time
  driver.Step(15);
  EXPECT_NEAR(video->time(), 0.5, 1e-6);
  EXPECT_EQ(video->frame(), 15);
  EXPECT_EQ(video->frameCount(), 30u);
  video->Pause();
  driver.Step(5);
  EXPECT_EQ(video->frame(), 15);
  video->Play();
  // Playing resumes at 0.5 s, so 15 steps reach the end at 1 s. The loop point listener is called
  // there even though looping is off.
  driver.Step(15);
  EXPECT_FALSE(video->isPlaying());  // ended
  EXPECT_EQ(loops, 1);
  video->isLooping = true;
  video->SetTime(0);
  video->Play();
  // 45 steps are 1.5 s: one wrap at 1 s, which raises the count to 2, and then 0.5 s into the
  // second round.
  driver.Step(45);
  EXPECT_TRUE(video->isPlaying());
  EXPECT_EQ(loops, 2);
  EXPECT_NEAR(video->time(), 0.5, 1e-6);
  video->Stop();
  EXPECT_EQ(video->texture(), "");
  EXPECT_EQ(video->time(), 0.0);
}

}  // namespace
}  // namespace vantor
