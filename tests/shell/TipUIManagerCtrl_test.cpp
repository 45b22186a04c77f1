/*
 * Checks the tip layer that lies over the other panels: its template, the waiting masks with their
 * time-outs, the question and notice boxes, the hand pointers and the cloud transition. The
 * fixture builds a fresh world with the layer in it, and Record gives callbacks that add a name to
 * one shared list, so a test reads from that list what ran, how often and in which order. Most
 * effects are delayed, so a test triggers something, runs virtual time past the delay and then
 * looks at the list and at which nodes are active.
 */
#include "shell/TipUIManagerCtrl.h"

#include <gtest/gtest.h>

#include "framework/DataContaner.h"
#include "framework/ResourceManager.h"
#include "shell/TipButtons.h"
#include "shell/TipLayerTestSupport.h"
#include "shell/UITypeDefine.h"
#include "uitoolkit/IconValueCtrl.h"
#include "vantor/assets/NodeTemplate.h"
#include "vantor/ui/Graphic.h"

namespace {

using CFramework::AttachDataExtention;
using shell_testing::TipLayerWorld;
using vantor::Node;

// kLayer already ends in a slash, so rest must start with a child's name.
std::string Path(const std::string& rest) {
  return std::string(TipLayerWorld::kLayer) + rest;
}

// Reads the number that the layer attaches to a mask under the key "wti"; it is 0 until a hide has
// stored one. Each hide raises it, and a time-out acts only if the number is still the one its
// show saw.
int Generation(TipUIManagerCtrl* tip, Node* mask) {
  return AttachDataExtention::GetData<int>(mask, tip, "wti", 0);
}

TEST(TipLayerTemplateTest, EveryFixedPathResolvesWithItsComponent) {
  // Declared before the driver and so destroyed after it: the world is gone before the resource
  // roots are put back.
  shell_testing::TipLayerFolders folders;
  vantor::HeadlessDriver driver;
  // Has to come before the load, since the template places this component on FlyIconText, which is
  // checked further down.
  IconValueCtrl::RegisterType();
  Node* layer = CFramework::ResourceManager::I()->LoadAsset<Node>(UITypeDefine::GlobalTipUI);
  ASSERT_NE(layer, nullptr);
  for (const char* child : {"WaitTip",
                            "Loading",
                            "MulitpFlyObjs",
                            "FlyTipText",
                            "FlyIconText",
                            "ErrorTip",
                            "HandTip",
                            "RewadTip",
                            "TempObj",
                            "CloudEffect",
                            "BigWinTip",
                            "QLMWinType",
                            "MulitpFlyObjs/Coin",
                            "MulitpFlyObjs/Diamon",
                            "MulitpFlyObjs/Xp",
                            "MulitpFlyObjs/Power",
                            "ErrorTip/Content",
                            "RewadTip/Content",
                            "BigWinTip/Content",
                            "QLMWinType/Content",
                            "HandTip/RightHand",
                            "HandTip/LeftHand",
                            "BigWinTip/Content/BigWin",
                            "BigWinTip/Content/SuperWin",
                            "BigWinTip/Content/MegaWin"}) {
    EXPECT_NE(layer->Find(child), nullptr) << child;
  }
  // Equals the number of names without a slash in the list above, so a child added to the template
  // has to be listed there too.
  EXPECT_EQ(layer->children().size(), 12u);
  for (const char* text :
       {"WaitTip/Text", "ErrorTip/Content/Title", "ErrorTip/Content/TipInfo", "RewadTip/Content/Title",
        "RewadTip/Content/TipText", "BigWinTip/Content/WinCount/WinCountText"}) {
    Node* n = layer->Find(text);
    // The node is tested first, so a missing one fails the expectation instead of being
    // dereferenced.
    EXPECT_TRUE(n && n->GetComponent<vantor::Text>()) << text;
  }
  for (const char* button :
       {"ErrorTip/Content/Buttons/Yes", "ErrorTip/Content/Buttons/No", "ErrorTip/Content/Buttons/OK",
        "ErrorTip/Content/CloseDisConnect", "RewadTip/Content/Ok", "BigWinTip/Content/Skip"}) {
    EXPECT_NE(TipButtons::ButtonAt(layer, button), nullptr) << button;
  }
  Node* picture = layer->Find("QLMWinType/Content/WinType");
  EXPECT_TRUE(picture && picture->GetComponent<vantor::Image>());
  EXPECT_NE(layer->Find("FlyIconText")->GetComponent<IconValueCtrl>(), nullptr);
  // Every picture the template names exists.
  for (auto* image : layer->GetComponentsInChildren<vantor::Image>(true)) {
    if (image->node()->name() == "WinType") continue;  // filled at run time
    EXPECT_NE(image->sprite, nullptr) << image->node()->Path();
  }
}

class TipLayerTest : public ::testing::Test {
 protected:
  // The order of these members matters. The list comes before the world and so outlives it,
  // because callbacks held by the layer write to it; tip and driver are taken from the world and
  // must come after it.
  std::vector<std::string> calls;
  TipLayerWorld world;
  TipUIManagerCtrl* tip = world.tip;
  vantor::HeadlessDriver& driver = world.driver;

  // Captures the fixture and its own copy of the name, so the callback still works after the
  // caller's string has gone.
  TipUIManagerCtrl::Callback Record(const std::string& name) {
    return [this, name] { calls.push_back(name); };
  }
  Node* Layer() { return tip->node(); }
};

TEST_F(TipLayerTest, MadeOnceUnderTheUIRootAboveThePanels) {
  EXPECT_EQ(TipUIManagerCtrl::I(), tip);
  EXPECT_EQ(Layer()->parent()->name(), "UIRoot");
  auto* canvas = Layer()->GetComponent<vantor::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_TRUE(canvas->overrideSorting);
  // An order above zero, together with overrideSorting, is what draws the layer over panels that
  // are opened later.
  EXPECT_GT(canvas->sortingOrder, 0);
  EXPECT_NE(tip->_errorTip.Get(), nullptr);
  EXPECT_FALSE(tip->_errorTip->activeSelf());
  // A destroyed layer is made again on the next use.
  vantor::DestroyImmediate(Layer());
  // From here on the fixture's tip points to the destroyed layer, so only the new pointer may be
  // used.
  TipUIManagerCtrl* again = TipUIManagerCtrl::I();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->node(), nullptr);
}

TEST_F(TipLayerTest, LoadingMaskTimeOutsFollowTheGenerationCounter) {
  Node* mask = tip->_loading.Get();
  tip->ShowLoading(true, Record("first"), 10);
  driver.RunFor(2);
  // Hiding raises the counter from 0 to 1 and drops the callback it was given; "never" must not
  // appear in the list.
  tip->ShowLoading(false, Record("never"), 10);
  EXPECT_FALSE(mask->activeSelf());
  EXPECT_EQ(Generation(tip, mask), 1);
  driver.RunFor(3);
  tip->ShowLoading(true, Record("second"), 10);
  // The clock is now at 2 + 3 + 5.5 = 10.5 s. The first time-out came due at 10 s but belongs to
  // generation 0, and the counter stands at 1, so it neither hides the mask nor calls back.
  driver.RunFor(5.5);  // past the first time-out at 10 s
  EXPECT_TRUE(mask->activeSelf());
  EXPECT_TRUE(calls.empty());
  driver.RunUntil([&] { return !calls.empty(); }, 10);
  EXPECT_NEAR(TipLayerWorld::Now(), 15, 0.05);  // shown at 5 s with 10 s
  EXPECT_EQ(calls, std::vector<std::string>{"second"});
  EXPECT_FALSE(mask->activeSelf());
  EXPECT_EQ(Generation(tip, mask), 1);  // the time-out leaves the counter
}

// With no hide between them both shows belong to generation 0, so neither time-out cancels the
// other. The first comes due at 1.0 s and closes the mask; the second still runs its callback at
// 1.5 s, although the mask is already hidden.
TEST_F(TipLayerTest, TwoShowsWithoutAHideEachTimeOut) {
  tip->ShowLoading(true, Record("a"), 1);
  driver.RunFor(0.5);
  tip->ShowLoading(true, Record("b"), 1);
  driver.RunFor(0.6);
  EXPECT_EQ(calls, std::vector<std::string>{"a"});
  EXPECT_FALSE(tip->_loading->activeSelf());
  driver.RunFor(0.5);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(TipLayerTest, HidingAHiddenMaskStillAdvancesTheCounter) {
  Node* wait = tip->_waitTip.Get();
  // The mask is not showing, yet the counter goes to 1. The show that follows starts from 1, so
  // its own time-out still matches and fires.
  tip->ShowWait(false, "", nullptr, 1);
  EXPECT_EQ(Generation(tip, wait), 1);
  tip->ShowWait(true, "Connecting...", Record("out"), 1);
  EXPECT_EQ(wait->Find("Text")->GetComponent<vantor::Text>()->text, "Connecting...");
  driver.RunFor(1.1);
  EXPECT_EQ(calls, std::vector<std::string>{"out"});
  EXPECT_FALSE(wait->activeSelf());
}

TEST_F(TipLayerTest, AskBoxRunsTheYesCallbackOnceHalfASecondAfterTheFirstPress) {
  tip->ShowAskWindow("Quit", "Leave the game?", Record("yes"), Record("no"));
  Node* box = tip->_errorTip.Get();
  ASSERT_TRUE(box->activeSelf());
  EXPECT_EQ(box->Find("Content/Title")->GetComponent<vantor::Text>()->text, "Quit");
  EXPECT_EQ(box->Find("Content/TipInfo")->GetComponent<vantor::Text>()->text, "Leave the game?");
  EXPECT_TRUE(box->Find("Content/Buttons/Yes")->activeSelf());
  EXPECT_TRUE(box->Find("Content/Buttons/No")->activeSelf());
  EXPECT_FALSE(box->Find("Content/Buttons/OK")->activeSelf());
  EXPECT_TRUE(box->Find("Content/CloseDisConnect")->activeSelf());

  // The first press decides the answer. The box stays up for about half a second, and only then
  // closes and runs the callback.
  ASSERT_TRUE(driver.Click(Path("ErrorTip/Content/Buttons/Yes")));
  const double pressed = TipLayerWorld::Now();
  EXPECT_TRUE(driver.Click(Path("ErrorTip/Content/Buttons/No")));  // still pressable, ignored
  driver.RunUntil([&] { return !calls.empty(); }, 2);
  EXPECT_NEAR(TipLayerWorld::Now() - pressed, 0.5, 0.1);
  EXPECT_FALSE(box->activeSelf());
  // Another second, long enough for the ignored No to show up if it had been queued.
  driver.RunFor(1);
  EXPECT_EQ(calls, std::vector<std::string>{"yes"});
}

TEST_F(TipLayerTest, ButtonsAreBoundOncePerLayerAndCloseOnlyCloses) {
  // If every show bound the buttons again, the press in the second round would run more than one
  // handler and the list would hold more than two entries.
  for (int round = 0; round < 2; ++round) {
    tip->ShowAskWindow("t", "c", Record("yes"), Record("no"));
    ASSERT_TRUE(driver.Click(Path("ErrorTip/Content/Buttons/No")));
    driver.RunFor(0.6);
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"no", "no"}));
  tip->ShowAskWindow("t", "c", Record("yes"), Record("no"));
  ASSERT_TRUE(driver.Click(Path("ErrorTip/Content/CloseDisConnect")));
  driver.RunFor(0.6);
  EXPECT_FALSE(tip->_errorTip->activeSelf());
  // Neither answer ran, since no callback was given for closing; the two entries are from the
  // rounds above.
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(TipLayerTest, BoxKindsShowTheirButtons) {
  struct Case {
    int kind;
    bool yes, no, ok, close;
  };
  // Kinds 0 and 2 show the same buttons, Yes and No with the close button; kind 1 shows OK alone.
  for (const Case& c : {Case{0, true, true, false, true}, Case{1, false, false, true, false},
                        Case{2, true, true, false, true}}) {
    tip->ShowErrorTimeByType(c.kind, "t", "c", Record("y"), Record("n"), Record("c"));
    Node* box = tip->_errorTip.Get();
    EXPECT_EQ(box->Find("Content/Buttons/Yes")->activeSelf(), c.yes) << c.kind;
    EXPECT_EQ(box->Find("Content/Buttons/No")->activeSelf(), c.no) << c.kind;
    EXPECT_EQ(box->Find("Content/Buttons/OK")->activeSelf(), c.ok) << c.kind;
    EXPECT_EQ(box->Find("Content/CloseDisConnect")->activeSelf(), c.close) << c.kind;
    // Sends the close command directly, because kind 1 has no close button that could be clicked.
    tip->OnClickErrorTipButton("cc");
    // The box must have closed before the next round, as a box that is still open ignores a new
    // request.
    driver.RunFor(0.6);
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"c", "c", "c"}));  // the close slot holds what was given
}

TEST_F(TipLayerTest, NoticeOkRunsTheYesSlotAndABusyBoxDropsRequests) {
  tip->ShowErrorTip("Saved", Record("ok"), "Info");
  // The box is still showing the first notice, so this one is neither queued nor put in its place:
  // the title stays "Info" and "dropped" never runs.
  tip->ShowErrorTip("Other", Record("dropped"), "Other");
  Node* box = tip->_errorTip.Get();
  EXPECT_EQ(box->Find("Content/Title")->GetComponent<vantor::Text>()->text, "Info");
  ASSERT_TRUE(driver.Click(Path("ErrorTip/Content/Buttons/OK")));
  driver.RunFor(0.6);
  EXPECT_EQ(calls, std::vector<std::string>{"ok"});
  // A notice without a callback just closes.
  tip->ShowErrorTip("Saved", nullptr, "Info");
  // With no callback in the slot the press must still close the box, and must not run the "ok"
  // left from the previous notice.
  ASSERT_TRUE(driver.Click(Path("ErrorTip/Content/Buttons/OK")));
  driver.RunFor(0.6);
  EXPECT_FALSE(box->activeSelf());
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(TipLayerTest, HandPointersFollowTheSideOfTheLayer) {
  // Positions are given relative to the layer's centre, because the side of that centre decides
  // which hand is used.
  const vantor::Vector3 centre = Layer()->position();
  tip->ShowTipHand(centre + vantor::Vector3{-100, 20, 0});
  Node* hand = tip->_handTip.Get();
  EXPECT_TRUE(hand->activeSelf());
  EXPECT_EQ(hand->position(), (centre + vantor::Vector3{-100, 20, 0}));
  // A target left of the centre gets the right hand and one right of it the left hand: x = -100
  // shows RightHand, x = +100 LeftHand.
  EXPECT_TRUE(hand->Find("RightHand")->activeSelf());
  EXPECT_FALSE(hand->Find("LeftHand")->activeSelf());
  tip->ShowTipHand(centre + vantor::Vector3{100, 0, 0});
  EXPECT_FALSE(hand->Find("RightHand")->activeSelf());
  EXPECT_TRUE(hand->Find("LeftHand")->activeSelf());
  tip->HiddenHandTip();
  EXPECT_FALSE(hand->activeSelf());

  // Without a container the call returns the layer's own pointer node, even while the hand tip is
  // hidden. A null container gives null, and a real one gets an active copy as its child, at the
  // position asked for.
  EXPECT_EQ(tip->GetHandTip(centre + vantor::Vector3{-5, 0, 0}), hand->Find("RightHand"));
  EXPECT_EQ(tip->GetHandTip(nullptr, centre), nullptr);
  Node* container = Node::Create("Container", Layer());
  Node* copy = tip->GetHandTip(container, centre + vantor::Vector3{40, 10, 0});
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), container);
  EXPECT_TRUE(copy->activeSelf());
  EXPECT_EQ(copy->position(), (centre + vantor::Vector3{40, 10, 0}));
}

TEST_F(TipLayerTest, CloudTransitionCallsBackAfterItsClip) {
  tip->SenceSwapAniHidden(Record("hidden"));
  EXPECT_TRUE(tip->_cloudEffect->activeSelf());
  // The clip takes about a second: nothing has been called at 0.9 s, and the callback has run by
  // 1.1 s.
  driver.RunFor(0.9);
  EXPECT_TRUE(calls.empty());
  driver.RunFor(0.2);
  EXPECT_EQ(calls, std::vector<std::string>{"hidden"});
  EXPECT_FALSE(tip->_cloudEffect->activeSelf());
  tip->SenceSwapAniShow(Record("shown"));
  driver.RunFor(1.1);
  EXPECT_EQ(calls.back(), "shown");
  // The two transitions end differently: after SenceSwapAniHidden the effect node is switched off,
  // after SenceSwapAniShow it stays active.
  EXPECT_TRUE(tip->_cloudEffect->activeSelf());
}

}  // namespace

namespace {

TEST_F(TipLayerTest, StaysAbovePanelsOpenedAfterIt) {
  Node* panel = Node::Create("LaterPanel", vantor::Canvas::FindUIRoot());
  // Stretched over the whole parent with no extra size, the panel's image lies over every button
  // of the box and would take the click if it were on top.
  panel->SetAnchors({0, 0}, {1, 1});
  panel->SetSizeDelta({0, 0});
  panel->AddComponent<vantor::Image>();
  tip->ShowAskWindow("t", "c", Record("yes"), nullptr);
  ASSERT_TRUE(driver.Click(Path("ErrorTip/Content/Buttons/Yes")));
  driver.RunFor(0.6);
  EXPECT_EQ(calls, std::vector<std::string>{"yes"});
  // Without its own sorting the later panel would cover it.
  tip->node()->GetComponent<vantor::Canvas>()->overrideSorting = false;
  tip->ShowAskWindow("t", "c", Record("yes"), nullptr);
  // The click finds the later panel on top and not the button, which proves that the first click
  // got through because of the layer's sorting.
  EXPECT_FALSE(driver.Click(Path("ErrorTip/Content/Buttons/Yes")));
}

}  // namespace
