// The counting, marquee and typewriter texts, stepped frame by frame at 1/30 s.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "uitoolkit/LerpText.h"
#include "uitoolkit/TextMoveAniCtr.h"
#include "uitoolkit/TextPrint.h"
#include "vantor/core/Node.h"
#include "vantor/core/World.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/ui/Graphic.h"

namespace {

vantor::Text* TextNode(const char* name, const std::string& content = "") {
  vantor::Node* n = vantor::Node::Create(name);
  auto* t = n->AddComponent<vantor::Text>();
  t->text = content;
  return t;
}

class TextWidgetsTest : public ::testing::Test {
 protected:
  int finished = 0;
  vantor::HeadlessDriver driver;
};

// ------------------------------------------------------------------ LerpText

TEST_F(TextWidgetsTest, LerpTextChangesOncePerPeriodAndFinishesOnce) {
  vantor::Text* t = TextNode("Count", "?");
  auto* lerp = t->node()->AddComponent<LerpText>();
  lerp->start = 100;
  lerp->end = 0;
  lerp->timeLength = 10;
  lerp->onFinish = [this] { ++finished; };
  driver.Step(1);
  EXPECT_EQ(t->text, "100");  // shown at start
  driver.Step(28);            // 0.97 s
  EXPECT_EQ(t->text, "100");
  driver.Step(1);  // 1 s
  EXPECT_EQ(t->text, "90");
  driver.Step(29);
  EXPECT_EQ(t->text, "90");
  driver.Step(1);
  EXPECT_EQ(t->text, "80");
  driver.Step(240);  // 10 s
  EXPECT_EQ(t->text, "0");
  EXPECT_EQ(finished, 1);
  EXPECT_DOUBLE_EQ(lerp->passTime, 10);
  driver.Step(60);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(t->text, "0");
}

TEST_F(TextWidgetsTest, ShowTimerCountsDownSecondsWithItsFormatter) {
  LerpText::ShowTimer(nullptr, 5);  // nothing to do
  vantor::Text* t = TextNode("Timer", "");
  LerpText::ShowTimer(
      t->node(), 3, [](double v) { return std::to_string(static_cast<int>(v)) + "s"; },
      [this] { ++finished; });
  auto* lerp = t->node()->GetComponent<LerpText>();
  ASSERT_NE(lerp, nullptr);
  EXPECT_EQ(t->text, "");  // a fresh component shows its first value when it starts
  std::vector<std::string> shown;
  for (int i = 0; i < 4; ++i) {
    driver.Step(i == 0 ? 1 : 30);
    shown.push_back(t->text);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"3s", "2s", "1s", "0s"}));
  EXPECT_EQ(finished, 1);
  // Again on the same component: the countdown starts over; time scale 0 holds it.
  LerpText::ShowTimer(t->node(), 2);
  EXPECT_EQ(t->text, "2");
  EXPECT_EQ(t->node()->GetComponents<LerpText>().size(), 1u);
  driver.world().SetTimeScale(0);
  driver.Step(60);
  EXPECT_EQ(t->text, "2");
  driver.world().SetTimeScale(1);
  driver.Step(30);
  EXPECT_EQ(t->text, "1");
  EXPECT_EQ(finished, 1);  // the callback was replaced by none
  driver.Step(30);
  EXPECT_EQ(t->text, "0");
  EXPECT_EQ(finished, 1);
}

TEST_F(TextWidgetsTest, LerpTextPlainNumbersAndEdgeSettings) {
  struct Case {
    double value;
    const char* text;
  };
  for (const Case& c : {Case{2.5, "2.5"}, Case{90.00000000000001, "90"}, Case{89.99999999999999, "90"},
                        Case{-0.0, "0"}, Case{1e20, "1E+20"}, Case{-12.25, "-12.25"}, Case{0.1, "0.1"}}) {
    EXPECT_EQ(LerpText::PlainText(c.value), c.text) << c.value;
  }
  EXPECT_DOUBLE_EQ(LerpText::DoubleLerp(10, 20, 0.25), 12.5);
  // No time to count over: the start value stays and nothing finishes.
  vantor::Text* t = TextNode("Still", "");
  auto* lerp = t->node()->AddComponent<LerpText>();
  lerp->start = 7;
  lerp->onFinish = [this] { ++finished; };
  driver.Step(40);
  EXPECT_EQ(t->text, "7");
  EXPECT_EQ(finished, 0);
  // A half-second period counts in halves.
  lerp->timeLength = 1;
  lerp->start = 10;
  lerp->end = 20;
  lerp->updateRate = 0.5f;
  lerp->flag = 0;
  driver.Step(15);
  EXPECT_EQ(t->text, "15");
}

// ------------------------------------------------------------------ TextMoveAniCtr

class MarqueeTest : public TextWidgetsTest {
 protected:
  TextMoveAniCtr* Make(float textWidth, float areaWidth, TextMoveAniCtr::MoveDir dir, bool autoMove = true) {
    vantor::Node* area = vantor::Node::Create("Area");
    area->SetSizeDelta({areaWidth, 40});
    vantor::Node* label = vantor::Node::Create("Label", area);
    label->SetSizeDelta({textWidth, 40});
    label->SetLocalPosition({5, 5, 0});
    auto* m = area->AddComponent<TextMoveAniCtr>();
    m->text = vantor::Ref<vantor::Node>(label);
    m->active = vantor::Ref<vantor::Node>(area);
    m->dir = dir;
    m->atuoMove = autoMove;
    m->moveSpeed = 330;  // 11 a frame
    return m;
  }
  static float X(const TextMoveAniCtr* m) { return m->text->localPosition().x; }
};

TEST_F(MarqueeTest, ALongTextEntersAtTheEdgeAndWrapsAround) {
  for (auto dir : {TextMoveAniCtr::MoveDir::Left2Right, TextMoveAniCtr::MoveDir::Right2Left}) {
    const float sign = dir == TextMoveAniCtr::MoveDir::Left2Right ? 1.0f : -1.0f;
    SCOPED_TRACE(sign);
    TextMoveAniCtr* m = Make(300, 100, dir);
    driver.Step(1);  // starts; the move begins on the next frame's scheduler pass
    EXPECT_FALSE(m->isMove);
    EXPECT_FLOAT_EQ(X(m), 5);
    driver.Step(1);
    ASSERT_TRUE(m->isMove);
    EXPECT_TRUE(m->GetNeedMove());
    EXPECT_EQ(m->moveSign, static_cast<int>(sign));
    EXPECT_FLOAT_EQ(X(m), -100 * sign);
    EXPECT_EQ(m->text->localPosition().y, 0);
    // It moves on until it has left the area entirely, then comes in from the other side.
    float last = X(m);
    int frames = 0;
    while (frames < 100) {
      driver.Step(1);
      ++frames;
      if (X(m) * sign < last * sign) break;
      EXPECT_NEAR((X(m) - last) * sign, 11, 1e-3);
      last = X(m);
    }
    // -100 + 27 * 11 = 197 is still inside; 208 is out and wraps to the far side.
    EXPECT_EQ(frames, 28);
    EXPECT_NEAR(last * sign, 197, 1e-3);
    EXPECT_FLOAT_EQ(X(m), -200 * sign);
    driver.Step(1);
    EXPECT_NEAR(X(m), -189 * sign, 1e-3);
  }
}

TEST_F(MarqueeTest, AShortTextSitsCentredButStillMovesWhenAsked) {
  TextMoveAniCtr* m = Make(50, 100, TextMoveAniCtr::MoveDir::Left2Right, false);
  driver.Step(3);
  EXPECT_FALSE(m->isMove);
  EXPECT_FLOAT_EQ(X(m), 5);
  m->ReSetDataAndTextPos();
  EXPECT_FALSE(m->GetNeedMove());
  EXPECT_FLOAT_EQ(X(m), 0);
  m->StartMove();
  driver.Step(7);  // 77: past (50 + 100) / 2
  EXPECT_FLOAT_EQ(X(m), -75);
}

TEST_F(MarqueeTest, NoTextOrADestroyedMarqueeIsHarmless) {
  TextMoveAniCtr* none = Make(300, 100, TextMoveAniCtr::MoveDir::Left2Right);
  none->text.Reset();
  TextMoveAniCtr* gone = Make(300, 100, TextMoveAniCtr::MoveDir::Left2Right);
  driver.Step(1);  // both started; the second has its next-frame call pending
  vantor::Destroy(gone->node());
  driver.Step(3);
  EXPECT_FALSE(none->isMove);
}

// ------------------------------------------------------------------ TextPrint

TEST_F(TextWidgetsTest, TypewriterRevealsOverItsTimeThenRemovesItself) {
  vantor::Text* t = TextNode("Story", "old");
  TextPrint::TextLerp(t->node(), "abcdefghij", 2, [this] { ++finished; });
  auto* print = t->node()->GetComponent<TextPrint>();
  ASSERT_NE(print, nullptr);
  EXPECT_EQ(print->m_CharCount, 10);
  driver.Step(30);  // 1 s
  EXPECT_EQ(t->text, "abcde");
  driver.Step(29);
  EXPECT_EQ(t->text, "abcdefghi");
  EXPECT_EQ(finished, 0);
  driver.Step(1);  // 2 s
  EXPECT_EQ(t->text, "abcdefghij");
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(t->node()->GetComponent<TextPrint>(), nullptr);
  driver.Step(10);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(t->text, "abcdefghij");

  // A time of 0 shows it all in the first frame; a node without a text gets none.
  TextPrint::TextLerp(t->node(), "now", 0);
  driver.Step(1);
  EXPECT_EQ(t->text, "now");
  EXPECT_EQ(t->node()->GetComponent<TextPrint>(), nullptr);
  vantor::Node* bare = vantor::Node::Create("Bare");
  TextPrint::TextLerp(bare, "x", 1);
  EXPECT_EQ(bare->GetComponent<TextPrint>(), nullptr);
  TextPrint::TextLerp(nullptr, "x", 1);
}

TEST_F(TextWidgetsTest, TypewriterTakesItsNodesTextAndKeepsItsClock) {
  vantor::Text* t = TextNode("Hint", "Hello");
  auto* print = t->node()->AddComponent<TextPrint>();
  EXPECT_EQ(print->m_String, "Hello");
  EXPECT_EQ(print->m_CharCount, 5);
  EXPECT_FLOAT_EQ(print->m_UseTime, 2);
  driver.Step(30);
  EXPECT_EQ(t->text, "He");
  // New text, same clock: 1 s of 2 is already gone.
  print->SetInfo("wxyz", 2);
  driver.Step(1);
  EXPECT_EQ(t->text, "wx");
}

TEST(TextPrintUnitsTest, CountsAndCutsInSixteenBitUnits) {
  const std::string text =
      "a\xC3\xB1\xF0\x9F\x98\x80"
      "b";  // a, n with tilde, a face outside the basic plane, b
  EXPECT_EQ(TextPrint::Utf16Length(text), 5);
  struct Case {
    int units;
    std::string prefix;
  };
  for (const Case& c : {Case{0, ""}, Case{2, "a\xC3\xB1"}, Case{3, "a\xC3\xB1"},
                        Case{4, "a\xC3\xB1\xF0\x9F\x98\x80"}, Case{5, text}, Case{9, text}, Case{-1, ""}}) {
    EXPECT_EQ(TextPrint::Utf16Prefix(text, c.units), c.prefix) << c.units;
  }
  // Stray bytes count one each and are never joined to their neighbours.
  EXPECT_EQ(TextPrint::Utf16Length("x\xFFy\xE2\x82"), 5);
  EXPECT_EQ(TextPrint::Utf16Prefix("x\xFFy", 2), "x\xFF");
}

}  // namespace
