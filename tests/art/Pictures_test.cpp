// The pictures the build draws for the packaged sprites, read the way the window front reads
// them: through the sprite loader's picture path, decoded from PNG, checked by their pixels.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "vantor/assets/Resources.h"
#include "vantor/assets/Sprite.h"

namespace {

namespace fs = std::filesystem;

struct Pixel {
  int r, g, b, a;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  Pixel At(int x, int y) const {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

bool ReadPng(const std::string& file, Image& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  const bool ok = png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

// Share of the drawn (mostly opaque) pixels that `pick` accepts.
template <typename F>
double ShareOfDrawn(const Image& img, F pick) {
  int drawn = 0, picked = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const Pixel p = img.At(x, y);
      if (p.a < 160) continue;
      ++drawn;
      if (pick(p)) ++picked;
    }
  return drawn == 0 ? 0 : static_cast<double>(picked) / drawn;
}

double DrawnShare(const Image& img) {
  int drawn = 0;
  for (size_t i = 3; i < img.rgba.size(); i += 4) drawn += img.rgba[i] >= 100;
  return static_cast<double>(drawn) / (img.width * img.height);
}

// Runs of drawn pixels met going down the middle column: one per stacked plate.
int RunsDownTheMiddle(const Image& img) {
  int runs = 0;
  bool inside = false;
  for (int y = 0; y < img.height; ++y) {
    const bool drawn = img.At(img.width / 2, y).a >= 160;
    if (drawn && !inside) ++runs;
    inside = drawn;
  }
  return runs;
}

struct MeanColor {
  double r = 0, g = 0, b = 0;
};
MeanColor Mean(const Image& img) {
  MeanColor m;
  int n = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const Pixel p = img.At(x, y);
      if (p.a < 160) continue;
      m.r += p.r;
      m.g += p.g;
      m.b += p.b;
      ++n;
    }
  if (n) m = {m.r / n, m.g / n, m.b / n};
  return m;
}
double Distance(const MeanColor& a, const MeanColor& b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Hues, light or dark (an outline in a darker shade of the same colour counts).
bool Red(const Pixel& p) {
  return p.r > 60 && p.r > p.g * 1.6 && p.r > p.b * 1.6;
}
bool Blue(const Pixel& p) {
  return p.b > 50 && p.b > p.r * 1.4 && p.b > p.g * 1.2;
}
bool White(const Pixel& p) {
  return p.r > 170 && p.g > 170 && p.b > 170;
}
bool Green(const Pixel& p) {
  return p.g > 90 && p.g > p.r * 1.2 && p.g > p.b * 1.2;
}
bool Gold(const Pixel& p) {
  return p.r > 150 && p.g > 90 && p.r >= p.g && p.g > p.b * 1.3;
}
bool Purple(const Pixel& p) {
  return p.r > 60 && p.b > 90 && p.g * 1.4 < p.b;
}

class PicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedRoot_ = vantor::Resources::Root();
    savedGenerated_ = vantor::Resources::GeneratedRoot();
    vantor::Resources::SetRoot(TARNWICK_RESOURCES_DIR);
    vantor::Resources::SetGeneratedRoot(TARNWICK_GENERATED_DIR);
  }
  void TearDown() override {
    vantor::Resources::SetRoot(savedRoot_);
    vantor::Resources::SetGeneratedRoot(savedGenerated_);
  }

  // The picture of the sprite at `path`, decoded; fails the test when there is none.
  static Image Picture(const std::string& path) {
    Image img;
    auto sprite = vantor::Resources::TryLoad<vantor::Sprite>(path);
    EXPECT_TRUE(sprite) << path;
    if (!sprite) return img;
    EXPECT_FALSE(sprite->picturePath.empty()) << path << " has no picture";
    EXPECT_TRUE(sprite->picturePath.empty() || ReadPng(sprite->picturePath, img)) << sprite->picturePath;
    return img;
  }

 private:
  fs::path savedRoot_, savedGenerated_;
};

// Pictures that show nothing on purpose: the empty reel cell, and the tip of no win.
const std::set<std::string> kEmptyOnPurpose = {"Quillmoor/Sprite/Common/Blank",
                                               "Quillmoor/Sprite/WinTip/txt_none"};

TEST_F(PicturesTest, EverySpriteOfEveryPictureFileHasAPictureOfItsSizeThatShowsSomething) {
  // Every sheet and single sprite of the resource tree, found independently of the generator.
  std::vector<std::string> paths;
  const fs::path root = TARNWICK_RESOURCES_DIR;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string rel = fs::relative(e.path(), root).generic_string();
    for (const std::string suffix : {".sheet.json", ".sprite.json"}) {
      if (rel.size() > suffix.size() && rel.compare(rel.size() - suffix.size(), suffix.size(), suffix) == 0)
        paths.push_back(rel.substr(0, rel.size() - suffix.size()));
    }
  }
  std::sort(paths.begin(), paths.end());
  ASSERT_GE(paths.size(), 50u);
  int pictures = 0;
  for (const std::string& file : paths) {
    for (const auto& [name, sprite] : vantor::Resources::LoadAllNamed<vantor::Sprite>(file)) {
      const bool inSheet = fs::exists(root / (file + ".sheet.json"));
      const std::string path = inSheet ? file + "/" + name : file;
      SCOPED_TRACE(path);
      ASSERT_FALSE(sprite->picturePath.empty());
      Image img;
      ASSERT_TRUE(ReadPng(sprite->picturePath, img));
      EXPECT_EQ(img.width, static_cast<int>(sprite->size.x));
      EXPECT_EQ(img.height, static_cast<int>(sprite->size.y));
      ++pictures;
      if (kEmptyOnPurpose.count(path)) {
        EXPECT_EQ(DrawnShare(img), 0.0);
        continue;
      }
      // Drawn, and not a flat block: a picture has several colours where it is drawn.
      EXPECT_GT(DrawnShare(img), 0.03);
      std::set<uint32_t> colours;
      for (size_t i = 0; i + 3 < img.rgba.size() && colours.size() < 20; i += 4 * 7)
        if (img.rgba[i + 3] >= 160)
          colours.insert(img.rgba[i] << 16 | img.rgba[i + 1] << 8 | img.rgba[i + 2]);
      if (path != "CommonAssets/Sprite/TipUI/mask") {
        EXPECT_GE(colours.size(), 8u);
      }
    }
  }
  EXPECT_GE(pictures, 200);
}

TEST_F(PicturesTest, SymbolsShowTheirColoursAndShapes) {
  struct Case {
    const char* path;
    bool (*colour)(const Pixel&);
    double atLeast;
  };
  const Case cases[] = {
      {"Quillmoor/Sprite/Level/rwb/1", Red, 0.6},            // RED 7
      {"Quillmoor/Sprite/Level/x5/2", Red, 0.6},             // 7
      {"Quillmoor/Sprite/Level/rwb/2", White, 0.45},         // WHITE 7
      {"Quillmoor/Sprite/Level/american/4", Blue, 0.6},      // BLUE 7
      {"Quillmoor/Sprite/Level/rwb/6", Red, 0.5},            // RED BAR
      {"Quillmoor/Sprite/Level/rwb/4", Blue, 0.5},           // BLUE BAR
      {"Quillmoor/Sprite/Level/triple/6", Red, 0.5},         // CHERRY
      {"Quillmoor/Sprite/Level/x5/7", Gold, 0.6},            // BELL
      {"Quillmoor/Sprite/Level/x5/1", Purple, 0.25},         // WILD x5
      {"Quillmoor/Sprite/Level/x5/1", Red, 0.08},            //   and its chip
      {"Quillmoor/Sprite/Level/bigbonus/1002", Green, 0.4},  // x2
      {"Quillmoor/Sprite/Level/bigbonus/1005", Red, 0.35},   // x5
      {"CommonAssets/Sprite/TipUI/coin", Gold, 0.6},
      {"CommonAssets/Sprite/TipUI/diamon", Blue, 0.5},
      {"CommonAssets/Sprite/TipUI/button_yes", Green, 0.6},
      {"CommonAssets/Sprite/TipUI/button_no", Red, 0.6},
      {"CommonAssets/Sprite/Vip/vip_3", Gold, 0.3},  // gold badge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_GE(ShareOfDrawn(Picture(c.path), c.colour), c.atLeast);
  }
  // The cherries hang from green stems.
  EXPECT_GE(ShareOfDrawn(Picture("Quillmoor/Sprite/Level/triple/6"), Green), 0.05);

  // BAR, BAR 2 and BAR 3: one, two and three plates, whatever the machine or cell size.
  const std::pair<const char*, int> bars[] = {
      {"Quillmoor/Sprite/Level/triple/5", 1},   {"Quillmoor/Sprite/Level/triple/4", 2},
      {"Quillmoor/Sprite/Level/triple/3", 3},   {"Quillmoor/Sprite/Level/triplex4/3", 3},
      {"Quillmoor/Sprite/Level/deluxe/40", 2},  {"Quillmoor/Sprite/Level/rwb/5", 1},
      {"Quillmoor/Sprite/Level/american/70", 1}};
  for (const auto& [path, plates] : bars) EXPECT_EQ(RunsDownTheMiddle(Picture(path)), plates) << path;
}

TEST_F(PicturesTest, PiecesOfATallSymbolJoinAcrossTheirCells) {
  // Top, middle and bottom of a tall BAR stacked on a reel make one plate: the middle column
  // is drawn on both sides of every seam, in the same colour.
  const std::vector<std::vector<const char*>> talls = {
      {"Quillmoor/Sprite/Level/american/51", "Quillmoor/Sprite/Level/american/52",
       "Quillmoor/Sprite/Level/american/53"},
      {"Quillmoor/Sprite/Level/deluxe/31", "Quillmoor/Sprite/Level/deluxe/32"},
  };
  for (const auto& pieces : talls) {
    std::vector<Image> imgs;
    for (const char* p : pieces) imgs.push_back(Picture(p));
    for (size_t i = 0; i + 1 < imgs.size(); ++i) {
      SCOPED_TRACE(pieces[i]);
      const Image& upper = imgs[i];
      const Image& lower = imgs[i + 1];
      // Left of the word, where the plate's own colour shows.
      const int x = upper.width / 5;
      const Pixel a = upper.At(x, upper.height - 1);
      const Pixel b = lower.At(x, 0);
      EXPECT_GE(a.a, 200);
      EXPECT_GE(b.a, 200);
      EXPECT_LE(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 30);
    }
    // The ends are rounded: the first piece's top corners and the last one's bottom corners
    // are empty.
    EXPECT_LT(imgs.front().At(4, 4).a, 40);
    EXPECT_LT(imgs.back().At(4, imgs.back().height - 5).a, 40);
  }
}

TEST_F(PicturesTest, EachMachineHasItsOwnBackgroundAndLobbyIcon) {
  std::map<std::string, MeanColor> backgrounds;
  for (const auto& entry :
       fs::directory_iterator(fs::path(TARNWICK_RESOURCES_DIR) / "Quillmoor/Sprite/Level")) {
    const std::string file = entry.path().filename().string();
    const std::string machine = file.substr(0, file.find('.'));
    SCOPED_TRACE(machine);
    const Image bg = Picture("Quillmoor/Sprite/Level/" + machine + "/map_bg");
    ASSERT_EQ(bg.width, 1000);
    // The reel windows, where the machine's panel puts its reels, are light reel paper for
    // the symbols to stand on; the cabinet shows between them.
    struct Spot {
      int x, y;
      bool paper;
    };
    std::vector<Spot> spots = {{350, 500, true}, {650, 500, true}, {150, 500, false}};
    if (machine == "bigbonus") spots = {{270, 500, true}, {570, 500, true}, {840, 500, true}, {705, 500, false}};
    if (machine == "triplex4")
      spots = {{230, 330, true}, {770, 330, true}, {230, 670, true}, {770, 670, true}, {500, 500, false}};
    for (const Spot& s : spots)
      EXPECT_EQ(White(bg.At(s.x, s.y)), s.paper) << "at " << s.x << "," << s.y;
    backgrounds[machine] = Mean(bg);
  }
  ASSERT_EQ(backgrounds.size(), 14u);
  for (auto a = backgrounds.begin(); a != backgrounds.end(); ++a)
    for (auto b = std::next(a); b != backgrounds.end(); ++b)
      EXPECT_GT(Distance(a->second, b->second), 6) << a->first << " and " << b->first << " look the same";

  std::vector<MeanColor> icons;
  for (int i = 1; i <= 14; ++i)
    icons.push_back(Mean(Picture("Quillmoor/Sprite/LevelMap/" + std::to_string(i))));
  for (size_t a = 0; a < icons.size(); ++a)
    for (size_t b = a + 1; b < icons.size(); ++b)
      EXPECT_GT(Distance(icons[a], icons[b]), 6) << "lobby icons " << a + 1 << " and " << b + 1;
}

TEST_F(PicturesTest, PanelPictures) {
  // The shade dims what is under it evenly.
  const Image mask = Picture("CommonAssets/Sprite/TipUI/mask");
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x) {
      const Pixel p = mask.At(x, y);
      EXPECT_TRUE(p.r == 0 && p.g == 0 && p.b == 0 && p.a > 100 && p.a < 220) << x << "," << y;
    }
  // The panel ground covers its box; the open gift differs from the wrapped one.
  EXPECT_GT(DrawnShare(Picture("CommonAssets/Sprite/TipUI/box")), 0.9);
  EXPECT_GT(Distance(Mean(Picture("CommonAssets/Sprite/DailyBouns/day_off")),
                     Mean(Picture("CommonAssets/Sprite/DailyBouns/day_on"))),
            30);
  // Nine pay lines, nine colours.
  std::vector<MeanColor> lines;
  for (int i = 0; i < 9; ++i)
    lines.push_back(Mean(Picture("Quillmoor/Sprite/Common/WinLine/line" + std::to_string(i))));
  for (size_t a = 0; a < lines.size(); ++a)
    for (size_t b = a + 1; b < lines.size(); ++b)
      EXPECT_GT(Distance(lines[a], lines[b]), 20) << a << " " << b;
}

// The generator run on a small resource tree of its own.
class ArtGeneratorTest : public ::testing::Test {
 protected:
  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((resources_.path() / rel).parent_path());
    std::ofstream(resources_.path() / rel) << text;
  }
  int Run() {
    const std::string command =
        std::string("'") + TARNWICK_BINARY_DIR + "/tools/art_generator' --resources '" +
        resources_.path().string() + "' --out '" + out_.path().string() + "' --stamp '" +
        (out_.path() / "stamp").string() + "' 2>'" + (out_.path() / "err").string() + "'";
    return std::system(command.c_str());
  }
  std::string Errors() {
    std::ifstream in(out_.path() / "err");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  vantor::testing::TempFolder resources_, out_;
};

TEST_F(ArtGeneratorTest, PicturesMirrorTheResourceTree) {
  Write(
      "Deep/Er/sym.sheet.json",
      R"({"sprites": [{"name": "a", "label": "BAR 2", "size": [40, 30]}, {"name": "b", "label": "?", "size": [8, 9]}]})");
  Write("Deep/one.sprite.json", R"({"label": "CHERRY", "size": {"x": 20, "y": 24}})");
  Write("Deep/other.json", R"({"name": "a template, no picture"})");
  ASSERT_EQ(Run(), 0) << Errors();
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(out_.path()))
    if (e.is_regular_file()) files.push_back(fs::relative(e.path(), out_.path()).generic_string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"Deep/Er/sym/a.png", "Deep/Er/sym/b.png", "Deep/one.png", "err",
                                             "stamp"}));
  Image img;
  ASSERT_TRUE(ReadPng((out_.path() / "Deep/Er/sym/b.png").string(), img));
  EXPECT_EQ(img.width, 8);
  EXPECT_EQ(img.height, 9);
  ASSERT_TRUE(ReadPng((out_.path() / "Deep/one.png").string(), img));
  EXPECT_EQ(img.width, 20);
  EXPECT_EQ(img.height, 24);
  // A sprite no drawing knows still gets a picture, and the build says which.
  EXPECT_NE(Errors().find("Deep/Er/sym/b.png"), std::string::npos);
}

TEST_F(ArtGeneratorTest, ABrokenPictureFileFailsTheBuildAndWritesNoStamp) {
  const std::pair<const char*, const char*> broken[] = {
      {"a.sheet.json", R"({"sprites": [{"name": "x", "label": "7"}]})"},         // no size
      {"a.sheet.json", R"({"sprites": [{"name": "x", "size": [0, 10]}]})"},      // empty
      {"a.sheet.json", R"({"sprites": [{"name": "../x", "size": [10, 10]}]})"},  // leaves its folder
      {"a.sheet.json", R"({"sprites": [{"label": "no name", "size": [10, 10]}]})"},
      {"a.sprite.json", R"({"label": "7", "size": [10, 10)"},  // not JSON
  };
  for (const auto& [file, text] : broken) {
    SCOPED_TRACE(text);
    fs::remove_all(resources_.path());
    fs::remove(out_.path() / "stamp");
    Write(file, text);
    EXPECT_NE(Run(), 0);
    EXPECT_NE(Errors().find(file), std::string::npos) << Errors();
    EXPECT_FALSE(fs::exists(out_.path() / "stamp"));
    EXPECT_FALSE(fs::exists(out_.path() / "x.png"));
  }
}

}  // namespace
