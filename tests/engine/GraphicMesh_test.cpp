// Graphics build their own meshes, materials carry shader parameters, video players hand out
// their output texture, and curves can be template fields.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "engine/EngineTestSupport.h"
#include "vantor/anim/CurveField.h"
#include "vantor/anim/VideoPlayer.h"
#include "vantor/assets/Material.h"
#include "vantor/assets/Resources.h"
#include "vantor/core/Node.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/ui/Graphic.h"

namespace {

using vantor::Color32;
using vantor::Vector2;
using vantor::Vector3;

// A graphic that counts how often it was asked for its mesh content.
class CountingGraphic : public vantor::Graphic {
 public:
  int populated = 0;

 protected:
  void OnPopulateMesh(vantor::VertexHelper& vh) override {
    // Counting and then handing over to the base keeps the real quad, so the vertex checks hold
    // for this subclass too.
    ++populated;
    vantor::Graphic::OnPopulateMesh(vh);
  }
};

TEST(GraphicMeshTest, DefaultQuadCoversTheRectAroundThePivot) {
  vantor::HeadlessDriver driver;
  vantor::Node* n = vantor::Node::Create("Quad");
  n->SetSizeDelta({200, 100});
  n->SetPivot({0, 1});
  auto* g = n->AddComponent<vantor::Graphic>();
  g->color = {1, 0.5f, 0, 0.25f};
  const vantor::VertexHelper& m = g->mesh();
  ASSERT_EQ(m.currentVertCount(), 4);
  // With the pivot at (0, 1) the origin is the top left corner, so x runs from 0 to 200 and y from
  // -100 to 0. The vertices go bottom left, top left, top right, bottom right.
  EXPECT_EQ(m.vertices()[0].position, (Vector3{0, -100, 0}));
  EXPECT_EQ(m.vertices()[1].position, (Vector3{0, 0, 0}));
  EXPECT_EQ(m.vertices()[2].position, (Vector3{200, 0, 0}));
  EXPECT_EQ(m.vertices()[3].position, (Vector3{200, -100, 0}));
  EXPECT_EQ(m.vertices()[0].uv0, (Vector2{0, 0}));
  EXPECT_EQ(m.vertices()[2].uv0, (Vector2{1, 1}));
  // Channels are rounded, not cut off: 0.5 * 255 = 127.5 gives 128, and 0.25 * 255 = 63.75 gives
  // 64.
  EXPECT_EQ(m.vertices()[1].color, (Color32{255, 128, 0, 64}));
  // Two triangles that share the diagonal from vertex 0 to vertex 2.
  EXPECT_EQ(m.indices(), (std::vector<int>{0, 1, 2, 2, 3, 0}));
}

TEST(GraphicMeshTest, RebuildsOnlyWhenDirtyOrWhenTheRectChanged) {
  vantor::HeadlessDriver driver;
  vantor::Node* n = vantor::Node::Create("Counted");
  auto* g = n->AddComponent<CountingGraphic>();
  g->mesh();
  // Nothing changed since the first call, so this one must hand back the stored mesh.
  g->mesh();
  EXPECT_EQ(g->populated, 1);
  EXPECT_FALSE(g->verticesDirty());

  g->SetVerticesDirty();
  EXPECT_TRUE(g->verticesDirty());
  g->mesh();
  EXPECT_EQ(g->populated, 2);

  // No SetVerticesDirty from here on: the new size, and then the new pivot, must be noticed by
  // mesh() itself. Around a centred pivot a 10 by 20 rect has its top right corner at (5, 10);
  // with the pivot at (0, 0) that corner moves to (10, 20).
  n->SetSizeDelta({10, 20});
  EXPECT_EQ(g->mesh().vertices()[2].position, (Vector3{5, 10, 0}));
  n->SetPivot({0, 0});
  EXPECT_EQ(g->mesh().vertices()[2].position, (Vector3{10, 20, 0}));
  // One build for the first call, one for the dirty flag, one for the size and one for the pivot.
  EXPECT_EQ(g->populated, 4);
  EXPECT_EQ(g->meshBuildCount(), 4);
}

TEST(GraphicMeshTest, ImageUsesItsSpritesOuterTextureRectangle) {
  vantor::HeadlessDriver driver;
  auto* image = vantor::Node::Create("Icon")->AddComponent<vantor::Image>();
  // No sprite: every coordinate is zero.
  EXPECT_EQ(image->mesh().vertices()[2].uv0, (Vector2{0, 0}));

  auto sheet = std::make_shared<vantor::Texture>();
  sheet->width = 400;
  sheet->height = 200;
  image->sprite = vantor::Sprite::Create(sheet, {100, 50}, {200, 100});
  // The rect is the same as before, so the mesh is marked by hand to pick up the new sprite.
  image->SetVerticesDirty();
  const auto& v = image->mesh().vertices();
  // The sprite starts at 100/400 and 50/200, both 0.25, and ends at 300/400 and 150/200, both
  // 0.75.
  EXPECT_EQ(v[0].uv0, (Vector2{0.25f, 0.25f}));
  EXPECT_EQ(v[2].uv0, (Vector2{0.75f, 0.75f}));

  // A packaged sprite knows no picture size: it covers its whole picture.
  auto packaged = std::make_shared<vantor::Sprite>();
  packaged->size = {64, 64};
  EXPECT_EQ(vantor::OuterUV(packaged.get()), (vantor::UVRect{0, 0, 1, 1}));
  EXPECT_EQ(vantor::OuterUV(nullptr), (vantor::UVRect{}));
}

TEST(GraphicMeshTest, ColoursClampAndRoundToEightBits) {
  // Values outside 0 to 1 are clamped before scaling, so 2 becomes 255 and does not wrap around in
  // eight bits.
  EXPECT_EQ(Color32::From({0, 1, 0.5f, 2}), (Color32{0, 255, 128, 255}));
  // 0.2 * 255 = 51; 0.998 * 255 = 254.49 rounds down to 254, and 0.001 * 255 = 0.255 rounds down
  // to 0.
  EXPECT_EQ(Color32::From({-1, 0.2f, 0.998f, 0.001f}), (Color32{0, 51, 254, 0}));
}

TEST(MaterialTest, AnInstanceHasItsOwnParameters) {
  auto shared = std::make_shared<vantor::Material>();
  shared->name = "Sweep";
  shared->shader = "UI/Sweep";
  shared->SetFloat("_Fade", 0.5f);
  auto copy = vantor::Material::Instantiate(shared);
  ASSERT_NE(copy, shared);
  EXPECT_EQ(copy->name, "Sweep (Instance)");
  EXPECT_EQ(copy->shader, "UI/Sweep");
  EXPECT_EQ(copy->GetFloat("_Fade"), 0.5f);

  // Changed only after copying, to show that the two materials do not share one parameter store.
  copy->SetFloat("_Fade", 1);
  auto tex = std::make_shared<vantor::Texture>();
  copy->SetTexture("Mask", tex);
  EXPECT_EQ(shared->GetFloat("_Fade"), 0.5f);
  EXPECT_FALSE(shared->HasTexture("Mask"));
  EXPECT_EQ(copy->GetTexture("Mask"), tex);
  // A parameter that was never set reads as zero or null, so callers that must tell "unset" from
  // "zero" need HasFloat or HasTexture.
  EXPECT_EQ(copy->GetFloat("missing"), 0.0f);
  EXPECT_EQ(copy->GetTexture("missing"), nullptr);
  EXPECT_EQ(vantor::Material::Instantiate(nullptr), nullptr);
}

TEST(MaterialTest, PackagedMaterialsLoadFromTheirFiles) {
  vantor::testing::TempFolder root;
  // The resource root is shared by the whole process, so the old one is kept and put back at the
  // end.
  auto old = vantor::Resources::Root();
  std::filesystem::create_directories(root.path() / "Materials");
  // The stream is a temporary: it is closed at the end of the statement, so the file is complete
  // on disk before Load reads it.
  std::ofstream(root.path() / "Materials" / "Sweep.mat.json")
      << R"({"shader": "UI/Sweep", "floats": {"_Add_Fade_1": 0.75, "bad": "x"}})";
  std::ofstream(root.path() / "Materials" / "Broken.mat.json") << "{not json";
  vantor::Resources::SetRoot(root.path());
  {
    vantor::testing::LogCapture log;
    auto m = vantor::Resources::Load<vantor::Material>("Materials/Sweep");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->name, "Sweep");
    EXPECT_EQ(m->shader, "UI/Sweep");
    EXPECT_EQ(m->GetFloat("_Add_Fade_1"), 0.75f);
    // A value of the wrong type is left out while the rest of the file still loads. A file that is
    // not JSON at all gives no material.
    EXPECT_FALSE(m->HasFloat("bad"));
    EXPECT_EQ(vantor::Resources::Load<vantor::Material>("Materials/Broken"), nullptr);
    EXPECT_FALSE(log.errors.empty());
  }
  vantor::Resources::SetRoot(old);
}

TEST(VideoPlayerTextureTest, OneOutputTextureFromPreparingUntilStop) {
  vantor::HeadlessDriver driver;
  auto* player = vantor::Node::Create("Video")->AddComponent<vantor::VideoPlayer>();
  player->clip = std::make_shared<vantor::VideoClip>(vantor::VideoClip{"intro", 10, 30});
  EXPECT_EQ(player->outputTexture(), nullptr);
  player->Play();
  EXPECT_EQ(player->outputTexture(), nullptr);  // preparing takes a frame
  driver.Step(1);
  auto first = player->outputTexture();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->name, player->texture());
  driver.Step(3);
  // Further frames must not replace the texture, so whoever shows it can keep the pointer while
  // the video plays.
  EXPECT_EQ(player->outputTexture(), first);
  player->Stop();
  EXPECT_EQ(player->outputTexture(), nullptr);
  player->Play();
  driver.Step(1);
  ASSERT_TRUE(player->outputTexture());
  // Playing again after Stop makes a new texture and does not bring back the one from the first
  // run.
  EXPECT_NE(player->outputTexture(), first);
}

TEST(CurveFieldTest, ReadsKeysInEitherForm) {
  vantor::ReadContext ctx;
  vantor::AnimationCurve curve;
  // One list may mix both forms: an array of two or four numbers starting with time and value, or
  // an object with named members. The key at time 0 comes second here and must end up first.
  ASSERT_TRUE(vantor::FieldCodec<vantor::AnimationCurve>::Read(
      nlohmann::json::parse(R"([[1, 4], {"time": 0, "value": 2, "outTangent": 2}, [2, 6, 4, 4]])"), curve,
      ctx));
  ASSERT_EQ(curve.length(), 3);
  EXPECT_EQ(curve.keys()[0].time, 0.0f);  // kept in time order
  EXPECT_EQ(curve.keys()[0].outTangent, 2.0f);
  EXPECT_EQ(curve.Evaluate(2), 6.0f);
  // An empty list is valid input and replaces the three keys read before.
  EXPECT_TRUE(vantor::FieldCodec<vantor::AnimationCurve>::Read(nlohmann::json::array(), curve, ctx));
  EXPECT_EQ(curve.length(), 0);
  // In turn: an object where a list is expected, a key without a value, a value that is text, and
  // a key without a time.
  for (const char* bad : {R"({"time": 0})", R"([[1]])", R"([[1, "a"]])", R"([{"value": 1}])"}) {
    // A linear curve has two keys, so a length of 2 after the failed read shows that the target
    // was neither cleared nor partly filled.
    vantor::AnimationCurve untouched = vantor::AnimationCurve::Linear(0, 0, 1, 1);
    EXPECT_FALSE(vantor::FieldCodec<vantor::AnimationCurve>::Read(nlohmann::json::parse(bad), untouched, ctx))
        << bad;
    EXPECT_EQ(untouched.length(), 2) << bad;
  }
}

}  // namespace
