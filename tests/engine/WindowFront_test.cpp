// The window front on SDL's offscreen video driver: what a frame shows (read back from the
// PNG that Snap writes) and how the window's mouse and keys reach the UI.
#include "vantor/front/WindowFront.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "UiTestUtil.h"
#include "vantor/core/World.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/net/HttpClient.h"
#include "vantor/platform/Application.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/Input.h"
#include "vantor/ui/ScrollRect.h"
#include "vantor/ui/Selectable.h"

namespace vantor {
namespace {

using testing::MakeBox;

struct Pixel {
  int r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Pixel&) const = default;
};

struct Picture {
  DecodedImage image;
  Pixel At(int x, int y) const {
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
  }
};

// Routes a driver's pointer and keys through the window, as a scripted run does.
class Route : public InputRoute {
 public:
  explicit Route(WindowFront& front) : front_(front) {}
  void PointerMove(Vector2 p) override { front_.SendPointerMove(p); }
  void PointerButton(Vector2 p, bool down) override { front_.SendPointerButton(p, down); }
  void Key(KeyCode key, bool down) override { front_.SendKey(key, down); }
  void BeforeFrame() override { front_.PumpEvents(); }

 private:
  WindowFront& front_;
};

class WindowFrontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    driver_.SetScreenSize(1000, 800);
    Canvas::CreateRoot();
    root_ = Canvas::FindUIRoot();
  }
  void TearDown() override {
    driver_.SetInputRoute(nullptr);
    route_.reset();
    front_.reset();
    Application::Reset();
  }
  // Opens the window at `w` x `h` and routes the driver's input through it.
  void Open(int w, int h) {
    front_ = std::make_unique<WindowFront>(driver_.world());
    WindowFront::Options options;
    options.width = w;
    options.height = h;
    options.vsync = false;
    std::string why;
    ASSERT_TRUE(front_->Open(options, why)) << why;
    route_ = std::make_unique<Route>(*front_);
    driver_.SetInputRoute(route_.get());
  }
  Picture Snap() {
    std::string file = (folder_.path() / ("snap" + std::to_string(snaps_++) + ".png")).string();
    std::string why;
    EXPECT_TRUE(front_->Snap(file, why)) << why;
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Picture p;
    EXPECT_TRUE(DecodeImage(bytes, p.image));
    return p;
  }
  // The pixel of the snap under a reference screen point.
  Pixel Under(const Picture& p, Vector2 screen) {
    float x, y;
    front_->ScreenToWindow(screen, x, y);
    return p.At(static_cast<int>(x), static_cast<int>(y));
  }
  Node* ColourBox(const std::string& name, Node* parent, Vector2 size, Vector2 pos, Color c) {
    Node* n = MakeBox(name, parent, size, pos);
    n->GetComponent<Image>()->color = c;
    return n;
  }

  testing::ScopedEnv video_{"SDL_VIDEODRIVER", std::string("offscreen")};
  testing::TempFolder folder_;
  HeadlessDriver driver_;
  Node* root_ = nullptr;
  std::unique_ptr<WindowFront> front_;
  std::unique_ptr<Route> route_;
  int snaps_ = 0;
};

TEST_F(WindowFrontTest, AFrameShowsTheTreeLetterboxedInTheWindow) {
  ColourBox("Red", root_, {200, 200}, {-200, 0}, {1, 0, 0, 1});
  Node* green = ColourBox("Green", root_, {200, 200}, {200, 0}, {0, 1, 0, 1});
  ColourBox("HalfBlue", green, {100, 100}, {0, 0}, {0, 0, 1, 0.5f});
  Node* label = Node::Create("Label", root_);
  label->SetSizeDelta({400, 100});
  label->SetAnchoredPosition({0, 250});
  auto* text = label->AddComponent<Text>();
  text->text = "SEVEN";
  text->fontSize = 60;
  text->alignment = TextAnchor::MiddleCenter;
  text->color = {1, 1, 0, 1};
  // A wide window: the 1000 x 800 screen shows at 0.5, with bars left and right.
  Open(800, 400);
  EXPECT_EQ(front_->pixelWidth(), 800);
  Picture p = Snap();
  ASSERT_EQ(p.image.width, 800);
  ASSERT_EQ(p.image.height, 400);
  EXPECT_EQ(p.At(50, 200), (Pixel{0, 0, 0, 255}));     // the bar
  EXPECT_EQ(p.At(750, 200), (Pixel{0, 0, 0, 255}));    // the other bar
  EXPECT_EQ(Under(p, {300, 400}), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(Under(p, {760, 460}), (Pixel{0, 255, 0, 255}));
  Pixel mixed = Under(p, {700, 400});  // half blue over green
  EXPECT_NEAR(mixed.g, 128, 2);
  EXPECT_NEAR(mixed.b, 128, 2);
  // The text's glyphs are yellow pixels inside its rect.
  int yellow = 0;
  for (int x = 300; x < 500; ++x)
    for (int y = 70; y < 105; ++y) yellow += p.At(x, y) == Pixel{255, 255, 0, 255};
  EXPECT_GT(yellow, 100);

  // Resized to a tall window the same layout fills the width instead.
  front_.reset();
  Open(500, 900);
  Picture tall = Snap();
  ASSERT_EQ(tall.image.width, 500);
  EXPECT_EQ(tall.At(250, 20), (Pixel{0, 0, 0, 255}));  // bar above
  EXPECT_EQ(Under(tall, {300, 400}), (Pixel{255, 0, 0, 255}));
}

TEST_F(WindowFrontTest, AClickOnAButtonsPictureThroughTheWindowPressesIt) {
  Node* cover = ColourBox("Cover", root_, {200, 100}, {300, 0}, {0.2f, 0.2f, 0.2f, 1});
  Node* button = ColourBox("Spin", root_, {200, 100}, {0, -200}, {0, 0.6f, 0, 1});
  int clicks = 0;
  button->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  Node* hidden = ColourBox("Hidden", root_, {200, 100}, {300, 0}, {1, 0, 0, 1});
  hidden->AddComponent<Button>()->onClick.AddListener([&] { clicks += 100; });
  hidden->SetSiblingIndex(0);  // under the cover
  (void)cover;
  Open(800, 400);  // letterboxed: a click's window point is shifted by the bar
  EXPECT_TRUE(driver_.Click("Canvas/UIRoot/Spin"));
  EXPECT_EQ(clicks, 1);
  // A press held is a hold: down for the span, up at the end.
  ASSERT_TRUE(driver_.Press("Canvas/UIRoot/Spin"));
  driver_.RunFor(1);
  EXPECT_TRUE(Input::GetMouseButton(0));
  driver_.Release("Canvas/UIRoot/Spin");
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(clicks, 2);
  // The covered button does not get the click: the window's hit test reaches the cover.
  EXPECT_FALSE(driver_.Click("Canvas/UIRoot/Hidden"));
  EXPECT_EQ(clicks, 2);
  // The mapping is the one the picture uses: the button's centre pixel is the button.
  Picture p = Snap();
  Pixel centre = Under(p, RectTransform::WorldCenter(*button).xy());
  EXPECT_EQ(centre.g, 153);
}

TEST_F(WindowFrontTest, WheelEscapeAndClosingTheWindowReachTheGame) {
  Open(500, 400);
  Vector2 scroll;
  bool escDown = false, escUp = false;
  driver_.world().AddSystem(FrameStage::LateUpdate, [&] {
    if (Input::mouseScrollDelta().y != 0) scroll = Input::mouseScrollDelta();
    escDown |= Input::GetKeyDown(KeyCode::Escape);
    escUp |= Input::GetKeyUp(KeyCode::Escape);
  });
  front_->SendWheel({500, 400}, 0, -3);
  driver_.Step(1);
  EXPECT_EQ(scroll.y, -3);
  driver_.BackKey();
  EXPECT_TRUE(escDown);
  EXPECT_TRUE(escUp);
  EXPECT_FALSE(Application::IsQuitRequested());
  front_->SendQuit();
  driver_.Step(1);
  EXPECT_TRUE(Application::IsQuitRequested());
  EXPECT_EQ(Application::QuitExitCode(), 0);
}

TEST_F(WindowFrontTest, PicturesComeFromTheSpritesPixelsOrALabelledBoxOfTheirOwn) {
  // A texture with pixels (a downloaded picture): left half red, right half blue.
  auto tex = std::make_shared<Texture>();
  tex->name = "halves";
  tex->width = 4;
  tex->height = 2;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      bool left = x < 2;
      tex->rgba.insert(tex->rgba.end(), {static_cast<uint8_t>(left ? 255 : 0), 0, static_cast<uint8_t>(left ? 0 : 255), 255});
    }
  Node* halves = MakeBox("Halves", root_, {400, 200}, {0, 200});
  halves->GetComponent<Image>()->sprite = Sprite::Create(tex, {0, 0}, {4, 2});
  // Sprites with no picture: a box in a colour that follows the sprite.
  auto make = [](const std::string& name, const std::string& label) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->label = label;
    s->size = {150, 150};
    return s;
  };
  Node* seven = MakeBox("Seven", root_, {150, 150}, {-200, -200});
  seven->GetComponent<Image>()->sprite = make("2", "7");
  Node* bar = MakeBox("Bar", root_, {150, 150}, {0, -200});
  bar->GetComponent<Image>()->sprite = make("5", "BAR");
  Node* seven2 = MakeBox("Seven2", root_, {150, 150}, {200, -200});
  seven2->GetComponent<Image>()->sprite = make("2", "7");
  Open(1000, 800);
  Picture p = Snap();
  EXPECT_EQ(Under(p, {350, 600}), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(Under(p, {650, 600}), (Pixel{0, 0, 255, 255}));
  // Away from the label, at a quarter of the box.
  auto fill = [&](Node* n) { return Under(p, RectTransform::WorldCenter(*n).xy() + Vector2{-40, -40}); };
  EXPECT_NE(fill(seven), fill(bar));
  EXPECT_EQ(fill(seven), fill(seven2));
  // The label is drawn on the box: its centre row holds more than one colour.
  Vector2 c = RectTransform::WorldCenter(*bar).xy();
  Pixel first = Under(p, c + Vector2{-60, 0});
  int other = 0;
  for (int dx = -60; dx <= 60; dx += 2) other += !(Under(p, c + Vector2{static_cast<float>(dx), 0}) == first);
  EXPECT_GT(other, 3);
}

TEST_F(WindowFrontTest, ASpritesPictureFileIsDrawnAndAMissingOneFallsBackToItsBox) {
  // A picture file made by the window itself: red on the left, blue on the right.
  Node* left = ColourBox("Left", root_, {500, 800}, {-250, 0}, {1, 0, 0, 1});
  Node* right = ColourBox("Right", root_, {500, 800}, {250, 0}, {0, 0, 1, 1});
  Open(200, 160);
  const std::string file = (folder_.path() / "picture.png").string();
  std::string why;
  ASSERT_TRUE(front_->Snap(file, why)) << why;
  left->SetActive(false);
  right->SetActive(false);
  auto drawn = std::make_shared<Sprite>();
  drawn->name = "drawn";
  drawn->label = "DRAWN";
  drawn->size = {200, 160};
  drawn->picturePath = file;
  Node* shown = MakeBox("Shown", root_, {400, 200}, {-200, 200});
  shown->GetComponent<Image>()->sprite = drawn;
  auto missing = std::make_shared<Sprite>(*drawn);
  missing->name = "missing";
  missing->picturePath = (folder_.path() / "none.png").string();
  Node* fallback = MakeBox("Fallback", root_, {400, 200}, {200, -200});
  fallback->GetComponent<Image>()->sprite = missing;
  front_.reset();
  testing::LogCapture log;
  Open(1000, 800);
  Picture p = Snap();
  Vector2 c = RectTransform::WorldCenter(*shown).xy();
  EXPECT_EQ(Under(p, c + Vector2{-100, 0}), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(Under(p, c + Vector2{100, 0}), (Pixel{0, 0, 255, 255}));
  Pixel box = Under(p, RectTransform::WorldCenter(*fallback).xy() + Vector2{-150, -60});
  EXPECT_FALSE(box == (Pixel{18, 22, 38, 255})) << "the labelled box stands in";
  bool warned = false;
  for (const std::string& w : log.warnings) warned |= w.find("cannot read the picture of sprite 'missing'") != std::string::npos;
  EXPECT_TRUE(warned);
}

TEST_F(WindowFrontTest, OnlyFramesThatChangeAreDrawn) {
  Node* box = ColourBox("Box", root_, {100, 100}, {0, 0}, {1, 0, 0, 1});
  Open(500, 400);
  front_->Draw();
  uint64_t drawn = front_->drawnFrames();
  front_->Draw();
  front_->Draw();
  EXPECT_EQ(front_->drawnFrames(), drawn);
  box->SetAnchoredPosition({10, 0});
  front_->Draw();
  EXPECT_EQ(front_->drawnFrames(), drawn + 1);
}

}  // namespace
}  // namespace vantor
