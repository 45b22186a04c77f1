/*
 * Checks how a label gets its text from a key: the key is looked up in a shared table, the entry
 * found (or the key itself) serves as a format, and the arguments are filled in. The label's node
 * carries a component that remembers key and arguments, so the text can be built again after the
 * table changes. The table and the strict flag are static, and the flag must be set before Init,
 * because Init already merges keys that differ only in case.
 */
#include "uitoolkit/MulitText.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/EngineTestSupport.h"
#include "foundation/StringHelper.h"
#include "vantor/assets/NodeTemplate.h"
#include "vantor/core/Node.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/ui/Graphic.h"

namespace {

// The table is process-wide: every test starts and ends with it empty and lenient.
class MulitTextTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    // The flag goes first, so that the Init call after it already runs in lenient mode.
    MulitText::IsStrictMode = false;
    MulitText::Init({});
  }
  vantor::Text* Label(const std::string& content = "") {
    auto* t = vantor::Node::Create("Label")->AddComponent<vantor::Text>();
    t->text = content;
    return t;
  }
  vantor::HeadlessDriver driver;
};

TEST_F(MulitTextTest, AnUnknownKeyShowsItselfAndServesAsTheFormat) {
  vantor::Text* t = Label();
  MulitTextExtent::SetMulitText(t, "Welcome");
  EXPECT_EQ(t->text, "Welcome");
  auto* multi = t->node()->GetComponent<MulitText>();
  ASSERT_NE(multi, nullptr);
  EXPECT_EQ(multi->textComp.Get(), t);
  // The second call must reuse the component the first one added, which the count of 1 below
  // confirms.
  MulitTextExtent::SetMulitText(t, "Win {0} coins, {1}!", {"500", "Ann"});
  EXPECT_EQ(t->text, "Win 500 coins, Ann!");
  EXPECT_EQ(multi->key, "Win {0} coins, {1}!");
  EXPECT_EQ(multi->dynaValue, (MulitText::Args{"500", "Ann"}));
  EXPECT_EQ(t->node()->GetComponents<MulitText>().size(), 1u);
  MulitTextExtent::SetMulitText(t, "");
  EXPECT_EQ(t->text, "");
  // A null label is accepted and ignored by both calls.
  MulitTextExtent::SetMulitText(nullptr, "x");
  MulitTextExtent::ReShowMulitText(nullptr);
}

TEST_F(MulitTextTest, TheTableIsLookedUpInLowerCaseUnlessStrict) {
  MulitText::Init({{"Hello", "Hi {0}!"}, {"HELLO", "second"}, {"Bye", "See you"}});
  // "Hello" and "HELLO" fall on one lower-case key, so three entries leave two.
  EXPECT_EQ(MulitText::keyToValueMap.size(), 2u);
  EXPECT_EQ(MulitText::GetValue("hello"), "Hi {0}!");  // the first of the equal keys stays
  EXPECT_EQ(MulitText::GetValue("hElLo"), "Hi {0}!");
  EXPECT_EQ(MulitText::GetValue("Absent"), "Absent");
  // With false as the second argument a missing key gives an empty string instead of itself.
  EXPECT_EQ(MulitText::GetValue("Absent", false), "");
  EXPECT_EQ(MulitText::GetValue("", true), "");

  MulitText::IsStrictMode = true;
  MulitText::Init({{"Hello", "Hi"}, {"HELLO", "HI"}});
  EXPECT_EQ(MulitText::GetValue("HELLO"), "HI");
  EXPECT_EQ(MulitText::GetValue("hello"), "hello");
}

TEST_F(MulitTextTest, FormatsFollowThePlatformsCompositeFormat) {
  struct Case {
    const char* format;
    std::string text;
  };
  // The arguments are strings, so a number format such as N2 has no effect on "7". A width pads on
  // the left, a negative one on the right: {1,4} turns "ab" into two spaces and "ab".
  const MulitText::Args args{"7", "ab"};
  for (const Case& c :
       {Case{"{0}+{0}={1}", "7+7=ab"}, Case{"{{0}} {1}", "{0} ab"}, Case{"[{1,4}|{1,-4}]", "[  ab|ab  ]"},
        Case{"{0:N2}", "7"}, Case{"{ 1 }", "ab"}, Case{"no braces", "no braces"}}) {
    EXPECT_EQ(MulitText::Format(c.format, args), c.text) << c.format;
  }
  // In order: an index past the two arguments, an unclosed hole, a stray brace, a name, a negative
  // index, a missing width and a wrong separator.
  for (const char* bad : {"{2}", "{0", "}", "{x}", "{-1}", "{0,}", "{0;}"}) {
    EXPECT_THROW(MulitText::Format(bad, args), ClientServerLib::FormatException) << bad;
  }
  // A bad format leaves the text as it was.
  vantor::Text* t = Label("before");
  EXPECT_THROW(MulitTextExtent::SetMulitText(t, "{0} and {1}", {"one"}), ClientServerLib::FormatException);
  EXPECT_EQ(t->text, "before");
}

TEST_F(MulitTextTest, ReShowPicksUpANewTable) {
  vantor::Text* t = Label();
  MulitTextExtent::SetMulitText(t, "score", {"12"});
  // The key has no hole, so "12" does not show yet, but it is kept and appears once the new table
  // brings "Score: {0}".
  EXPECT_EQ(t->text, "score");
  MulitText::Init({{"SCORE", "Score: {0}"}});
  MulitTextExtent::ReShowMulitText(t);
  EXPECT_EQ(t->text, "Score: 12");
  // Without a key a re-show changes nothing.
  vantor::Text* other = Label("as is");
  MulitTextExtent::ReShowMulitText(other);
  EXPECT_EQ(other->text, "as is");
  EXPECT_NE(other->node()->GetComponent<MulitText>(), nullptr);
}

TEST_F(MulitTextTest, APanelTextShowsItsKeyAtCreation) {
  MulitText::RegisterType();
  MulitText::Init({{"greeting", "Good evening"}, {"title", "Tarnwick"}});
  vantor::testing::LogCapture log;
  // "Own" has no key and takes its label's text as one. In "Keyed" the key wins over the text.
  // "Later" lacks AwakeSet, so its text stays and its key remains empty.
  auto tmpl = vantor::NodeTemplate::Parse(R"({
    "name": "Banner",
    "children": [
      {"name": "Own", "components": [{"type": "Text", "text": "Greeting"}, {"type": "MulitText", "AwakeSet": true}]},
      {"name": "Keyed", "components": [{"type": "Text", "text": "x"},
                                       {"type": "MulitText", "AwakeSet": true, "key": "Title"}]},
      {"name": "Later", "components": [{"type": "Text", "text": "greeting"}, {"type": "MulitText"}]}
    ]})",
                                          "Banner");
  ASSERT_TRUE(tmpl);
  vantor::Node* banner = vantor::Instantiate(tmpl);
  ASSERT_NE(banner, nullptr);
  // gtest evaluates the streamed message only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();
  EXPECT_EQ(banner->Find("Own")->GetComponent<vantor::Text>()->text, "Good evening");
  EXPECT_EQ(banner->Find("Own")->GetComponent<MulitText>()->key, "Greeting");
  EXPECT_EQ(banner->Find("Keyed")->GetComponent<vantor::Text>()->text, "Tarnwick");
  EXPECT_EQ(banner->Find("Later")->GetComponent<vantor::Text>()->text, "greeting");
  EXPECT_TRUE(banner->Find("Later")->GetComponent<MulitText>()->key.empty());
}

}  // namespace
