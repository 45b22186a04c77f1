/*
 * Checks the card views: how they find their child nodes, keep a card number, paint a face, and
 * turn over by playing a clip forward or backward. BuildCardTree makes the node tree and MakeView
 * puts the view component on it before activating it, so the view finds its children complete. The
 * tests then call the view and read the state of its nodes, images and animation, stepping the
 * driver only where time has to pass. Trees with parts left out show which calls must be harmless
 * without them.
 */
#include "poker/PokerCtrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "vantor/anim/Animation.h"
#include "vantor/anim/AnimationClip.h"
#include "vantor/assets/NodeTemplate.h"
#include "vantor/core/Node.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/ui/Graphic.h"

using ClientServerCodes::PokerCardSprites;
using ClientServerCodes::PokerCtrl;
using ClientServerCodes::TexasPukerCtrl;
using vantor::Node;

namespace {

// The card picture a concrete game would give: a labelled sprite per byte.
class LabelledCardView : public TexasPukerCtrl {
 public:
  // The view asks this hook for the picture of a face. The base views supply none, so tests that
  // look at a painted face need this subclass.
  std::shared_ptr<vantor::Sprite> GetPokerSprite(int puker) override { return PokerCardSprites::Make(puker); }
};

// Only the length matters to the tests: it sets where a backward flip starts and when it ends.
std::shared_ptr<vantor::AnimationClip> FlipClip(float length) {
  auto clip = std::make_shared<vantor::AnimationClip>("flip");
  clip->SetLength(length);
  return clip;
}

// Card "View" with "Poker/Back", "Poker/Face" and "Light"; the flip clip on the view's node (for
// the hold'em view) and on "Poker" (for the plain one).
Node* BuildCardTree(bool withFace = true) {
  Node* view = Node::Create("View");
  // Kept inactive until the caller has added its component, so that the view does not wake on a
  // half-built tree.
  view->SetActive(false);
  Node* card = Node::Create("Poker", view);
  card->AddComponent<vantor::Animation>()->SetClip(FlipClip(0.5f));
  Node::Create("Back", card)->AddComponent<vantor::Image>();
  if (withFace) Node::Create("Face", card)->AddComponent<vantor::Image>();
  Node::Create("Light", view);
  // The length differs from the 0.5 of the clip on the card node, so a start time shows which of
  // the two clips was played.
  view->AddComponent<vantor::Animation>()->SetClip(FlipClip(0.6f));
  return view;
}

template <class T>
T* MakeView(bool withFace = true) {
  Node* view = BuildCardTree(withFace);
  T* ctrl = view->AddComponent<T>();
  view->SetActive(true);
  return ctrl;
}

}  // namespace

// The name is the rank followed by a suit letter, and both forms of the Ace share one name. 10 and
// 15 have no valid suit and 151 is not a joker; such bytes give empty texts and no sprite.
TEST(PokerCardSpritesTest, ReadableNamesAndLabels) {
  struct Case {
    int card;
    const char* name;
    const char* label;
  };
  const Case cases[] = {
      {11, "AS", "A\u2660"},
      {141, "AS", "A\u2660"},
      {102, "10H", "10\u2665"},
      {113, "JC", "J\u2663"},
      {124, "QD", "Q\u2666"},
      {131, "KS", "K\u2660"},
      {21, "2S", "2\u2660"},
      {152, "JOKER", "Joker"},
      {162, "W2", "Wild"},
      {10, "", ""},
      {15, "", ""},
      {-1, "", ""},
      {151, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PokerCardSprites::Name(c.card), c.name) << c.card;
    EXPECT_EQ(PokerCardSprites::Label(c.card), c.label) << c.card;
    auto sprite = PokerCardSprites::Make(c.card);
    // Looks at the first character: an empty expected name means that no sprite may be made.
    if (*c.name) {
      ASSERT_TRUE(sprite) << c.card;
      EXPECT_EQ(sprite->name, c.name);
      EXPECT_EQ(sprite->label, c.label);
    } else {
      EXPECT_FALSE(sprite) << c.card;
    }
  }
  EXPECT_EQ(PokerCardSprites::Back()->label, "[#]");
}

TEST(PokerCtrlTest, ResolvesItsChildrenWhenMade) {
  vantor::HeadlessDriver driver;
  auto* ctrl = MakeView<PokerCtrl>();
  ASSERT_NE(ctrl->Poker(), nullptr);
  EXPECT_EQ(ctrl->Poker()->name(), "Poker");
  ASSERT_NE(ctrl->Back(), nullptr);
  EXPECT_EQ(ctrl->Back()->node()->name(), "Back");
  ASSERT_NE(ctrl->Face(), nullptr);
  EXPECT_EQ(ctrl->Face()->node()->name(), "Face");
  EXPECT_EQ(ctrl->Id, -1);
  EXPECT_EQ(ctrl->PukerNumber(), -1);
}

TEST(PokerCtrlTest, BackAndFaceAreShownInTurn) {
  vantor::HeadlessDriver driver;
  auto* ctrl = MakeView<PokerCtrl>();
  ctrl->SetBackAndFace(true);
  EXPECT_TRUE(ctrl->Back()->node()->activeSelf());
  EXPECT_FALSE(ctrl->Face()->node()->activeSelf());
  ctrl->SetBackAndFace(false);
  EXPECT_FALSE(ctrl->Back()->node()->activeSelf());
  EXPECT_TRUE(ctrl->Face()->node()->activeSelf());
}

// SetBackAndFace needs both pictures before it switches anything. Otherwise hiding the back would
// leave the card with nothing to show.
TEST(PokerCtrlTest, WithoutAFaceNothingIsSwitched) {
  vantor::HeadlessDriver driver;
  auto* ctrl = MakeView<PokerCtrl>(/*withFace=*/false);
  EXPECT_EQ(ctrl->Face(), nullptr);
  ctrl->SetBackAndFace(false);
  EXPECT_TRUE(ctrl->Back()->node()->activeSelf());
  ctrl->SetPuker(53, true);  // no face to paint: only the number changes
  EXPECT_EQ(ctrl->PukerNumber(), 53);
  ctrl->ChangeFace(53);
}

// SetPuker stores the number and paints only when its flag is true, while ChangeFace paints
// without touching the number. A card can thus be known before it is shown.
TEST(PokerCtrlTest, NumberAndFacePictureChangeApart) {
  vantor::HeadlessDriver driver;
  auto* ctrl = MakeView<LabelledCardView>();
  ctrl->SetPuker(53, false);
  EXPECT_EQ(ctrl->PukerNumber(), 53);
  EXPECT_EQ(ctrl->Face()->overrideSprite, nullptr);

  ctrl->ChangeFace(11);
  EXPECT_EQ(ctrl->PukerNumber(), 53);
  ASSERT_TRUE(ctrl->Face()->overrideSprite);
  EXPECT_EQ(ctrl->Face()->overrideSprite->label, "A\u2660");

  ctrl->SetPuker(134, true);
  EXPECT_EQ(ctrl->PukerNumber(), 134);
  EXPECT_EQ(ctrl->Face()->activeSprite()->name, "KD");
}

TEST(PokerCtrlTest, TheBaseViewsHaveNoCardPictures) {
  vantor::HeadlessDriver driver;
  auto* plain = MakeView<PokerCtrl>();
  plain->SetPuker(11, true);
  EXPECT_EQ(plain->Face()->overrideSprite, nullptr);
  auto* texas = MakeView<TexasPukerCtrl>();
  texas->ChangeFace(11);
  EXPECT_EQ(texas->Face()->overrideSprite, nullptr);
}

// Turning to the back plays the clip in reverse, from its end at 0.5 with speed -1; turning to the
// face plays it from 0 with speed 1.
TEST(PokerCtrlTest, FlipPlaysTheCardClipBothWays) {
  vantor::HeadlessDriver driver;
  auto* ctrl = MakeView<PokerCtrl>();
  auto* animation = ctrl->Poker()->GetComponent<vantor::Animation>();
  ctrl->ShowBackAndFace(true);
  vantor::AnimationState* state = animation->DefaultState();
  EXPECT_TRUE(state->enabled);
  EXPECT_FLOAT_EQ(state->speed, -1);
  EXPECT_FLOAT_EQ(state->time, 0.5f);

  // Stops the first flip, so that the enabled state checked next comes from the second call.
  animation->Stop();
  ctrl->ShowBackAndFace(false);
  EXPECT_TRUE(state->enabled);
  EXPECT_FLOAT_EQ(state->speed, 1);
  EXPECT_FLOAT_EQ(state->time, 0);
  driver.Step(3);
  // Three frames of 1/30 second at speed 1 advance the clip by 0.1.
  EXPECT_NEAR(state->time, 3.0 / 30.0, 1e-4);
}

// Here the card node has no animation and no pictures. The calls have to pass without an effect,
// and the frame at the end must run as well.
TEST(PokerCtrlTest, FlipWithoutTheClipDoesNothing) {
  vantor::HeadlessDriver driver;
  Node* view = Node::Create("View");
  Node::Create("Poker", view);
  auto* ctrl = view->AddComponent<PokerCtrl>();
  ctrl->ShowBackAndFace(true);
  ctrl->ShowBackAndFace(false);
  EXPECT_EQ(ctrl->Back(), nullptr);
  ctrl->SetBackAndFace(true);
  driver.Step(1);
}

TEST(TexasPukerCtrlTest, ShowBackStartsAtTheEndAndRunsBackward) {
  vantor::HeadlessDriver driver;
  auto* ctrl = MakeView<TexasPukerCtrl>();
  ASSERT_NE(ctrl->pukerRotationAnimation(), nullptr);
  vantor::AnimationState* state = ctrl->pukerRotationAnimation()->DefaultState();

  ctrl->ShowBack(2);
  EXPECT_TRUE(state->enabled);
  EXPECT_FLOAT_EQ(state->speed, -2);
  EXPECT_FLOAT_EQ(state->time, 0.6f);
  driver.Step(3);  // 0.1 s at twice the speed
  // 0.6 - 0.1 * 2 = 0.4. The six frames that follow cover another 0.2 seconds, or 0.4 of the clip,
  // which brings it to its start.
  EXPECT_NEAR(state->time, 0.4f, 1e-4);
  driver.Step(6);  // past the start: the clip ends
  EXPECT_FALSE(state->enabled);

  ctrl->ShowFace(0.5f);
  EXPECT_TRUE(state->enabled);
  EXPECT_FLOAT_EQ(state->speed, 0.5f);
  EXPECT_FLOAT_EQ(state->time, 0);
  // The card node's own clip is not the one the hold'em view plays.
  EXPECT_FALSE(ctrl->Poker()->GetComponent<vantor::Animation>()->isPlaying());
}

TEST(TexasPukerCtrlTest, LightSelectionAndBackPicture) {
  vantor::HeadlessDriver driver;
  auto* ctrl = MakeView<TexasPukerCtrl>();
  ASSERT_NE(ctrl->light(), nullptr);
  ctrl->ShowLight(false);
  EXPECT_FALSE(ctrl->light()->activeSelf());
  ctrl->ShowLight(true);
  EXPECT_TRUE(ctrl->light()->activeSelf());

  EXPECT_FALSE(ctrl->selected());
  ctrl->SetSelect(true);
  EXPECT_TRUE(ctrl->selected());
  ctrl->SetSelect(false);
  EXPECT_FALSE(ctrl->selected());

  auto back = PokerCardSprites::Back();
  ctrl->ChangeBackSprite(back);
  // The back picture replaces the sprite of the image itself, whereas a painted face goes into
  // overrideSprite.
  EXPECT_EQ(ctrl->Back()->sprite, back);
}

// With no child nodes and no animation each lookup yields null, and the calls must cope with that;
// apart from the null checks, the test passes by not crashing.
TEST(TexasPukerCtrlTest, ABareViewIgnoresEveryCall) {
  vantor::HeadlessDriver driver;
  Node* view = Node::Create("View");
  auto* ctrl = view->AddComponent<TexasPukerCtrl>();
  EXPECT_EQ(ctrl->light(), nullptr);
  EXPECT_EQ(ctrl->pukerRotationAnimation(), nullptr);
  ctrl->ShowBack(1);
  ctrl->ShowFace(1);
  ctrl->ShowLight(true);
  ctrl->ChangeBackSprite(PokerCardSprites::Back());
  ctrl->ShowBackAndFace(true);
  EXPECT_EQ(ctrl->Poker(), nullptr);
  driver.Step(1);
}

TEST(TexasPukerCtrlTest, ATemplatePlacesTheView) {
  vantor::HeadlessDriver driver;
  // The type has to be registered before the template is used, so that the name in the JSON leads
  // to this component.
  TexasPukerCtrl::RegisterType();
  const char* json = R"({"name": "Card", "components": [{"type": "TexasPukerCtrl", "Id": 7}],
    "children": [{"name": "Poker", "children": [{"name": "Back", "components": [{"type": "Image"}]},
                                               {"name": "Face", "components": [{"type": "Image"}]}]},
                 {"name": "Light", "active": false}]})";
  auto tmpl = vantor::NodeTemplate::Parse(json, "test/Card");
  ASSERT_TRUE(tmpl);
  Node* card = vantor::Instantiate(tmpl);
  ASSERT_NE(card, nullptr);
  auto* ctrl = card->GetComponent<TexasPukerCtrl>();
  ASSERT_NE(ctrl, nullptr);
  EXPECT_EQ(ctrl->Id, 7);
  EXPECT_NE(ctrl->Face(), nullptr);
  // The light is found although the template creates it inactive.
  EXPECT_NE(ctrl->light(), nullptr);
  EXPECT_EQ(ctrl->pukerRotationAnimation(), nullptr);  // the template brings no flip clip
  ctrl->ShowBack(1);
}
