#pragma once
// The window front on SDL's offscreen video driver for the game's pixel tests: a window over a
// headless driver's world, the driver's pointer and keys sent through the window as a
// scripted run sends them, and snaps read back as pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "vantor/core/Node.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/front/WindowFront.h"
#include "vantor/net/HttpClient.h"
#include "vantor/ui/RectTransform.h"

namespace windowtest {

struct Rgb {
  float r = 0, g = 0, b = 0;
  float DistanceTo(const Rgb& o) const { return std::fabs(r - o.r) + std::fabs(g - o.g) + std::fabs(b - o.b); }
};

struct Frame {
  vantor::DecodedImage image;
  const uint8_t* At(int x, int y) const {
    return &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4];
  }
  // Distinct colours over a grid of samples.
  size_t Colours(int step = 4) const {
    std::set<uint32_t> seen;
    for (int y = 0; y < image.height; y += step)
      for (int x = 0; x < image.width; x += step) {
        const uint8_t* p = At(x, y);
        seen.insert(static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]);
      }
    return seen.size();
  }
  // The mean colour of a pixel box (x0, y0) .. (x1, y1), clamped to the frame.
  Rgb Mean(int x0, int y0, int x1, int y1) const {
    x0 = std::max(0, x0), y0 = std::max(0, y0);
    x1 = std::min(image.width, x1), y1 = std::min(image.height, y1);
    Rgb sum;
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const uint8_t* p = At(x, y);
        sum.r += p[0], sum.g += p[1], sum.b += p[2];
        ++n;
      }
    if (n) sum.r /= static_cast<float>(n), sum.g /= static_cast<float>(n), sum.b /= static_cast<float>(n);
    return sum;
  }
  // Pixels that differ from the same box of another frame.
  int Changed(const Frame& other, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x)
        n += !std::equal(At(x, y), At(x, y) + 3, other.At(x, y));
    return n;
  }
};

class Route : public vantor::InputRoute {
 public:
  explicit Route(vantor::WindowFront& front) : front_(front) {}
  void PointerMove(vantor::Vector2 p) override { front_.SendPointerMove(p); }
  void PointerButton(vantor::Vector2 p, bool down) override { front_.SendPointerButton(p, down); }
  void Key(vantor::KeyCode key, bool down) override { front_.SendKey(key, down); }
  void BeforeFrame() override { front_.PumpEvents(); }

 private:
  vantor::WindowFront& front_;
};

class Window {
 public:
  // Opens a window of `w` x `h` over the driver's world and routes its input through it.
  bool Open(vantor::HeadlessDriver& driver, int w, int h) {
    driver_ = &driver;
    front_ = std::make_unique<vantor::WindowFront>(driver.world());
    vantor::WindowFront::Options options;
    options.width = w;
    options.height = h;
    options.vsync = false;
    std::string why;
    if (!front_->Open(options, why)) {
      ADD_FAILURE() << why;
      return false;
    }
    route_ = std::make_unique<Route>(*front_);
    driver.SetInputRoute(route_.get());
    return true;
  }
  ~Window() {
    if (driver_) driver_->SetInputRoute(nullptr);
  }
  vantor::WindowFront& front() { return *front_; }

  Frame Snap() {
    const std::string file = (folder_.path() / ("frame" + std::to_string(count_++) + ".png")).string();
    std::string why;
    Frame f;
    EXPECT_TRUE(front_->Snap(file, why)) << why;
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(vantor::DecodeImage(bytes, f.image)) << file;
    std::filesystem::remove(file);
    return f;
  }
  // The window pixel box of a node's rect, shrunk by `inset` of its size on each side.
  void Box(const vantor::Node& node, int& x0, int& y0, int& x1, int& y1, float inset = 0) const {
    vantor::Vector3 c[4];
    node.GetWorldCorners(c);
    float ax, ay, bx, by;
    front_->ScreenToWindow(c[1].xy(), ax, ay);  // top left
    front_->ScreenToWindow(c[3].xy(), bx, by);  // bottom right
    float dx = (bx - ax) * inset, dy = (by - ay) * inset;
    x0 = static_cast<int>(std::lround(std::min(ax, bx) + std::fabs(dx)));
    x1 = static_cast<int>(std::lround(std::max(ax, bx) - std::fabs(dx)));
    y0 = static_cast<int>(std::lround(std::min(ay, by) + std::fabs(dy)));
    y1 = static_cast<int>(std::lround(std::max(ay, by) - std::fabs(dy)));
  }

 private:
  vantor::testing::ScopedEnv video_{"SDL_VIDEODRIVER", std::string("offscreen")};
  vantor::testing::TempFolder folder_;
  vantor::HeadlessDriver* driver_ = nullptr;
  std::unique_ptr<vantor::WindowFront> front_;
  std::unique_ptr<Route> route_;
  int count_ = 0;
};

}  // namespace windowtest
