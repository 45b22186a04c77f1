// Images with their own meshes (rounded corners, circles, the highlight overlay) and the
// video picture.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "uitoolkit/HightLinghtMask.h"
#include "uitoolkit/RoundedCornerImage.h"
#include "uitoolkit/VideoImageCtrl.h"
#include "vantor/core/Node.h"
#include "vantor/core/World.h"
#include "vantor/front/HeadlessDriver.h"

namespace {

using vantor::Node;
using vantor::Vector2;
using vantor::Vector3;

// Checks a mesh vertex in the image's own space, where the pivot is the origin. Positions come
// from sines, cosines and divisions, so x and y get a tolerance of 1e-4, while z must be exactly
// zero because these meshes are flat.
void ExpectAt(const vantor::UIVertex& v, float x, float y, const char* what) {
  EXPECT_NEAR(v.position.x, x, 1e-4f) << what;
  EXPECT_NEAR(v.position.y, y, 1e-4f) << what;
  EXPECT_EQ(v.position.z, 0.0f) << what;
}

// Every triangle of a fan: (i, 0, i + 1), closed by (last, 0, 1).
void ExpectFan(const vantor::VertexHelper& m) {
  // Vertex 0 is the centre and the others form the rim, with one triangle for each rim vertex. For
  // 25 vertices that makes 24 triangles and 72 indices.
  int count = m.currentVertCount();
  // A failed ASSERT returns from this helper only, so the indices below aren't read past their
  // end, but the calling test still carries on.
  ASSERT_EQ(m.currentIndexCount(), 3 * (count - 1));
  for (int i = 1; i <= count - 1; ++i) {
    int t = 3 * (i - 1);
    EXPECT_EQ(m.indices()[t], i);
    EXPECT_EQ(m.indices()[t + 1], 0);
    EXPECT_EQ(m.indices()[t + 2], i == count - 1 ? 1 : i + 1);
  }
}

// The corner radius is Size times half the shorter side: 0.15 * 50 = 7.5. That puts the ends of
// the arcs at 100 - 7.5 = 92.5 across and 50 - 7.5 = 42.5 up. Five segments need six points per
// corner, so there are 1 + 4 * 6 = 25 vertices, and the corners begin at indices 1, 7, 13 and 19.
TEST(RoundedCornerImageTest, DefaultCornersOnAWideImage) {
  vantor::HeadlessDriver driver;
  Node* n = Node::Create("Card");
  n->SetSizeDelta({200, 100});
  auto* image = n->AddComponent<RoundedCornerImage>();
  image->color = {1, 0, 0, 1};
  const auto& m = image->mesh();
  ASSERT_EQ(m.currentVertCount(), 25);
  ExpectFan(m);
  EXPECT_EQ(m.currentIndexCount() / 3, 24);
  ExpectAt(m.vertices()[0], 0, 0, "centre");
  EXPECT_EQ(m.vertices()[0].uv0, (Vector2{0.5f, 0.5f}));
  ExpectAt(m.vertices()[1], 100, 42.5f, "right edge, upper end");
  ExpectAt(m.vertices()[6], 92.5f, 50, "top edge, right end");
  ExpectAt(m.vertices()[7], -92.5f, 50, "top edge, left end");
  ExpectAt(m.vertices()[12], -100, 42.5f, "left edge, upper end");
  ExpectAt(m.vertices()[13], -100, -42.5f, "left edge, lower end");
  ExpectAt(m.vertices()[24], 100, -42.5f, "right edge, lower end");
  for (const auto& v : m.vertices()) EXPECT_EQ(v.color, (vantor::Color32{255, 0, 0, 255}));

  // The ring runs counter-clockwise: each vertex lies counter-clockwise of the one before.
  for (int t = 0; t < m.currentIndexCount(); t += 3) {
    // b is the centre, because ExpectFan has already shown that index 0 stands second in every
    // triangle.
    Vector3 a = m.vertices()[m.indices()[t]].position, b = m.vertices()[m.indices()[t + 1]].position,
            c = m.vertices()[m.indices()[t + 2]].position;
    // The cross product of centre-to-a and centre-to-c is positive when c lies counter-clockwise
    // of a. The strict comparison also rules out triangles without area, which holds here because
    // the straight edges keep neighbouring corners apart.
    float cross = (a.x - b.x) * (c.y - b.y) - (a.y - b.y) * (c.x - b.x);
    EXPECT_GT(cross, 0.0f) << t / 3;
  }
}

TEST(RoundedCornerImageTest, TextureFollowsTheSpritesRectangle) {
  vantor::HeadlessDriver driver;
  Node* n = Node::Create("Card");
  n->SetSizeDelta({200, 100});
  auto* image = n->AddComponent<RoundedCornerImage>();
  auto sheet = std::make_shared<vantor::Texture>();
  sheet->width = 400;
  sheet->height = 400;
  // The sprite starts at pixel 100 of 400 both ways and measures 200 by 100, so u runs from
  // 100/400 to 300/400 and v from 100/400 to 200/400.
  image->sprite = vantor::Sprite::Create(sheet, {100, 100}, {200, 100});  // (0.25, 0.25) - (0.75, 0.5)
  const auto& v = image->mesh().vertices();
  EXPECT_NEAR(v[1].uv0.x, 0.75f, 1e-6f);
  // The middle of the sprite is v = 0.375, and its 0.25 of texture height spreads over 100 units.
  // A point 42.5 above the centre therefore reads 0.375 + 0.10625 = 0.48125.
  EXPECT_NEAR(v[1].uv0.y, 0.375f + 0.25f / 100 * 42.5f, 1e-6f);
  // In the same way 92.5 to the left of the centre takes 0.23125 from u = 0.5, which leaves
  // 0.26875.
  EXPECT_NEAR(v[7].uv0.x, 0.5f - 0.5f / 200 * 92.5f, 1e-6f);
  EXPECT_NEAR(v[7].uv0.y, 0.5f, 1e-6f);
}

TEST(RoundedCornerImageTest, FullSizeCornersMakeACircle) {
  vantor::HeadlessDriver driver;
  Node* n = Node::Create("Coin");
  n->SetSizeDelta({100, 100});
  auto* image = n->AddComponent<RoundedCornerImage>();
  // With Size 1 the radius is half the side, 50. The straight edges shrink to nothing and all four
  // arcs share the centre of the rectangle, so the whole rim lies 50 from it.
  image->SetSize(1);
  const auto& m = image->mesh();
  ASSERT_EQ(m.currentVertCount(), 25);
  for (int i = 1; i < 25; ++i) {
    Vector3 p = m.vertices()[i].position;
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y), 50.0f, 1e-3f) << i;
  }
  // Where two corners meet, the point is there twice.
  ExpectAt(m.vertices()[6], 0, 50, "top");
  ExpectAt(m.vertices()[7], 0, 50, "top again");
}

TEST(RoundedCornerImageTest, PropertiesClampAndOnlyAChangeRebuilds) {
  vantor::HeadlessDriver driver;
  auto* image = Node::Create("Card")->AddComponent<RoundedCornerImage>();
  EXPECT_EQ(image->Segements(), 5);
  EXPECT_FLOAT_EQ(image->Size(), 0.15f);
  // Building the mesh clears the dirty flag. Without this call the checks below couldn't tell
  // whether a setter had raised it.
  image->mesh();
  image->SetSegements(5);
  image->SetSize(0.15f);
  EXPECT_FALSE(image->verticesDirty());
  // The value is clamped first and compared afterwards: 3 becomes 5, which equals the current
  // value, so no rebuild is asked for.
  image->SetSegements(3);
  EXPECT_EQ(image->Segements(), 5);
  EXPECT_FALSE(image->verticesDirty());  // clamped to what it was
  image->SetSegements(80);
  EXPECT_EQ(image->Segements(), 50);
  EXPECT_TRUE(image->verticesDirty());
  // 50 segments give 51 points per corner, so 4 * 51 rim vertices plus the centre make 205.
  EXPECT_EQ(image->mesh().currentVertCount(), 1 + 4 * 51);
  // Size is kept between 0 and 1, so the radius can't turn negative or grow past half the shorter
  // side.
  image->SetSize(-2);
  EXPECT_EQ(image->Size(), 0.0f);
  image->SetSize(7);
  EXPECT_EQ(image->Size(), 1.0f);
}

// The rim is an ellipse that fills the rectangle, with half axes 40 and 20 here. By default it has
// 30 segments, and together with the centre that makes 31 vertices.
TEST(CricleImageTest, RimVerticesAroundTheRect) {
  vantor::HeadlessDriver driver;
  Node* n = Node::Create("Avatar");
  n->SetSizeDelta({80, 40});
  auto* image = n->AddComponent<CricleImage>();
  const auto& m = image->mesh();
  ASSERT_EQ(m.currentVertCount(), 31);
  ExpectFan(m);
  ExpectAt(m.vertices()[1], 40, 0, "angle 0");
  // Dividing y by 20 and x by 40 undoes the stretch of the ellipse and gives back the angle the
  // vertex was made from: 360 / 30 = 12 degrees.
  float a1 = std::atan2(m.vertices()[2].position.y / 20, m.vertices()[2].position.x / 40);
  EXPECT_NEAR(a1 * 180 / 3.14159265f, 12.0f, 1e-3f);

  image->segements = 4;
  // segements is a plain field, so writing it raises no flag. The mesh has to be marked dirty by
  // hand or the old 30 segments would stay.
  image->SetVerticesDirty();
  const auto& q = image->mesh();
  ASSERT_EQ(q.currentVertCount(), 5);
  ExpectAt(q.vertices()[1], 40, 0, "right");
  ExpectAt(q.vertices()[2], 0, 20, "top");
  ExpectAt(q.vertices()[3], -40, 0, "left");
  ExpectAt(q.vertices()[4], 0, -20, "bottom");
  EXPECT_EQ(q.indices(), (std::vector<int>{1, 0, 2, 2, 0, 3, 3, 0, 4, 4, 0, 1}));
  for (int i = 1; i < 5; ++i) EXPECT_EQ(q.vertices()[i].uv0, (Vector2{0, 0}));  // no sprite
}

// --- highlight overlay ---

struct Overlay {
  // Dim and Target are siblings and Dim stays at the parent's origin, so the target's local
  // position is also its position in the overlay's space. The tests can then work out the hole
  // from these numbers alone.
  Overlay() {
    parent = Node::Create("Tutorial");
    Node* dim = Node::Create("Dim", parent);
    dim->SetSizeDelta({400, 300});
    target = Node::Create("Target", parent);
    target->SetSizeDelta({100, 60});
    target->SetLocalPosition({50, 20, 0});
    mask = dim->AddComponent<HightLinghtMask>();
    mask->mask = vantor::Ref<Node>(target);
    mask->color = {0, 0, 0, 0.5f};
  }
  Node* parent = nullptr;
  Node* target = nullptr;
  HightLinghtMask* mask = nullptr;
};

TEST(HightLinghtMaskTest, AFrameAroundTheTarget) {
  vantor::HeadlessDriver driver;
  Overlay o;
  // The overlay picks up its own size and the target's centre during a frame, so one has to pass
  // before the mesh shows the hole.
  driver.Step(1);
  EXPECT_EQ(o.mask->thisSize, (Vector2{400, 300}));
  EXPECT_EQ(o.mask->center, (Vector3{50, 20, 0}));
  const auto& m = o.mask->mesh();
  ASSERT_EQ(m.currentVertCount(), 8);
  // Both rectangles go lower left, upper left, upper right, lower right. The outer one is half of
  // 400 by 300 each way; the inner one is 50 ± 50 across and 20 ± 30 up.
  const float expect[8][2] = {{-200, -150}, {-200, 150}, {200, 150}, {200, -150},
                              {0, -10},     {0, 50},     {100, 50},  {100, -10}};
  for (int i = 0; i < 8; ++i) {
    ExpectAt(m.vertices()[i], expect[i][0], expect[i][1], "frame");
    EXPECT_EQ(m.vertices()[i].uv0, (Vector2{0.5f, 0.5f}));
    // Half opacity is 127.5 of 255 and rounds up to 128.
    EXPECT_EQ(m.vertices()[i].color, (vantor::Color32{0, 0, 0, 128}));
  }
  // Two triangles each for the left, top, right and bottom strips. No triangle joins inner corners
  // only, so the target's rectangle stays uncovered.
  EXPECT_EQ(m.indices(),
            (std::vector<int>{0, 1, 4, 4, 1, 5, 1, 2, 5, 5, 2, 6, 2, 3, 6, 6, 3, 7, 3, 0, 7, 7, 0, 4}));
}

TEST(HightLinghtMaskTest, FollowsTheTargetAndRebuildsOnlyOnChange) {
  vantor::HeadlessDriver driver;
  Overlay o;
  driver.Step(1);
  o.mask->mesh();
  int builds = o.mask->meshBuildCount();
  driver.Step(5);
  EXPECT_FALSE(o.mask->verticesDirty());
  o.mask->mesh();
  EXPECT_EQ(o.mask->meshBuildCount(), builds);

  o.target->SetLocalPosition({-100, 0, 0});
  driver.Step(1);
  EXPECT_TRUE(o.mask->verticesDirty());
  // Vertex 4 is the hole's lower left corner: -100 - 50 = -150 and 0 - 30 = -30. Reading the mesh
  // here also clears the dirty flag for the next check.
  ExpectAt(o.mask->mesh().vertices()[4], -150, -30, "moved hole");

  o.target->SetLocalPosition({-100, 1e-6f, 0});  // below the change threshold
  driver.Step(1);
  EXPECT_FALSE(o.mask->verticesDirty());

  // An inactive target counts as no target: the mesh drops to a plain quad of four vertices, and
  // the hole returns once the target is active again.
  o.target->SetActive(false);
  driver.Step(1);
  EXPECT_EQ(o.mask->mesh().currentVertCount(), 4);  // the plain image
  o.target->SetActive(true);
  driver.Step(1);
  EXPECT_EQ(o.mask->mesh().currentVertCount(), 8);
}

TEST(HightLinghtMaskTest, ADestroyedTargetLeavesThePlainImage) {
  vantor::HeadlessDriver driver;
  Overlay o;
  driver.Step(1);
  ASSERT_EQ(o.mask->mesh().currentVertCount(), 8);
  // The overlay holds its target through a Ref, which must come up empty after this instead of
  // dangling. o.target is a raw pointer and can't be used from here on.
  vantor::Destroy(o.target);
  driver.Step(2);
  EXPECT_EQ(o.mask->mesh().currentVertCount(), 4);

  // No target at all: the plain image, and DoUpdate still tracks the overlay itself.
  auto* bare = Node::Create("Bare")->AddComponent<HightLinghtMask>();
  bare->node()->SetSizeDelta({10, 10});
  bare->DoUpdate();
  EXPECT_EQ(bare->thisSize, (Vector2{10, 10}));
  EXPECT_EQ(bare->mesh().currentVertCount(), 4);
}

// --- video picture ---

struct VideoScreen {
  // The player and the controller share the root node and the picture is a child of it. Auto play
  // and the mask stay at their defaults, so a test has to set them before the first frame.
  VideoScreen() {
    Node* root = Node::Create("Intro");
    player = root->AddComponent<vantor::VideoPlayer>();
    player->clip = std::make_shared<vantor::VideoClip>(vantor::VideoClip{"intro", 10, 30});
    raw = Node::Create("Screen", root)->AddComponent<vantor::RawImage>();
    ctrl = root->AddComponent<VideoImageCtrl>();
    ctrl->Video = vantor::Ref<vantor::VideoPlayer>(player);
    ctrl->RawImage = vantor::Ref<vantor::RawImage>(raw);
  }
  vantor::VideoPlayer* player = nullptr;
  vantor::RawImage* raw = nullptr;
  VideoImageCtrl* ctrl = nullptr;
};

TEST(VideoImageCtrlTest, AutoPlayCopiesFramesThroughItsOwnMaskMaterial) {
  vantor::HeadlessDriver driver;
  VideoScreen v;
  auto shared = std::make_shared<vantor::Material>();
  shared->shader = "UI/VideoMask";
  auto maskTex = std::make_shared<vantor::Texture>();
  v.ctrl->MaskMaterial = shared;
  v.ctrl->MaskTexture = maskTex;
  v.ctrl->IsAutoPlay = true;
  driver.Step(1);
  ASSERT_TRUE(v.raw->material);
  // The controller puts a copy of the mask material on the picture. The mask texture goes onto
  // that copy, so other users of the shared material don't see it.
  EXPECT_NE(v.raw->material, shared);
  EXPECT_EQ(v.raw->material->shader, "UI/VideoMask");
  EXPECT_EQ(v.raw->material->GetTexture("Mask"), maskTex);
  EXPECT_FALSE(shared->HasTexture("Mask"));
  EXPECT_TRUE(v.ctrl->isPlaying);

  driver.Step(2);
  ASSERT_TRUE(v.player->isPlaying());
  ASSERT_TRUE(v.raw->texture);
  // The picture shows the player's output texture itself, not a copy of it.
  EXPECT_EQ(v.raw->texture, v.player->outputTexture());
}

TEST(VideoImageCtrlTest, PauseKeepsTheLastFrameAndPlayResumes) {
  vantor::HeadlessDriver driver;
  VideoScreen v;
  driver.Step(1);
  EXPECT_FALSE(v.ctrl->isPlaying);  // no auto play
  EXPECT_FALSE(v.player->isPlaying());
  EXPECT_EQ(v.raw->material, nullptr);  // no mask material
  v.ctrl->Play();
  driver.Step(3);
  auto shown = v.raw->texture;
  ASSERT_TRUE(shown);
  double at = v.player->time();

  v.ctrl->Pause();
  EXPECT_FALSE(v.ctrl->isPlaying);
  driver.Step(5);
  EXPECT_TRUE(v.player->isPaused());
  EXPECT_EQ(v.raw->texture, shown);
  // An exact comparison works here because a paused player doesn't advance its time at all.
  EXPECT_EQ(v.player->time(), at);

  v.ctrl->Play();
  driver.Step(2);
  EXPECT_TRUE(v.player->isPlaying());
  EXPECT_GT(v.player->time(), at);
  // Resuming goes on in the same texture object, so only the player's time shows that the video
  // moved on.
  EXPECT_EQ(v.raw->texture, shown);

  v.ctrl->Stop();
  EXPECT_FALSE(v.ctrl->isPlaying);
  EXPECT_FALSE(v.player->isPlaying());
  // Stop goes back to the beginning, whereas Pause kept the time.
  EXPECT_EQ(v.player->time(), 0.0);
}

TEST(VideoImageCtrlTest, WithoutAPlayerNothingHappens) {
  vantor::HeadlessDriver driver;
  VideoScreen v;
  v.ctrl->Video.Reset();
  v.ctrl->Play();
  EXPECT_FALSE(v.ctrl->isPlaying);
  // The flag is set by hand so that a Pause or Stop that cleared it without a player would show
  // up.
  v.ctrl->isPlaying = true;
  v.ctrl->Pause();
  v.ctrl->Stop();
  EXPECT_TRUE(v.ctrl->isPlaying);  // untouched without a player
  driver.Step(3);
  EXPECT_EQ(v.raw->texture, nullptr);
}

}  // namespace
