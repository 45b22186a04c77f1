// Lint over the panel table: every pop-up's root takes every pointer press on the screen (as
// the quit dialog's shade does), so nothing under it can be pressed, and no panel puts a
// control where no press can reach it (off the screen).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "player/AdsComponentTypes.h"
#include "shell/StartMain.h"
#include "shell/TouristGuideUICtrl.h"
#include "shell/UITypeDefine.h"
#include "vantor/assets/NodeTemplate.h"
#include "vantor/assets/Resources.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/Input.h"
#include "vantor/ui/RectTransform.h"
#include "vantor/ui/Selectable.h"

namespace {

namespace fs = std::filesystem;
using vantor::Node;
using vantor::NodeTemplate;

// Panels of the table that are no pop-ups: the tip layer (it holds pop-ups of its own, checked
// below), the loading screen and the development statistics box that sits beside the reels
// in debug mode. The major panels (lobby, machines) carry a major type.
const std::set<std::string> kNotPopUps = {"TipManagerUI", "LoadingUI", "SlotsInfoUI"};

std::string PanelTemplatePath(const CFramework::GameAsset& asset) {
  const size_t slash = asset.abName.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : asset.abName.substr(0, slash + 1);
  return folder + asset.assetName;
}

class PopUpPanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedRoot_ = vantor::Resources::Root();
    vantor::Resources::SetRoot(fs::path(TARNWICK_SOURCE_DIR) / "resources");
    StartMain::RegisterTypes();
    RegisterAdsComponentTypes();
    TouristGuideUICtrl::RegisterTypes();
    vantor::Canvas::CreateRoot();
    // Instances are made under an inactive holder stretched over the screen: their rects are
    // laid out, but no controller wakes.
    holder_ = Node::Create("Lint");
    holder_->SetParent(vantor::Canvas::FindUIRoot(), false);
    holder_->SetAnchors({0, 0}, {1, 1});
    holder_->SetSizeDelta({0, 0});
    holder_->SetActive(false);
  }
  void TearDown() override { vantor::Resources::SetRoot(savedRoot_); }

  Node* Make(const std::string& path) {
    auto tmpl = vantor::Resources::TryLoad<NodeTemplate>(path);
    return tmpl ? vantor::Instantiate(tmpl, holder_) : nullptr;
  }

  // Why `root` does not take a press anywhere on the screen; "" when it does.
  static std::string WhyNotBlocking(Node* root) {
    const vantor::Image* image = nullptr;
    for (auto* g : root->GetComponents<vantor::Image>()) {
      if (g->enabled() && g->raycastTarget) image = g;
    }
    if (!image) return "its root has no picture that takes presses";
    for (auto* group : root->GetComponents<vantor::CanvasGroup>()) {
      if (group->enabled() && !group->blocksRaycasts) return "a canvas group on its root lets presses through";
    }
    const int w = vantor::Screen::width(), h = vantor::Screen::height();
    for (float fx : {0.0f, 0.5f, 1.0f}) {
      for (float fy : {0.0f, 0.5f, 1.0f}) {
        const vantor::Vector2 point{fx * static_cast<float>(w - 1), fy * static_cast<float>(h - 1)};
        if (!vantor::RectTransformUtility::RectangleContainsScreenPoint(*root, point))
          return "its root does not cover the screen at (" + std::to_string(static_cast<int>(point.x)) + ", " +
                 std::to_string(static_cast<int>(point.y)) + ")";
      }
    }
    return "";
  }

  vantor::HeadlessDriver driver_;
  Node* holder_ = nullptr;

 private:
  fs::path savedRoot_;
};

TEST_F(PopUpPanelsTest, EveryPopUpOfThePanelTableBlocksWhatLiesUnderIt) {
  int checked = 0;
  std::vector<std::pair<std::string, Node*>> popUps;
  for (const auto& asset : UITypeDefine::All()) {
    if (asset->MajorType() || kNotPopUps.count(asset->assetName)) continue;
    Node* panel = Make(PanelTemplatePath(*asset));
    if (panel) popUps.emplace_back(asset->assetName, panel);  // a panel this product does not ship is skipped
  }
  // The terms come from the common tools; the message box and the reward box from the tip layer.
  popUps.emplace_back("WelcomeUI", Make("CommonTools/WelcomeUI"));
  if (Node* tip = Make("CommonAssets/Prefab/UI/TipManagerUI")) {
    for (const char* box : {"ErrorTip", "RewadTip", "BigWinTip", "WaitTip", "Loading"})
      popUps.emplace_back(std::string("TipManagerUI/") + box, tip->Find(box));
  }
  for (const auto& [name, panel] : popUps) {
    SCOPED_TRACE(name);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(WhyNotBlocking(panel), "");
    ++checked;
  }
  // Terms, daily bonus, settings, quit, rating, store list, VIP, pay table, level-up, the
  // exchange and the tip layer's five.
  EXPECT_GE(checked, 15);
}

TEST_F(PopUpPanelsTest, TheLintCatchesARootThatDoesNotCoverTheScreen) {
  Node* quit = Make("CommonAssets/Prefab/UI/QuitUI");
  ASSERT_NE(quit, nullptr);
  ASSERT_EQ(WhyNotBlocking(quit), "");
  quit->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  quit->SetSizeDelta({640, 420});
  EXPECT_NE(WhyNotBlocking(quit).find("does not cover the screen"), std::string::npos);
  Node* terms = Make("CommonTools/WelcomeUI");
  ASSERT_NE(terms, nullptr);
  terms->GetComponent<vantor::Image>()->raycastTarget = false;
  EXPECT_EQ(WhyNotBlocking(terms), "its root has no picture that takes presses");
}

TEST_F(PopUpPanelsTest, EveryControlOfEveryPanelLiesOnTheScreen) {
  std::vector<std::string> paths = {"CommonTools/WelcomeUI", "CommonAssets/Prefab/UI/TipManagerUI"};
  for (const auto& asset : UITypeDefine::All()) {
    if (asset == UITypeDefine::GameMain) continue;
    paths.push_back(PanelTemplatePath(*asset));
  }
  for (const char* machine : {"Quillmoor/Prefab/UI/QuillmoorGameMain", "Quillmoor/Prefab/UI/BigBonusGameMain",
                              "Quillmoor/Prefab/UI/Triplex4GameMain"})
    paths.emplace_back(machine);
  const float w = static_cast<float>(vantor::Screen::width()), h = static_cast<float>(vantor::Screen::height());
  int controls = 0;
  for (const std::string& path : paths) {
    Node* panel = Make(path);
    if (!panel) continue;
    panel->Visit(
        [&](Node* n) {
          if (!n->GetComponent<vantor::Selectable>()) return;
          ++controls;
          const vantor::Vector3 c = vantor::RectTransform::WorldCenter(*n);
          EXPECT_TRUE(c.x >= 0 && c.x <= w && c.y >= 0 && c.y <= h)
              << path << ": " << n->Path() << " at (" << c.x << ", " << c.y << ")";
        },
        true);
  }
  EXPECT_GE(controls, 40);
}

}  // namespace
