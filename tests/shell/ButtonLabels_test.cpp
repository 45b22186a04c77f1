// Every button's label reads on one line inside its button, as the window draws it: measured
// with the window's own font at the size the window gives the label (the phone's screen at
// full size, a 1280x720 window, the README's 360x640; small fonts are wider for their size),
// on the screens a player meets first (the lobby, the settings, the quit dialog, each kind of
// machine cabinet and its pay table, the store, the VIP panel). A label wider than its button runs past the picture's edge or
// breaks into lines the button cannot hold.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "shell/ScenarioTestSupport.h"
#include "slots/quillmoor/LevelMapUICtrl.h"
#include "uitoolkit/HoldEventListener.h"
#include "vantor/front/DrawList.h"
#include "vantor/front/WindowFrontRenderer.h"
#include "vantor/ui/Input.h"
#include "vantor/ui/Selectable.h"

namespace scenariotest {
namespace {

using SlotsGame::Quillmoor::LevelMapUICtrl;

// The window's font, opened once per size.
class Fonts {
 public:
  Fonts() { started_ = TTF_WasInit() || TTF_Init() == 0; }
  ~Fonts() {
    for (auto& [px, f] : fonts_) TTF_CloseFont(f);
    if (started_) TTF_Quit();
  }
  // The width in pixels of `text` on one line at `px`, or -1 when there is no font.
  int Width(const std::string& text, int px) {
    TTF_Font*& f = fonts_[px];
    if (!f && started_) f = TTF_OpenFont(vantor::WindowRenderer::FontPath().c_str(), px);
    int w = 0, h = 0;
    if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return -1;
    return w;
  }

 private:
  bool started_ = false;
  std::map<int, TTF_Font*> fonts_;
};

bool UnderAControl(const vantor::Node* n) {
  for (; n; n = n->parent())
    if (n->GetComponent<vantor::Selectable>()) return true;
  return false;
}

std::string PathOf(const vantor::Node* n) {
  std::string p;
  for (; n && n->parent(); n = n->parent()) p = "/" + n->name() + p;
  return p;
}

class ButtonLabelsTest : public GameScenarioTest {
 protected:
  // The labels of the controls drawn now that are wider than their rects.
  std::vector<std::string> Overflowing(const std::string& screen) {
    std::vector<std::string> out;
    vantor::DrawList list = vantor::DrawList::Build(vantor::World::Current());
    int checked = 0;
    for (const vantor::DrawCommand& c : list.commands) {
      if (c.kind != vantor::DrawCommand::Kind::Text || c.text.empty() || !UnderAControl(c.node)) continue;
      ++checked;
      for (const auto& [window, scale] : Scales()) {
        // As the window draws it: the font at the scaled size (under 3 pixels nothing is
        // drawn), the rect scaled.
        const int px = static_cast<int>(std::lround(c.fontSize * scale));
        if (px < 3) continue;
        const int w = fonts_.Width(c.text, px);
        if (w < 0) {
          ADD_FAILURE() << "no font to measure with: " << vantor::WindowRenderer::FontPath();
          return out;
        }
        // Clear of the button picture's rounded ends: an eighth of the height each side.
        const float room = (c.rect.width - c.rect.height / 4) * scale;
        if (static_cast<float>(w) > room + 1) {
          out.push_back(screen + " in " + window + ": " + PathOf(c.node) + " \"" + c.text + "\" is " +
                        std::to_string(w) + " wide in " + std::to_string(static_cast<int>(room)));
          break;
        }
      }
    }
    EXPECT_GT(checked, 0) << screen << ": no button labels drawn";
    return out;
  }
  // Pages the lobby to machine `index` and taps its picture.
  bool OpenMachine(size_t index) {
    for (int i = 0; i < 14 && static_cast<size_t>(PlayerGOD::r().LevelMapLastPage) != index; ++i) {
      if (!Click("LevelMapUI/Content/NextMachine")) return false;
      driver().RunFor(1);
    }
    vantor::Node* lobby = Shown("LevelMapUI");
    if (!lobby || static_cast<size_t>(PlayerGOD::r().LevelMapLastPage) != index) return false;
    if (!driver().Click(lobby->GetComponent<LevelMapUICtrl>()->_levelList->GetChild(index))) return false;
    return driver().RunUntil([] { return Shown("LevelMapUI") == nullptr; }, 5);
  }
  // The window sizes a player meets, as the scale from the phone's screen to the window.
  static std::vector<std::pair<std::string, float>> Scales() {
    const float w = static_cast<float>(vantor::Screen::width()), h = static_cast<float>(vantor::Screen::height());
    std::vector<std::pair<std::string, float>> out = {{"the phone's screen", 1.0f}};
    for (const auto& [ww, wh] : {std::pair{1280, 720}, std::pair{540, 960}, std::pair{360, 640}})
      out.emplace_back(std::to_string(ww) + "x" + std::to_string(wh),
                       std::min(static_cast<float>(ww) / w, static_cast<float>(wh) / h));
    return out;
  }
  bool Back(const std::string& machine) {
    if (!Click(machine + "/TopBar/Back")) return false;
    return RunUntilQueueDone();
  }
  Fonts fonts_;
};

TEST_F(ButtonLabelsTest, EveryButtonsLabelFitsItsButtonOnOneLine) {
  FirstStart();
  std::vector<std::string> bad = Overflowing("lobby");
  ASSERT_TRUE(Click("LevelMapUI/TopBar/Set"));
  driver().RunFor(1.5);
  for (auto& b : Overflowing("settings")) bad.push_back(b);
  ASSERT_TRUE(Click("GameSetUI/Content/Close"));
  driver().RunFor(1.5);
  driver().BackKey();
  ASSERT_TRUE(driver().RunUntil([] { return Shown("QuitUI") != nullptr; }, 3));
  driver().RunFor(1);
  for (auto& b : Overflowing("quit dialog")) bad.push_back(b);
  ASSERT_TRUE(Click("QuitUI/Content/No"));
  driver().RunFor(1.5);

  // The three cabinets: the three-reel machines, Big Bonus with its bonus reel, and the
  // four windows of Triple Times Four.
  const std::vector<std::pair<size_t, std::string>> machines = {
      {1, "QuillmoorGameMain"}, {4, "BigBonusGameMain"}, {13, "Triplex4GameMain"}};
  for (const auto& [index, machine] : machines) {
    ASSERT_TRUE(OpenMachine(index)) << machine;
    ASSERT_TRUE(RunUntilShown(machine)) << machine;
    for (auto& b : Overflowing(machine)) bad.push_back(b);
    ASSERT_TRUE(Click(machine + "/Content/QuillmoorBetUI/PayTableBtn"));
    driver().RunFor(2);
    for (auto& b : Overflowing(machine + " pay table")) bad.push_back(b);
    ASSERT_TRUE(Click("PayoutUI/Content/CloseButton"));
    driver().RunFor(2);
    if (machine == "QuillmoorGameMain") {
      ASSERT_TRUE(Click(machine + "/TopBar/Coin/CoinAdd"));
      driver().RunFor(1.5);
      for (auto& b : Overflowing("store")) bad.push_back(b);
      ASSERT_TRUE(Click("GameChargeUI/Content/Close"));
      driver().RunFor(1.5);
      ASSERT_TRUE(Click(machine + "/TopBar/Vip"));
      driver().RunFor(1.5);
      for (auto& b : Overflowing("VIP")) bad.push_back(b);
      ASSERT_TRUE(Click("GameVipUI/Content/Close"));
      driver().RunFor(1.5);
    }
    ASSERT_TRUE(Back(machine)) << machine;
  }
  std::string all;
  for (const std::string& b : bad) all += b + "\n";
  EXPECT_TRUE(bad.empty()) << all;
}

}  // namespace
}  // namespace scenariotest
