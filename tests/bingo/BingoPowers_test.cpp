/*
 * Checks the life of a Bingo power: it is picked from the player's stock, charged, used, cooled
 * and picked again. The fixture opens a Guest account and runs frames of 0.5 s by hand, so cooling
 * times can be counted in exact steps. UsePower changes the stock through the static ChangePower
 * hook, or by the default rule while that hook is null, and a listener collects the totals sent
 * after a change. Stock, hook and random source outlive a single test, so each test fills its own
 * stock and the fixture resets the hook and the source.
 */
#include "bingo/BingoPowers.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CTuple.h"
#include "foundation/HandlerAttribute.h"
#include "foundation/JsonHelper.h"
#include "foundation/RandomHelper.h"
#include "framework/MessageManger.h"
#include "player/AccountDataManager.h"
#include "player/PlayerGD.h"
#include "player/StorageTestSupport.h"
#include "vantor/front/HeadlessDriver.h"

namespace Bingo::Core {
namespace {

using ClientServerLib::LocalMsgHanderAttribute;
using ClientServerLib::MethodTable;
using ClientServerLib::Object;
using PowerTotals = std::shared_ptr<ClientServerLib::CTuple<int64_t, int64_t>>;

// Listener that keeps the totals of each message 21 in order of arrival. A is the amount over all
// kinds before the change and B the amount after it: adding 2 to a stock of 1 is recorded as {1,
// 3}.
class PowerChanges {
 public:
  std::vector<std::pair<int64_t, int64_t>> seen;
  static void TwMethods(MethodTable<PowerChanges>& t) {
    // Registered from a static member, because only code inside the class may name the private On.
    t.PrivateMethod("On", &PowerChanges::On, LocalMsgHanderAttribute(21));
  }

 private:
  void On(Object, Object payload) {
    // The payload is read as a shared pointer to a tuple of two int64_t, so the sender and this
    // listener have to agree on exactly that type.
    const auto& totals = payload.Get<PowerTotals>();
    seen.emplace_back(totals->A, totals->B);
  }
};

class BingoPowersTest : public storagetest::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    // A fixed seed makes the random picks repeat from run to run.
    ClientServerLib::RandomHelper::Seed(17);
    ASSERT_TRUE(CFramework::AccountDataManager::Init("Guest"));
    // One step is one frame of 0.5 s. A cooling reports 0 in its first frame, so after n steps it
    // has reached (n - 1) * 0.5 s.
    driver = std::make_unique<vantor::HeadlessDriver>(0.5);
    // The listener is registered by address, so TearDown has to remove it before the fixture and
    // its member are destroyed.
    CFramework::MessageManger::I()->AddEvent<PowerChanges>(&changes);
    BingoPowers::ChangePower = nullptr;
  }
  void TearDown() override {
    CFramework::MessageManger::I()->RemoveEvent<PowerChanges>(&changes);
    BingoPowers::ChangePower = nullptr;
    driver.reset();
    ClientServerLib::RandomHelper::SetSource({});
    StorageTest::TearDown();
  }
  static void Stock(std::vector<ToolsItem> items) { PlayerGD::r().PowerData = std::move(items); }
  // Dereferences the optional PowerData, so it may be called only while a list is set, that is
  // after Stock and not after a reset.
  static int32_t CountOf(ItemType type) { return ToolsItem::GetCount(&*PlayerGD::r().PowerData, type); }

  PowerChanges changes;
  std::unique_ptr<vantor::HeadlessDriver> driver;
};

TEST_F(BingoPowersTest, PicksOnlyPowersInStock) {
  Stock({ToolsItem(ItemType::XpTool, 2), ToolsItem(ItemType::DoubleXp, 0)});
  // Repeated because the pick is random: a single round could miss the kind with amount 0 by luck.
  // The picked item carries amount 1, however many are in stock.
  for (int i = 0; i < 20; ++i) {
    auto powers = BingoPowers::Create<BingoPowers>();
    EXPECT_EQ(powers->NowUseType, ToolsItem(ItemType::XpTool, 1));
    EXPECT_EQ(powers->NowState, PowerState::Charging);
  }
  EXPECT_EQ(CountOf(ItemType::XpTool), 2);  // picking takes nothing

  Stock(
      {ToolsItem(ItemType::XpTool, 1), ToolsItem(ItemType::CoinTool, 3), ToolsItem(ItemType::BingoTool, 1)});
  std::map<ItemType, int> picks;
  auto powers = BingoPowers::Create<BingoPowers>();
  // An even choice among three kinds gives about 100 picks each. A choice weighted by the amounts
  // 1, 3 and 1 would give the single items about 60, so the bound of more than 60 speaks for the
  // even one.
  for (int i = 0; i < 300; ++i) {
    powers->InitNowUsePower();
    picks[powers->NowUseType.Type]++;
  }
  EXPECT_EQ(picks.size(), 3u);
  for (const auto& [kind, n] : picks) EXPECT_GT(n, 60) << static_cast<int>(kind);
}

TEST_F(BingoPowersTest, ChargingReportsEveryStepAndPowersUpOnce) {
  Stock({ToolsItem(ItemType::XpTool, 2)});
  auto powers = BingoPowers::Create<BingoPowers>();
  std::vector<std::pair<int, int>> charges;
  std::vector<std::pair<PowerState, PowerState>> states;
  powers->OnChargeUpdate = [&](int32_t a, int32_t b) { charges.emplace_back(a, b); };
  powers->OnStateUpdate = [&](PowerState a, PowerState b) { states.emplace_back(a, b); };
  std::vector<bool> results;
  // Each DoCharge(-1) adds one, and 4 is full. Only the call that reaches 4 returns true; the
  // fifth returns false, leaves the charge at 4 and fires neither callback.
  for (int i = 0; i < 5; ++i) results.push_back(powers->DoCharge(-1));
  EXPECT_EQ(results, (std::vector<bool>{false, false, false, true, false}));
  EXPECT_EQ(charges, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}, {3, 4}}));
  EXPECT_EQ(states,
            (std::vector<std::pair<PowerState, PowerState>>{{PowerState::Charging, PowerState::PowerUp}}));
  EXPECT_EQ(powers->NowCharge, 4);
  EXPECT_TRUE(powers->IsFull());

  // A new pick sets the charge back to 0, so a full power has to be charged again.
  powers->InitNowUsePower();
  EXPECT_EQ(powers->NowCharge, 0);
  EXPECT_TRUE(powers->DoCharge(5));
  EXPECT_EQ(powers->NowCharge, 5);  // not capped
  EXPECT_EQ(powers->NowState, PowerState::PowerUp);
}

TEST_F(BingoPowersTest, UsingTakesOneFromTheStockOnce) {
  Stock({ToolsItem(ItemType::XpTool, 2), ToolsItem(ItemType::CoinTool, 1)});
  auto powers = BingoPowers::Create<BingoPowers>();
  // Two kinds are in stock and either may be picked, so the count is compared with its earlier
  // value instead of a fixed number.
  const ItemType kind = powers->NowUseType.Type;
  const int32_t before = CountOf(kind);
  // With no argument the picked kind is used. The power is still uncharged here, so UsePower
  // itself does not demand a full charge.
  EXPECT_TRUE(powers->UsePower(std::nullopt));
  EXPECT_TRUE(powers->NowIsUse);
  EXPECT_EQ(CountOf(kind), before - 1);
  EXPECT_NE(powers->NowState, PowerState::Cooling);  // the game follows with StartCool
  // NowIsUse blocks further use until the next pick, even when a kind is named explicitly, and the
  // stock stays as it was.
  EXPECT_FALSE(powers->UsePower(std::nullopt));
  EXPECT_FALSE(powers->UsePower(ToolsItem(ItemType::XpTool, 1)));
  EXPECT_EQ(CountOf(kind), before - 1);
  driver->Step(6);
  ASSERT_EQ(changes.seen.size(), 1u);
  // The totals cover both kinds, 2 + 1 = 3 before and 2 after, so they are the same whichever kind
  // was picked.
  EXPECT_EQ(changes.seen[0], (std::pair<int64_t, int64_t>{3, 2}));
  // The game record with the new stock is stored.
  const std::string stored =
      CFramework::AccountDataManager::GetString("datakey_3", std::string()).value_or("");
  EXPECT_NE(stored.find(ClientServerLib::JsonHelper::ToJson(*PlayerGD::r().PowerData)), std::string::npos)
      << stored;
}

TEST_F(BingoPowersTest, TheLastOfAKindLeavesZero) {
  Stock({ToolsItem(ItemType::DiamondTool, 1)});
  auto powers = BingoPowers::Create<BingoPowers>();
  EXPECT_TRUE(powers->UsePower(ToolsItem(ItemType::DiamondTool, 1)));
  // CountOf gives 0 for a kind that is used up, and the pick below treats it as not in stock.
  EXPECT_EQ(CountOf(ItemType::DiamondTool), 0);
  driver->Step(4);
  EXPECT_EQ(changes.seen, (std::vector<std::pair<int64_t, int64_t>>{{1, 0}}));
  // Nothing left: the next pick finds nothing.
  powers->InitNowUsePower();
  EXPECT_EQ(powers->NowState, PowerState::NoPower);
}

TEST_F(BingoPowersTest, EmptyInventoryHasNoPower) {
  Stock({});
  auto powers = BingoPowers::Create<BingoPowers>();
  EXPECT_EQ(powers->NowState, PowerState::NoPower);
  // Without a pick the type is None with amount 0, and charging or using is refused without
  // touching the stock.
  EXPECT_EQ(powers->NowUseType, ToolsItem(ItemType::None, 0));
  EXPECT_FALSE(powers->DoCharge(-1));
  EXPECT_EQ(powers->NowCharge, 0);
  EXPECT_FALSE(powers->UsePower(std::nullopt));
  EXPECT_FALSE(powers->UsePower(ToolsItem(ItemType::CoinTool, 1)));
  EXPECT_TRUE(PlayerGD::r().PowerData->empty());
  // An unset list must behave like an empty one. CountOf is not usable from here on.
  PlayerGD::r().PowerData.reset();
  powers->InitNowUsePower();
  EXPECT_EQ(powers->NowState, PowerState::NoPower);
  driver->Step(4);
  EXPECT_TRUE(changes.seen.empty());
}

TEST_F(BingoPowersTest, CoolingReportsProgressAndPicksAgainAfterTheTime) {
  Stock({ToolsItem(ItemType::XpTool, 3)});
  auto powers = BingoPowers::Create<BingoPowers>();
  std::vector<float> progress;
  std::vector<std::pair<PowerState, PowerState>> states;
  powers->OnCoolUpdate = [&](float p) { progress.push_back(p); };
  powers->OnStateUpdate = [&](PowerState a, PowerState b) { states.emplace_back(a, b); };
  powers->DoCharge(4);
  ASSERT_TRUE(powers->UsePower(std::nullopt));
  powers->StartCool();
  EXPECT_EQ(powers->NowState, PowerState::Cooling);
  // The 13 frames report 0/12 to 12/12. The end needs more than 6 s, so frame 13, at exactly 6 s,
  // still cools.
  driver->Step(13);  // 0 ... 6 s: not over at 6 s exactly
  EXPECT_EQ(powers->NowState, PowerState::Cooling);
  driver->Step(1);
  EXPECT_EQ(powers->NowState, PowerState::Charging);
  EXPECT_FALSE(powers->NowIsUse);
  EXPECT_EQ(powers->NowCharge, 0);
  // The ending frame reports too: its value is 6.5 / 6 = 13/12, so progress may exceed 1 and a
  // receiver that needs at most 1 has to clamp it.
  ASSERT_EQ(progress.size(), 14u);
  for (size_t i = 0; i < progress.size(); ++i)
    EXPECT_FLOAT_EQ(progress[i], static_cast<float>(i) / 12.0f) << i;
  // Once the cooling is over, further frames must add no progress.
  driver->Step(10);
  EXPECT_EQ(progress.size(), 14u);
  EXPECT_EQ(states,
            (std::vector<std::pair<PowerState, PowerState>>{{PowerState::Charging, PowerState::PowerUp},
                                                            {PowerState::PowerUp, PowerState::Cooling},
                                                            {PowerState::Cooling, PowerState::Charging}}));
}

TEST_F(BingoPowersTest, RapidModeShortensARunningCooling) {
  Stock({ToolsItem(ItemType::XpTool, 3)});
  auto powers = BingoPowers::Create<BingoPowers>();
  std::vector<float> progress;
  powers->OnCoolUpdate = [&](float p) { progress.push_back(p); };
  // Cooling can start straight from Charging, without a use before it.
  powers->StartCool();
  driver->Step(3);  // 0, 0.5, 1.0 s of the normal 6 s
  // The elapsed time is kept and only the length changes, from 6 s to 3 s. Progress therefore
  // jumps from 1.0 / 6 to 1.5 / 3 = 0.5 in the next frame.
  powers->ChangeCoolType(PowerCoolType::Rapid);
  driver->Step(4);  // 1.5 ... 3.0 s: not over
  EXPECT_EQ(powers->NowState, PowerState::Cooling);
  driver->Step(1);  // 3.5 s > 3 s
  EXPECT_EQ(powers->NowState, PowerState::Charging);
  ASSERT_EQ(progress.size(), 8u);
  EXPECT_FLOAT_EQ(progress[2], 1.0f / 6.0f);
  EXPECT_FLOAT_EQ(progress[3], 0.5f);
  EXPECT_FLOAT_EQ(progress.back(), 3.5f / 3.0f);
}

TEST_F(BingoPowersTest, ARestartedCoolingReplacesTheRunningOne) {
  Stock({ToolsItem(ItemType::XpTool, 3)});
  auto powers = BingoPowers::Create<BingoPowers>();
  int picks = 0;
  // Counts the entries into Charging, which here happen once for each finished cooling.
  powers->OnStateUpdate = [&](PowerState, PowerState b) { picks += b == PowerState::Charging ? 1 : 0; };
  powers->StartCool();
  // The first run has reached 2.5 s. If it went on, it would end within the 12 frames after the
  // restart, which themselves reach only 5.5 s.
  driver->Step(6);
  powers->StartCool();  // counts from 0 again
  driver->Step(12);
  EXPECT_EQ(powers->NowState, PowerState::Cooling);
  driver->Step(2);
  EXPECT_EQ(powers->NowState, PowerState::Charging);
  // Enough frames for a leftover run to end as well and be seen as a second pick.
  driver->Step(20);
  EXPECT_EQ(picks, 1);
}

TEST_F(BingoPowersTest, CoolingEndsQuietlyWhenTheCycleGoes) {
  Stock({ToolsItem(ItemType::XpTool, 3)});
  auto powers = BingoPowers::Create<BingoPowers>();
  int updates = 0;
  powers->OnCoolUpdate = [&](float) { ++updates; };
  powers->StartCool();
  driver->Step(2);
  // Dropping the owner in mid-cooling must stop the updates: the running cooling may neither keep
  // the object alive nor call its callback later.
  powers.reset();
  driver->Step(20);
  EXPECT_EQ(updates, 2);
}

TEST_F(BingoPowersTest, TheStockChangeCanBeRoutedElsewhere) {
  Stock({ToolsItem(ItemType::XpTool, 3)});
  std::vector<ToolsItem> asked;
  // The hook is static and refers to the local list asked, so it must be cleared when the test
  // ends, as TearDown does. It accepts the first request and refuses later ones.
  BingoPowers::ChangePower = [&](const ToolsItem& change) {
    asked.push_back(change);
    return asked.size() == 1;
  };
  auto powers = BingoPowers::Create<BingoPowers>();
  EXPECT_TRUE(powers->UsePower(std::nullopt));
  EXPECT_EQ(asked, (std::vector<ToolsItem>{ToolsItem(ItemType::XpTool, -1)}));
  // With a hook set, the built-in stock is left alone; the hook receives the change as a negative
  // amount and must do the booking.
  EXPECT_EQ(CountOf(ItemType::XpTool), 3);
  powers->InitNowUsePower();
  EXPECT_FALSE(powers->UsePower(std::nullopt));
  // A refused change leaves the power unused, so it can be tried again.
  EXPECT_FALSE(powers->NowIsUse);
}

TEST_F(BingoPowersTest, DefaultStockChangeRules) {
  Stock({ToolsItem(ItemType::XpTool, 1)});
  // Refused in turn: a change of 0, taking 2 from a stock of 1, taking from a kind that is not
  // held, and an addition that would overflow int32_t (1 + INT32_MAX).
  EXPECT_FALSE(BingoPowers::DefaultChangePower(ToolsItem(ItemType::XpTool, 0)));
  EXPECT_FALSE(BingoPowers::DefaultChangePower(ToolsItem(ItemType::XpTool, -2)));
  EXPECT_FALSE(BingoPowers::DefaultChangePower(ToolsItem(ItemType::CoinTool, -1)));
  EXPECT_FALSE(BingoPowers::DefaultChangePower(ToolsItem(ItemType::XpTool, INT32_MAX)));
  // Adding a kind that is not held creates a new entry for it.
  EXPECT_TRUE(BingoPowers::DefaultChangePower(ToolsItem(ItemType::CoinTool, 2)));
  EXPECT_EQ(PlayerGD::r().PowerData->size(), 2u);
  EXPECT_EQ(CountOf(ItemType::CoinTool), 2);
  EXPECT_EQ(CountOf(ItemType::XpTool), 1);
  driver->Step(4);
  // The four refused changes sent no message; only the accepted one did.
  EXPECT_EQ(changes.seen, (std::vector<std::pair<int64_t, int64_t>>{{1, 3}}));
}

}  // namespace
}  // namespace Bingo::Core
