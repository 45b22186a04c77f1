/*
 * Checks the picture-by-picture animation of an image: its play modes, stopping and resuming,
 * per-picture events and template wiring, along with a control that writes a sprite sheet's layout
 * to a material. The fixture makes an animated image whose pictures are named by index, steps
 * whole intervals, and compares the names shown after each one. An event component on the same
 * node passes its entries to the animation when that starts, so they are set before the first
 * frame. The animation moves its index first, shows the picture and then fires the event, which
 * may change the play mode or destroy the node.
 */
#include "uitoolkit/SpriteAnimaiton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "vantor/assets/Material.h"
#include "vantor/assets/NodeTemplate.h"
#include "vantor/core/Node.h"
#include "vantor/core/World.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/ui/Graphic.h"

namespace {

using Anim = SpriteAnimaiton;

// The name carries the index so that tests can compare strings. The widths differ, 10 for p0, 20
// for p1 and so on, which makes a resize to a picture's own size visible.
std::vector<std::shared_ptr<vantor::Sprite>> Pictures(int count) {
  std::vector<std::shared_ptr<vantor::Sprite>> out;
  for (int i = 0; i < count; ++i) {
    auto s = std::make_shared<vantor::Sprite>();
    s->name = "p" + std::to_string(i);
    s->label = s->name;
    s->size = {10.0f * static_cast<float>(i + 1), 20};
    out.push_back(s);
  }
  return out;
}

std::shared_ptr<vantor::Material> MaterialOf(const char* shader) {
  auto m = std::make_shared<vantor::Material>();
  m->shader = shader;
  return m;
}

// At 1/30 s a frame, an interval of 0.1 s is three frames.
constexpr int kTick = 3;

class SpriteAnimaitonTest : public ::testing::Test {
 protected:
  // An animated image of `count` pictures, showing picture 0 before it plays.
  Anim* Make(int count) {
    // A repeated Make adds another node and points the members at it. The earlier one stays in the
    // world and goes on running, but is no longer looked at.
    vantor::Node* n = vantor::Node::Create("Flash");
    // The image goes on before the animation, which would otherwise bring its own.
    image = n->AddComponent<vantor::Image>();
    anim = n->AddComponent<Anim>();
    anim->sprites = Pictures(count);
    if (count > 0) image->sprite = anim->sprites[0];
    return anim;
  }
  // What the image shows: a picture's name, or "-" while hidden.
  std::string Shown() const { return image->enabled() && image->sprite ? image->sprite->name : "-"; }
  // Steps `ticks` intervals and notes what shows after each.
  std::vector<std::string> Ticks(int ticks) {
    std::vector<std::string> out;
    for (int i = 0; i < ticks; ++i) {
      driver.Step(kTick);
      out.push_back(Shown());
    }
    return out;
  }

  int finished = 0;
  vantor::HeadlessDriver driver;
  vantor::Image* image = nullptr;
  Anim* anim = nullptr;
};

TEST_F(SpriteAnimaitonTest, OncePlaysShowEachPictureOnceThenHideAndCallBack) {
  struct Case {
    bool reverse;
    std::vector<std::string> shown;
  };
  // Forward begins at p0, so the first interval leads to p1. Reverse begins at the last index
  // without showing p4: p0 stays up until the first interval leads to p3. In both cases the fifth
  // interval hides the image and finishes.
  for (const Case& c :
       {Case{false, {"p1", "p2", "p3", "p4", "-"}}, Case{true, {"p3", "p2", "p1", "p0", "-"}}}) {
    SCOPED_TRACE(c.reverse ? "reverse" : "forward");
    finished = 0;
    Make(5);
    if (c.reverse)
      anim->ReversePlay([this] { ++finished; });
    else
      anim->OlderPlay([this] { ++finished; });
    // Nothing changes before the first interval has passed.
    driver.Step(kTick - 1);
    EXPECT_EQ(Shown(), "p0");
    // This third frame completes the first interval, and the four ticks below make up the rest.
    driver.Step(1);
    std::vector<std::string> shown{Shown()};
    for (auto& s : Ticks(4)) shown.push_back(s);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(anim->playSate, Anim::PlayState::PlayFinish);
    EXPECT_EQ(finished, 1);
    // Three more intervals show that the callback is not repeated after the end.
    driver.Step(kTick * 3);
    EXPECT_EQ(finished, 1);
  }
}

TEST_F(SpriteAnimaitonTest, LoopingModesHoldTheirEndPictures) {
  Make(3);
  anim->playType = Anim::PlayType::LoopPingPong;
  anim->Play();
  // Turning round takes an interval of its own, so p2 and p0 each stay for two ticks before the
  // index moves the other way.
  EXPECT_EQ(Ticks(8), (std::vector<std::string>{"p1", "p2", "p2", "p1", "p0", "p0", "p1", "p2"}));
  EXPECT_EQ(anim->playSate, Anim::PlayState::Playing);

  Make(3);
  anim->playType = Anim::PlayType::Loop;
  anim->Play(0);
  // The wrap also takes an interval: p2 is held while the index goes back to 0, and the next tick
  // already moves on to 1. After the first round, p0 is therefore not shown.
  EXPECT_EQ(Ticks(6), (std::vector<std::string>{"p1", "p2", "p2", "p1", "p2", "p2"}));
  EXPECT_EQ(anim->playSate, Anim::PlayState::Playing);

  // Backward loops wrap to the last picture.
  Make(3);
  anim->playType = Anim::PlayType::Loop;
  anim->step = -1;
  // The start index is the last picture because the step is negative. On the wrap p0 is held while
  // the index returns to 2, and then p1 follows.
  anim->Play(2);
  EXPECT_EQ(Ticks(4), (std::vector<std::string>{"p1", "p0", "p0", "p1"}));
}

TEST_F(SpriteAnimaitonTest, FrameEventsFireOnTheirPictureAndTheFirstListedWins) {
  Make(5);
  auto* events = anim->node()->AddComponent<SpriteAnimtionEvents>();
  std::vector<std::string> fired;
  SpriteAnimtionEvents::FrameEvent first, second, last;
  // Event frames count from 1, so frame 3 belongs to p2 and frame 5 to p4.
  first.frame = 3;
  // Reading the image inside the listener shows that the picture is already up when the event
  // fires.
  first.frameEvent.AddListener([&] { fired.push_back("frame3@" + Shown()); });
  second.frame = 3;
  second.frameEvent.AddListener([&] { fired.push_back("duplicate"); });
  last.frame = 5;
  // The last picture's event turns the once-play into a loop: the end rule sees it at once.
  last.frameEvent.AddListener([&] {
    fired.push_back("frame5@" + Shown());
    anim->playType = Anim::PlayType::Loop;
  });
  events->frameEvents = {first, second, last};
  anim->OlderPlay([this] { ++finished; });
  driver.Step(1);  // starts: the events reach the animation
  // Three events were listed but two share frame 3, so two entries remain.
  EXPECT_EQ(anim->frameEvents.size(), 2u);
  // The first four intervals show p1 to p4. On the fifth a once-play would hide and call back, but
  // the mode is now Loop, so p4 is held and the next interval shows p1.
  driver.Step(kTick * 5);
  EXPECT_EQ(fired, (std::vector<std::string>{"frame3@p2", "frame5@p4"}));
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(anim->playSate, Anim::PlayState::Playing);
  EXPECT_EQ(Shown(), "p4");
  driver.Step(kTick);
  EXPECT_EQ(Shown(), "p1");
}

TEST_F(SpriteAnimaitonTest, StopKeepsThePlaceAndPlayGoesOn) {
  Make(5);
  anim->OlderPlay();
  Ticks(2);
  EXPECT_EQ(Shown(), "p2");
  // The first argument asks for a picture to be put up and the second is its index; 7 is past the
  // five pictures and changes nothing on the image.
  anim->Stop(true, 7);  // outside the pictures: the picture stays
  EXPECT_EQ(anim->playSate, Anim::PlayState::Stop);
  EXPECT_FALSE(image->enabled());
  EXPECT_EQ(image->sprite->name, "p2");
  // Without arguments the image goes back to p0, but the play index stays at 2.
  anim->Stop();
  EXPECT_EQ(image->sprite->name, "p0");
  driver.Step(kTick * 2);
  EXPECT_EQ(anim->nowIndex, 2);
  // Playing on makes the image visible again at once, and the next interval moves from index 2 to
  // p3, not from the p0 left by the stop.
  anim->Play();
  EXPECT_TRUE(image->enabled());
  EXPECT_EQ(Ticks(1), (std::vector<std::string>{"p3"}));
  // Shown while stopped when the panel says so.
  anim->noPlayIsHidden = false;
  // With false the current picture is left in place.
  anim->Stop(false);
  EXPECT_TRUE(image->enabled());
  EXPECT_EQ(image->sprite->name, "p3");
}

TEST_F(SpriteAnimaitonTest, StartPicturesAndNativeSize) {
  // Not auto-played: hidden at start.
  Make(3);
  // The start happens in the first frame, and that is where an image that is not playing gets
  // hidden.
  driver.Step(1);
  EXPECT_FALSE(image->enabled());
  EXPECT_EQ(anim->playSate, Anim::PlayState::Init);
  // Auto-played: plays from its start.
  Make(3);
  // Both flags are set before the first frame because auto-play is decided at the start.
  anim->isAtuoPlay = true;
  anim->isNeedSetNativeSize = true;
  driver.Step(1);
  EXPECT_EQ(anim->playSate, Anim::PlayState::Playing);
  driver.Step(kTick);
  EXPECT_EQ(Shown(), "p1");
  // p1 is 10 * (1 + 1) = 20 wide and 20 high.
  EXPECT_EQ(anim->node()->sizeDelta(), vantor::Vector2(20, 20));
  // An animation put on a bare node brings its image.
  auto* bare = vantor::Node::Create("Bare")->AddComponent<Anim>();
  ASSERT_NE(bare->image.Get(), nullptr);
  EXPECT_EQ(bare->image.Get(), bare->node()->GetComponent<vantor::Image>());
  // Without pictures nothing starts; pictures taken away finish a running animation.
  Make(0);
  anim->OlderPlay([this] { ++finished; });
  EXPECT_EQ(anim->playSate, Anim::PlayState::Init);
  Make(2);
  anim->OlderPlay([this] { ++finished; });
  // The list is emptied in mid-play. The next interval ends the animation, but the finish callback
  // is not called, so the count stays 0 for both animations.
  anim->sprites.clear();
  driver.Step(kTick);
  EXPECT_EQ(anim->playSate, Anim::PlayState::PlayFinish);
  EXPECT_EQ(finished, 0);
}

TEST_F(SpriteAnimaitonTest, AnEventMayDestroyTheAnimation) {
  vantor::testing::LogCapture log;
  Make(4);
  auto* events = anim->node()->AddComponent<SpriteAnimtionEvents>();
  SpriteAnimtionEvents::FrameEvent e;
  e.frame = 2;
  vantor::Node* n = anim->node();
  // The listener runs from within the animation's own step, so the animation must not go on using
  // itself once the event returns. The node pointer is captured by value because the listener
  // needs it after this scope's setup is done.
  e.frameEvent.AddListener([n] { vantor::DestroyImmediate(n); });
  events->frameEvents = {e};
  anim->playType = Anim::PlayType::Loop;
  anim->Play(0);
  // Frame 2 comes with the first interval; the other two intervals run with the node already gone.
  driver.Step(kTick * 3);
  EXPECT_TRUE(log.exceptions.empty());
  EXPECT_EQ(vantor::World::Current()->FindActive("Flash"), nullptr);
}

TEST_F(SpriteAnimaitonTest, TemplatesWireTheAnimationAndItsEvents) {
  SpriteAnimaiton::RegisterType();
  SpriteAnimtionEvents::RegisterType();
  SpriteAnimatonCtrl::RegisterType();
  vantor::testing::LogCapture log;
  // Paths in the event start at the Spin node, so "../Spark" is its sibling. The "speech" value is
  // the interval in seconds, and play type 1 is Loop.
  auto tmpl = vantor::NodeTemplate::Parse(R"({
    "name": "Coin",
    "children": [
      {"name": "Spin", "components": [
        {"type": "Image"},
        {"type": "SpriteAnimaiton", "speech": 0.2, "playType": 1, "isAtuoPlay": true, "noPlayIsHidden": false},
        {"type": "SpriteAnimtionEvents", "frameEvents": [
          {"frame": 2, "frameEvent": [{"target": "../Spark", "type": "GameObject", "method": "SetActive",
                                       "arg": true}]}]}]},
      {"name": "Spark", "active": false},
      {"name": "Sheet", "components": [{"type": "Image"},
        {"type": "SpriteAnimatonCtrl", "widthCount": 4, "heightCount": 2, "allCount": 7, "speed": 1.5}]}
    ]})",
                                          "Coin");
  ASSERT_TRUE(tmpl);
  vantor::Node* coin = vantor::Instantiate(tmpl);
  ASSERT_NE(coin, nullptr);
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();
  auto* spin = coin->Find("Spin")->GetComponent<Anim>();
  ASSERT_NE(spin, nullptr);
  EXPECT_FLOAT_EQ(spin->speech, 0.2f);
  EXPECT_EQ(spin->playType, Anim::PlayType::Loop);
  EXPECT_FALSE(spin->noPlayIsHidden);
  // The pictures are not part of the template. They must be there before the first frame, since
  // auto-play starts nothing without them.
  spin->sprites = Pictures(3);
  auto sheet = MaterialOf("UI/SpriteSheet");
  auto* ctrl = coin->Find("Sheet")->GetComponent<SpriteAnimatonCtrl>();
  ctrl->animationMaterial = sheet;
  driver.Step(1);
  EXPECT_EQ(spin->playSate, Anim::PlayState::Playing);
  // Starting the animation fires no event, so Spark is still inactive after the first frame.
  EXPECT_FALSE(coin->Find("Spark")->activeSelf());
  driver.Step(6);  // 0.2 s: picture 1, the event of frame 2
  EXPECT_TRUE(coin->Find("Spark")->activeSelf());

  // The sheet's layout goes onto the shared material itself.
  EXPECT_EQ(coin->Find("Sheet")->GetComponent<vantor::Image>()->material, sheet);
  EXPECT_FLOAT_EQ(sheet->GetFloat("_Speed"), 1.5f);
  EXPECT_FLOAT_EQ(sheet->GetFloat("_HriCount"), 4);
  EXPECT_FLOAT_EQ(sheet->GetFloat("_VerCount"), 2);
  // The grid of 4 by 2 has eight cells, so 7 shows that the count is passed on as given and not
  // worked out from the grid.
  EXPECT_FLOAT_EQ(sheet->GetFloat("_AllCount"), 7);
}

}  // namespace
