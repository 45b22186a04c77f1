/*
 * Checks the text picture that ScreenText draws of a UI tree, and the hot keys that come with it.
 * The tests build small trees under the UIRoot node that the fixture takes from a new canvas, as a
 * rule step the HeadlessDriver once, and then render its world into a ScreenTextFrame. A frame
 * carries the lines and the list of keys; the tests compare whole screens character by character
 * or look for single pieces. Where a test changes the tree, it steps the driver and renders again
 * before it looks.
 */
#include "vantor/front/ScreenText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiTestUtil.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/ui/Controls.h"
#include "vantor/ui/RectTransform.h"
#include "vantor/ui/TextHints.h"

namespace vantor {
namespace {

using testing::MakeBox;

// The renderer prints a sprite's label in place of the picture, so "[coin]" appears on the screen
// just as it is written here.
std::shared_ptr<Sprite> Labelled(const std::string& label) {
  auto s = std::make_shared<Sprite>();
  s->name = label;
  s->label = label;
  return s;
}

// A panel titled with its name.
Node* Panel(const std::string& name, Node* parent, Vector2 size, Vector2 pos = {0, 0}) {
  Node* n = MakeBox(name, parent, size, pos);
  n->AddComponent<PanelTitle>()->title = name;
  return n;
}

// Positions are measured from the parent's centre with y pointing up: the lobby title at y 300 is
// drawn above the coins at y 180.
Node* MakeText(const std::string& name, Node* parent, const std::string& text, Vector2 size, Vector2 pos) {
  Node* n = Node::Create(name, parent);
  n->SetSizeDelta(size);
  n->SetAnchoredPosition(pos);
  n->AddComponent<Text>()->text = text;
  return n;
}

// An empty label makes a button without a Text child. Otherwise the text sits in a child stretched
// over the button, and the renderer takes the words it prints after the key from there.
Button* MakeButton(const std::string& name, Node* parent, const std::string& label, Vector2 pos,
                   Vector2 size = {200, 80}) {
  Node* n = MakeBox(name, parent, size, pos);
  auto* b = n->AddComponent<Button>();
  if (!label.empty()) {
    Node* t = Node::Create("Label", n);
    RectTransform::Stretch(*t);
    t->AddComponent<Text>()->text = label;
  }
  return b;
}

// A lobby-like screen with one of each element, a hidden panel, a faded panel and a loose
// text: what every front draws.
struct LobbyScreen {
  // Filled in by the constructor so that a test can change a control and render again. LobbyScreen
  // only points into the tree and frees nothing.
  Button* play = nullptr;
  Button* store = nullptr;
  Slider* volume = nullptr;
  Toggle* music = nullptr;

  // The y offsets decide the rows of the picture: 300 for the title, 180 for coins and gem, 40 for
  // the two buttons, then -100, -200 and -300 for slider, toggle and field. Items with the same y
  // share a line and x decides the column, so moving one here changes the expected text of the
  // test.
  explicit LobbyScreen(Node* root) {
    Node* lobby = Panel("Lobby", root, {1000, 800});
    MakeText("Title", lobby, "<b>Tarnwick</b> <color=#ff0>Lobby</color>", {600, 80}, {0, 300});
    MakeBox("Coin", lobby, {80, 80}, {-400, 180})->GetComponent<Image>()->sprite = Labelled("[coin]");
    MakeText("Coins", lobby, "1,000", {200, 80}, {-250, 180});
    MakeBox("Gem", lobby, {80, 80}, {250, 180})->GetComponent<Image>()->sprite = Labelled("[gem]");
    MakeBox("Background", lobby, {100, 100}, {0, 0});  // no label: nothing to show
    play = MakeButton("Play", lobby, "Play", {-250, 40});
    store = MakeButton("Store", lobby, "Store", {250, 40});
    // Store stays visible but takes no press, which brings out the (-) mark in place of its key.
    store->SetInteractable(false);

    Node* vol = MakeBox("Volume", lobby, {400, 40}, {0, -100});
    volume = vol->AddComponent<Slider>();
    // Half of the slider's range gives five filled marks out of ten.
    volume->SetValue(0.5f);
    Node* mus = MakeBox("Music", lobby, {300, 60}, {0, -200});
    music = mus->AddComponent<Toggle>();
    MakeText("Label", mus, "Music", {200, 60}, {50, 0});
    Node* name = MakeBox("Name", lobby, {400, 60}, {0, -300});
    auto* field = name->AddComponent<InputField>();
    Node* ph = MakeText("Placeholder", name, "Your name", {400, 60}, {0, 0});
    // While the field is empty the renderer prints the placeholder in angle brackets, as [<Your
    // name>]; typed text replaces it, as [Bob].
    field->placeholder = Ref<Graphic>(ph->GetComponent<Text>());

    Node* hidden = MakeBox("Hidden", root, {400, 400});
    MakeButton("Secret", hidden, "Secret", {0, 0});
    hidden->SetActive(false);

    // Off the lobby: a faded panel still takes presses where it lies.
    Node* faded = MakeBox("Fading", root, {400, 400}, {0, 700});
    // Alpha 0 on the group keeps Ghost out of the picture and out of the keys, although its node
    // is active.
    faded->AddComponent<CanvasGroup>()->alpha = 0;
    MakeButton("Ghost", faded, "Ghost", {0, 0});

    MakeText("Version", root, "v1.0", {200, 40}, {0, -900});
  }
};

class ScreenTextTest : public ::testing::Test {
 protected:
  HeadlessDriver driver;
  // UIRoot, not the canvas: root->parent() is the canvas, where some tests put things that lie
  // beside the game's own UI.
  Node* root = nullptr;
  void SetUp() override { root = Canvas::CreateRoot()->Find("UIRoot"); }
  // A height of 0 sets no limit on the lines; a positive one makes the renderer fold or cut
  // panels. The keys in reserved are not given out.
  ScreenTextFrame Render(int width = 60, int height = 0, std::string reserved = "") {
    ScreenTextOptions o;
    o.width = width;
    o.height = height;
    o.reservedKeys = std::move(reserved);
    return ScreenText::Render(&driver.world(), o);
  }
};

TEST_F(ScreenTextTest, DrawsEveryVisibleElementOnceWhereItLies) {
  LobbyScreen scene(root);
  driver.Step(1);
  // Version stands below the frame because it hangs from the root and not from the panel. Keys are
  // dealt in tree order to the pressable controls: Play 1, Store 2 even though it is locked, Music
  // 3. The slider and the input field get none, and the title has lost its rich text tags.
  const std::string expected =
      "┌─ Lobby ──────────────────────────────────────────────────┐\n"
      "│            Tarnwick Lobby                                │\n"
      "│    [coin]  1,000                       [gem]             │\n"
      "│         (1) Play                    (-) Store            │\n"
      "│                 [#####.....]                             │\n"
      "│                    (3) [x] Music                         │\n"
      "│                 [<Your name>]                            │\n"
      "└──────────────────────────────────────────────────────────┘\n"
      "                        v1.0\n";
  ScreenTextFrame frame = Render();
  EXPECT_EQ(frame.Text(), expected);
  ASSERT_EQ(frame.hotKeys.size(), 3u);
  EXPECT_EQ(frame.hotKeys[0].key, '1');
  EXPECT_EQ(frame.hotKeys[0].path, "Canvas/UIRoot/Lobby/Play");
  EXPECT_EQ(frame.hotKeys[0].label, "Play");
  EXPECT_TRUE(frame.hotKeys[0].interactable);
  EXPECT_EQ(frame.hotKeys[1].path, "Canvas/UIRoot/Lobby/Store");
  EXPECT_FALSE(frame.hotKeys[1].interactable);
  EXPECT_EQ(frame.hotKeys[2].path, "Canvas/UIRoot/Lobby/Music");
  EXPECT_EQ(frame.hotKeys[2].label, "Music");
  ASSERT_NE(frame.Find('1'), nullptr);
  EXPECT_EQ(frame.Find('1')->node.Get(), scene.play->node());
  EXPECT_EQ(frame.Find('4'), nullptr);

  // State shows: the slider's value, the toggle, typed text; and the same tree built again
  // in another world draws the same bytes.
  scene.volume->SetValue(1);
  scene.music->SetIsOn(false);
  root->Find("Lobby/Name")->GetComponent<InputField>()->SetText("Bob");
  driver.Step(1);
  std::string changed = Render().Text();
  EXPECT_NE(changed.find("[##########]"), std::string::npos) << changed;
  EXPECT_NE(changed.find("(3) [ ] Music"), std::string::npos) << changed;
  EXPECT_NE(changed.find("[Bob]"), std::string::npos) << changed;
  {
    // The second driver lives only to the end of this block, while the fixture's driver goes on.
    // It runs three frames against the one frame of the first picture, so the text must not depend
    // on the frame count.
    HeadlessDriver other;
    LobbyScreen again(Canvas::CreateRoot()->Find("UIRoot"));
    other.Step(3);
    ScreenTextOptions o;
    o.width = 60;
    EXPECT_EQ(ScreenText::Render(&other.world(), o).Text(), expected);
  }
}

TEST_F(ScreenTextTest, HotKeysFollowTheTreeAndSkipReservedKeys) {
  // Nine digits and 26 letters make 35 keys; reserved ones are left out of the row and the rest
  // keep their order.
  EXPECT_EQ(ScreenText::HotKeyOrder(""), "123456789abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(ScreenText::HotKeyOrder("q2"), "13456789abcdefghijklmnoprstuvwxyz");

  Node* panel = Panel("Panel", root, {1000, 1800});
  std::vector<Button*> buttons;
  for (int i = 0; i < 12; ++i) {
    // B0 to B11 go down the panel from y 800 to y -300, which leaves room below for the controls
    // added later.
    buttons.push_back(MakeButton("B" + std::to_string(i), panel, "B" + std::to_string(i),
                                 {0, 800.0f - static_cast<float>(i) * 100}));
  }
  driver.Step(1);
  auto keys = [&](const ScreenTextFrame& f) {
    std::string out;
    for (const HotKey& h : f.hotKeys) out += h.key;
    return out;
  };
  ScreenTextFrame first = Render(60, 0, "2a");
  // With 2 and a left out, B0 gets 1, B1 gets 3 and so on up to B7 with 9; then B8 takes b and B11
  // takes e.
  EXPECT_EQ(keys(first), "13456789bcde");
  EXPECT_EQ(first.Find('b')->path, "Canvas/UIRoot/Panel/B8");

  // A control switched off keeps its key, so the keys after it do not move; one added at the
  // end of the tree takes the next key.
  buttons[3]->SetInteractable(false);
  MakeButton("Late", panel, "Late", {0, -500});
  driver.Step(1);
  ScreenTextFrame second = Render(60, 0, "2a");
  EXPECT_EQ(keys(second), "13456789bcdef");
  for (size_t i = 0; i < first.hotKeys.size(); ++i) EXPECT_EQ(second.hotKeys[i].path, first.hotKeys[i].path);
  EXPECT_FALSE(second.Find('5')->interactable);
  EXPECT_NE(second.Text().find("(-) B3"), std::string::npos);
  // The frame still lists 5 for B3, but the screen shows (-), so no key is offered that would do
  // nothing.
  EXPECT_EQ(second.Text().find("(5)"), std::string::npos);
  EXPECT_EQ(second.Find('f')->label, "Late");

  // More controls than keys: the rest are drawn without one.
  for (int i = 0; i < 30; ++i) {
    // Six rows of five, from y -580 down to -855, which is still inside the panel's lower edge at
    // -900.
    MakeButton("X" + std::to_string(i), panel, "X" + std::to_string(i),
               {-400.0f + static_cast<float>(i % 5) * 200, -580.0f - static_cast<float>(i / 5) * 55}, {150, 40});
  }
  driver.Step(1);
  ScreenTextFrame full = Render(200);
  // Twelve buttons, Late and these 30 make 43 controls for 35 keys, now with none reserved. X0 to
  // X21 take the last 22 keys, and X22 to X29 are drawn with an empty ( ).
  EXPECT_EQ(full.hotKeys.size(), 35u);
  EXPECT_NE(full.Text().find("( ) X29"), std::string::npos);
}

// A control that takes the press and release itself, as a spin button that tells a tap from
// a hold does.
class PressPad : public Selectable {};

TEST_F(ScreenTextTest, OtherPressableControlsGetKeysLikeButtons) {
  Node* panel = Panel("Machine", root, {1000, 600});
  MakeButton("Bet", panel, "BET +", {-300, 0});
  Node* spin = MakeBox("Spin", panel, {200, 80}, {0, 0});
  // PressPad adds nothing to Selectable, so the key has to come from that base class and not from
  // Button.
  auto* pad = spin->AddComponent<PressPad>();
  Node* label = Node::Create("Label", spin);
  RectTransform::Stretch(*label);
  label->AddComponent<Text>()->text = "SPIN";
  MakeBox("Bare", panel, {100, 80}, {300, 0})->AddComponent<PressPad>();
  driver.Step(1);
  ScreenTextFrame frame = Render(60);
  ASSERT_EQ(frame.hotKeys.size(), 3u);
  EXPECT_EQ(frame.Find('2')->path, "Canvas/UIRoot/Machine/Spin");
  EXPECT_EQ(frame.Find('2')->label, "SPIN");
  EXPECT_EQ(frame.Find('3')->label, "Bare") << "no label under it: its name";
  EXPECT_NE(frame.Text().find("(2) SPIN"), std::string::npos) << frame.Text();
  EXPECT_EQ(frame.Text().find("(2) SPIN SPIN"), std::string::npos) << "its label is drawn once";

  // Locking goes through Selectable too: the pad keeps key 2 in the list, and only the mark on the
  // screen changes.
  pad->SetInteractable(false);
  driver.Step(1);
  ScreenTextFrame locked = Render(60);
  EXPECT_FALSE(locked.Find('2')->interactable);
  EXPECT_NE(locked.Text().find("(-) SPIN"), std::string::npos) << locked.Text();
}

TEST_F(ScreenTextTest, LeavesOutWhatIsNotOnScreen) {
  Node* panel = Panel("List", root, {600, 1000});
  // A viewport showing two of five rows, as a scroll list does.
  Node* viewport = MakeBox("Viewport", panel, {600, 200});
  // The mask shows y -100 to 100 of the viewport. Row 0 spans 0 to 100 and Row 1 spans -100 to 0.
  // Row 2 spans -200 to -100, so it only touches the edge and is not drawn.
  viewport->AddComponent<Mask>();
  Node* content = Node::Create("Content", viewport);
  for (int i = 0; i < 5; ++i) {
    MakeText("Row" + std::to_string(i), content, "Row " + std::to_string(i), {500, 100},
             {0, 50.0f - static_cast<float>(i) * 100});
  }
  // Masked out like the lower rows, so it must not take a key either: the list of keys stays
  // empty.
  MakeButton("Offscreen", content, "Far", {0, -400});
  // Invisible graphics: no alpha, a disabled component.
  MakeText("Clear", panel, "clear", {100, 50}, {0, 400})->GetComponent<Text>()->color.a = 0;
  MakeText("Off", panel, "off", {100, 50}, {0, 300})->GetComponent<Text>()->SetEnabled(false);
  driver.Step(1);
  ScreenTextFrame frame = Render(40);
  EXPECT_EQ(frame.Text(),
            "┌─ List ───────────────────────────────┐\n"
            "│    Row 0                             │\n"
            "│    Row 1                             │\n"
            "└──────────────────────────────────────┘\n");
  EXPECT_TRUE(frame.hotKeys.empty());
}

TEST_F(ScreenTextTest, HoldersWithNothingShownDrawNoFrameAndCanvasNeighboursCoverThePanels) {
  // A holder whose only child is hidden, as the advert facade with its mask down.
  Node* holder = Node::Create("Holder", root);
  Node* cover = MakeBox("Cover", holder, {100, 100});
  cover->SetActive(false);
  MakeText("Hi", Panel("P", root, {400, 100}), "hello", {300, 80}, {0, 0});
  // Something the platform puts on the canvas beside the UI root.
  Node* advert = Panel("Advert", root->parent(), {400, 100});
  // Advert is a sibling of UIRoot, so it is drawn after the panels of the UI, and its button still
  // gets a key.
  MakeButton("Close", advert, "Close", {0, 0});
  driver.Step(1);
  ScreenTextFrame frame = Render(24);
  EXPECT_EQ(frame.Text(),
            "┌─ P ──────────────────┐\n"
            "│   hello              │\n"
            "└──────────────────────┘\n"
            "┌─ Advert ─────────────┐\n"
            "│      (1) Close       │\n"
            "└──────────────────────┘\n");
  // Shown, the holder's child is a panel of its own, under its own title; with nothing to
  // show it draws no frame at all.
  cover->SetActive(true);
  advert->SetActive(false);
  driver.Step(1);
  // Cover comes before P in the tree, so a frame of its own would be the first on the screen.
  // Equal positions mean that the first corner found is P's.
  EXPECT_EQ(Render(24).Text().find("┌─"), Render(24).Text().find("┌─ P")) << Render(24).Text();
  cover->AddComponent<PanelTitle>()->title = "Cover";
  MakeText("Over", cover, "over", {100, 80}, {0, 0});
  driver.Step(1);
  // rfind from position 0 can match only at the very start, so this checks that the screen begins
  // with Cover's frame.
  EXPECT_EQ(Render(24).Text().rfind("┌─ Cover", 0), 0u) << Render(24).Text();
}

TEST_F(ScreenTextTest, TextIsMadeSafeForATerminalAndWrapped) {
  Node* panel = Panel("P", root, {1000, 400});
  // The escape byte, the bell and the stray 0xff each become one question mark. The size tags go,
  // but <3 is no tag and stays.
  MakeText("Evil", panel, "\x1b[2Jred\x07 \xff<3 <size=40>big</size>", {1000, 100}, {0, 100});
  // A width of 24 leaves 20 columns for text after two borders and a space on each side. "one two
  // three four" takes 18 and "five" no longer fits; "five six seven eight" fills the 20 exactly.
  MakeText("Long", panel, "one two three four five six seven eight nine ten", {1000, 100}, {0, -100});
  driver.Step(1);
  EXPECT_EQ(Render(24).Text(),
            "┌─ P ──────────────────┐\n"
            "│ ?[2Jred? ?<3 big     │\n"
            "│ one two three four   │\n"
            "│ five six seven eight │\n"
            "│ nine ten             │\n"
            "└──────────────────────┘\n");

  struct Case {
    std::string in, sanitized;
    int width;
  };
  // Some literals are split because a hex escape takes in every hex digit that follows it: joined,
  // the 1 of "1m" would become part of the escape. A control or direction character that decodes
  // properly gives one question mark, while bytes that do not decode give one each: two for the
  // cut sequence, three for the surrogate.
  const std::vector<Case> cases = {
      {"plain", "plain", 5},
      {"tab\there", "tab here", 8},
      {"a\r\nb", "a b", 3},
      {"\xc2\x9b"
       "1m",
       "?1m", 3},  // C1 control (CSI)
      {"\xe2\x80\xae"
       "abc",
       "?abc", 4},  // right-to-left override
      {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9", 3},
      {"\xe4\xb8\xad\xe6\x96\x87", "\xe4\xb8\xad\xe6\x96\x87", 4},  // two wide characters
      {"e\xcc\x81", "e\xcc\x81", 1},                                // combining accent
      {"\xe4\xb8", "??", 2},                                        // cut sequence
      {"\xed\xa0\x80", "???", 3},                                   // surrogate
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScreenText::Sanitize(c.in), c.sanitized) << c.in;
    // The width is counted in terminal columns, not bytes: the two wide characters are six bytes
    // but four columns.
    EXPECT_EQ(ScreenText::DisplayWidth(c.sanitized), c.width) << c.in;
  }
  // The second argument keeps line breaks, which otherwise become a space.
  EXPECT_EQ(ScreenText::Sanitize("a\nb", true), "a\nb");
  // Both characters are two columns wide, so three columns hold just one. Fit returns less than
  // the width rather than half a character, and it does not pad, as the next check shows.
  EXPECT_EQ(ScreenText::Fit("\xe4\xb8\xad\xe6\x96\x87", 3), "\xe4\xb8\xad");
  EXPECT_EQ(ScreenText::Fit("abc", 5), "abc");
  // Only tags it knows are removed, with or without attributes; <b/> and <br> are not among them
  // and stay as plain text.
  EXPECT_EQ(ScreenText::StripRichText("<b>x</b><i>y</i><color=red>z</color><quad size=2/><b/>a<br>"),
            "xyz<b/>a<br>");
}

TEST_F(ScreenTextTest, ATooTallTreeFoldsTheLowerPanelsFirst) {
  Node* a = Panel("Under", root, {800, 800});
  for (int i = 0; i < 3; ++i)
    MakeText("T" + std::to_string(i), a, "a" + std::to_string(i), {100, 100}, {-350, 300.0f - i * 200});
  Node* b = Panel("Over", root, {800, 800});
  for (int i = 0; i < 3; ++i)
    MakeText("T" + std::to_string(i), b, "b" + std::to_string(i), {100, 100}, {-350, 300.0f - i * 200});
  driver.Step(1);
  // Three text lines and two borders for each of the two panels make ten.
  EXPECT_EQ(Render(30).lines.size(), 10u);
  EXPECT_EQ(Render(30, 10).lines.size(), 10u);  // fits: nothing folds
  // Under comes first in the tree and so lies lowest. It shrinks to one line that tells its five,
  // and 1 + 5 = 6 lines fit into 7.
  EXPECT_EQ(Render(30, 7).Text(),
            "┄ Under: 5 lines folded ┄┄┄┄┄┄\n"
            "┌─ Over ─────────────────────┐\n"
            "│ b0                         │\n"
            "│ b1                         │\n"
            "│ b2                         │\n"
            "└────────────────────────────┘\n");
  // Folding Under still leaves six lines for a height of 4. The top panel is then cut, not folded:
  // three lines stay, and the fourth tells of the three that are missing.
  EXPECT_EQ(Render(30, 4).Text(),
            "┄ Under: 5 lines folded ┄┄┄┄┄┄\n"
            "┌─ Over ─────────────────────┐\n"
            "│ b0                         │\n"
            "… 3 more lines\n");
}

TEST_F(ScreenTextTest, SaysSoWithoutAUiRoot) {
  // Switching off the canvas takes UIRoot with it. The answer is one line that names the path, not
  // an empty picture.
  root->parent()->SetActive(false);
  ScreenTextFrame frame = Render();
  // ASSERT and not EXPECT, because the next check reads lines[0].
  ASSERT_EQ(frame.lines.size(), 1u);
  EXPECT_NE(frame.lines[0].find("Canvas/UIRoot"), std::string::npos);
  EXPECT_TRUE(frame.hotKeys.empty());
}

}  // namespace
}  // namespace vantor

namespace vantor {
namespace {

TEST_F(ScreenTextTest, KeysStayWhileAPopUpOpensAndWhatItCoversShowsNone) {
  Node* lobby = Panel("Lobby", root, {1000, 1800});
  MakeButton("Settings", lobby, "Settings", {300, 800});
  MakeButton("Play", lobby, "Play", {0, 0});
  // The book outlives the frames and remembers which control holds which key. Each render gets new
  // options but the same book, so it has to be declared outside the lambda.
  HotKeyBook book;
  auto render = [&] {
    ScreenTextOptions o;
    o.width = 60;
    o.keyBook = &book;
    return ScreenText::Render(&driver.world(), o);
  };
  driver.Step(1);
  ScreenTextFrame before = render();
  EXPECT_EQ(before.Find('1')->label, "Settings");
  EXPECT_EQ(before.Find('2')->label, "Play");

  // An advert over the lobby takes the next free key; then a pop-up that covers the whole
  // screen opens under the advert: the advert keeps its key, the lobby's keys do nothing.
  Node* advert = Panel("Advert", root->parent(), {400, 200}, {0, -600});
  MakeButton("Close", advert, "Close", {0, 0});
  driver.Step(1);
  ASSERT_EQ(render().Find('3')->label, "Close");
  Node* terms = Panel("Terms", root, {0, 0});
  // Anchors from corner to corner with a zero size delta make Terms as large as the root, so it
  // lies over both lobby buttons.
  terms->SetAnchors({0, 0}, {1, 1});
  MakeButton("Accept", terms, "Accept", {0, -600});
  driver.Step(1);
  ScreenTextFrame covered = render();
  EXPECT_EQ(covered.Find('3')->label, "Close") << covered.Text();
  // The button itself has not been locked. The frame reports false because Terms would take the
  // press.
  EXPECT_FALSE(covered.Find('1')->interactable);
  EXPECT_FALSE(covered.Find('2')->interactable);
  EXPECT_EQ(covered.Find('4'), nullptr) << "a covered control takes no key";
  EXPECT_NE(covered.Text().find("(-) Settings"), std::string::npos) << covered.Text();
  EXPECT_NE(covered.Text().find("(-) Accept"), std::string::npos) << "the advert covers the terms' button";

  // The advert closes: the terms take the lowest free key; the lobby keeps its own.
  advert->SetActive(false);
  driver.Step(1);
  ScreenTextFrame terms1 = render();
  // Close gave up key 3 when the advert left the screen, so 3 is the lowest free key.
  EXPECT_EQ(terms1.Find('3')->label, "Accept") << terms1.Text();
  EXPECT_FALSE(terms1.Find('1')->interactable);
  // Accepted: the lobby's keys work again, the same as before.
  terms->SetActive(false);
  driver.Step(1);
  ScreenTextFrame after = render();
  EXPECT_TRUE(after.Find('1')->interactable);
  EXPECT_EQ(after.Find('1')->label, "Settings");
  EXPECT_EQ(after.Find('2')->label, "Play");
  EXPECT_EQ(after.Find('3'), nullptr);
}

TEST_F(ScreenTextTest, APanelWithoutATitleIsFramedWithoutOne) {
  Node* panel = MakeBox("SomeControllerUI", root, {400, 100});
  MakeText("Hi", panel, "hello", {300, 80}, {0, 0});
  driver.Step(1);
  const std::string text = Render(24).Text();
  // The node's name must not stand in for a missing title, unlike a control without a label, which
  // does fall back to its name.
  EXPECT_EQ(text.find("SomeControllerUI"), std::string::npos) << text;
  EXPECT_EQ(text.rfind("┌──────────────────────┐", 0), 0u) << text;
}

TEST_F(ScreenTextTest, AGridDrawsTheLabelNearestEachCellAndItsMarksAndNotes) {
  Node* machine = Panel("Machine", root, {1000, 1000});
  Node* window = MakeBox("Window", machine, {300, 200});
  window->GetComponent<Image>()->SetEnabled(false);
  window->AddComponent<Mask>();
  auto* grid = window->AddComponent<CellGrid>();
  // Three columns and two rows over 300 by 200 units make cells of 100 by 100, with centres at x
  // -100, 0 and 100 and at y 50 and -50. cellWidth counts characters: seven between two bars.
  grid->columns = 3;
  grid->rows = 2;
  grid->cellWidth = 7;
  // Symbols a little off their cells' centres, as on a reel that is still moving; one above
  // the window (masked) and one nearer a cell than another.
  auto symbol = [&](const std::string& label, Vector2 pos) {
    MakeBox(label, window, {90, 90}, pos)->GetComponent<Image>()->sprite = Labelled(label);
  };
  symbol("7", {-100, 60});
  symbol("BAR", {5, 45});
  // far and BAR both fall to the top middle cell. BAR is about 7 units from its centre and far
  // about 42, so BAR is drawn and far is dropped.
  symbol("far", {30, 20});
  symbol("WILD", {100, -50});
  // Spans y 105 to 195, wholly above the window's top edge at 100.
  symbol("hidden", {0, 150});
  // Cells count from 0 along the rows, top left first, so 5 is the last cell of the second row.
  // The stars take two of the seven characters.
  grid->marked = {0, 5};
  grid->notes = {"Paid: line 1"};
  driver.Step(1);
  const std::string text = Render(40).Text();
  EXPECT_NE(text.find("┌───────┬───────┬───────┐"), std::string::npos) << text;
  EXPECT_NE(text.find("│  *7*  │  BAR  │       │"), std::string::npos) << text;
  EXPECT_NE(text.find("├───────┼───────┼───────┤"), std::string::npos) << text;
  EXPECT_NE(text.find("│       │       │*WILD* │"), std::string::npos) << text;
  EXPECT_NE(text.find("└───────┴───────┴───────┘"), std::string::npos) << text;
  EXPECT_NE(text.find("Paid: line 1"), std::string::npos) << text;
  EXPECT_EQ(text.find("hidden"), std::string::npos);
  EXPECT_EQ(text.find("far"), std::string::npos);
}

}  // namespace
}  // namespace vantor
