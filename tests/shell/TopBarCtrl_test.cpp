// The top bar: counted wealth texts with their rising difference, only the current bar
// reacting, the buttons shown by their actions, and the flights to the current bar's icons.
#include "shell/TopBarCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/LoginManager.h"
#include "player/PDM.h"
#include "player/PlayerGD.h"
#include "player/StorageTestSupport.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/platform/PlayerPrefs.h"

namespace {

using vantor::Node;

// Replaces the bar's static hooks with recorders, so tests see which texts and flights were
// requested without a tip layer.
class TopBarTest : public storagetest::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    vantor::PlayerPrefs::ResetForTests();
    PDM::ResetForTests();
    ASSERT_TRUE(LoginManager::I().OutInit());
    // Records the text, the frame and the rise in one string, such as "-5,000@17^50", which tests
    // cut apart at '@' and '^'.
    TopBarCtrl::ShowFlyText = [this](const std::string& text, vantor::Vector3, float rise) {
      flown.push_back(text + "@" + std::to_string(driver.frame()) + "^" +
                      std::to_string(static_cast<int>(rise)));
    };
    // The target's name shows which bar's icon was chosen.
    TopBarCtrl::FlyObjects = [this](TopBarCtrl::FlyKind, vantor::Vector3, Node* target, int count) {
      flights.push_back(target->name() + ":" + std::to_string(count));
    };
  }
  void TearDown() override {
    // The hooks are static and capture this fixture, so they must be cleared before it goes away.
    TopBarCtrl::ShowFlyText = nullptr;
    TopBarCtrl::FlyObjects = nullptr;
    PDM::ResetForTests();
    vantor::PlayerPrefs::ResetForTests();
    StorageTest::TearDown();
  }

  // Builds a bar by hand with only some of its parts; DiamonIcon and the power parts stay unset,
  // which the flight test relies on. The coin icon's name starts with the bar's name so that
  // flights can be told apart. InitUI comes last because it fills the texts that were just
  // attached.
  TopBarCtrl* MakeBar(const std::string& name) {
    Node* root = Node::Create(name);
    auto* bar = root->AddComponent<TopBarCtrl>();
    bar->CoinText = Node::Create("CoinText", root)->AddComponent<vantor::Text>();
    bar->DiammonText = Node::Create("DiamonText", root)->AddComponent<vantor::Text>();
    bar->CoinIcon = Node::Create(name + "CoinIcon", root);
    bar->SetButton = Node::Create("Set", root)->AddComponent<vantor::Button>();
    bar->BackButton = Node::Create("Back", root)->AddComponent<vantor::Button>();
    bar->InitUI(nullptr);
    return bar;
  }

  std::vector<std::string> flown;
  std::vector<std::string> flights;
  vantor::HeadlessDriver driver;
};

// The coins go from 12,000 to 7,000 over half a second, about 15 frames, and the difference floats
// up when the count ends, not when the change is made.
TEST_F(TopBarTest, ChangesCountUpOrDownThenFloatTheDifference) {
  PlayerGD::w().CoinCount = 12000;
  TopBarCtrl* bar = MakeBar("Bar");
  EXPECT_EQ(bar->CoinText->text, "12,000");
  EXPECT_EQ(bar->DiammonText->text, "50");
  ASSERT_TRUE(PDM::ChangeCoin(-5000, 0, true));
  driver.Step(2);  // delivered
  uint64_t start = driver.frame();
  EXPECT_NE(bar->CoinText->text, "7,000");
  driver.Step(16);
  EXPECT_EQ(bar->CoinText->text, "7,000");
  ASSERT_EQ(flown.size(), 1u);
  EXPECT_EQ(flown[0].substr(0, flown[0].find('@')), "-5,000");
  // std::stoull stops at the '^', so only the frame number is read.
  uint64_t at = std::stoull(flown[0].substr(flown[0].find('@') + 1));
  EXPECT_LE(at - start, 16u);
  EXPECT_GE(at - start, 14u);  // 0.5 s of frames

  ASSERT_TRUE(PDM::ChangeCoin(1000000, 0, true));
  ASSERT_TRUE(PDM::ChangeDiamon(0, 0, true));  // no change, nothing announced
  driver.RunFor(1.0);
  // 7,000 + 1,000,000 = 1,007,000. The zero diamond change adds no rising text, so the total stays
  // at two.
  EXPECT_EQ(bar->CoinText->text, "1,007,000");
  ASSERT_EQ(flown.size(), 2u);
  EXPECT_EQ(flown[1].substr(0, flown[1].find('@')), "+1,000,000");
  EXPECT_NE(flown[1].find("^50"), std::string::npos);
}

// The bar made last is the current one. The change moves its text from 3,000 to 3,500 while the
// older bar keeps its text, and one rising text appears, not one per bar.
TEST_F(TopBarTest, OnlyTheLatestLiveBarReactsAndReceivesFlights) {
  TopBarCtrl::FlyCoin({0, 0, 0}, 7);  // no bar: nothing
  EXPECT_TRUE(flights.empty());
  TopBarCtrl* lobby = MakeBar("Lobby");
  TopBarCtrl* machine = MakeBar("Machine");
  EXPECT_EQ(TopBarCtrl::I(), machine);
  std::string lobbyBefore = lobby->CoinText->text;
  ASSERT_TRUE(PDM::ChangeCoin(500, 0, true));
  driver.RunFor(1.0);
  EXPECT_EQ(lobby->CoinText->text, lobbyBefore);
  EXPECT_EQ(machine->CoinText->text, "3,500");
  EXPECT_EQ(flown.size(), 1u);
  TopBarCtrl::FlyCoin({0, 0, 0}, 7);
  TopBarCtrl::FlyDiamon({0, 0, 0}, 3);  // no diamond icon: skipped
  EXPECT_EQ(flights, (std::vector<std::string>{"MachineCoinIcon:7"}));

  vantor::Destroy(machine->node());
  // After a frame has run, the older bar that is still alive becomes current again.
  driver.Step(1);
  EXPECT_EQ(TopBarCtrl::I(), lobby);
}

// Setting an action twice replaces the first one, so a press counts once. Setting the Back action
// hides Set and also removes its action.
TEST_F(TopBarTest, ButtonsShowWithTheirActionsAndBindOnce) {
  TopBarCtrl* bar = MakeBar("Bar");
  int sets = 0;
  int backs = 0;
  bar->InitShowToSet([&] { ++sets; });
  bar->InitShowToSet([&] { ++sets; });
  EXPECT_TRUE(bar->SetButton->node()->activeSelf());
  EXPECT_FALSE(bar->BackButton->node()->activeSelf());
  bar->SetButton->onClick.Invoke();
  EXPECT_EQ(sets, 1);
  bar->InitShowToBack([&] { ++backs; });
  EXPECT_FALSE(bar->SetButton->node()->activeSelf());
  EXPECT_TRUE(bar->BackButton->node()->activeSelf());
  bar->BackButton->onClick.Invoke();
  // Invoke reaches the event even though the button is hidden, so this checks the missing action
  // and not just the visibility.
  bar->SetButton->onClick.Invoke();  // no action: nothing
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(sets, 1);
}

}  // namespace
