// The spin counters in the player's account store: what a machine's mathematics reads and
// writes there, and that the counts survive reopening the account.
#include "slots/quillmoor/AccountSpinCountStore.h"

#include <gtest/gtest.h>

#include <memory>

#include "player/AccountDataManager.h"
#include "player/StorageTestSupport.h"
#include "slots/quillmoor/Game.h"
#include "vantor/front/HeadlessDriver.h"

namespace {

using CFramework::AccountDataManager;
using SlotsGame::Quillmoor::AccountSpinCountStore;
using SlotsGame::Quillmoor::Game;

class AccountSpinCounts : public storagetest::StorageTest {};

TEST_F(AccountSpinCounts, NumbersOnlyAndNothingWithoutAnAccount) {
  // Made before an account is open and used again after: the store looks up the open account at
  // each call.
  AccountSpinCountStore store;
  EXPECT_FALSE(store.GetCount("QuillmoorSpinCountKey"));
  store.SetCount("QuillmoorSpinCountKey", 5);
  // The write is reported in the log and dropped; the key is still absent once the account opens
  // below.
  EXPECT_TRUE(logs_.Has(vantor::LogType::Exception, "AccountDataManager not init"));

  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  EXPECT_FALSE(store.GetCount("QuillmoorSpinCountKey"));
  store.SetCount("QuillmoorSpinCountKey", 41);
  EXPECT_EQ(store.GetCount("QuillmoorSpinCountKey"), 41);
  // The count lies in the account under the same key, readable as a long; -1 would mean it is
  // missing.
  EXPECT_EQ(AccountDataManager::GetLong("QuillmoorSpinCountKey", -1), 41);
  AccountDataManager::SetString("QuillmoorSpinCountKey_x5", std::string("many"), false);
  // Even a whole number stored as a double does not count as a counter.
  AccountDataManager::SetDouble("QuillmoorSpinCountKey_x10", 3.0, false);
  EXPECT_FALSE(store.GetCount("QuillmoorSpinCountKey_x5"));
  EXPECT_FALSE(store.GetCount("QuillmoorSpinCountKey_x10"));

  // A machine reads such counters as 0, and a number too large for a counter as 0 too.
  AccountDataManager::SetLong("QuillmoorSpinCountKey", int64_t{1} << 40, false);
  // The common counter now holds 2^40, beyond a 32-bit int, and the x5 counter holds the text
  // "many"; both read as 0 instead of failing or being cut down.
  Game game(Game::Theme::x5, std::make_shared<AccountSpinCountStore>(), {});
  EXPECT_EQ(game.spin_count, 0);
  EXPECT_EQ(game.theme_spin_count, 0);
}

TEST_F(AccountSpinCounts, SpinsAreCountedInTheAccountAndSurviveReopening) {
  vantor::HeadlessDriver driver;
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  AccountDataManager::SetInt("QuillmoorSpinCountKey", 120, false);
  AccountDataManager::SetInt("QuillmoorSpinCountKey_deluxe", 7, false);
  // One store serves both games here, so the second can get its numbers from nowhere but the
  // reopened account.
  auto store = std::make_shared<AccountSpinCountStore>();
  Game game(Game::Theme::deluxe, store, {});
  EXPECT_EQ(game.spin_count, 120);
  EXPECT_EQ(game.theme_spin_count, 7);
  // A spin raises both counters by one: 120 becomes 123 and the theme's 7 becomes 10.
  for (int i = 0; i < 3; ++i) game.StartSpin(100, 1000000);
  driver.Step(20);  // the store's deferred write
  ASSERT_TRUE(AccountDataManager::Close(true));

  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  EXPECT_EQ(AccountDataManager::GetLong("QuillmoorSpinCountKey", -1), 123);
  EXPECT_EQ(AccountDataManager::GetLong("QuillmoorSpinCountKey_deluxe", -1), 10);
  Game again(Game::Theme::deluxe, store, {});
  EXPECT_EQ(again.spin_count, 123);
}

}  // namespace
