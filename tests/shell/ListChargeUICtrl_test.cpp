// The store list popup driven as a player would: packs bought through the sandbox billing
// service, the VIP extra, the buttons' 0.5 s pause, failures, restores, the remove-ads note,
// closing, and the machines' short-of-coins hook.
#include "shell/ListChargeUICtrl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/ResourceManager.h"
#include "framework/UIManager.h"
#include "player/PurchaseTestSupport.h"
#include "shell/GameModule.h"
#include "shell/UITypeDefine.h"
#include "slots/common/MemoryMachineConfigSource.h"
#include "slots/quillmoor/MemorySpinCountStore.h"
#include "slots/quillmoor/QuillmoorGameMain.h"
#include "vantor/assets/Resources.h"
#include "vantor/core/World.h"
#include "vantor/ui/Canvas.h"
#include "slots/quillmoor/SlotsLevelConfig.h"

namespace {

using CFramework::GameChannel;
using vantor::GoogleBillingStandIn;
using vantor::Node;
using vantor::SandboxOutcome;

constexpr const char* kPanel = "Canvas/UIRoot/GameChargeUI";

// Packs count from 0 in the code and from 1 in the template, so index 0 is the node Pack1.
std::string PackPath(int index) {
  return std::string(kPanel) + "/Content/SelectList/Pack" + std::to_string(index + 1);
}

// Every PlayerChargeSuccess with its good text.
class ChargeJournal {
 public:
  std::vector<std::string> goods;
  static void TwMethods(ClientServerLib::MethodTable<ChargeJournal>& t) {
    t.PrivateMethod("OnCharge", &ChargeJournal::OnCharge,
                    ClientServerLib::LocalMsgHanderAttribute(ProjectMessage::PlayerChargeSuccess));
  }

 private:
  void OnCharge(int, ClientServerLib::Object payload) {
    // A payload that is not text is noted as "?", so a wrong message still shows up in the count
    // and in the comparison.
    const std::string* good = payload.TryGet<std::string>();
    goods.push_back(good ? *good : "?");
  }
};

// Levels 0 to 4 with extras that land on halves (12000 x 1/64 = 187.5, 45000 x 1/16 =
// 2812.5) and the usual 50 %.
std::shared_ptr<const PDM::VipRows> ChargeVipRows() {
  // The extra for each level, by index. The values are powers of two, or sums a float holds
  // exactly, so 105,000 x 0.0625 is exactly 6562.5 and the tests see the rounding rule, not float
  // error.
  const float more[] = {0.0f, 0.5f, 0.0625f, 0.015625f, 1.0f};
  auto rows = std::make_shared<PDM::VipRows>();
  for (int32_t level = 0; level < 5; ++level) {
    auto row = std::make_shared<ExcelReadCode::GameVipConfig>();
    row->id = level + 1;
    row->Level = level;
    row->NeedPoint = level == 0 ? 0 : 1000000 * level;  // pack points never raise the level
    row->BuyChipsMore = more[level];
    rows->push_back(row);
  }
  return rows;
}

class StoreListTest : public purchasetest::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    savedRoot_ = vantor::Resources::Root();
    vantor::Resources::SetRoot(std::string(TARNWICK_SOURCE_DIR) + "/resources");
    PDM::SetVipTableSource([] { return ChargeVipRows(); });
    vantor::Canvas::CreateRoot();
    // The journal is a member of the fixture and the bus calls it by address, so TearDown has to
    // take it off before the fixture is destroyed.
    CFramework::MessageManger::I()->AddEvent<ChargeJournal>(&charges);
    store = Store(GameChannel::Google);
  }
  void TearDown() override {
    if (auto* bus = CFramework::MessageManger::I()) bus->RemoveEvent<ChargeJournal>(&charges);
    // The hook is static and one test has it filled in by the slot module, so it is emptied for
    // the tests that follow.
    SlotsGame::Quillmoor::QuillmoorGameMain::OpenStoreList = nullptr;
    vantor::Resources::SetRoot(savedRoot_);
    StoreTest::TearDown();
  }

  // The callback belongs to this one panel and is moved into it. Null is returned when the panel
  // could not be made.
  ListChargeUICtrl* Open(ListChargeUICtrl::BuyFinish finish = nullptr) {
    ListChargeUICtrl::Show(std::move(finish));
    driver().Step(1);  // the panel's first frame binds the packs
    Node* panel = driver().world().FindActive(kPanel);
    return panel ? panel->GetComponent<ListChargeUICtrl>() : nullptr;
  }
  vantor::Button* Pack(int index) {
    Node* pack = driver().world().FindActive(PackPath(index));
    return pack ? pack->GetComponent<vantor::Button>() : nullptr;
  }
  bool TipShown() {
    // FindActive passes over hidden nodes, so a hidden note reads as false, and so does a closed
    // panel.
    Node* tip = driver().world().FindActive(std::string(kPanel) + "/Content/RemoveAdTip");
    return tip != nullptr;
  }
  // Counts the calls that reached the billing service, which tells a refused tap from a purchase
  // that was started and then failed.
  size_t Pays() { return vantor::PluginHost::CallsOf(GoogleBillingStandIn::kClassName, "Pay").size(); }

  VantorInAppPurchManager* store = nullptr;
  ChargeJournal charges;

 private:
  std::filesystem::path savedRoot_;
};

TEST_F(StoreListTest, TemplateHoldsEveryNodeThePanelLooksUp) {
  ListChargeUICtrl* panel = Open();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->_content);
  ASSERT_TRUE(panel->_selectList);
  EXPECT_TRUE(panel->_removeAdTip);
  EXPECT_TRUE(panel->_close);
  ASSERT_EQ(panel->_selectList->children().size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_NE(Pack(i), nullptr) << i;
  EXPECT_EQ(panel->ChargeType, ListChargeUICtrl::CoinType);
  EXPECT_TRUE(TipShown());
}

TEST_F(StoreListTest, EachPackCreditsItsCoinsWithTheVipExtraAndItsPoints) {
  struct Case {
    int pack;
    int vipLevel;
    int64_t credited;
    int32_t points;
    const char* product;
  };
  // The last three rows pin down rounding half to even. 6562.5 and 2812.5 go down to 6562 and
  // 2812, while 187.5 goes up to 188. Rounding halves up would give 6563 in the first, and cutting
  // off would give 187 in the last.
  const Case cases[] = {
      {0, 0, 3600000, 10000, "com.brellix.tarnwick.3600kcoins"},
      {1, 1, 1575000, 5000, "com.brellix.tarnwick.1050kcoins"},       // 50 %
      {2, 4, 600000, 2000, "com.brellix.tarnwick.300kcoins"},         // 100 %
      {3, 2, 105000 + 6562, 1000, "com.brellix.tarnwick.105kcoins"},  // 6562.5: to even, down
      {4, 2, 45000 + 2812, 500, "com.brellix.tarnwick.45kcoins"},     // 2812.5: to even, down
      {5, 3, 12000 + 188, 200, "com.brellix.tarnwick.12kcoins"},      // 187.5: to even, up
  };
  std::vector<int> finished;
  // Type and amount are folded into one number: type x 10,000,000 plus coins. The largest credit
  // is 3,600,000, so the two cannot run into each other, and a coin purchase of 1,575,000 is noted
  // as 11,575,000.
  ASSERT_NE(Open([&](int type, int amount) { finished.push_back(type * 10000000 + amount); }), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pack);
    PlayerGD::w().VipLevel = c.vipLevel;
    // Points add up from one purchase to the next, so they start at zero for each case and the
    // balance afterwards is the pack's own points.
    PlayerGD::w().NowVipPoint = 0;
    int64_t coins = PlayerGD::r().CoinCount;
    charges.goods.clear();
    finished.clear();
    ASSERT_TRUE(driver().Click(PackPath(c.pack)));
    Settle();
    EXPECT_EQ(PlayerGD::r().CoinCount - coins, c.credited);
    EXPECT_EQ(PlayerGD::r().NowVipPoint, c.points);
    EXPECT_EQ(charges.goods, std::vector<std::string>{c.product});
    EXPECT_EQ(finished, std::vector<int>{10000000 + static_cast<int>(c.credited)});
  }
  EXPECT_TRUE(PlayerGD::r().IsBuyRemoveAd);
  EXPECT_FALSE(TipShown());
  // One payment per case, on a panel that stayed open throughout: one pack's pause does not block
  // the next.
  EXPECT_EQ(Pays(), 6u);
  // The coin change is announced at once, old and new balance.
  EXPECT_FALSE(journal.entries.empty());
}

TEST_F(StoreListTest, ATappedPackPausesForHalfASecondWhateverTheOutcome) {
  ASSERT_NE(Open(), nullptr);
  for (SandboxOutcome outcome : {SandboxOutcome::Purchase, SandboxOutcome::Fail}) {
    SCOPED_TRACE(static_cast<int>(outcome));
    // Applies to each purchase until it is changed, unlike nextOutcomes, which lists the answers
    // one purchase at a time.
    GoogleBillingStandIn::Get().outcome = outcome;
    size_t pays = Pays();
    ASSERT_TRUE(driver().Click(PackPath(2)));
    uint64_t clicked = driver().frame();
    vantor::Button* button = Pack(2);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->interactable());
    EXPECT_TRUE(driver().Click(PackPath(2)));  // disabled: no second purchase
    EXPECT_EQ(Pays(), pays + 1);
    EXPECT_TRUE(Pack(3)->interactable());  // only the tapped pack pauses
    ASSERT_TRUE(driver().RunUntil([&] { return button->interactable(); }, 2.0));
    // Half a second at 30 frames a second is 15 frames, with one frame allowed either way. Both
    // outcomes are held to the same window, so the pause does not depend on the store's answer.
    uint64_t frames = driver().frame() - clicked;
    EXPECT_GE(frames, 14u);
    EXPECT_LE(frames, 16u);
  }
}

TEST_F(StoreListTest, AFailedOrCancelledPurchaseCreditsNothing) {
  ASSERT_NE(Open(), nullptr);
  // Used up in order: the first tap fails and the second is cancelled. The two taps are on
  // different packs, so the first one's pause does not swallow the second.
  GoogleBillingStandIn::Get().nextOutcomes = {SandboxOutcome::Fail, SandboxOutcome::Cancel};
  int64_t coins = PlayerGD::r().CoinCount;
  ASSERT_TRUE(driver().Click(PackPath(0)));
  ASSERT_TRUE(driver().Click(PackPath(1)));
  Settle();
  EXPECT_EQ(PlayerGD::r().CoinCount, coins);
  EXPECT_EQ(PlayerGD::r().NowVipPoint, 0);
  EXPECT_TRUE(charges.goods.empty());
  EXPECT_FALSE(PlayerGD::r().IsBuyRemoveAd);
  EXPECT_TRUE(TipShown());
  EXPECT_TRUE(logs_.Has(vantor::LogType::Warning, "buy error:com.brellix.tarnwick.3600kcoins"));
  EXPECT_TRUE(logs_.Has(vantor::LogType::Warning, "buy error:com.brellix.tarnwick.1050kcoins"));
}

TEST_F(StoreListTest, RestoresCreditCoinPacksOnlyAndSendNoChargeMessage) {
  PlayerGD::w().VipLevel = 1;  // 50 %
  int64_t coins = PlayerGD::r().CoinCount;
  // Runs without an open panel. Skus count from 1, so 3 is the pack at index 2: 300,000 coins with
  // 50 % on top make 450,000, and its 2,000 points are credited as in a purchase.
  ListChargeUICtrl::RePurchase(3);
  Settle();
  EXPECT_EQ(PlayerGD::r().CoinCount - coins, 450000);
  EXPECT_EQ(PlayerGD::r().NowVipPoint, 2000);
  EXPECT_TRUE(PlayerGD::r().IsBuyRemoveAd);
  EXPECT_TRUE(charges.goods.empty());

  PlayerGD::w().IsBuyRemoveAd = false;
  coins = PlayerGD::r().CoinCount;
  // 7 is the VIP pack and the others lie outside the coin packs 1 to 6. None may add coins or set
  // the remove-ads flag, which is cleared just above so that a change would show.
  for (int sku : {7, 0, 8, -1}) ListChargeUICtrl::RePurchase(sku);
  EXPECT_EQ(PlayerGD::r().CoinCount, coins);
  EXPECT_FALSE(PlayerGD::r().IsBuyRemoveAd);

  // The store's restore of a purchase reported again goes through the same rule, once.
  store->RePurchase(6);
  // The second report of the same pack adds nothing: 12,000 with 50 % is 18,000, not 36,000.
  store->RePurchase(6);
  EXPECT_EQ(PlayerGD::r().CoinCount - coins, 18000);
}

TEST_F(StoreListTest, TheRemoveAdsNoteFollowsTheFlag) {
  // Set before the panel opens, so the note has to be hidden by the opening itself.
  PlayerGD::w().IsBuyRemoveAd = true;
  ListChargeUICtrl* panel = Open();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(TipShown());
  // The note is switched back on by hand, so that finding it hidden afterwards is the work of
  // CheckRemoveAd.
  panel->_removeAdTip->SetActive(true);
  panel->CheckRemoveAd();
  EXPECT_FALSE(TipShown());

  // A purchase hides the note, also when the store set the flag before the panel heard.
  PlayerGD::w().IsBuyRemoveAd = false;
  panel->CheckRemoveAd();
  EXPECT_TRUE(TipShown());
  ASSERT_TRUE(driver().Click(PackPath(5)));
  Settle();
  EXPECT_TRUE(PlayerGD::r().IsBuyRemoveAd);
  EXPECT_FALSE(TipShown());

  PlayerGD::w().IsBuyRemoveAd = false;
  panel->_removeAdTip->SetActive(true);
  // Called without a purchase: it sets the flag and hides the note by itself, so both are put back
  // to the opposite just before.
  panel->BuyRemoveAd();
  EXPECT_TRUE(PlayerGD::r().IsBuyRemoveAd);
  EXPECT_FALSE(TipShown());
}

TEST_F(StoreListTest, ClosingDestroysThePanelAndAPurchaseInFlightIsStillCredited) {
  int finishes = 0;
  ASSERT_NE(Open([&](int, int) { ++finishes; }), nullptr);
  // Thirty frames are a second, twice the time the panel takes to close, so the answer is sure to
  // find it gone.
  GoogleBillingStandIn::Get().answerDelayFrames = 30;
  int64_t coins = PlayerGD::r().CoinCount;
  ASSERT_TRUE(driver().Click(PackPath(4)));
  ASSERT_TRUE(driver().Click(std::string(kPanel) + "/Content/Close"));
  // Thirteen frames fall short of the 15 that make half a second, and the three below bring it to
  // 16, one past the end.
  driver().Step(13);
  EXPECT_NE(driver().world().FindActive(kPanel), nullptr);  // closing takes 0.5 s
  driver().Step(3);
  EXPECT_EQ(driver().world().FindActive(kPanel), nullptr);
  EXPECT_EQ(CFramework::UIManager::I()->FindItem(UITypeDefine::GameChargeUI), nullptr);
  driver().RunFor(1.5);  // the store answers after the panel has gone
  // The credit does not hang on the panel: coins, points, the charge message and the flag all
  // arrive as usual. The default VIP level adds no extra, so the 45,000 come through unchanged.
  EXPECT_EQ(PlayerGD::r().CoinCount - coins, 45000);
  EXPECT_EQ(PlayerGD::r().NowVipPoint, 500);
  EXPECT_EQ(charges.goods, std::vector<std::string>{"com.brellix.tarnwick.45kcoins"});
  EXPECT_TRUE(PlayerGD::r().IsBuyRemoveAd);
  EXPECT_EQ(finishes, 0);  // the panel's callback went with the panel

  // Opens again as new.
  ASSERT_NE(Open(), nullptr);
}

TEST_F(StoreListTest, DiamondPacksAndButtonsPastTheSixPacksBuyNothing) {
  ListChargeUICtrl* panel = Open();
  ASSERT_NE(panel, nullptr);
  // The six coin packs are goods 1 to 6, so counting on for diamonds would turn the first button
  // into good 7. The panel refuses the type before the billing service is called.
  panel->ChargeType = ListChargeUICtrl::DimaonType;
  size_t pays = Pays();
  ASSERT_TRUE(driver().Click(PackPath(0)));  // would be good 7, the VIP pack
  Settle();
  EXPECT_EQ(Pays(), pays);
  EXPECT_TRUE(logs_.Has(vantor::LogType::Error, "no store products for charge type 2"));

  PlayerGD::w().VipLevel = 1;
  int64_t diamonds = PlayerGD::r().DiamonCount;
  // Credits diamonds directly, without a purchase. The points are the same 5,000 that the coin
  // pack at this index gives.
  panel->BuyDiamon(1, "x");
  EXPECT_EQ(PlayerGD::r().DiamonCount - diamonds, 1650);
  EXPECT_EQ(PlayerGD::r().NowVipPoint, 5000);
  // A seventh button would be good 7, the VIP pack: refused.
  panel->ChargeType = ListChargeUICtrl::CoinType;
  // Called directly with no button, since the template has no seventh pack to tap. The number -1
  // covers the other end of the range.
  panel->OnBuyButtonClick(nullptr, 6);
  panel->OnBuyButtonClick(nullptr, -1);
  Settle();
  EXPECT_EQ(Pays(), pays);
  EXPECT_TRUE(logs_.Has(vantor::LogType::Error, "pack 6 is not on sale"));
  // The lookups answer 0 for an index outside the packs, so a wrong index credits nothing and does
  // not read past a table.
  EXPECT_EQ(panel->IndexToDiamonCount(6), 0);
  EXPECT_EQ(ListChargeUICtrl::IndexToCointCount(-1), 0);
  EXPECT_EQ(ListChargeUICtrl::IndexToVipPointCount(6), 0);
  EXPECT_EQ(ListChargeUICtrl::ProductId(5, ListChargeUICtrl::CoinType), "6");
}

TEST_F(StoreListTest, AMachineShortOfCoinsOpensTheStoreList) {
  using SlotsGame::Quillmoor::QuillmoorGameMain;
  using SlotsGame::Quillmoor::QuillmoorMachine;
  auto source = std::make_shared<SlotsGame::Commom::MemoryMachineConfigSource>();
  // A machine with three rows on each of its three reels and a single bet of 1,000, so there is no
  // smaller bet to fall back on.
  source->workbooks["SlotLevelConfig_QLM"].vertSheets["MachineConfig"] = {{"Reels", "[3,3,3]"},
                                                                          {"BetList", "[1000]"}};
  auto counters = std::make_shared<SlotsGame::Quillmoor::MemorySpinCountStore>();
  // The maker holds the source and counters by reference and is stored in a static, so it is
  // cleared at the end of the test, before those locals go. The random function returns its lower
  // bound, which makes the machine's draws repeatable.
  QuillmoorGameMain::CreateQuillmoorMachine = [&](const ExcelReadCode::SlotsLevelConfig& row) {
    return std::make_shared<QuillmoorMachine>(row, source, counters, [](int min, int) { return min; });
  };
  auto row = std::make_shared<ExcelReadCode::SlotsLevelConfig>();
  row->Level = 3;
  row->MachineId = "x5";
  row->GameType = SlotsGame::Quillmoor::Game::Theme::x5;
  QuillmoorGameMain::LevelConfig = row;
  // Emptied first, so that finding it filled below proves the type registration connects it.
  QuillmoorGameMain::OpenStoreList = nullptr;
  GameModule::Get().registerTypes();  // as start-up does, through the slot module
  ASSERT_TRUE(QuillmoorGameMain::OpenStoreList);
  {
    QuillmoorGameMain flow;
    // One coin short of the 1,000 bet, the closest balance that must still be refused.
    PlayerGD::w().CoinCount = 999;
    flow.Spin(flow.GetSpinInput(SlotsGame::Core::SlotSpinType::Cost));
    driver().Step(1);
    // The player reads why first; the message's OK opens the store list.
    EXPECT_EQ(driver().world().FindActive(kPanel), nullptr);
    vantor::Node* info = driver().world().FindActive("Canvas/UIRoot/TipManagerUI/ErrorTip/Content/TipInfo");
    ASSERT_NE(info, nullptr);
    // rfind with position 0 looks only at the start, so this checks how the message begins and
    // leaves the rest of its text free.
    EXPECT_EQ(info->GetComponent<vantor::Text>()->text.rfind("Not enough coins for a bet of 1,000", 0), 0u)
        << info->GetComponent<vantor::Text>()->text;
    ASSERT_TRUE(driver().Click("Canvas/UIRoot/TipManagerUI/ErrorTip/Content/Buttons/OK"));
    driver().RunFor(1);
    EXPECT_NE(driver().world().FindActive(kPanel), nullptr);
    // The refused spin has taken nothing: the 999 coins are all there when the store list opens.
    EXPECT_EQ(PlayerGD::r().CoinCount, 999);
    flow.Destroy();
  }
  QuillmoorGameMain::CreateQuillmoorMachine = nullptr;
  QuillmoorGameMain::LevelConfig.reset();
}

}  // namespace
