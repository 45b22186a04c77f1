// Decorative motion: waves of hopping children, prize wheels, constant turns, clock hands
// and bursts of flying pictures, all driven frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "foundation/RandomHelper.h"
#include "uitoolkit/RotationBack.h"
#include "uitoolkit/SpriteExplode.h"
#include "uitoolkit/UIClockCtrl.h"
#include "uitoolkit/WaveAnimation.h"
#include "uitoolkit/WheelCtrl.h"
#include "vantor/core/Node.h"
#include "vantor/core/Time.h"
#include "vantor/core/World.h"
#include "vantor/front/HeadlessDriver.h"

namespace {

using vantor::Node;

// --- wave ---

// A word of `letters` children with a wave on it, stepped at 0.05 s so every wave time is
// a whole number of frames (0.15 s = 3 frames, 0.3 s = 6, a default wave of 5 = 62).
struct WaveWord {
  // The settings are written before any frame is stepped, so the wave starts with them. With the
  // default delay of -1 one wave follows the next without an extra wait.
  explicit WaveWord(int letters, bool autoPlay = true, float delay = -1) {
    word = Node::Create("Word");
    for (int i = 0; i < letters; ++i) Node::Create("L" + std::to_string(i), word);
    wave = word->AddComponent<WaveAnimation>();
    wave->isAutoPlay = autoPlay;
    wave->playDelay = delay;
  }
  float Y(int i) const { return word->GetChild(i)->localPosition().y; }
  // Steps `frames` frames and records, per child, the frames at which it left rest
  // (y went from 0 to above 0) and came back to 0.
  void Record(vantor::HeadlessDriver& driver, int frames) {
    // Records add up over calls: resize keeps the earlier entries and `frame` runs on, so a test
    // can record in stretches and still compare frame numbers.
    int n = static_cast<int>(word->children().size());
    leave.resize(n);
    land.resize(n);
    std::vector<float> before(n);
    for (int i = 0; i < n; ++i) before[i] = Y(i);
    for (int f = 0; f < frames; ++f) {
      driver.Step(1);
      ++frame;
      for (int i = 0; i < n; ++i) {
        float y = Y(i);
        // Rest means a height of exactly 0, so the counts rely on the wave putting a child back on
        // 0 and not merely close to it.
        if (before[i] == 0 && y > 0) leave[i].push_back(frame);
        if (before[i] > 0 && y == 0) land[i].push_back(frame);
        before[i] = y;
      }
    }
  }
  Node* word = nullptr;
  WaveAnimation* wave = nullptr;
  int frame = 0;
  std::vector<std::vector<int>> leave, land;
};

TEST(WaveAnimationTest, ChildrenHopOneAfterAnotherAndTheWaveRepeats) {
  vantor::HeadlessDriver driver(0.05);
  WaveWord w(5);
  ASSERT_EQ(w.wave->_childs.size(), 5u);
  // 200 frames hold three starts for the last child too: its third comes 3 x 4 + 2 x 62 = 136
  // frames after the first child's first.
  w.Record(driver, 200);
  for (int i = 0; i < 5; ++i) {
    ASSERT_GE(w.leave[i].size(), 3u) << i;
    // 0.15 s between children, back 0.6 s after leaving, a new wave every 3.1 s. A hop
    // shows first one frame after it starts, so the landing comes 11 frames after that.
    EXPECT_EQ(w.leave[i][0] - w.leave[0][0], 3 * i) << i;
    EXPECT_EQ(w.land[i][0] - w.leave[i][0], 11) << i;
    // 62 frames fit 0.3 s per child plus 1.6 s: 5 x 0.3 + 1.6 = 3.1 s. The same sum gives 2.2 s
    // for a word of two.
    EXPECT_EQ(w.leave[i][1] - w.leave[i][0], 62) << i;
    EXPECT_EQ(w.leave[i][2] - w.leave[i][1], 62) << i;
  }
  // The top of the hop is `height`.
  float top = 0;
  WaveWord tall(1);
  tall.wave->height = 25;
  // 20 frames reach past a whole hop, so the largest height seen is its peak. The exact comparison
  // below needs a frame to fall right on that peak.
  for (int f = 0; f < 20; ++f) {
    driver.Step(1);
    top = std::max(top, tall.Y(0));
  }
  EXPECT_EQ(top, 25.0f);
}

TEST(WaveAnimationTest, AStartDelayAlsoSeparatesTheWaves) {
  vantor::HeadlessDriver driver(0.05);
  WaveWord w(2, true, 0.5f);
  // 10 frames of 0.05 s are just the 0.5 s of delay, and a hop shows one frame after it starts, so
  // nothing may have moved yet.
  w.Record(driver, 10);
  EXPECT_TRUE(w.leave[0].empty());  // still waiting for the first wave
  w.Record(driver, 200);
  ASSERT_GE(w.leave[0].size(), 2u);
  // A wave of 2 lasts 2 x 0.15 + 0.6 + 0.3 + 1 = 2.2 s (44 frames), then 0.5 s (10) of delay.
  EXPECT_EQ(w.leave[0][1] - w.leave[0][0], 54);
  // The delay comes before the wave as a whole and not between children, which still start 0.15 s
  // apart.
  EXPECT_EQ(w.leave[1][0] - w.leave[0][0], 3);
}

TEST(WaveAnimationTest, WithoutAutoPlayNothingMovesUntilPlay) {
  vantor::HeadlessDriver driver(0.05);
  WaveWord w(3, false);
  // With the loop off, a second hop could come only from the second Play call, which has to be
  // ignored.
  w.wave->isLoop = false;
  w.Record(driver, 100);
  EXPECT_FALSE(w.wave->_isPlaying);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(w.leave[i].empty());

  w.wave->Play();
  EXPECT_TRUE(w.wave->_isPlaying);
  EXPECT_FALSE(w.wave->_isPlayFisish);
  w.wave->Play();  // a wave runs: ignored
  // A wave of three takes 3 x 0.3 + 1.6 = 2.5 s, or 50 frames, so 200 frames would show a further
  // wave if one had been started.
  w.Record(driver, 200);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(w.leave[i].size(), 1u) << i;  // no loop: one wave
    EXPECT_EQ(w.land[i].size(), 1u) << i;
  }
  EXPECT_TRUE(w.wave->_isPlayFisish);
}

TEST(WaveAnimationTest, StopLetsTheWaveLandAndEndsTheLoop) {
  vantor::HeadlessDriver driver(0.05);
  WaveWord w(3);
  w.Record(driver, 8);
  ASSERT_EQ(w.leave[0].size(), 1u);
  // The first child is still in the air here, as it lands 11 frames after it left. Stop does not
  // cut the wave short: all three children make one full hop and end at 0.
  w.wave->Stop();
  w.Record(driver, 300);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(w.leave[i].size(), 1u) << i;
    EXPECT_EQ(w.land[i].size(), 1u) << i;
    EXPECT_EQ(w.Y(i), 0.0f) << i;
  }
  w.wave->Play();
  // The lists still hold the hop from before Stop, so a size of two proves that Play started a new
  // wave.
  w.Record(driver, 100);
  EXPECT_GE(w.leave[0].size(), 2u);
}

TEST(WaveAnimationTest, StopAlsoDropsAWaveWaitingForItsDelay) {
  vantor::HeadlessDriver driver(0.05);
  WaveWord w(2, true, 0.5f);
  // Two frames are 0.1 s, well inside the 0.5 s delay, so Stop meets a wave that is pending but
  // has not begun. The 5 s after it would show that wave if it still ran.
  w.Record(driver, 2);
  w.wave->Stop();
  w.Record(driver, 100);
  EXPECT_TRUE(w.leave[0].empty());
}

TEST(WaveAnimationTest, DestroyingTheComponentMidWaveStopsEverything) {
  vantor::HeadlessDriver driver(0.05);
  WaveWord w(3);
  w.Record(driver, 8);
  ASSERT_EQ(w.leave[0].size(), 1u);
  vantor::Destroy(w.wave);
  driver.Step(1);
  // The heights are read one step after Destroy. They may be anything, as nobody has to bring the
  // children back to rest; they just must not change any more.
  std::vector<float> frozen{w.Y(0), w.Y(1), w.Y(2)};
  w.Record(driver, 200);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(w.Y(i), frozen[i]) << i;
}

// --- wheel ---

struct Wheel {
  Wheel() {
    root = Node::Create("Wheel");
    content = Node::Create("WheelContent", root);
    // The content child exists before the component is added, and the wheel finds it by its name;
    // the spin test checks this before it steps a frame.
    wheel = root->AddComponent<WheelCtrl>();
  }
  float Z() const { return content->localRotationZ(); }
  Node* root = nullptr;
  Node* content = nullptr;
  WheelCtrl* wheel = nullptr;
};

float Mod360(float z) {
  // fmod keeps the sign of its input, so a clockwise angle can come out negative and then needs a
  // turn added: -2070 gives -270, then 90.
  float m = std::fmod(z, 360.0f);
  return m < 0 ? m + 360.0f : m;
}

TEST(WheelCtrlTest, SpinsWholeTurnsClockwiseAndRestsOnTheStopAngle) {
  vantor::HeadlessDriver driver;
  Wheel w;
  ASSERT_EQ(w.wheel->_wheelContent.Get(), w.content);
  int finished = 0, dropped = 0;
  // No speed is passed, and the expected end follows from 360 degrees a second: 5 s make 5 turns,
  // and -(5 x 360 + 360) + 90 = -2070.
  w.wheel->SpinWheel(90.0f, 5.0f, [&] { ++finished; });
  EXPECT_TRUE(w.wheel->isSpining);
  w.wheel->SpinWheel(0.0f, 1.0f, [&] { ++dropped; });  // during a spin: dropped

  float last = 0;
  // A default step is 1/30 s, so 5 s are 150 frames. After 149 the wheel must still spin; the next
  // one ends the spin and runs the callback.
  for (int f = 0; f < 149; ++f) {
    driver.Step(1);
    // The slack of 0.001 degrees lets a frame pass in which the wheel hardly turns.
    EXPECT_LT(w.Z(), last + 1e-3f) << f;  // always turning clockwise (down)
    last = w.Z();
  }
  EXPECT_TRUE(w.wheel->isSpining);
  EXPECT_EQ(finished, 0);
  driver.Step(1);
  EXPECT_FALSE(w.wheel->isSpining);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(w.Z(), -2070.0f);  // 5 turns plus one, then 90
  EXPECT_EQ(Mod360(w.Z()), 90.0f);
  EXPECT_EQ(w.wheel->GetWheelIndex(4), 1);
  // Two more seconds outlast the dropped call's 1 s, so a spin that had been queued instead would
  // show here.
  driver.Step(60);
  EXPECT_EQ(dropped, 0);
  EXPECT_EQ(finished, 1);
}

TEST(WheelCtrlTest, TurnCountRoundsHalvesToEven) {
  // `end` is the rounded turns plus one extra turn in the spin's direction, then the stop angle
  // with its own sign. For 2.5 s at 360 degrees a second, 2.5 turns become 2 and the end is -(720
  // + 360) + 30 = -1050.
  struct Case {
    float time, speed;
    int direction;
    float end;
  } cases[] = {
      {2.5f, 360, WheelCtrl::Clockwise, -(720 + 360) + 30.0f},     // 2.5 turns -> 2
      {3.5f, 360, WheelCtrl::Clockwise, -(1440 + 360) + 30.0f},    // 3.5 turns -> 4
      {1.0f, 720, WheelCtrl::Anticlockwise, (720 + 360) + 30.0f},  // 2 turns
      {0.5f, 360, WheelCtrl::Anticlockwise, (0 + 360) + 30.0f},    // 0.5 -> 0
  };
  for (const Case& c : cases) {
    vantor::HeadlessDriver driver;
    Wheel w;
    w.wheel->SpinWheel(30.0f, c.time, c.speed, c.direction);
    driver.RunFor(c.time + 0.1);
    EXPECT_FALSE(w.wheel->isSpining);
    EXPECT_EQ(w.Z(), c.end) << c.time << " " << c.speed;
  }
}

TEST(WheelCtrlTest, SegmentsNameAnglesAndAWoundWheelIsUnwoundFirst) {
  vantor::HeadlessDriver driver;
  Wheel w;
  // One of 8 segments spans 45 degrees, so index 3 sits at 135. Reading back rounds down: 100 / 45
  // = 2.2 gives 2, and -100 counts as 260, where 260 / 45 = 5.8 gives 5.
  w.wheel->SetWheelIndex(8, 3);
  EXPECT_EQ(w.Z(), 135.0f);
  EXPECT_EQ(w.wheel->GetWheelIndex(8), 3);
  w.content->SetLocalRotationZ(100);
  EXPECT_EQ(w.wheel->GetWheelIndex(8), 2);
  w.content->SetLocalRotationZ(-100);  // 260
  EXPECT_EQ(w.wheel->GetWheelIndex(8), 5);
  // Adding 360 to so small a negative angle rounds to exactly 360 in a float. 360 / 45 would then
  // be 8, one past the last index, so the result has to wrap to 0.
  w.content->SetLocalRotationZ(-1e-6f);
  EXPECT_EQ(w.wheel->GetWheelIndex(8), 0);

  // From 725 (= 5): reduced before the turn, so the run ends at 5 x 360 + 360 + 135.
  w.content->SetLocalRotationZ(725);
  w.wheel->SpinWheel(8, 3, 5.0f, WheelCtrl::Anticlockwise);
  // One frame in, the angle must still be low; a spin that had started from 725 would be above
  // 400.
  driver.Step(1);
  EXPECT_GT(w.Z(), 5.0f);
  EXPECT_LT(w.Z(), 400.0f);
  driver.RunFor(5.0);
  EXPECT_EQ(w.Z(), 2295.0f);
  EXPECT_EQ(Mod360(w.Z()), 135.0f);
  EXPECT_EQ(w.wheel->GetWheelIndex(8), 3);

  w.wheel->Rest();
  EXPECT_EQ(w.Z(), 0.0f);
}

TEST(WheelCtrlTest, NoSegmentsOrNoContentLeavesTheWheelAlone) {
  vantor::HeadlessDriver driver;
  vantor::testing::LogCapture log;
  Wheel w;
  // An angle of 40, which none of the calls below asks for, shows whether a refused call touched
  // the wheel.
  w.content->SetLocalRotationZ(40);
  w.wheel->SetWheelIndex(0, 3);
  bool called = false;
  w.wheel->SpinWheel(0, 1, 2.0f, [&] { called = true; });
  EXPECT_FALSE(w.wheel->isSpining);
  EXPECT_EQ(w.Z(), 40.0f);
  EXPECT_EQ(w.wheel->GetWheelIndex(0), -1);
  EXPECT_EQ(log.warnings.size(), 2u);

  // Content destroyed mid-spin: the wheel is not left spinning for ever.
  w.wheel->SpinWheel(10.0f, 2.0f);
  driver.Step(5);
  vantor::DestroyImmediate(w.content);
  // This frame lets the running spin meet its missing content and clear its state. If the wheel
  // still counted as spinning, the SpinWheel call below would be dropped and its callback would
  // not run.
  driver.Step(1);
  Node* fresh = Node::Create("Other", w.root);
  w.wheel->_wheelContent = vantor::Ref<Node>(fresh);
  w.wheel->SpinWheel(10.0f, 1.0f, [&] { called = true; });
  driver.RunFor(1.1);
  EXPECT_TRUE(called);
  EXPECT_EQ(Mod360(fresh->localRotationZ()), 10.0f);

  // A panel without a "WheelContent" child and without a wired content cannot spin.
  Node* bare = Node::Create("Bare");
  auto* lone = bare->AddComponent<WheelCtrl>();
  // A refused start must leave isSpining false; if it stayed set, later calls would be dropped as
  // well.
  lone->SpinWheel(10.0f, 1.0f);
  EXPECT_FALSE(lone->isSpining);
  EXPECT_EQ(lone->GetWheelIndex(8), -1);
}

TEST(WheelCtrlTest, DestroyedMidSpinCallsNothing) {
  vantor::HeadlessDriver driver;
  Wheel w;
  bool called = false;
  w.wheel->SpinWheel(10.0f, 1.0f, [&] { called = true; });
  driver.Step(5);
  vantor::Destroy(w.wheel);
  // The wheel was 5 frames into a spin of 30. These 2 s run past its planned end, where the
  // callback would have come.
  driver.RunFor(2.0);
  EXPECT_FALSE(called);
}

// --- constant turn and clock ---

TEST(RotationBackTest, TurnsByScaledTime) {
  vantor::HeadlessDriver driver;
  Node* rays = Node::Create("Rays");
  rays->AddComponent<RotationBack>();
  driver.Step(1);  // start frame: turns by its delta too
  float afterFirst = rays->localRotationZ();
  // 1 degree in a frame of 1/30 s means a default z speed of 30 degrees a second.
  EXPECT_NEAR(afterFirst, 1.0f, 1e-4f);
  driver.Step(30);
  EXPECT_NEAR(rays->localRotationZ() - afterFirst, 30.0f, 1e-3f);
  // The half scale holds for the rest of the test: 30 frames give 30 x 0.5 = 15 degrees here, and
  // -60 x 0.5 = -30 after the speed changes.
  vantor::Time::SetTimeScale(0.5f);
  float before = rays->localRotationZ();
  driver.Step(30);
  EXPECT_NEAR(rays->localRotationZ() - before, 15.0f, 1e-3f);
  // x and y get a different speed from z, so a mix-up of the axes would show as +45 instead of
  // -30.
  rays->GetComponent<RotationBack>()->rotatSpeed = {90, 90, -60};
  before = rays->localRotationZ();
  driver.Step(30);
  EXPECT_NEAR(rays->localRotationZ() - before, -30.0f, 1e-3f);
}

TEST(UIClockCtrlTest, HandsShowTheTime) {
  vantor::HeadlessDriver driver;
  Node* face = Node::Create("Clock");
  auto* clock = face->AddComponent<UIClockCtrl>();
  Node* hour = Node::Create("Hour", face);
  Node* minute = Node::Create("Minute", face);
  Node* second = Node::Create("Second", face);
  clock->HourNeedle = vantor::Ref<Node>(hour);
  clock->MinuteNeedle = vantor::Ref<Node>(minute);
  clock->SecondNeedle = vantor::Ref<Node>(second);

  // The hour hand turns 30 degrees an hour and 0.5 a minute: 30 + 2 x 0.5 = 31. The minute hand
  // turns 6 a minute and 0.1 a second: 12 + 0.5 = 12.5.
  clock->ShowTime(3725);  // 1 h 2 min 5 s
  EXPECT_FLOAT_EQ(hour->localRotationZ(), 31.0f);
  EXPECT_FLOAT_EQ(minute->localRotationZ(), 12.5f);
  EXPECT_FLOAT_EQ(second->localRotationZ(), 30.0f);
  clock->ShowTime(23, 59, 59);
  // The hour hand runs on past 12 without wrapping, 23 x 30 + 59 x 0.5 = 719.5, and the seconds do
  // not move it.
  EXPECT_FLOAT_EQ(hour->localRotationZ(), 690 + 29.5f);
  EXPECT_FLOAT_EQ(minute->localRotationZ(), 354 + 5.9f);
  EXPECT_FLOAT_EQ(second->localRotationZ(), 354.0f);

  // Missing hands are skipped.
  clock->MinuteNeedle.Reset();
  vantor::DestroyImmediate(second);
  // One hand is unset and another refers to a destroyed node. The hour hand must still be set,
  // while the minute node keeps its angle from the call before.
  clock->ShowTime(0, 30, 0);
  EXPECT_FLOAT_EQ(hour->localRotationZ(), 15.0f);
  EXPECT_FLOAT_EQ(minute->localRotationZ(), 354 + 5.9f);
}

// --- burst ---

struct Burst {
  Burst() {
    root = Node::Create("Burst");
    Node* tmpl = Node::Create("Star", root);
    // The template is inactive, so copies have to be switched on; the sector test checks that
    // right after Play.
    tmpl->SetActive(false);
    auto* image = tmpl->AddComponent<vantor::Image>();
    fx = root->AddComponent<SpriteExplode>();
    fx->SpritePrefab = vantor::Ref<vantor::Image>(image);
    for (int i = 0; i < 2; ++i) {
      auto s = std::make_shared<vantor::Sprite>();
      s->name = "spark" + std::to_string(i);
      // The widths differ, 10 and 20, so a picture that got the other sprite's size would be
      // noticed.
      s->size = {10.0f + 10.0f * static_cast<float>(i), 10};
      fx->Sprites.push_back(s);
    }
  }
  // The flying pictures: every child but the template.
  std::vector<Node*> Flyers() const {
    std::vector<Node*> out;
    for (Node* c : root->children()) {
      // Copies are told from the template by name alone, so this holds only while the burst does
      // not name them "Star".
      if (c->name() != "Star") out.push_back(c);
    }
    return out;
  }
  Node* root = nullptr;
  SpriteExplode* fx = nullptr;
};

TEST(SpriteExplodeTest, EachPictureFliesInItsOwnSector) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    // A fixed seed makes the run repeatable, and three seeds try different angles inside the
    // sectors. With four pictures a sector is 90 degrees wide.
    ClientServerLib::RandomHelper::Seed(seed);
    vantor::HeadlessDriver driver;
    Burst b;
    b.fx->CountRange = {4, 4};
    b.fx->DistanceRange = {50, 150};
    b.fx->LifeTimeRange = {0.5f, 1};
    b.fx->Play();
    auto flyers = b.Flyers();
    ASSERT_EQ(flyers.size(), 4u);
    for (Node* f : flyers) {
      EXPECT_TRUE(f->activeSelf());
      EXPECT_EQ(f->localPosition(), vantor::Vector3::zero());
    }
    // Watch each one until it lands: its last position is its flight's end.
    std::vector<vantor::Vector3> end(4);
    // The longest life is 1 s, or 30 frames, so 40 are enough for the slowest picture.
    for (int frame = 0; frame < 40; ++frame) {
      driver.Step(1);
      for (size_t i = 0; i < 4; ++i) {
        if (flyers[i]->activeSelf()) end[i] = flyers[i]->localPosition();
      }
    }
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_FALSE(flyers[i]->activeSelf());
      // With x as the first argument the angle is 0 at +y and grows clockwise, so (100, 0) gives
      // 90. Results below 0 get a turn added, so that the four sectors run from 0 to 360.
      float angle = std::atan2(end[i].x, end[i].y) * 180.0f / 3.14159265f;
      if (angle < 0) angle += 360.0f;
      EXPECT_GE(angle, 90.0f * static_cast<float>(i) - 0.5f) << seed << " " << i;
      EXPECT_LE(angle, 90.0f * static_cast<float>(i + 1) + 0.5f) << seed << " " << i;
    }
    EXPECT_EQ(b.fx->imageCaches.size(), 4u);
  }
}

TEST(SpriteExplodeTest, LandsOnItsTargetWithTheEndColourAndSize) {
  ClientServerLib::RandomHelper::Seed(7);
  vantor::HeadlessDriver driver;
  Burst b;
  // Ranges with equal ends take chance out of the flight: one picture, 100 units, 1 s.
  b.fx->CountRange = {1, 1};
  b.fx->DistanceRange = {100, 100};
  b.fx->LifeTimeRange = {1, 1};
  b.fx->AngleRange = {90, 90};  // straight to +x
  b.fx->RotationRange = {40, 40};
  b.fx->LiftStartColor = {1, 1, 1, 1};
  b.fx->LiftEndColor = {1, 0, 0, 0};
  b.fx->LiftStartSize = {2, 2};
  b.fx->LiftEndSize = {0.5f, 0.5f};
  b.fx->Play();
  Node* f = b.Flyers().at(0);
  auto* img = f->GetComponent<vantor::Image>();
  driver.Step(10);
  // Position, colour and size all follow the same tween value.
  float n = f->localPosition().x / 100.0f;
  EXPECT_GT(n, 0.0f);
  EXPECT_LT(n, 1.0f);
  EXPECT_NEAR(f->localPosition().y, 0.0f, 1e-3f);
  EXPECT_NEAR(img->color.g, 1 - n, 1e-4f);
  EXPECT_NEAR(img->color.a, 1 - n, 1e-4f);
  EXPECT_NEAR(f->localScale().x, 2 - 1.5f * n, 1e-4f);
  EXPECT_EQ(f->localScale().z, 1.0f);
  EXPECT_NEAR(f->localRotationZ(), 40 * n, 1e-3f);
  bool landed = false;
  // 10 frames have passed, and 25 more go beyond the 30 of the flight. In the first frame that
  // finds the picture hidden, it must already stand at its target.
  for (int frame = 0; frame < 25 && !landed; ++frame) {
    driver.Step(1);
    if (!f->activeSelf()) {
      landed = true;
      EXPECT_NEAR(f->localPosition().x, 100.0f, 1e-3f);
    }
  }
  ASSERT_TRUE(landed);
  EXPECT_EQ(img->color, (vantor::Color{1, 0, 0, 0}));
  EXPECT_EQ(f->localScale(), (vantor::Vector3{0.5f, 0.5f, 1}));
  EXPECT_FLOAT_EQ(f->localRotationZ(), 40.0f);
}

TEST(SpriteExplodeTest, CurvesShapeColourAndSize) {
  vantor::HeadlessDriver driver;
  Burst b;
  b.fx->CountRange = {1, 1};
  b.fx->LifeTimeRange = {1, 1};
  b.fx->LiftEndColor = {0, 0, 0, 1};
  // The curves take the place of the plain progress. A constant 0.25 gives red 1 + (0 - 1) x 0.25
  // = 0.75 from the first frame on, and the size stays at its end value 3.
  b.fx->LiftColorCurve = vantor::AnimationCurve::Constant(0, 1, 0.25f);
  b.fx->LiftEndSize = {3, 3};
  b.fx->LiftSizeCurve = vantor::AnimationCurve::Constant(0, 1, 2.0f);  // clamped to 1
  b.fx->Play();
  Node* f = b.Flyers().at(0);
  auto* img = f->GetComponent<vantor::Image>();
  for (int frame = 0; frame < 10; ++frame) {
    driver.Step(1);
    EXPECT_FLOAT_EQ(img->color.r, 0.75f);
    EXPECT_FLOAT_EQ(f->localScale().x, 3.0f);
  }
}

TEST(SpriteExplodeTest, FinishedPicturesAreReusedAndSpritesCycle) {
  ClientServerLib::RandomHelper::Seed(11);
  vantor::HeadlessDriver driver;
  Burst b;
  b.fx->CountRange = {5, 5};
  b.fx->LifeTimeRange = {0.2f, 0.2f};
  b.fx->Play();
  auto flyers = b.Flyers();
  ASSERT_EQ(flyers.size(), 5u);
  std::set<std::string> shown;
  for (size_t i = 0; i < flyers.size(); ++i) {
    auto* img = flyers[i]->GetComponent<vantor::Image>();
    ASSERT_TRUE(img->sprite);
    // Sprites are dealt in list order and start over at the end: five pictures get 0, 1, 0, 1, 0.
    EXPECT_EQ(img->sprite, b.fx->Sprites[i % 2]);
    EXPECT_EQ(flyers[i]->sizeDelta(), img->sprite->size);  // the picture's own size
    shown.insert(img->sprite->name);
  }
  EXPECT_EQ(shown.size(), 2u);
  driver.RunFor(0.5);
  EXPECT_EQ(b.fx->imageCaches.size(), 5u);

  // A destroyed cached picture is skipped; the others come back, and one more is made.
  vantor::DestroyImmediate(flyers[4]);
  b.fx->CountRange = {5, 5};
  b.fx->Play();
  EXPECT_EQ(b.Flyers().size(), 5u);
  EXPECT_TRUE(b.fx->imageCaches.empty());
  for (Node* f : b.Flyers()) EXPECT_TRUE(f->activeSelf());
}

TEST(SpriteExplodeTest, NothingWithoutTemplatePicturesOrCount) {
  vantor::HeadlessDriver driver;
  Burst b;
  // A draw between 0 and 0.4 makes no whole picture, whether it is rounded or cut.
  b.fx->CountRange = {0, 0.4f};
  b.fx->Play();
  EXPECT_TRUE(b.Flyers().empty());
  b.fx->CountRange = {3, 3};
  auto sprites = b.fx->Sprites;
  b.fx->Sprites.clear();
  b.fx->Play();
  EXPECT_TRUE(b.Flyers().empty());
  // The sprites are put back first, so that the missing template is the one reason left for an
  // empty burst.
  b.fx->Sprites = sprites;
  b.fx->SpritePrefab.Reset();
  b.fx->Play();
  EXPECT_TRUE(b.Flyers().empty());
}

TEST(SpriteExplodeTest, PicturesDestroyedInFlightOrAWholeBurstGoneAreSafe) {
  vantor::HeadlessDriver driver;
  Burst b;
  b.fx->CountRange = {3, 3};
  b.fx->Play();
  auto flyers = b.Flyers();
  driver.Step(3);
  vantor::DestroyImmediate(flyers[0]);
  // A picture destroyed in flight does not reach the cache, so two of the three arrive there.
  driver.RunFor(1.2);
  EXPECT_EQ(b.fx->imageCaches.size(), 2u);

  b.fx->Play();
  driver.Step(3);
  // This removes the component but not the root or its pictures. With nothing left to end their
  // flight, they stay active past their landing time.
  vantor::Destroy(b.fx);
  driver.RunFor(1.2);
  for (Node* f : b.Flyers()) EXPECT_TRUE(f->activeSelf());  // nobody put them away
}

}  // namespace
