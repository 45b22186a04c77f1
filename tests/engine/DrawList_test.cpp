// The draw list read without a window: what is drawn, where, in which order, in which colour
// and under which clip.
#include "vantor/front/DrawList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "UiTestUtil.h"
#include "vantor/anim/LineRenderer.h"
#include "vantor/core/World.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/Input.h"

namespace vantor {
namespace {

using testing::MakeBox;

// Gives each test a headless driver with a 1000 x 800 screen and a UI root. gtest makes a new
// fixture for each test, so nodes from one test do not turn up in the list of another.
class DrawListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the canvas is made. The expected rectangles below rest on this size, which puts
    // the centre of the root at (500, 400).
    driver_.SetScreenSize(1000, 800);
    Canvas::CreateRoot();
    root_ = Canvas::FindUIRoot();
  }
  // Walks the driver's world as it is now. Tests that change a node build again to see the change.
  DrawList Build() { return DrawList::Build(&driver_.world()); }
  // The screen bounds of a command's vertices.
  static Rect BoundsOf(const DrawCommand& c) {
    // Starts inside out so that the first vertex sets all four edges. A command without vertices
    // would give a width of about -2e9, so callers first make sure that there is a command to
    // measure.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const DrawVertex& v : c.vertices) {
      x0 = std::min(x0, v.position.x);
      y0 = std::min(y0, v.position.y);
      x1 = std::max(x1, v.position.x);
      y1 = std::max(y1, v.position.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }
  // The area the triangles of a command cover.
  static float Area(const DrawCommand& c) {
    float area = 0;
    // Written as i + 2 < size because the size is unsigned: size - 2 would wrap round on an empty
    // index list.
    for (size_t i = 0; i + 2 < c.indices.size(); i += 3) {
      Vector2 a = c.vertices[c.indices[i]].position, b = c.vertices[c.indices[i + 1]].position,
              d = c.vertices[c.indices[i + 2]].position;
      // Half the cross product of two edges, made positive so that the winding does not matter.
      // For (0,0), (100,0), (100,100) it is |100 * 100 - 100 * 0| / 2 = 5000. Parts where
      // triangles overlap count once per triangle.
      area += std::fabs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
  }
  // The node names in command order, which is the draw order: a later name is painted over an
  // earlier one. A node with two commands would be named twice.
  std::vector<std::string> Names(const DrawList& list) {
    std::vector<std::string> out;
    for (const DrawCommand& c : list.commands) out.push_back(c.node->name());
    return out;
  }

  HeadlessDriver driver_;
  Node* root_ = nullptr;
};

// Lays out one box per case and compares the bounds of its quad. For the corner case the anchor
// (0, 1) is the point (0, 800), the offset moves it to (10, 790), and the pivot (0, 1) makes that
// the top left of the box, so its bottom is 790 - 50 = 740.
TEST_F(DrawListTest, RectTransformsPlaceTheQuadOnTheScreen) {
  struct Case {
    const char* name;
    // The size is a delta on the span between the anchors. With equal anchors it is the plain
    // size; stretched over the full 1000 x 800, (-100, -200) leaves 900 x 600.
    Vector2 anchorMin, anchorMax, pivot, size, position, scale;
    float rotation;
    // Upright bounds in pixels, so a 100 x 50 box turned by 90 degrees about its centre is
    // expected as 50 x 100.
    Rect expected;
  };
  // The canvas is 1000 x 800 with its origin at the bottom left.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {1, 1}, 0, {450, 375, 100, 50}},
      {"moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {20, -30}, {1, 1}, 0, {470, 345, 100, 50}},
      {"corner anchor and pivot", {0, 1}, {0, 1}, {0, 1}, {100, 50}, {10, -10}, {1, 1}, 0, {10, 740, 100, 50}},
      {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -200}, {0, 0}, {1, 1}, 0, {50, 100, 900, 600}},
      {"scaled about the pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {0, 0}, {2, 3}, 0, {500, 400, 200, 150}},
      {"quarter turn", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {1, 1}, 90, {475, 350, 50, 100}},
  };
  for (const Case& c : cases) {
    Node* n = MakeBox(c.name, root_, c.size);
    n->SetAnchors(c.anchorMin, c.anchorMax);
    n->SetPivot(c.pivot);
    // Set again after the anchors, because they decide what the delta is measured against.
    n->SetSizeDelta(c.size);
    n->SetAnchoredPosition(c.position);
    n->SetLocalScale({c.scale.x, c.scale.y, 1});
    n->SetLocalRotationZ(c.rotation);
    DrawList list = Build();
    auto cmds = list.For(n);
    // An assert, since the next line reads the first command.
    ASSERT_EQ(cmds.size(), 1u) << c.name;
    Rect r = BoundsOf(*cmds[0]);
    EXPECT_NEAR(r.x, c.expected.x, 0.01) << c.name;
    EXPECT_NEAR(r.y, c.expected.y, 0.01) << c.name;
    EXPECT_NEAR(r.width, c.expected.width, 0.01) << c.name;
    EXPECT_NEAR(r.height, c.expected.height, 0.01) << c.name;
    // The box stays in the tree, so it is switched off to keep it out of the lists of later cases.
    n->SetActive(false);
  }
}

TEST_F(DrawListTest, SiblingOrderAndOverridingCanvasesDecideWhatIsOnTop) {
  Node* a = MakeBox("A", root_, {10, 10});
  MakeBox("A1", a, {10, 10});
  // Sits between A and B, so by tree order alone TipBox would be drawn before B.
  Node* tip = Node::Create("Tip", root_);
  auto* tipCanvas = tip->AddComponent<Canvas>();
  tipCanvas->overrideSorting = true;
  tipCanvas->sortingOrder = 5;
  MakeBox("TipBox", tip, {10, 10});
  MakeBox("B", root_, {10, 10});
  // The tip layer comes first in the tree but sorts above every panel.
  EXPECT_EQ(Names(Build()), (std::vector<std::string>{"A", "A1", "B", "TipBox"}));
  // A negative order moves the whole layer below the root canvas, while A, A1 and B keep their
  // tree order: parent, then its children, then the next sibling.
  tipCanvas->sortingOrder = -1;
  EXPECT_EQ(Names(Build()), (std::vector<std::string>{"TipBox", "A", "A1", "B"}));
}

// Every node but the first is missing from the list for a reason of its own, so a failure names
// the rule that no longer holds.
TEST_F(DrawListTest, HiddenThingsAreLeftOut) {
  Node* shown = MakeBox("Shown", root_, {10, 10});
  Node* inactive = MakeBox("Inactive", root_, {10, 10});
  inactive->SetActive(false);
  Node* disabled = MakeBox("Disabled", root_, {10, 10});
  disabled->GetComponent<Image>()->SetEnabled(false);
  Node* clear = MakeBox("Clear", root_, {10, 10});
  clear->GetComponent<Image>()->color = {1, 1, 1, 0};
  Node* faded = MakeBox("Faded", root_, {10, 10});
  // The group's zero alpha also reaches the child made next, which has no group itself.
  faded->AddComponent<CanvasGroup>()->alpha = 0;
  MakeBox("UnderFaded", faded, {10, 10});
  Node* empty = Node::Create("EmptyText", root_);
  // Nothing but spaces and a line break, so there is no glyph to draw.
  empty->AddComponent<Text>()->text = "  \n ";
  // Made without a parent, so no canvas lies above it.
  Node* outside = Node::Create("OutsideCanvas");
  outside->AddComponent<Image>();
  (void)shown;
  EXPECT_EQ(Names(Build()), (std::vector<std::string>{"Shown"}));
}

TEST_F(DrawListTest, ColourIsTheShownColourTintAndGroupAlphaIncluded) {
  Node* group = Node::Create("Group", root_);
  group->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Node* n = MakeBox("Box", group, {10, 10});
  auto* image = n->GetComponent<Image>();
  image->color = {1, 0.5f, 0, 0.8f};
  image->tintColor = {0.5f, 1, 1, 1};
  DrawList list = Build();
  ASSERT_EQ(list.commands.size(), 1u);
  for (const DrawVertex& v : list.commands[0].vertices) {
    // Red is 1 x 0.5 and green 0.5 x 1, both 127.5 and rounded up to 128. Alpha 0.4 x 255 gives
    // 102.
    EXPECT_EQ(v.color, (Color32{128, 128, 0, 102}));  // 0.8 x 0.5 alpha
  }
}

TEST_F(DrawListTest, MasksClipTheirSubtreeAndDropWhatLiesOutside) {
  Node* view = MakeBox("Viewport", root_, {200, 100});  // 400..600 x 350..450
  view->AddComponent<RectMask2D>();
  Node* inner = MakeBox("Inner", view, {50, 50});
  // Spans 875..925 in x, wholly right of the viewport's edge at 600, so it gets no command at all.
  Node* far = MakeBox("Far", view, {50, 50}, {400, 0});
  Node* nested = MakeBox("Nested", view, {100, 100}, {80, 0});
  // The mask still clips its children but its own image is not drawn, which is why Nested is
  // missing from the names below.
  nested->AddComponent<Mask>()->showMaskGraphic = false;
  Node* deep = MakeBox("Deep", nested, {20, 20});
  DrawList list = Build();
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Viewport", "Inner", "Deep"}));
  EXPECT_FALSE(list.For(view)[0]->clipped);  // a mask does not clip itself
  const DrawCommand* in = list.For(inner)[0];
  ASSERT_TRUE(in->clipped);
  // The clip is the viewport's rectangle, not the smaller one of the node that is drawn.
  EXPECT_EQ(in->clip, (Rect{400, 350, 200, 100}));
  // The nested mask (530..630 x 350..450) meets the outer one in 530..600.
  const DrawCommand* d = list.For(deep)[0];
  EXPECT_EQ(d->clip, (Rect{530, 350, 70, 100}));
  (void)far;
}

TEST_F(DrawListTest, FilledImagesAreCutToTheirAmount) {
  struct Case {
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    // Linear fills and full turns cover amount x 10000. The last case sweeps a quarter of 90
    // degrees from a corner, a triangle with legs 100 and 100 x tan(22.5°) = 41.4, so about 2071.
    float area;  // of a 100 x 100 image
  };
  const Case cases[] = {
      {Image::FillMethod::Horizontal, 0, true, 0.25f, 2500},  {Image::FillMethod::Horizontal, 1, true, 0.5f, 5000},
      {Image::FillMethod::Vertical, 0, true, 0.1f, 1000},     {Image::FillMethod::Radial360, 2, true, 0.25f, 2500},
      {Image::FillMethod::Radial360, 0, false, 0.5f, 5000},   {Image::FillMethod::Radial360, 1, true, 1, 10000},
      {Image::FillMethod::Radial180, 0, true, 0.5f, 5000},    {Image::FillMethod::Radial90, 0, true, 0.5f, 5000},
      {Image::FillMethod::Radial90, 3, false, 0.25f, 100 * 100 * std::tan(3.14159265f / 8) / 2},
  };
  Node* n = MakeBox("Fill", root_, {100, 100});
  auto* image = n->GetComponent<Image>();
  image->type = Image::Type::Filled;
  for (const Case& c : cases) {
    // One node serves all cases, so all four fill settings are written each time and nothing
    // carries over from the case before.
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillClockwise = c.clockwise;
    image->SetFillAmount(c.amount);
    DrawList list = Build();
    ASSERT_EQ(list.commands.size(), 1u);
    const DrawCommand& cmd = list.commands[0];
    EXPECT_NEAR(Area(cmd), c.area, 1.0) << static_cast<int>(c.method) << " origin " << c.origin;
    Rect b = BoundsOf(cmd);
    EXPECT_GE(b.x, 450 - 0.01f);
    EXPECT_LE(b.xMax(), 550 + 0.01f);
  }
  // A clockwise quarter from the top covers the upper right quarter.
  image->fillMethod = Image::FillMethod::Radial360;
  image->fillOrigin = 2;
  image->fillClockwise = true;
  image->SetFillAmount(0.25f);
  // The area alone cannot tell which quarter was drawn; the bounds can.
  EXPECT_EQ(BoundsOf(Build().commands[0]), (Rect{500, 400, 50, 50}));
  image->SetFillAmount(0);
  // An amount of zero gives no command, not one without triangles.
  EXPECT_TRUE(Build().commands.empty());
}

TEST_F(DrawListTest, TextsCarryTheirFontSizeColourAlignmentAndRect) {
  Node* n = Node::Create("Label", root_);
  n->SetSizeDelta({300, 60});
  // The scale goes into the command: font size 20 becomes 40, and the 300 x 60 box becomes 600 x
  // 120 around (500, 400), which starts at (200, 340).
  n->SetLocalScale({2, 2, 1});
  auto* text = n->AddComponent<Text>();
  text->text = "<b>BIG</b> <color=#ff0000>WIN</color>";
  text->fontSize = 20;
  text->alignment = TextAnchor::MiddleRight;
  text->color = {1, 1, 0, 1};
  text->horizontalOverflow = Text::HorizontalWrapMode::Overflow;
  DrawList list = Build();
  ASSERT_EQ(list.commands.size(), 1u);
  const DrawCommand& c = list.commands[0];
  EXPECT_EQ(c.kind, DrawCommand::Kind::Text);
  EXPECT_EQ(c.text, "BIG WIN");
  EXPECT_FLOAT_EQ(c.fontSize, 40);
  // This is the component's own colour. The red of the markup does not show here, and the tags are
  // gone from the text.
  EXPECT_EQ(c.color, (Color{1, 1, 0, 1}));
  EXPECT_EQ(c.alignment, TextAnchor::MiddleRight);
  EXPECT_FALSE(c.wrap);
  // Only the horizontal overflow was changed, so the text is still cut off vertically.
  EXPECT_TRUE(c.truncate);
  EXPECT_EQ(c.rect, (Rect{200, 340, 600, 120}));
  // A text's default colour is the engine's dark grey.
  EXPECT_EQ(Node::Create("Plain", root_)->AddComponent<Text>()->color, (Color{50.0f / 255, 50.0f / 255, 50.0f / 255, 1}));
}

TEST_F(DrawListTest, LineRenderersAreQuadsAlongTheirSegments) {
  Node* n = Node::Create("WinLine", root_);
  auto* line = n->AddComponent<LineRenderer>();
  line->SetPositions({{100, 100, 0}, {300, 100, 0}, {300, 200, 0}});
  line->SetWidth(10, 10);
  line->SetColors({1, 0, 0, 1}, {0, 0, 1, 1});
  DrawList list = Build();
  ASSERT_EQ(list.commands.size(), 1u);
  const DrawCommand& c = list.commands[0];
  EXPECT_EQ(c.indices.size(), 12u);  // two segments, two triangles each
  // Each segment is a full rectangle of length x width, 2000 and 1000. The corner where they
  // overlap counts twice, which is why the sum is exact.
  EXPECT_NEAR(Area(c), 200 * 10 + 100 * 10, 0.5);
  // The first vertex has the start colour and the last one the end colour, so vertices must follow
  // the line's direction.
  EXPECT_EQ(c.vertices.front().color, (Color32{255, 0, 0, 255}));
  EXPECT_EQ(c.vertices.back().color, (Color32{0, 0, 255, 255}));
}

// Equal digests for an unchanged tree let a caller compare pictures by one number. Each change
// here, in position, colour or sprite, has to alter it.
TEST_F(DrawListTest, TheDigestFollowsWhatIsDrawn) {
  Node* n = MakeBox("Box", root_, {10, 10});
  uint64_t first = Build().Digest();
  EXPECT_EQ(Build().Digest(), first);
  n->SetAnchoredPosition({1, 0});
  uint64_t moved = Build().Digest();
  EXPECT_NE(moved, first);
  n->GetComponent<Image>()->color = {1, 0, 0, 1};  // a fade sets the colour and nothing else
  EXPECT_NE(Build().Digest(), moved);
  auto sprite = std::make_shared<Sprite>();
  sprite->name = "seven";
  n->GetComponent<Image>()->sprite = sprite;
  DrawList withSprite = Build();
  // Pointer equality: the command refers to the very sprite object that the image holds.
  EXPECT_EQ(withSprite.commands[0].sprite, sprite);
  EXPECT_NE(withSprite.Digest(), moved);
}

}  // namespace
}  // namespace vantor
