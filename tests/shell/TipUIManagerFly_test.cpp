/*
 * Advances a headless world frame by frame to check the tip layer's flying copies, rising texts
 * and reward box: when callbacks run, where copies end up and when they are gone. Flight tests
 * fill a FlyData through Request, whose callbacks write into the fixture's lists, hand it to tip
 * and then run driver, since time passes only as frames are run. Measured times are differences of
 * the world's clock, so they are compared with about a frame of tolerance. Copies are watched
 * through Ref handles, which turn false once the node is destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "shell/TipLayerTestSupport.h"
#include "shell/TipUIManagerCtrl.h"
#include "framework/VantorExtention.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/Graphic.h"

namespace {

using shell_testing::TipLayerWorld;
using vantor::Node;
using vantor::Vector3;
using FlyData = TipUIManagerCtrl::MultipleFlyData;

// Adds no separator of its own, so kLayer has to end where a child's name can follow directly.
std::string Path(const std::string& rest) {
  return std::string(TipLayerWorld::kLayer) + rest;
}

// Member order matters: tip and driver are initialised from world, so world must come first. The
// lists come before world and are therefore destroyed after it, which keeps them valid for
// callbacks that captured this.
class TipFlyTest : public ::testing::Test {
 protected:
  std::vector<double> starts;
  std::vector<vantor::Ref<Node>> copies;
  std::vector<int> arrived;
  std::vector<std::string> calls;
  // Negative means the finish callback has not run; tests wait for it to reach zero or more.
  double finishedAt = -1;
  TipLayerWorld world;
  TipUIManagerCtrl* tip = world.tip;
  vantor::HeadlessDriver& driver = world.driver;

  // Builds a coin flight from the origin to (300, 200) and leaves timing, move type and isDestroy
  // at their defaults unless a test changes them. The callbacks capture the fixture, so a test
  // that replaces one of them also loses what it recorded.
  FlyData Request(int count) {
    FlyData data;
    data.objType = TipUIManagerCtrl::FlyObjType::Coin;
    data.count = count;
    data.startPos = {0, 0, 0};
    data.endPos = {300, 200, 0};
    data.perStart = [this](int, Node* copy) {
      starts.push_back(TipLayerWorld::Now());
      copies.emplace_back(copy);
    };
    data.perFinish = [this](int i, Node*) { arrived.push_back(i); };
    data.finish = [this] { finishedAt = TipLayerWorld::Now(); };
    return data;
  }
  // A Ref converts to false after its node is destroyed, so the sum counts copies that still
  // exist.
  int LiveCopies() {
    int n = 0;
    for (auto& c : copies) n += static_cast<bool>(c);
    return n;
  }
};

// One frame at 30 frames per second, the finest step at which a callback's time can be seen.
constexpr double kFrame = 1.0 / 30;

// Twelve requested copies are cut to seven, and the finish time follows the number made: 7 * 0.2 +
// 1.0 = 2.4 s, not 12 * 0.2 + 1.0 = 3.4 s. Zero and negative counts make no copy but still finish
// after the flight time, 1.0 s.
TEST_F(TipFlyTest, FinishComesAtCountTimesIntervalPlusTime) {
  struct Case {
    int count;
    float interval, time;
    size_t made;
    double finish;
  };
  for (const Case& c :
       {Case{12, 0.2f, 1.0f, 7, 2.4}, Case{7, 0.1f, 0.5f, 7, 1.2}, Case{0, 0.2f, 1.0f, 0, 1.0},
        Case{-3, 0.2f, 1.0f, 0, 1.0}, Case{2, 0.2f, 1.0f, 2, 1.4}}) {
    // The rounds share one world and one fixture, so records of the previous round would spoil the
    // counts and end the wait below at once.
    starts.clear();
    copies.clear();
    arrived.clear();
    finishedAt = -1;
    FlyData data = Request(c.count);
    data.interval = c.interval;
    data.time = c.time;
    const double t0 = TipLayerWorld::Now();
    tip->MultipleFlyObj(data);
    driver.RunUntil([&] { return finishedAt >= 0; }, 5);
    EXPECT_NEAR(finishedAt - t0, c.finish, kFrame + 1e-6) << c.count;
    ASSERT_EQ(starts.size(), c.made) << c.count;
    if (c.made > 0) {
      // The first copy starts at once and the others follow one interval apart: the seventh starts
      // at 0.2 * 6 = 1.2 s.
      EXPECT_NEAR(starts.back() - t0, c.interval * (c.made - 1), kFrame + 1e-6);
    }
    // The last copy lands one interval before finish, for instance at 1.2 + 1.0 = 2.2 s against
    // 2.4 s. The extra run would expose a late or repeated arrival.
    driver.RunFor(c.time + 0.1);
    EXPECT_EQ(arrived.size(), c.made);
    EXPECT_EQ(LiveCopies(), 0) << "copies are destroyed on arrival";
  }
}

// Without a template even the finish callback stays silent, unlike a count of zero, so a caller
// must not wait for it here.
TEST_F(TipFlyTest, NoTemplateMakesNothingAndNeverFinishes) {
  FlyData data = Request(3);
  data.objType = TipUIManagerCtrl::FlyObjType::None;
  tip->MultipleFlyObj(data);
  driver.RunFor(3);
  EXPECT_TRUE(starts.empty());
  EXPECT_LT(finishedAt, 0);
}

TEST_F(TipFlyTest, CopiesAreMadeUnderTempObjAndKeptWithoutDestroy) {
  FlyData data = Request(2);
  // With isDestroy off, the copies stay where they landed and can be inspected after the flight.
  data.isDestroy = false;
  data.moveType = TipUIManagerCtrl::FlyMoveType::Line;
  data.perStart = [this](int, Node* copy) { copies.emplace_back(copy); };
  tip->MultipleFlyObj(data);
  driver.RunFor(2);
  ASSERT_EQ(copies.size(), 2u);
  // Both copies must sit exactly on the end position, not merely near it, and hang under _tempObj.
  for (auto& copy : copies) {
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->parent(), tip->_tempObj.Get());
    EXPECT_EQ(copy->position(), (Vector3{300, 200, 0}));
  }
}

// Exceptions from perStart and perFinish must not stop the flight: finish is still the recording
// one from Request and has to run.
TEST_F(TipFlyTest, ThrowingCallbacksAreSwallowed) {
  FlyData data = Request(1);
  data.perStart = [](int, Node*) { throw std::runtime_error("boom"); };
  data.perFinish = [](int, Node*) { throw std::runtime_error("boom"); };
  tip->MultipleFlyObj(data);
  driver.RunUntil([&] { return finishedAt >= 0; }, 3);
  EXPECT_GE(finishedAt, 0);
}

// The axis with the smaller distance is bent through a control value while the longer one advances
// evenly, so half the time gives half the long distance. isDestroy is off so that the landing
// point can be read too.
TEST_F(TipFlyTest, BezierBowsTheShortAxisThroughItsControlValue) {
  struct Case {
    Vector3 end;
    Vector3 mid;  // at half the flight
  };
  // Up: x bows to +100 (a third of 300), 50 at mid-flight. Right: y bows upward likewise.
  // Up and left by 60: the control is -100, so mid-flight x is -50 - 15.
  for (const Case& c : {Case{{0, 300, 0}, {50, 150, 0}}, Case{{300, 0, 0}, {150, 50, 0}},
                        Case{{-60, 300, 0}, {-65, 150, 0}}}) {
    copies.clear();
    FlyData data = Request(1);
    data.endPos = c.end;
    data.isDestroy = false;
    tip->MultipleFlyObj(data);
    // The copy is made while frames run, not necessarily inside the call, so the half-flight count
    // starts once perStart has reported it.
    driver.RunUntil([&] { return !copies.empty(); }, 1);
    ASSERT_EQ(copies.size(), 1u);
    driver.Step(15);  // the copy's tweens start in the pass after it is made
    Vector3 p = copies[0]->position();
    EXPECT_NEAR(p.x, c.mid.x, 0.5f);
    EXPECT_NEAR(p.y, c.mid.y, 0.5f);
    driver.RunFor(0.6);
    EXPECT_EQ(copies[0]->position(), c.end);
  }
  // The results fit start plus the short offset, widened to at least a third of the long one with
  // its sign kept: 60 is below 100, so -100; 150 is above 100, so 10 + 150 = 160. A zero offset
  // bends to the positive side.
  EXPECT_FLOAT_EQ(TipUIManagerCtrl::BezierControl(0, -60, 300), -100);
  EXPECT_FLOAT_EQ(TipUIManagerCtrl::BezierControl(10, 150, 300), 160);
  EXPECT_FLOAT_EQ(TipUIManagerCtrl::BezierControl(0, 0, -300), 100);
}

TEST_F(TipFlyTest, CurveLandsOnTheEnd) {
  FlyData data = Request(1);
  data.moveType = TipUIManagerCtrl::FlyMoveType::Curve;
  data.endPos = {200, 200, 0};
  data.isDestroy = false;
  tip->MultipleFlyObj(data);
  // The 1.2 s outlast the flight, and the comparison below is exact, so the curve must end on the
  // target itself.
  driver.RunFor(1.2);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0]->position(), (Vector3{200, 200, 0}));
  EXPECT_EQ(arrived.size(), 1u);
}

// Follows one text through its life: invisible at first, opaque by 0.4 s, nearly faded and about
// 50 units higher at 1.45 s, and destroyed by 1.65 s.
TEST_F(TipFlyTest, RisingTextFadesRisesAndIsDestroyed) {
  const Vector3 at = tip->node()->position() + Vector3{10, 20, 0};
  tip->ShowFlyText(at, "+500");
  Node* temp = tip->_tempObj.Get();
  ASSERT_EQ(temp->children().size(), 1u);
  vantor::Ref<Node> copy(temp->children()[0]);
  EXPECT_EQ(copy->GetComponent<vantor::Text>()->text, "+500");
  const float startY = copy->localPosition().y;
  auto* group = copy->GetComponent<vantor::CanvasGroup>();
  EXPECT_EQ(group->alpha, 0);
  driver.RunFor(0.4);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  driver.RunFor(1.05);
  // The group pointer belongs to the copy, so the copy must be known to exist before alpha is read
  // again.
  ASSERT_TRUE(copy);
  EXPECT_LT(group->alpha, 0.1f);
  EXPECT_NEAR(copy->localPosition().y, startY + 50, 1);
  driver.RunFor(0.2);
  EXPECT_FALSE(copy);
}

// A template without a CanvasGroup cannot fade, but it must rise and be destroyed on the same
// schedule. The start is the layer's own position, so local y ends near 80, the rise passed in.
TEST_F(TipFlyTest, RisingTextWithoutAGroupStillRises) {
  Node* plain = Node::Create("Plain", tip->node());
  plain->AddComponent<vantor::Text>();
  tip->ShowFlyText(tip->node()->position(), "x", 80, nullptr, plain);
  vantor::Ref<Node> copy(tip->_tempObj->children().back());
  driver.RunFor(1.45);
  ASSERT_TRUE(copy);
  EXPECT_NEAR(copy->localPosition().y, 80, 1);
  driver.RunFor(0.2);
  EXPECT_FALSE(copy);
}

// The box counts as closed as soon as Ok is pressed, but its callback and its hiding come between
// 0.4 and 0.6 s later. A request made while the box is open leaves its texts alone and has its
// callback run immediately, which is why "second" is recorded before "first".
TEST_F(TipFlyTest, RewardBoxRunsItsCallbackAfterClosingAndBusyRequestsPassThrough) {
  tip->ShowRewardTip(
      "1,000 coins", [this] { calls.push_back("first"); }, "Free coins");
  tip->ShowRewardTip(
      "again", [this] { calls.push_back("second"); }, "x");
  EXPECT_EQ(calls, std::vector<std::string>{"second"});  // dropped, but its flow goes on
  Node* box = tip->_rewadTip.Get();
  EXPECT_EQ(box->Find("Content/Title")->GetComponent<vantor::Text>()->text, "Free coins");
  EXPECT_EQ(box->Find("Content/TipText")->GetComponent<vantor::Text>()->text, "1,000 coins");
  ASSERT_TRUE(driver.Click(Path("RewadTip/Content/Ok")));
  EXPECT_FALSE(VantorExtention::GetUIIsOpen(box, tip));
  driver.RunFor(0.4);
  EXPECT_EQ(calls.size(), 1u);
  driver.RunFor(0.2);
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "first"}));
  EXPECT_FALSE(box->activeSelf());
  tip->ColseRewardTip();  // closed: nothing
  driver.RunFor(1);
  EXPECT_EQ(calls.size(), 2u);
}

// The second request comes 0.2 s into the closing, when the box no longer counts as open, so it is
// accepted. The first close must still deliver "a" without hiding the box that now belongs to "b".
TEST_F(TipFlyTest, AClosingRewardBoxDoesNotHideTheNextOne) {
  tip->ShowRewardTip(
      "a", [this] { calls.push_back("a"); }, "");
  tip->ColseRewardTip();
  driver.RunFor(0.2);
  tip->ShowRewardTip(
      "b", [this] { calls.push_back("b"); }, "");
  driver.RunFor(0.5);
  EXPECT_EQ(calls, std::vector<std::string>{"a"});
  EXPECT_TRUE(tip->_rewadTip->activeSelf());
  EXPECT_TRUE(VantorExtention::GetUIIsOpen(tip->_rewadTip.Get(), tip));
  tip->ColseRewardTip();
  driver.RunFor(0.6);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(tip->_rewadTip->activeSelf());
}

}  // namespace

namespace {

// A null sprite hides the Icon node instead of leaving an empty picture, and the text is shown
// either way.
TEST_F(TipFlyTest, RisingIconTextShowsThePictureAndTheValue) {
  auto coin = std::make_shared<vantor::Sprite>();
  coin->name = "coin";
  tip->ShowFlyIconText(tip->node()->position() + Vector3{0, 30, 0}, coin, "+20");
  Node* temp = tip->_tempObj.Get();
  ASSERT_EQ(temp->children().size(), 1u);
  vantor::Ref<Node> copy(temp->children()[0]);
  EXPECT_EQ(copy->Find("Value")->GetComponent<vantor::Text>()->text, "+20");
  EXPECT_EQ(copy->Find("Icon")->GetComponent<vantor::Image>()->sprite, coin);
  EXPECT_TRUE(copy->Find("Icon")->activeSelf());
  EXPECT_NEAR(copy->localPosition().y, 30, 0.01);
  tip->ShowFlyIconText(tip->node()->position(), nullptr, "x");
  // The first copy is still alive here, so the newest child is the one made without a sprite.
  EXPECT_FALSE(temp->children().back()->Find("Icon")->activeSelf());
  driver.RunFor(1.6);
  EXPECT_FALSE(copy);
}

// Half a second in, the copy must be between 1.5 and 2.0 times its size, so it grows along the way
// instead of jumping to the target scale of 2. Shortly after one second the callback has run and
// the copy is gone.
TEST_F(TipFlyTest, ScalingFlyGrowsEachCopy) {
  Node* prefab = tip->_mulitpFlyObjs->Find("Diamon");
  tip->MultipleFlyObjScale(prefab, {0, 0, 0}, {100, 400, 0}, 1, 2.0f, [this] { calls.push_back("done"); });
  driver.Step(2);
  Node* temp = tip->_tempObj.Get();
  ASSERT_EQ(temp->children().size(), 1u);
  vantor::Ref<Node> copy(temp->children()[0]);
  driver.RunFor(0.5);
  ASSERT_TRUE(copy);
  EXPECT_GT(copy->localScale().x, 1.5f);
  EXPECT_LT(copy->localScale().x, 2.0f);
  driver.RunFor(0.7);
  EXPECT_EQ(calls, std::vector<std::string>{"done"});
  EXPECT_FALSE(copy);
}

}  // namespace
