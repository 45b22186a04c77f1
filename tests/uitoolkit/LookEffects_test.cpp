// Effects on how graphics look: colour passes, group tints, the light-sweep material and
// scaling a panel's rectangles together; and panel templates that set them all up.
#include <gtest/gtest.h>

#include <memory>

#include "engine/EngineTestSupport.h"
#include "uitoolkit/ButtonFlashEffect.h"
#include "uitoolkit/ColorAnimation.h"
#include "uitoolkit/ColorGroup.h"
#include "uitoolkit/EffectTypes.h"
#include "uitoolkit/HightLinghtMask.h"
#include "uitoolkit/RotationBack.h"
#include "uitoolkit/RoundedCornerImage.h"
#include "uitoolkit/SpriteExplode.h"
#include "uitoolkit/UIObjScaleCtrl.h"
#include "uitoolkit/WaveAnimation.h"
#include "uitoolkit/WheelCtrl.h"
#include "vantor/assets/NodeTemplate.h"
#include "vantor/core/Node.h"
#include "vantor/core/World.h"
#include "vantor/front/HeadlessDriver.h"

namespace {

using vantor::Color;
using vantor::Node;
using LoopType = ColorAnimation::LoopType;

// White is also the start colour ColorAnimation uses when none is set, and the colour a new
// graphic has. Several checks below rely on both.
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kRed{1, 0, 0, 1};

// For colours in the middle of a pass, where the blend leaves rounding errors. Where a pass ends,
// the tests compare exactly, because the end colour itself is assigned there.
void ExpectColor(const Color& c, const Color& want, const std::string& where) {
  EXPECT_NEAR(c.r, want.r, 1e-4f) << where;
  EXPECT_NEAR(c.g, want.g, 1e-4f) << where;
  EXPECT_NEAR(c.b, want.b, 1e-4f) << where;
  EXPECT_NEAR(c.a, want.a, 1e-4f) << where;
}

// An image with a colour animation from white to red over 2 s; the animation's first pass
// starts in the first frame (its Start), so after k more frames it has run k / 30 s.
struct Fading {
  // The image's own colour differs from both the white start and the red end, so the tests can
  // tell a restored original from an animated colour. A pass of 2 s is 60 frames.
  explicit Fading(LoopType loop) {
    image = Node::Create("Lamp")->AddComponent<vantor::Image>();
    image->color = {0.2f, 0.4f, 0.6f, 1};
    anim = image->node()->AddComponent<ColorAnimation>();
    anim->endColor = kRed;
    anim->time = 2;
    anim->loopType = loop;
  }
  vantor::Image* image = nullptr;
  ColorAnimation* anim = nullptr;
};

TEST(ColorAnimationTest, PingPongSwingsBetweenTheColours) {
  vantor::HeadlessDriver driver;
  Fading f(LoopType::PingPong);
  // The first frame starts the pass: the image jumps to the start colour, and m_ImageColor keeps
  // what it had before so that Destroy can put it back.
  driver.Step(1);
  ExpectColor(f.image->color, kWhite, "start");
  ExpectColor(f.anim->m_ImageColor, {0.2f, 0.4f, 0.6f, 1}, "remembered");
  // 30 frames are 1 s of 2, so green and blue have dropped from 1 to 0.5.
  driver.Step(30);
  ExpectColor(f.image->color, {1, 0.5f, 0.5f, 1}, "half way");
  driver.Step(30);
  EXPECT_EQ(f.image->color, kRed);  // exactly at 2 s
  // At the end of a pass PingPong swaps the two colours, and the way back is then an ordinary pass
  // from start to end.
  EXPECT_EQ(f.anim->startColor, kRed);
  EXPECT_EQ(f.anim->endColor, kWhite);
  // 15 frames are a quarter of the pass back from red to white, so green and blue stand at 0.25.
  driver.Step(15);
  ExpectColor(f.image->color, {1, 0.25f, 0.25f, 1}, "on the way back");
  driver.Step(45);
  EXPECT_EQ(f.image->color, kWhite);  // at 4 s
  driver.Step(60);
  EXPECT_EQ(f.image->color, kRed);  // at 6 s
}

TEST(ColorAnimationTest, ResetJumpsBackToTheStartColour) {
  vantor::HeadlessDriver driver;
  Fading f(LoopType::Reset);
  driver.Step(1);
  driver.Step(59);
  // 59 of the 60 frames have run, so green is 1 - 59/60.
  EXPECT_NEAR(f.image->color.g, 1.0f / 60, 1e-4f);
  driver.Step(1);
  EXPECT_EQ(f.image->color, kWhite);  // reached red and went straight back
  driver.Step(1);
  // One frame into the new pass green is already 1 - 1/60, so the jump back costs no extra frame.
  // Unlike PingPong, the end colour stays red.
  EXPECT_NEAR(f.image->color.g, 1 - 1.0f / 60, 1e-4f);  // the next pass runs
  EXPECT_EQ(f.anim->endColor, kRed);
}

TEST(ColorAnimationTest, NoneKeepsTheEndColourAndRemovesItself) {
  vantor::HeadlessDriver driver;
  Fading f(LoopType::None);
  // One frame to start and 60 to run. The component removes itself in the frame that reaches the
  // end, and the colour it set last remains.
  driver.Step(61);
  EXPECT_EQ(f.image->color, kRed);
  EXPECT_EQ(f.image->node()->GetComponent<ColorAnimation>(), nullptr);
  driver.Step(5);
  EXPECT_EQ(f.image->color, kRed);
}

TEST(ColorAnimationTest, WithoutAnImageItRemovesItself) {
  vantor::HeadlessDriver driver;
  Node* bare = Node::Create("Bare");
  // The node has no graphic to colour, so the animation takes itself off in its first frame
  // instead of failing in later ones.
  bare->AddComponent<ColorAnimation>();
  driver.Step(1);
  EXPECT_EQ(bare->GetComponent<ColorAnimation>(), nullptr);
}

TEST(ColorAnimationTest, ColorToAddsOrRetargets) {
  vantor::HeadlessDriver driver;
  auto* image = Node::Create("Lamp")->AddComponent<vantor::Image>();
  Node* n = image->node();
  // A zero or negative time and a null node are turned away before a component is added. SetInfor
  // differs here, as it accepts a zero time.
  ColorAnimation::ColorTo(n, kRed, 0);
  ColorAnimation::ColorTo(n, kRed, -1);
  ColorAnimation::ColorTo(nullptr, kRed, 1);
  EXPECT_EQ(n->GetComponent<ColorAnimation>(), nullptr);

  ColorAnimation::ColorTo(n, kRed, 1);
  auto* anim = n->GetComponent<ColorAnimation>();
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->endColor, kRed);
  EXPECT_EQ(anim->time, 1.0f);
  EXPECT_EQ(anim->loopType, LoopType::None);
  driver.Step(1);
  ExpectColor(image->color, kWhite, "first pass from its own start colour");
  // The pass has now run 24 frames, or 0.8 s.
  driver.Step(24);

  // Late in the pass a new target with a shorter time keeps the pass start: done at once.
  Color blue{0, 0, 1, 1};
  ColorAnimation::ColorTo(n, blue, 0.5f, LoopType::PingPong);
  // A second call changes the animation that is already there. Two of them on one node would both
  // write the colour.
  EXPECT_EQ(n->GetComponent<ColorAnimation>(), anim);
  // The elapsed time is kept, so it is now 25/30 s against a new length of 0.5 s. The pass is
  // over, and the image lands on blue without a blend.
  driver.Step(1);
  EXPECT_EQ(image->color, blue);
  EXPECT_EQ(anim->endColor, kWhite);  // swapped for the way back
}

TEST(ColorAnimationTest, DestroyRestoresTheOriginalColourOnRequest) {
  vantor::HeadlessDriver driver;
  {
    Fading f(LoopType::PingPong);
    driver.Step(20);
    // One frame started the pass and 19 have run, so this is a blend 19/60 of the way to red,
    // clearly neither end nor the original colour.
    Color mid = f.image->color;
    ColorAnimation::Destroy(f.image->node());
    driver.Step(5);
    EXPECT_EQ(f.image->node()->GetComponent<ColorAnimation>(), nullptr);
    EXPECT_EQ(f.image->color, mid);  // stopped where it was
  }
  {
    Fading f(LoopType::PingPong);
    driver.Step(20);
    ColorAnimation::Destroy(f.image->node(), true);
    // The original colour is back straight after the call. The frames that follow show that the
    // animation doesn't write over it before it is gone.
    EXPECT_EQ(f.image->color, (Color{0.2f, 0.4f, 0.6f, 1}));
    driver.Step(5);
    EXPECT_EQ(f.image->color, (Color{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_EQ(f.image->node()->GetComponent<ColorAnimation>(), nullptr);
  }
  ColorAnimation::Destroy(Node::Create("Nothing"), true);  // no animation: nothing to do
}

TEST(ColorAnimationTest, SetInforKeepsThePassStartAndAZeroTimeEndsPassesAtOnce) {
  vantor::HeadlessDriver driver;
  Fading f(LoopType::PingPong);
  driver.Step(31);
  // Leaving out the loop type changes it as well: the PingPong set in Fading becomes None.
  f.anim->SetInfor({0, 0, 0, 1}, 4);  // loop type None by default
  EXPECT_EQ(f.anim->loopType, LoopType::None);
  driver.Step(1);
  // The pass started 31 frames ago and now lasts 4 s: 31/120 of the way to black.
  ExpectColor(f.image->color, {1 - 31.0f / 120, 1 - 31.0f / 120, 1 - 31.0f / 120, 1}, "retargeted");

  Fading g(LoopType::PingPong);
  driver.Step(1);
  // With a zero time each frame completes a pass. PingPong then swaps the ends every frame, so the
  // image turns red in one and white in the next, and nothing is divided by zero.
  g.anim->SetInfor(kRed, 0, LoopType::PingPong);
  driver.Step(1);
  EXPECT_EQ(g.image->color, kRed);
  driver.Step(1);
  EXPECT_EQ(g.image->color, kWhite);
}

TEST(ColorGroupTest, TintsEveryGraphicUnderTheNodeOnRequest) {
  vantor::HeadlessDriver driver;
  Node* panel = Node::Create("Panel");
  auto* own = panel->AddComponent<vantor::Image>();
  auto* label = Node::Create("Label", panel)->AddComponent<vantor::Text>();
  Node* hidden = Node::Create("Hidden", panel);
  // The icon sits under an inactive node, to show that the group reaches graphics which aren't
  // visible at the moment.
  hidden->SetActive(false);
  auto* icon = Node::Create("Icon", hidden)->AddComponent<vantor::Image>();
  Color grey{0.5f, 0.5f, 0.5f, 1};

  // With the last argument false a node without a group is left alone: no component is added and
  // no colour changes.
  ColorGroup::SetColorGroup(panel, grey, false);
  EXPECT_EQ(panel->GetComponent<ColorGroup>(), nullptr);
  EXPECT_EQ(own->color, kWhite);

  ColorGroup::SetColorGroup(panel, grey, true);
  auto* group = panel->GetComponent<ColorGroup>();
  ASSERT_NE(group, nullptr);
  // The panel's own image, the label and the icon. The node's own graphic belongs to the group
  // too, not just those below it.
  EXPECT_EQ(group->graphics.size(), 3u);
  for (vantor::Graphic* g : {static_cast<vantor::Graphic*>(own), static_cast<vantor::Graphic*>(label),
                             static_cast<vantor::Graphic*>(icon)})
    EXPECT_EQ(g->color, grey);

  // An existing group is reused; graphics destroyed since are skipped.
  vantor::DestroyImmediate(label->node());
  // The group was filled when it was added and still lists the label, so applying a colour has to
  // check each entry before using it.
  ColorGroup::SetColorGroup(panel, kRed);
  EXPECT_EQ(panel->GetComponents<ColorGroup>().size(), 1u);
  EXPECT_EQ(own->color, kRed);
  EXPECT_EQ(icon->color, kRed);
  ColorGroup::SetColorGroup(nullptr, kRed, true);
}

TEST(ButtonFlashEffectTest, EachButtonGetsItsOwnLightMaterial) {
  vantor::HeadlessDriver driver;
  auto sweep = std::make_shared<vantor::Material>();
  sweep->shader = "UI/LightSweep";
  // Differs from the 0.6 and the default 1 that the effects write, so a write to the shared
  // material instead of a copy would be noticed.
  sweep->SetFloat("_Add_Fade_1", 0.1f);
  auto lightTex = std::make_shared<vantor::Texture>();
  lightTex->name = "light";
  lightTex->width = 64;
  lightTex->height = 64;
  auto light = vantor::Sprite::Create(lightTex, {0, 0}, {64, 64});

  ButtonFlashEffect* fx[2];
  for (int i = 0; i < 2; ++i) {
    Node* b = Node::Create("Buy" + std::to_string(i));
    b->AddComponent<vantor::Image>();
    fx[i] = b->AddComponent<ButtonFlashEffect>();
    fx[i]->LightMaterial = sweep;
    fx[i]->LightSprite = light;
  }
  // Only the first button gets its own values; the second shows the defaults. They are set before
  // the first frame because that is when the material is made and filled.
  fx[0]->OffsetX = 0.5f;
  fx[0]->OffsetY = -0.25f;
  fx[0]->MoveSpeed = 0.75f;
  fx[0]->LightAlpha = 0.6f;
  driver.Step(1);

  auto m = fx[0]->lightMaterial;
  ASSERT_TRUE(m);
  EXPECT_NE(m, sweep);
  EXPECT_NE(m, fx[1]->lightMaterial);
  // The copy goes onto the button's image as well as into lightMaterial, so both point to the same
  // object.
  EXPECT_EQ(fx[0]->spriteImage->material, m);
  EXPECT_EQ(m->shader, "UI/LightSweep");
  EXPECT_EQ(m->GetTexture("_SourceNewTex_1"), lightTex);
  EXPECT_EQ(m->GetFloat("AnimatedMouvementUV_X_1"), 0.5f);
  EXPECT_EQ(m->GetFloat("AnimatedMouvementUV_Y_1"), -0.25f);
  EXPECT_EQ(m->GetFloat("AnimatedMouvementUV_Speed_1"), 0.75f);
  // LightAlpha lands in _Add_Fade_1 and replaces the 0.1 that came along with the copy.
  EXPECT_EQ(m->GetFloat("_Add_Fade_1"), 0.6f);
  EXPECT_EQ(fx[1]->lightMaterial->GetFloat("AnimatedMouvementUV_Speed_1"), 1.0f);  // defaults
  EXPECT_EQ(fx[1]->lightMaterial->GetFloat("_Add_Fade_1"), 1.0f);
  EXPECT_EQ(sweep->GetFloat("_Add_Fade_1"), 0.1f);  // the shared template is untouched
  EXPECT_FALSE(sweep->HasTexture("_SourceNewTex_1"));

  // A packaged light sprite without a texture object names its picture file.
  auto packaged = std::make_shared<vantor::Sprite>();
  packaged->name = "light";
  packaged->textureName = "Effects/light";
  Node* c = Node::Create("Packaged");
  c->AddComponent<vantor::Image>();
  auto* pfx = c->AddComponent<ButtonFlashEffect>();
  pfx->LightMaterial = sweep;
  pfx->LightSprite = packaged;
  driver.Step(1);
  // The sprite has a textureName but no texture, so the effect supplies a texture carrying that
  // name and the shader slot isn't left empty.
  ASSERT_TRUE(pfx->lightMaterial->GetTexture("_SourceNewTex_1"));
  EXPECT_EQ(pfx->lightMaterial->GetTexture("_SourceNewTex_1")->name, "Effects/light");
}

TEST(ButtonFlashEffectTest, WithoutMaterialOrImageTheButtonIsLeftAsItIs) {
  vantor::HeadlessDriver driver;
  vantor::testing::LogCapture log;
  Node* b = Node::Create("Plain");
  auto* image = b->AddComponent<vantor::Image>();
  auto* fx = b->AddComponent<ButtonFlashEffect>();
  Node* noImage = Node::Create("NoImage");
  auto* fx2 = noImage->AddComponent<ButtonFlashEffect>();
  // This button has a material and lacks only the image, while the first has an image and lacks
  // only the material. Each case gives one warning, hence two in all.
  fx2->LightMaterial = std::make_shared<vantor::Material>();
  driver.Step(1);
  EXPECT_EQ(image->material, nullptr);
  EXPECT_EQ(fx->lightMaterial, nullptr);
  EXPECT_EQ(fx2->lightMaterial, nullptr);
  EXPECT_EQ(log.warnings.size(), 2u);
}

TEST(UIObjScaleCtrlTest, ScalesEveryRecordedRectangleFromItsStartSize) {
  vantor::HeadlessDriver driver;
  Node* panel = Node::Create("Panel");
  panel->SetSizeDelta({300, 200});
  Node* hidden = Node::Create("Hidden", panel);
  hidden->SetActive(false);
  hidden->SetSizeDelta({40, 20});
  Node* deep = Node::Create("Deep", hidden);
  deep->SetSizeDelta({10, 4});
  auto* scaler = panel->AddComponent<UIObjScaleCtrl>();
  // The factor is remembered: the panel still measures 300 by 200 until the first frame records
  // the start sizes and applies it.
  scaler->DoScale(2);  // before the start: applied once the sizes are known
  EXPECT_EQ(panel->sizeDelta(), (vantor::Vector2{300, 200}));
  driver.Step(1);
  // The panel itself, Hidden and Deep, parents before children and inactive nodes included. Index
  // 1 is therefore Hidden.
  ASSERT_EQ(scaler->_childObjects.size(), 3u);
  EXPECT_EQ(scaler->_childsStartSize[1], (vantor::Vector2{40, 20}));
  EXPECT_EQ(panel->sizeDelta(), (vantor::Vector2{600, 400}));
  EXPECT_EQ(deep->sizeDelta(), (vantor::Vector2{20, 8}));

  scaler->DoScale(0.5f);  // from the start sizes, not compounding
  // 40 * 0.5 = 20. Scaling the current 80 instead would give 40.
  EXPECT_EQ(hidden->sizeDelta(), (vantor::Vector2{20, 10}));
  // The scaler still has an entry for this node. The next DoScale has to pass over it and go on
  // with the others.
  vantor::DestroyImmediate(deep);
  scaler->DoScale(1);
  EXPECT_EQ(scaler->_nowScale, 1.0f);
  EXPECT_EQ(panel->sizeDelta(), (vantor::Vector2{300, 200}));
  EXPECT_EQ(hidden->sizeDelta(), (vantor::Vector2{40, 20}));
}

// Keys are the names of the components' fields, and a field left out keeps its default. References
// are node paths seen from the component's own node: "Disc" is a child, "../Wheel" a sibling. The
// Coin is inactive, so it serves as a pattern and is not shown itself.
constexpr const char* kEffectsPanel = R"({
  "name": "PrizeUI",
  "components": [{"type": "UIObjScaleCtrl"}, {"type": "ColorGroup"}],
  "children": [
    {"name": "Title", "components": [{"type": "Text"},
       {"type": "WaveAnimation", "height": 12, "waveSpeed": 0.1, "isAutoPlay": false, "playDelay": 0.5}],
     "children": [{"name": "P"}, {"name": "R"}, {"name": "I"}, {"name": "Z"}, {"name": "E"}]},
    {"name": "Wheel", "components": [{"type": "WheelCtrl", "_wheelContent": "Disc"}],
     "children": [{"name": "Disc"}]},
    {"name": "Rays", "components": [{"type": "Image"}, {"type": "RotationBack", "rotatSpeed": [0, 0, -45]}]},
    {"name": "Coins", "components": [{"type": "SpriteExplode", "SpritePrefab": "Coin",
        "CountRange": [3, 6], "LiftEndColor": "#FF000000", "LiftSizeCurve": [[0, 1], [1, 0]]}],
     "children": [{"name": "Coin", "active": false, "components": [{"type": "Image"}]}]},
    {"name": "Frame", "components": [{"type": "RoundedCornerImage", "Segements": 8, "Size": 0.3}]},
    {"name": "Face", "components": [{"type": "CricleImage", "segements": 12}]},
    {"name": "Dim", "components": [{"type": "HightLinghtMask", "mask": "../Wheel"}]},
    {"name": "Lamp", "components": [{"type": "Image"},
       {"type": "ColorAnimation", "endColor": "#00FF00", "time": 0.5, "loopType": 1}]},
    {"name": "Buy", "components": [{"type": "Image"}, {"type": "ButtonFlashEffect", "MoveSpeed": 0.5}]}
  ]
})";

TEST(EffectTypesTest, PanelTemplatesSetTheEffectsUp) {
  // Comes before the template is used, so that type names such as WaveAnimation can be resolved to
  // components.
  RegisterEffectTypes();
  vantor::HeadlessDriver driver;
  vantor::testing::LogCapture log;
  auto tmpl = vantor::NodeTemplate::Parse(kEffectsPanel, "PrizeUI");
  ASSERT_TRUE(tmpl);
  Node* panel = vantor::Instantiate(tmpl);
  ASSERT_NE(panel, nullptr);
  // The message is only evaluated when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();

  auto* wave = panel->Find("Title")->GetComponent<WaveAnimation>();
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(wave->height, 12.0f);
  EXPECT_EQ(wave->waveSpeed, 0.1f);
  EXPECT_FALSE(wave->isAutoPlay);
  EXPECT_EQ(wave->moveUseTime, 0.3f);  // default kept
  // The five letters are collected while the panel is being set up; no frame has run yet.
  EXPECT_EQ(wave->_childs.size(), 5u);

  auto* wheel = panel->Find("Wheel")->GetComponent<WheelCtrl>();
  EXPECT_EQ(wheel->_wheelContent.Get(), panel->Find("Wheel/Disc"));
  EXPECT_EQ(panel->Find("Rays")->GetComponent<RotationBack>()->rotatSpeed, (vantor::Vector3{0, 0, -45}));

  auto* burst = panel->Find("Coins")->GetComponent<SpriteExplode>();
  // The path names a node, but the field refers to a component, so the Image on that node is
  // looked up. This works although the Coin is inactive.
  EXPECT_EQ(burst->SpritePrefab.Get(), panel->Find("Coins/Coin")->GetComponent<vantor::Image>());
  EXPECT_EQ(burst->CountRange, (vantor::Vector2{3, 6}));
  // The last pair of digits is the alpha: FF, 00, 00, 00 is red at full transparency. The lamp's
  // colour below has no fourth pair and gets alpha 1.
  EXPECT_EQ(burst->LiftEndColor, (Color{1, 0, 0, 0}));
  EXPECT_EQ(burst->LiftSizeCurve.length(), 2);
  // A curve that the template leaves out has no keys.
  EXPECT_EQ(burst->LiftColorCurve.length(), 0);

  auto* frame = panel->Find("Frame")->GetComponent<RoundedCornerImage>();
  EXPECT_EQ(frame->Segements(), 8);
  EXPECT_FLOAT_EQ(frame->Size(), 0.3f);
  EXPECT_EQ(panel->Find("Face")->GetComponent<CricleImage>()->segements, 12);
  EXPECT_EQ(panel->Find("Dim")->GetComponent<HightLinghtMask>()->mask.Get(), panel->Find("Wheel"));

  auto* lamp = panel->Find("Lamp")->GetComponent<ColorAnimation>();
  EXPECT_EQ(lamp->endColor, (Color{0, 1, 0, 1}));
  EXPECT_EQ(lamp->loopType, LoopType::Reset);
  EXPECT_EQ(panel->Find("Buy")->GetComponent<ButtonFlashEffect>()->MoveSpeed, 0.5f);
  // Title's Text, the Images on Rays, Coin, Lamp and Buy, and the three special images Frame, Face
  // and Dim, which are graphics as well. The inactive Coin is among them.
  EXPECT_EQ(panel->GetComponent<ColorGroup>()->graphics.size(), 8u);

  // A copy of the live panel keeps the settings.
  Node* copy = vantor::Instantiate(panel);
  EXPECT_EQ(copy->Find("Frame")->GetComponent<RoundedCornerImage>()->Segements(), 8);
  // References inside the panel are redirected to the copy. If they still pointed at the first
  // panel's Coin, destroying that panel would break the copy.
  EXPECT_EQ(copy->Find("Coins")->GetComponent<SpriteExplode>()->SpritePrefab.Get(),
            copy->Find("Coins/Coin")->GetComponent<vantor::Image>());
  // Runs the first frame of both panels with everything attached. Nothing is checked after it; it
  // only has to get through.
  driver.Step(1);
}

}  // namespace
