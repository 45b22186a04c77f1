// The level-up panel: what it shows, its attached data, and OK closing it once after the fade.
#include "shell/PlayerLevelUpUICtrl.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "framework/DataContaner.h"
#include "shell/LobbyPanelTestSupport.h"
#include "framework/VantorExtention.h"
#include "vantor/ui/Canvas.h"

namespace {

using Bingo::Core::ItemType;
using Bingo::Core::ToolsItem;
using vantor::Node;

class LevelUpPanelTest : public shell_testing::LobbyPanelTest {
 protected:
  // Opens the panel through its static entry point and steps one frame before looking it up by
  // name. Returns null when the panel is not there or lacks its controller, so callers assert on
  // the result first.
  PlayerLevelUpUICtrl* Open(int level, std::vector<ToolsItem> rewards, std::function<void()> onClose,
                            ClientServerLib::Object data = ClientServerLib::Object()) {
    PlayerLevelUpUICtrl::ShowPlayerLevelUpUI(level, std::move(rewards), std::move(onClose), std::move(data));
    driver().Step(1);
    Node* panel = Panel("PlayerLevelUpUI");
    return panel ? panel->GetComponent<PlayerLevelUpUICtrl>() : nullptr;
  }
  // A missing slot or label gives a marker text, so the comparison fails with a readable message
  // instead of a null dereference.
  static std::string CountText(const std::shared_ptr<PlayerLevelUpUICtrl::RewardItem_IC>& ic) {
    return ic && ic->count ? ic->count->text : "<none>";
  }
};

TEST_F(LevelUpPanelTest, ShowsTheLevelAndItsRewardsAndKeepsTheData) {
  // The coin reward is passed first on purpose: slot 0 is still the diamond and slot 1 the coin,
  // so rewards are matched to slots by item type and not by their place in the list.
  PlayerLevelUpUICtrl* c =
      Open(12, {ToolsItem::Get(ItemType::Coin, 2500), ToolsItem::Get(ItemType::Diamond, 3)}, nullptr,
           ClientServerLib::Object(std::string("from the machine")));
  ASSERT_NE(c, nullptr);
  for (bool found : {static_cast<bool>(c->_content), static_cast<bool>(c->_starts),
                     static_cast<bool>(c->_playerLevel), static_cast<bool>(c->_diamonReward),
                     static_cast<bool>(c->_coinReward), static_cast<bool>(c->_okButton)}) {
    EXPECT_TRUE(found);
  }
  ASSERT_TRUE(c->rewardItemIcs[0] && c->rewardItemIcs[1]);
  EXPECT_EQ(c->rewardItemIcs[0]->self.Get(), c->_diamonReward.Get());
  EXPECT_EQ(c->rewardItemIcs[1]->self.Get(), c->_coinReward.Get());
  EXPECT_TRUE(c->rewardItemIcs[0]->icon);
  EXPECT_EQ(c->level, 12);
  EXPECT_EQ(c->_playerLevel->text, "12");
  EXPECT_EQ(CountText(c->rewardItemIcs[0]), "x3");
  // Counts are shown with a thousands separator: 2500 becomes "x2,500".
  EXPECT_EQ(CountText(c->rewardItemIcs[1]), "x2,500");
  // The object handed to Open must be readable from the panel's node under the key "data".
  EXPECT_EQ(CFramework::AttachDataExtention::GetData<ClientServerLib::Object>(c->node(), c, "data",
                                                                              ClientServerLib::Object())
                .Get<std::string>(),
            "from the machine");

  // A level without diamonds shows only its coins.
  c->rewardItems = {ToolsItem::Get(ItemType::Coin, 100)};
  // Called again on the open panel, ShowContent must also hide the slot whose item type is no
  // longer in the list, not just fill the ones that are.
  c->ShowContent();
  EXPECT_FALSE(c->_diamonReward->activeSelf());
  EXPECT_TRUE(c->_coinReward->activeSelf());
}

TEST_F(LevelUpPanelTest, OkFadesOutAndClosesOnceWithTheCallback) {
  // The callback captures this counter by reference, so a second close would show as 2.
  int closed = 0;
  PlayerLevelUpUICtrl* c = Open(
      3, {ToolsItem::Get(ItemType::Diamond, 10), ToolsItem::Get(ItemType::Coin, 100)}, [&] { ++closed; });
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(driver().Click(UIPath("PlayerLevelUpUI/Content/OkButton")));
  // The panel counts as closed from the press on, although its node lives until the fade ends.
  EXPECT_FALSE(VantorExtention::GetUIIsOpen(c->node()));
  driver().RunFor(0.5);
  auto* group = c->_content->GetComponent<vantor::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_GT(group->alpha, 0.0f);  // half-way through the fade
  EXPECT_LT(group->alpha, 0.9f);
  c->OnOkButtonClick();  // during the fade: nothing more
  // Together with the 0.5 s above this is 1.1 s after the press: the node is gone and the callback
  // has run once, despite the extra OnOkButtonClick.
  driver().RunFor(0.6);
  EXPECT_EQ(Panel("PlayerLevelUpUI"), nullptr);
  EXPECT_EQ(closed, 1);
  // Leaves time for a second close, had the extra call started one, to reach the callback.
  driver().RunFor(1.5);
  EXPECT_EQ(closed, 1);

  // A failing callback is logged; the panel still goes.
  Open(4, {}, [] { throw std::runtime_error("level flow broke"); });
  ASSERT_TRUE(driver().Click(UIPath("PlayerLevelUpUI/Content/OkButton")));
  // The wait covers the whole close. An empty reward list must not keep the panel from opening,
  // nor the exception keep it from going.
  driver().RunFor(1.2);
  EXPECT_EQ(Panel("PlayerLevelUpUI"), nullptr);
  EXPECT_TRUE(logs_.Has(vantor::LogType::Exception, "level flow broke"));
}

}  // namespace
