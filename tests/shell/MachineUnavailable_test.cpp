// A machine whose bet list fails its check, met as a player meets it: tapped in the lobby's
// list, it does not open; a message says so and not a coin is taken. Once the workbook is
// sound again the same tap opens the machine.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/PlayerGD.h"
#include "shell/ScenarioTestSupport.h"
#include "shell/TipUIManagerCtrl.h"
#include "shell/UITypeDefine.h"
#include "slots/common/IMachineConfigSource.h"
#include "slots/quillmoor/LevelMapUICtrl.h"
#include "slots/quillmoor/QuillmoorGameMain.h"
#include "vantor/front/ScreenText.h"
#include "vantor/ui/RectTransform.h"

namespace {

using namespace scenariotest;
using SlotsGame::Commom::IMachineConfigSource;
using SlotsGame::Quillmoor::LevelMapUICtrl;

// The game's own workbook source with "BetList" of "MachineConfig" replaced.
class ReplacedBets : public IMachineConfigSource {
 public:
  ReplacedBets(std::shared_ptr<IMachineConfigSource> inner, std::string bets)
      : inner_(std::move(inner)), bets_(std::move(bets)) {}
  std::optional<SlotsGame::Core::MachineConfig> GetVertTableData(const std::string& workbook,
                                                                 const std::string& sheet) override {
    auto sheetData = inner_->GetVertTableData(workbook, sheet);
    if (sheetData && sheet == "MachineConfig") (*sheetData)["BetList"] = bets_;
    return sheetData;
  }
  std::optional<std::vector<SlotsGame::Core::PayLineRow>> GetPayLineRows(const std::string& workbook) override {
    return inner_->GetPayLineRows(workbook);
  }
  std::optional<std::vector<SlotsGame::Core::LineWinRow>> GetLineWinRows(const std::string& workbook) override {
    return inner_->GetLineWinRows(workbook);
  }

 private:
  std::shared_ptr<IMachineConfigSource> inner_;
  std::string bets_;
};

class MachineUnavailableTest : public GameScenarioTest {
 protected:
  void TearDown() override {
    if (saved_) IMachineConfigSource::SetDefault(saved_);
    GameScenarioTest::TearDown();
  }
  // Taps the machine item of the page shown, as a player does.
  void TapShownMachine() {
    vantor::Node* lobby = Shown("LevelMapUI");
    ASSERT_NE(lobby, nullptr);
    auto* list = lobby->GetComponent<LevelMapUICtrl>();
    const auto page = static_cast<size_t>(PlayerGOD::r().LevelMapLastPage);
    ASSERT_LT(page, list->_levelList->childCount());
    const vantor::Vector2 at = vantor::RectTransform::WorldCenter(*list->_levelList->GetChild(page)).xy();
    driver().MovePointer(at);
    driver().PointerDown(at);
    driver().Step(1);
    driver().PointerUp(at);
    driver().Step(1);
  }
  static std::string Screen() {
    vantor::ScreenTextOptions options;
    options.width = 240;
    return vantor::ScreenText::Render(nullptr, options).Text();
  }
  std::shared_ptr<IMachineConfigSource> saved_;
};

TEST_F(MachineUnavailableTest, AMachineWithFaultyBetsStaysClosedAndKeepsTheCoins) {
  FirstStart();
  saved_ = IMachineConfigSource::Default();
  ASSERT_NE(saved_, nullptr);
  const int64_t coins = PlayerGD::r().CoinCount;
  for (const std::string bets : {"[77]", "[100,7]", "[]", "not a list"}) {
    SCOPED_TRACE(bets);
    IMachineConfigSource::SetDefault(std::make_shared<ReplacedBets>(saved_, bets));
    TapShownMachine();
    driver().RunFor(1.0);
    EXPECT_NE(Shown("LevelMapUI"), nullptr);
    EXPECT_EQ(Shown(UITypeDefine::GameMain->assetName), nullptr);
    const std::string screen = Screen();
    EXPECT_NE(screen.find(LevelMapUICtrl::kMachineUnavailableTitle), std::string::npos) << screen;
    EXPECT_NE(screen.find("No coins were taken"), std::string::npos) << screen;
    EXPECT_EQ(PlayerGD::r().CoinCount, coins);
    // The message closes with its button.
    ASSERT_TRUE(driver().Click(TipUIManagerCtrl::I()->_errorTip->Path() + "/Content/Buttons/OK"));
    driver().RunFor(1.0);
    EXPECT_EQ(Screen().find(LevelMapUICtrl::kMachineUnavailableTitle), std::string::npos);
  }
  // Sound bets again: the same tap opens the machine.
  IMachineConfigSource::SetDefault(saved_);
  TapShownMachine();
  EXPECT_TRUE(driver().RunUntil([] { return Shown(UITypeDefine::GameMain->assetName) != nullptr; }, 5));
  EXPECT_EQ(PlayerGD::r().CoinCount, coins);
}

}  // namespace
