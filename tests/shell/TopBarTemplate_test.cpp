// The packaged top bar: a panel that includes it as a prefab gets a wired TopBarCtrl whose
// texts follow the wealth announcements and whose buttons a player can press.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "player/LoginManager.h"
#include "player/PDM.h"
#include "player/PlayerGD.h"
#include "player/StorageTestSupport.h"
#include "shell/TopBarCtrl.h"
#include "vantor/assets/NodeTemplate.h"
#include "vantor/assets/Resources.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/platform/PlayerPrefs.h"
#include "vantor/ui/Canvas.h"

namespace {

using vantor::Node;

// A panel of its own with the bar at its top, as the lobby and machine panels place it.
constexpr const char* kPanelWithBar = R"({
  "name": "BarPanel",
  "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "children": [{"prefab": "CommonAssets/Prefab/UI/TopBar", "name": "TopBar"}]
})";

// Reads the game's own resources and records the texts and flights the bar asks for through its
// static hooks.
class TopBarTemplateTest : public storagetest::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    vantor::PlayerPrefs::ResetForTests();
    PDM::ResetForTests();
    // The resource root is shared by the whole process, so the old value is kept and put back in
    // TearDown.
    savedRoot_ = vantor::Resources::Root();
    vantor::Resources::SetRoot(std::string(TARNWICK_SOURCE_DIR) + "/resources");
    ASSERT_TRUE(LoginManager::I().OutInit());
    // Comes before a panel is built, because the bar's component is created from the prefab's data
    // and not by AddComponent in the test.
    TopBarCtrl::RegisterType();
    // The rise is ignored here; only the text is compared.
    TopBarCtrl::ShowFlyText = [this](const std::string& text, vantor::Vector3, float) {
      flown.push_back(text);
    };
    TopBarCtrl::FlyObjects = [this](TopBarCtrl::FlyKind, vantor::Vector3, Node* target, int count) {
      flights.push_back(target->name() + ":" + std::to_string(count));
    };
  }
  void TearDown() override {
    // Both hooks capture this fixture and are static, so they are cleared before it is destroyed.
    TopBarCtrl::ShowFlyText = nullptr;
    TopBarCtrl::FlyObjects = nullptr;
    vantor::Resources::SetRoot(savedRoot_);
    PDM::ResetForTests();
    vantor::PlayerPrefs::ResetForTests();
    StorageTest::TearDown();
  }

  // Parses the panel, places it under the UI root and returns the component of the included bar.
  // The canvas root must have been created first. A template that fails to parse, a missing child
  // or a missing component gives null, so callers assert the result before using it.
  TopBarCtrl* MakePanel() {
    auto tmpl = vantor::NodeTemplate::Parse(kPanelWithBar, "BarPanel");
    if (!tmpl) return nullptr;
    Node* panel = vantor::Instantiate(tmpl, vantor::Canvas::FindUIRoot());
    Node* bar = panel ? panel->Find("TopBar") : nullptr;
    return bar ? bar->GetComponent<TopBarCtrl>() : nullptr;
  }

  std::vector<std::string> flown;
  std::vector<std::string> flights;
  vantor::HeadlessDriver driver;

 private:
  std::filesystem::path savedRoot_;
};

// The amounts are set before the panel is made, so the first texts must show them. The bar is
// already the current one before InitUI is called.
TEST_F(TopBarTemplateTest, TheIncludedBarIsWiredAndItsTextsFollowTheWealth) {
  vantor::Canvas::CreateRoot();
  PlayerGD::w().CoinCount = 12000;
  PlayerGD::w().DiamonCount = 1234;
  TopBarCtrl* bar = MakePanel();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(TopBarCtrl::I(), bar);
  // These parts are assigned by the prefab alone, so a null here means its wiring no longer
  // matches the component.
  ASSERT_NE(bar->CoinText, nullptr);
  ASSERT_NE(bar->DiammonText, nullptr);
  ASSERT_NE(bar->PowerText, nullptr);
  ASSERT_NE(bar->CoinIcon, nullptr);
  ASSERT_NE(bar->DiamonIcon, nullptr);
  ASSERT_NE(bar->PowerIcon, nullptr);
  ASSERT_NE(bar->BackButton, nullptr);
  ASSERT_NE(bar->SetButton, nullptr);
  // No action yet: neither button shows.
  EXPECT_FALSE(bar->BackButton->node()->activeSelf());
  EXPECT_FALSE(bar->SetButton->node()->activeSelf());

  TopBarCtrl* seen = nullptr;
  // The callback receives the bar before InitUI returns, which is why seen can be checked on the
  // next line.
  bar->InitUI([&](TopBarCtrl* b) { seen = b; });
  EXPECT_EQ(seen, bar);
  EXPECT_EQ(bar->CoinText->text, "12,000");
  EXPECT_EQ(bar->DiammonText->text, "1,234");
  // The power count is shown as a plain number, while coins and diamonds have thousands
  // separators.
  EXPECT_EQ(bar->PowerText->text, std::to_string(PlayerGD::r().GetPowerCount()));

  ASSERT_TRUE(PDM::ChangeCoin(-5000, 0, true));
  ASSERT_TRUE(PDM::ChangeDiamon(1000000, 0, true));
  // Long enough for both counts and their rising differences: 12,000 - 5,000 = 7,000 and 1,234 +
  // 1,000,000 = 1,001,234.
  driver.RunFor(1.5);
  EXPECT_EQ(bar->CoinText->text, "7,000");
  EXPECT_EQ(bar->DiammonText->text, "1,001,234");
  EXPECT_EQ(flown, (std::vector<std::string>{"-5,000", "+1,000,000"}));

  TopBarCtrl::FlyCoin({0, 0, 0}, 7);
  TopBarCtrl::FlyDiamon({0, 0, 0}, 2);
  // The packaged bar has both icons, so the diamond flight is requested as well.
  EXPECT_EQ(flights, (std::vector<std::string>{"CoinIcon:7", "DiamonIcon:2"}));
}

// Uses Click with a full path instead of invoking the event, so a hidden button counts as one that
// cannot be pressed. Back is refused until it has an action, and giving Set its action hides Back
// again.
TEST_F(TopBarTemplateTest, ItsButtonsCanBePressedOnceTheirActionsAreSet) {
  vantor::Canvas::CreateRoot();
  TopBarCtrl* bar = MakePanel();
  ASSERT_NE(bar, nullptr);
  bar->InitUI(nullptr);
  int backs = 0;
  int sets = 0;
  // The path is built from the names in kPanelWithBar, BarPanel and TopBar, so renaming either
  // there breaks the clicks.
  const std::string back = "Canvas/UIRoot/BarPanel/TopBar/Back";
  const std::string set = "Canvas/UIRoot/BarPanel/TopBar/Set";
  EXPECT_FALSE(driver.Click(back));
  bar->InitShowToBack([&] { ++backs; });
  ASSERT_TRUE(driver.Click(back));
  EXPECT_EQ(backs, 1);
  EXPECT_FALSE(driver.Click(set));
  bar->InitShowToSet([&] { ++sets; });
  ASSERT_TRUE(driver.Click(set));
  EXPECT_FALSE(driver.Click(back));
  EXPECT_EQ(sets, 1);
  EXPECT_EQ(backs, 1);
}

}  // namespace
