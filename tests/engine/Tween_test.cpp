/*
 * Checks the tween engine by stepping a HeadlessDriver and comparing values, callback order and
 * frame numbers. A default frame lasts 1/30 s, so a time in seconds multiplied by 30 and rounded
 * up gives the frame on which something happens; some tests use frames of 0.25 s to get round
 * values. In each frame components update first, then one tween pass moves the running tweens
 * through their getters and setters. A driver must exist when a tween is made, because without its
 * world the tween is inactive from the start.
 */
#include "vantor/tween/Tween.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "vantor/core/Component.h"
#include "vantor/core/Debug.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/tween/DOTween.h"
#include "vantor/tween/TweenShortcuts.h"

namespace vantor {
namespace {

class TweenTest : public ::testing::Test {
 protected:
  // Some tests make callbacks throw on purpose. Echoing is switched off to keep such logs out of
  // the test output and switched on again afterwards.
  void SetUp() override { Debug::SetEchoToStderr(false); }
  void TearDown() override { Debug::SetEchoToStderr(true); }
};

// Frame on which `done` first became true, counting driver frames from 1.
int StepUntil(HeadlessDriver& driver, const bool& done, int limit = 1000) {
  // The step comes before the check, so a flag set during the first frame gives 1. The result is
  // -1 if the limit runs out. Reset `done` before a second use, or the first step already counts
  // as success.
  for (int i = 1; i <= limit; ++i) {
    driver.Step();
    if (done) return i;
  }
  return -1;
}

// Starts a component's work in its Update on the frame after it is added.
class Starter : public Component {
 public:
  std::function<void()> action;
  void Update() override {
    if (action) {
      // The action is moved out and cleared before it runs, so it runs once and may set a new
      // action for a later frame. The explicit nullptr is needed because a moved-from
      // std::function is left in an unspecified state.
      auto a = std::move(action);
      action = nullptr;
      a();
    }
  }
};

TEST_F(TweenTest, HalfSecondTweenCompletesOnFifteenthPass) {
  std::vector<float> seen;
  bool done = false;
  HeadlessDriver driver;
  float v = 0;
  DOTween::To([&] { return v; },
              [&](float x) {
                v = x;
                seen.push_back(x);
              },
              1.0f, 0.5f)
      .SetEase(Ease::Linear)
      .OnComplete([&] { done = true; });
  // 0.5 s at 30 frames a second makes 15 passes, with one setter call in each. The last value is
  // compared exactly, since the tween must land on its end value without rounding error.
  EXPECT_EQ(StepUntil(driver, done), 15);
  ASSERT_EQ(seen.size(), 15u);
  EXPECT_NEAR(seen[0], 1.0f / 15, 1e-6);  // the first pass already moves by a whole frame
  EXPECT_EQ(seen.back(), 1.0f);
}

TEST_F(TweenTest, MadeInUpdateRunsThatFrameMadeInCallbackWaitsForNextPass) {
  std::vector<std::string> log;
  HeadlessDriver driver;
  float a = 0, b = 0;
  Node* n = Node::Create("N");
  auto* starter = n->AddComponent<Starter>();
  // The work has to run inside Update to show the order within a frame. Calling DOTween::To
  // directly from the test would make the tween between frames.
  starter->action = [&] {
    DOTween::To([&] { return a; }, [&](float x) { a = x; }, 1.0f, 1.0f).SetEase(Ease::Linear).OnStart([&] {
      log.push_back("a start " + std::to_string(driver.frame()));
      // Made inside the pass: its first step is one frame later.
      DOTween::To([&] { return b; }, [&](float x) { b = x; }, 1.0f, 1.0f).SetEase(Ease::Linear).OnStart([&] {
        log.push_back("b start " + std::to_string(driver.frame()));
      });
    });
  };
  driver.Step(1);  // Update makes the tween; the same frame's pass runs it
  EXPECT_EQ(log, (std::vector<std::string>{"a start 1"}));
  EXPECT_NEAR(a, 1.0f / 30, 1e-6);
  EXPECT_EQ(b, 0.0f);
  // The second tween was made during the pass of frame 1, so it starts in frame 2 and has moved by
  // one frame, 1/30, when that frame ends.
  driver.Step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a start 1", "b start 2"}));
  EXPECT_NEAR(b, 1.0f / 30, 1e-6);
}

TEST_F(TweenTest, DelayRunsOnceBeforeTheLoops) {
  int startFrame = 0, doneFrame = 0;
  HeadlessDriver driver;
  float v = 5;
  DOTween::To([&] { return v; }, [&](float x) { v = x; }, 10.0f, 0.5f)
      .SetDelay(0.3f)
      .OnStart([&] { startFrame = static_cast<int>(driver.frame()); })
      .OnComplete([&] { doneFrame = static_cast<int>(driver.frame()); });
  driver.Step(8);
  v = 7;  // the start value is read when the delay is over, not when the tween is made
  driver.Step(30);
  // The delay of 0.3 s is over on frame 9. The end comes at 0.3 + 0.5 = 0.8 s, which is frame 24.
  EXPECT_EQ(startFrame, 9);
  EXPECT_EQ(doneFrame, 24);
  EXPECT_EQ(v, 10.0f);
}

TEST_F(TweenTest, SequenceCallbacksFireOnTheirFrames) {
  // The reel start of a machine: 0.03, 0.09 and 0.18 s after the sequence starts.
  std::vector<std::pair<std::string, uint64_t>> log;
  HeadlessDriver driver;
  auto mark = [&](std::string what) {
    // `what` is copied because the returned callback outlives this call. The log and the driver
    // are captured by reference and so must outlive the sequence's run.
    return [&log, &driver, what] { log.emplace_back(what, driver.frame()); };
  };
  float x = 0;
  Sequence seq = DOTween::Sequence();
  // Append puts an item at the current end, while Join starts it together with the item appended
  // last. The prepended interval shifts everything already placed, including the callback inserted
  // at 0. The joined tween has an empty setter so that two tweens do not both write x.
  seq.AppendInterval(0.03f)
      .AppendCallback(mark("reel0"))
      .AppendInterval(0.06f)
      .AppendCallback(mark("reel1"))
      .AppendInterval(0.09f)
      .AppendCallback(mark("reel2"))
      .Append(DOTween::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 0.3f).OnComplete(mark("move")))
      .Join(DOTween::To([&] { return x; }, [](float) {}, 1.0f, 0.1f).OnComplete(mark("joined")))
      .InsertCallback(0.0f, mark("at0"))
      .PrependInterval(0.1f)
      .OnComplete(mark("seq"));
  // 0.03 + 0.06 + 0.09 + 0.3 makes 0.48, and the prepended 0.1 brings it to 0.58. The joined tween
  // adds nothing because it ends before the move does.
  EXPECT_NEAR(seq.Duration(), 0.58f, 1e-6);
  driver.Step(30);
  using P = std::pair<std::string, uint64_t>;
  // After the prepended 0.1 s: at0 at 0.1 (frame 3), reel0 at 0.13 (4), reel1 at 0.19 (6),
  // reel2 at 0.28 (9), joined at 0.38 (12), move and the sequence at 0.58 (18).
  EXPECT_EQ(
      log,
      (std::vector<P>{
          {"at0", 3}, {"reel0", 4}, {"reel1", 6}, {"reel2", 9}, {"joined", 12}, {"move", 18}, {"seq", 18}}));
  EXPECT_EQ(x, 1.0f);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, SequenceReadsNestedStartValuesWhenReached) {
  HeadlessDriver driver;
  Node* n = Node::Create("N");
  Sequence seq = DOTween::Sequence();
  seq.Append(DOLocalMoveY(n, 10, 0.1f))
      .AppendCallback([n] {
        n->SetLocalPosition({0, 100, 0});
      })
      .Append(DOLocalMoveY(n, 50, 0.1f).SetEase(Ease::Linear));
  driver.Step(4);  // 0.133 s: the second move started from 100
  // One third of the second move is done: 100 - 50/3 is about 83.3. Had the start value been read
  // when the sequence was built, y would have started from 0 and be near 16.7.
  EXPECT_NEAR(n->localPosition().y, 100 + (50 - 100) * (1.0f / 3), 1e-3);
  driver.Step(3);
  EXPECT_EQ(n->localPosition().y, 50.0f);
}

TEST_F(TweenTest, SequenceLoopsRestartOrTurnBack) {
  HeadlessDriver driver(0.25);
  struct Case {
    LoopType type;
    std::vector<float> values;
    int callbacks;
  };
  // Two loops of four frames each. With Restart the nested tween reaches 4 and is then set back to
  // 0, which gives nine values in eight frames. With Yoyo the second loop runs backwards from 4 to
  // 0. The callback is counted twice in both cases.
  for (const Case& c : {Case{LoopType::Restart, {1, 2, 3, 4, 0, 1, 2, 3, 4}, 2},
                        Case{LoopType::Yoyo, {1, 2, 3, 4, 3, 2, 1, 0}, 2}}) {
    std::vector<float> seen;
    int calls = 0;
    float v = 0;
    DOTween::Sequence()
        .AppendCallback([&] { ++calls; })
        .Append(DOTween::To([&] { return v; },
                            [&](float x) {
                              v = x;
                              seen.push_back(x);
                            },
                            4.0f, 1.0f)
                    .SetEase(Ease::Linear))
        .SetLoops(2, c.type);
    driver.Step(10);
    EXPECT_EQ(seen, c.values) << static_cast<int>(c.type);
    EXPECT_EQ(calls, c.callbacks) << static_cast<int>(c.type);
  }
}

TEST_F(TweenTest, NestedSequencesAndKillFromInside) {
  std::vector<std::string> log;
  HeadlessDriver driver;
  Sequence inner = DOTween::Sequence();
  inner.AppendInterval(0.1f).AppendCallback(
      [&] { log.push_back("inner " + std::to_string(driver.frame())); });
  Sequence outer = DOTween::Sequence();
  // The inner callback lies 0.1 s into a sequence that itself starts at 0.1 s, so it fires at 0.2
  // s, on frame 6. The outer callback has the same time and follows it in the order of appending.
  outer.AppendInterval(0.1f).Append(inner).AppendCallback(
      [&] { log.push_back("outer " + std::to_string(driver.frame())); });
  EXPECT_NEAR(outer.Duration(), 0.2f, 1e-6);
  // Nested tweens are the sequence's to drive.
  inner.Kill();
  EXPECT_TRUE(inner.IsActive());

  float v = 0;
  int kills = 0;
  Sequence self = DOTween::Sequence();
  self.AppendInterval(0.05f)
      .AppendCallback([&] { self.Kill(); })
      .Append(DOTween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.1f))
      .OnKill([&] { ++kills; });
  driver.Step(10);
  EXPECT_EQ(log, (std::vector<std::string>{"inner 6", "outer 6"}));
  EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(kills, 1);
  EXPECT_FALSE(self.IsActive());
  // A started sequence takes nothing more.
  outer.AppendInterval(1);
  EXPECT_NEAR(outer.Duration(), 0.2f, 1e-6);
}

TEST_F(TweenTest, DestroyedTargetStopsSilently) {
  int updates = 0, completes = 0, kills = 0;
  HeadlessDriver driver;
  Node* n = Node::Create("N");
  Tweener t =
      DOMove(n, {100, 0, 0}, 1.0f).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completes; }).OnKill([&] {
        ++kills;
      });
  // A value tween that writes into the node through its own setter, linked to it.
  float shadow = 0;
  // The engine sees only two lambdas here and cannot tell that the setter uses the node. SetLink
  // ties the tween to the node's life; without it the setter would go on writing through a
  // dangling pointer.
  DOTween::To([&] { return shadow; },
              [&, n](float v) {
                n->SetLocalScale({v, v, v});
                shadow = v;
              },
              2.0f, 1.0f)
      .SetLink(n);
  // A sequence whose nested tween moves the node: the sequence goes on without it.
  bool seqDone = false;
  Sequence seq = DOTween::Sequence();
  seq.Append(DOLocalMoveX(n, 5, 1.0f)).OnComplete([&] { seqDone = true; });
  driver.Step(3);
  EXPECT_EQ(updates, 3);
  Destroy(n);
  driver.Step(1);  // destroyed at the end of this frame, after its pass
  // Read after the frame in which the node was still alive, since that frame's pass may still move
  // the tweens. From here on nothing may change.
  const int updatesBefore = updates;
  const float shadowBefore = shadow;
  driver.Step(40);
  EXPECT_EQ(updates, updatesBefore);
  EXPECT_EQ(completes, 0);
  // Losing the target ends a tween without OnComplete or OnKill, so code that needs a cleanup
  // cannot rely on either of them here.
  EXPECT_EQ(kills, 0);
  EXPECT_EQ(shadow, shadowBefore);
  EXPECT_FALSE(t.IsActive());
  // The sequence keeps its full length of 1 s, or 30 frames, and completes even though its only
  // nested tween has lost its node.
  EXPECT_TRUE(seqDone);
  EXPECT_EQ(DOTween::TotalActiveTweens(), 0);
}

TEST_F(TweenTest, Int64CountReachesItsExactEnd) {
  constexpr int64_t kEnd = 1234567890123456;
  std::vector<int64_t> values;
  bool done = false;
  HeadlessDriver driver;
  int64_t coins = 0;
  DOTween::To([&] { return coins; },
              [&](int64_t v) {
                coins = v;
                values.push_back(v);
              },
              kEnd, 2.0f)
      .OnComplete([&] { done = true; });
  EXPECT_EQ(StepUntil(driver, done), 60);
  EXPECT_EQ(coins, kEnd);
  // The count must never step backwards on its way up, whatever the rounding of the values in
  // between.
  for (size_t i = 1; i < values.size(); ++i) EXPECT_LE(values[i - 1], values[i]);
  // An int64 range that would overflow a plain difference.
  int64_t big = INT64_MIN + 5;
  // The distance is 2^64 - 9, about twice what an int64 can hold, so end minus start cannot be
  // computed in that type. The flag is cleared first because StepUntil would otherwise stop after
  // one frame.
  done = false;
  DOTween::To([&] { return big; }, [&](int64_t v) { big = v; }, INT64_MAX - 3, 0.5f).OnComplete([&] {
    done = true;
  });
  StepUntil(driver, done);
  EXPECT_EQ(big, INT64_MAX - 3);
}

TEST_F(TweenTest, IntRoundsHalfToEvenAndLandsExactly) {
  std::vector<int> values;
  HeadlessDriver driver(0.25);
  int n = 0;
  DOTween::To([&] { return n; }, [&](int v) { values.push_back(v); }, 3, 1.0f).SetEase(Ease::Linear);
  // Each frame adds 0.75. Cutting off the fraction instead of rounding would give 0, 1, 2, 3.
  driver.Step(4);
  // 0.75 -> 1, 1.5 -> 2, 2.25 -> 2, 3.
  EXPECT_EQ(values, (std::vector<int>{1, 2, 2, 3}));
  // A single-precision lerp would end 123456789 at 123456792.
  int m = 0;
  DOTween::To([&] { return m; }, [&](int v) { m = v; }, 123456789, 0.5f);
  driver.Step(2);
  EXPECT_EQ(m, 123456789);
}

TEST_F(TweenTest, CompleteAndKill) {
  HeadlessDriver driver;
  std::vector<std::string> log;
  float v = 0;
  auto make = [&](const std::string& tag) {
    // Each callback copies the tag, since the parameter is gone once make returns. The log then
    // shows that completing fires OnComplete before OnKill, while a plain kill fires OnKill alone.
    return DOTween::To([&] { return v; }, [&](float x) { v = x; }, 10.0f, 1.0f)
        .OnComplete([&log, tag] { log.push_back(tag + " complete"); })
        .OnKill([&log, tag] { log.push_back(tag + " kill"); });
  };
  Tweener a = make("a");
  driver.Step(3);
  a.Complete();
  EXPECT_EQ(v, 10.0f);
  EXPECT_FALSE(a.IsActive());
  a.Complete();  // a second time does nothing
  a.Kill();

  Tweener b = make("b");
  driver.Step(3);
  float atKill = v;
  b.Kill();
  driver.Step(5);
  EXPECT_EQ(v, atKill);

  Tweener c = make("c");
  // Kill(true) jumps to the end value and fires both callbacks at once, without any frame having
  // passed.
  c.Kill(true);  // complete first, before it ever ran
  EXPECT_EQ(v, 10.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"a complete", "a kill", "b kill", "c complete", "c kill"}));

  // Complete from inside the tween's own update.
  log.clear();
  // The handle is declared first so that the callback can refer to it. By the time the pass runs
  // the callback, d holds the finished tween. Ending a tween during its own update must still
  // report each callback just once.
  Tweener d;
  d = make("d").OnUpdate([&] { d.Complete(); });
  driver.Step(2);
  EXPECT_EQ(log, (std::vector<std::string>{"d complete", "d kill"}));
}

TEST_F(TweenTest, CompletingASequenceSkipsInnerCallbacksUnlessAsked) {
  HeadlessDriver driver;
  for (bool withCallbacks : {false, true}) {
    std::vector<std::string> log;
    float v = 0;
    Sequence s = DOTween::Sequence();
    s.AppendCallback([&] { log.push_back("first"); })
        .Append(DOTween::To([&] { return v; }, [&](float x) { v = x; }, 3.0f, 1.0f).OnComplete([&] {
          log.push_back("inner");
        }))
        .AppendCallback([&] { log.push_back("last"); })
        .OnComplete([&] { log.push_back("seq"); });
    // Completing takes effect at once, without a step. Nested values reach their end in both
    // cases, but callbacks inside the sequence run only when asked for, in timeline order. The
    // sequence's own OnComplete runs either way.
    s.Complete(withCallbacks);
    EXPECT_EQ(v, 3.0f);
    if (withCallbacks) {
      EXPECT_EQ(log, (std::vector<std::string>{"first", "inner", "last", "seq"}));
    } else {
      EXPECT_EQ(log, (std::vector<std::string>{"seq"}));
    }
  }
}

TEST_F(TweenTest, Loops) {
  HeadlessDriver driver(0.25);
  struct Case {
    LoopType type;
    std::vector<float> expected;  // 0 -> 4 in 1 s, 2 loops, linear, 0.25 s frames
  };
  // On the fourth frame a restarting tween writes the 0 of its new loop and skips the 4, unlike a
  // tween nested in a looping sequence. Incremental adds the full distance for each loop, so the
  // second loop runs from 4 to 8.
  for (const Case& c :
       {Case{LoopType::Restart, {1, 2, 3, 0, 1, 2, 3, 4}}, Case{LoopType::Yoyo, {1, 2, 3, 4, 3, 2, 1, 0}},
        Case{LoopType::Incremental, {1, 2, 3, 4, 5, 6, 7, 8}}}) {
    std::vector<float> seen;
    int steps = 0;
    float v = 0;
    DOTween::To([&] { return v; }, [&](float x) { seen.push_back(x); }, 4.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetLoops(2, c.type)
        .OnStepComplete([&] { ++steps; });
    driver.Step(10);
    EXPECT_EQ(seen, c.expected) << static_cast<int>(c.type);
    EXPECT_EQ(steps, 2);
  }
  // Endless loops run until killed, and Complete() leaves them alone.
  float w = 0;
  Tweener endless = DOTween::To([&] { return w; }, [&](float x) { w = x; }, 1.0f, 0.5f).SetLoops(-1);
  // A loop takes 0.5 s, or two frames, so 21 frames make ten full loops and half of the next. An
  // endless tween has no final value to jump to, so only Kill ends it.
  driver.Step(21);
  endless.Complete();
  EXPECT_TRUE(endless.IsPlaying());
  EXPECT_EQ(endless.CompletedLoops(), 10);
  endless.Kill();
  EXPECT_FALSE(endless.IsActive());
}

TEST_F(TweenTest, TimeScaleZeroHoldsScaledTweensOnly) {
  HeadlessDriver driver;
  float scaled = 0, unscaled = 0;
  driver.world().SetTimeScale(0);
  DOTween::To([&] { return scaled; }, [&](float x) { scaled = x; }, 1.0f, 0.5f);
  DOTween::To([&] { return unscaled; }, [&](float x) { unscaled = x; }, 1.0f, 0.5f).SetUpdate(true);
  // Fifteen frames are the full 0.5 s for the tween that ignores the time scale, while the scaled
  // one gets no time at all.
  driver.Step(15);
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_EQ(unscaled, 1.0f);
  driver.world().SetTimeScale(2);
  // Seven such frames would give 0.467 s, short of the 0.5 s needed. The eighth passes it.
  driver.Step(8);  // 8 frames of 1/15 s
  EXPECT_EQ(scaled, 1.0f);
}

TEST_F(TweenTest, PauseAndPlay) {
  HeadlessDriver driver;
  float v = 0;
  Tweener t = DOTween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.5f).SetEase(Ease::Linear);
  driver.Step(3);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_TRUE(t.IsActive());
  driver.Step(10);
  EXPECT_NEAR(v, 0.2f, 1e-6);
  t.Play();
  // Three frames ran before the pause, so 12 of the 15 remain. The ten paused frames do not count.
  driver.Step(12);
  EXPECT_EQ(v, 1.0f);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, KillByTargetAndId) {
  int kills = 0;
  HeadlessDriver driver;
  Node* a = Node::Create("A");
  Node* b = Node::Create("B");
  DOMove(a, {1, 1, 0}, 1).OnKill([&] { ++kills; });
  DOScale(a, 2.0f, 1).OnKill([&] { ++kills; });
  DOMove(b, {1, 1, 0}, 1).SetId("reels");
  float v = 0;
  DOTween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f).SetId(7);
  driver.Step(2);
  EXPECT_TRUE(DOTween::IsTweening(a));
  // Killing by target reaches both tweens on this node, runs their OnKill and returns how many it
  // ended. The tween on the other node goes on.
  EXPECT_EQ(DOTween::Kill(a), 2);
  EXPECT_EQ(kills, 2);
  EXPECT_FALSE(DOTween::IsTweening(a));
  // An id can be a text or a number. Completing by id moves the node to its end position at once,
  // and an id that no tween has simply returns 0.
  EXPECT_EQ(DOTween::CompleteById("reels"), 1);
  EXPECT_EQ(b->position(), Vector3(1, 1, 0));
  EXPECT_EQ(DOTween::KillById(7), 1);
  EXPECT_EQ(DOTween::KillById("nothing"), 0);
  EXPECT_EQ(DOTween::TotalActiveTweens(), 0);
}

TEST_F(TweenTest, NodeShortcutsAndTurnsBeyondAFullCircle) {
  HeadlessDriver driver;
  Node* parent = Node::Create("P");
  parent->SetLocalPosition({10, 0, 0});
  Node* n = Node::Create("N", parent);
  DOMove(n, {110, 50, 0}, 0.5f);
  // -2070 degrees is 5.75 turns. The angle must not be reduced to one circle, or a long spin would
  // shrink to a short one.
  DOLocalRotate(n, -2070.0f, 0.5f).SetEase(Ease::OutQuad);
  DOScale(n, 2.0f, 0.5f);
  // Relative means added to the start: 10 + 30 = 40.
  DOAnchorPosX(parent, 30, 0.5f).SetRelative();
  float maxY = 0;
  Node* reel = Node::Create("R");
  DOLocalMoveY(reel, 100, 0.3f).SetEase(Ease::OutBack).OnUpdate([&] {
    maxY = std::max(maxY, reel->localPosition().y);
  });
  driver.Step(15);
  EXPECT_EQ(n->localRotationZ(), -2070.0f);
  EXPECT_EQ(n->localScale(), Vector3(2, 2, 2));
  EXPECT_NEAR(parent->anchoredPosition().x, 40, 1e-4);
  EXPECT_EQ(reel->localPosition().y, 100.0f);
  EXPECT_GT(maxY, 105.0f);  // the landing overshoots before it settles
  // The world move was made when the parent was at x = 10 and is written in world space.
  EXPECT_NEAR(n->position().y, 50, 1e-4);
  // A null target gives an inactive handle instead of a crash, so the call can still be chained.
  EXPECT_EQ(DOMove(nullptr, {}, 1).IsActive(), false);
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndTheTweenGoesOn) {
  std::vector<std::string> errors;
  // The listener holds a reference to `errors`, so it has to be removed before that vector goes
  // out of scope.
  int token = Debug::AddListener([&](const std::string& m, const std::string&, LogType type) {
    if (type == LogType::Exception) errors.push_back(m);
  });
  {
    HeadlessDriver driver;
    float v = 0;
    bool done = false;
    DOTween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.2f)
        .OnUpdate([] { throw std::runtime_error("boom"); })
        .OnComplete([&] { done = true; });
    driver.Step(6);
    EXPECT_TRUE(done);
    EXPECT_EQ(v, 1.0f);
  }
  Debug::RemoveListener(token);
  // 0.2 s is six frames, and OnUpdate throws in each of them, the last included. Every exception
  // is logged, yet the tween still reaches its end and completes.
  EXPECT_EQ(errors.size(), 6u);
}

TEST_F(TweenTest, WorldTeardownDropsTweensWithoutCallingThem) {
  int kills = 0;
  Tweener kept;
  {
    HeadlessDriver driver;
    Node* n = Node::Create("N");
    // The handle is declared outside the driver's scope and outlives the world. Afterwards it
    // reports itself inactive, and Kill and Complete do nothing. Because teardown runs no
    // callbacks, locals they captured may be destroyed before the driver.
    kept = DOMove(n, {5, 5, 0}, 10).OnKill([&] { ++kills; });
    driver.Step(2);
  }
  EXPECT_FALSE(kept.IsActive());
  kept.Kill();
  kept.Complete();
  EXPECT_EQ(kills, 0);
  // Without a world nothing runs.
  float v = 0;
  Tweener orphan = DOTween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f);
  EXPECT_FALSE(orphan.IsActive());
}

}  // namespace
}  // namespace vantor
