/*
 * Drives a single reel from its strip of symbols to the rows it shows. A helper builds a strip of
 * consecutive ids, a spin fixes the stop, and the visible cells are read back as key text and
 * compared with the strip positions expected. Scripted random answers make drawn stops predictable
 * and record the ranges requested. Lock maps, indexed by reel and then row, override single rows
 * with a held symbol.
 */
#include "slots/core/Reel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FrameworkTestSupport.h"
#include "foundation/CTuple.h"

using slots_test::Keys;
using slots_test::ScriptedRandom;
using SlotsGame::Core::LockMap;
using SlotsGame::Core::MatchItem;
using SlotsGame::Core::Reel;
using SlotsGame::Core::ReelItem;
using SlotsGame::Core::ReelItemType;

namespace {

// A reel of `rows` filled cells over a strip of distinct numbered symbols 1 .. length.
std::shared_ptr<Reel<ReelItem>> NumberedReel(int rows, int length, int index = 0) {
  auto reel = std::make_shared<Reel<ReelItem>>(index, rows);
  // A new reel has only null slots, so each row gets a cell that knows its own reel and row before
  // any spin writes symbols into it.
  for (int i = 0; i < rows; ++i) (*reel)[i] = std::make_shared<MatchItem<ReelItem>>(index, i);
  std::vector<std::shared_ptr<ReelItem>> strip;
  for (int i = 1; i <= length; ++i) strip.push_back(std::make_shared<ReelItem>(static_cast<ReelItemType>(i)));
  reel->SetReelItems(strip);
  return reel;
}

// Strip positions as the keys of the numbered symbols (position p shows symbol p + 1).
std::string At(std::initializer_list<int> positions) {
  // Positions are not wrapped here, so callers pass values already inside the strip: 19, 0, 1
  // gives the keys of ids 20, 1 and 2.
  std::string out;
  for (int p : positions) {
    if (!out.empty()) out += ",";
    out += ReelItem(static_cast<ReelItemType>(p + 1)).GetStringKey();
  }
  return out;
}

// Every row needs a tuple of its own, since a shared one would lock several rows at once. A is the
// lock flag and B the symbol to hold; rows start unlocked.
LockMap<ReelItem> Locks(int reels, int rows) {
  LockMap<ReelItem> map(static_cast<size_t>(reels));
  for (auto& r : map) {
    for (int i = 0; i < rows; ++i)
      r.push_back(std::make_shared<ClientServerLib::CTuple<bool, std::shared_ptr<ReelItem>>>());
  }
  return map;
}

TEST(Reel, FreshReel) {
  Reel<ReelItem> reel(2, 3);
  EXPECT_TRUE(reel.IsActive());
  EXPECT_EQ(reel.Index(), 2);
  EXPECT_EQ(reel.ResultCount(), 3);
  EXPECT_EQ(reel.ResultItems().size(), 3u);
  EXPECT_EQ(reel.ResultItems()[0], nullptr);
  EXPECT_TRUE(reel.ReelItems().empty());
  // Row access is bounds-checked at both ends: with three rows, 3 and -1 throw.
  EXPECT_THROW(reel[3], std::out_of_range);
  EXPECT_THROW(reel[-1], std::out_of_range);
}

TEST(Reel, StripWrapsBothWays) {
  auto reel = NumberedReel(3, 20);
  // The position is reduced modulo the strip length with negatives brought back into range: -21
  // becomes 19, showing id 20, and 45 becomes 5, showing id 6. Plain % would leave a negative
  // remainder.
  EXPECT_EQ(reel->GetReelItem(-1)->Id(), static_cast<ReelItemType>(20));
  EXPECT_EQ(reel->GetReelItem(20)->Id(), static_cast<ReelItemType>(1));
  EXPECT_EQ(reel->GetReelItem(-21)->Id(), static_cast<ReelItemType>(20));
  EXPECT_EQ(reel->GetReelItem(45)->Id(), static_cast<ReelItemType>(6));
  Reel<ReelItem> empty(0, 3);
  // An empty strip has no length to wrap by, so both lookups answer null.
  EXPECT_EQ(empty.GetReelItem(0), nullptr);
  EXPECT_EQ(empty.RandomGetItem(), nullptr);
}

TEST(Reel, StopNearTheEndWrapsToTheStart) {
  auto reel = NumberedReel(3, 20);
  // Kept from before the spin to prove that the cell is reused and not replaced.
  auto* cell0 = reel->ResultItems()[0].get();
  reel->SpinReel(19);
  EXPECT_EQ(reel->StopIndex(), 19);
  EXPECT_EQ(Keys(reel->ResultItems()), At({19, 0, 1}));
  // Only the symbols change: the cell objects the lines hold stay.
  EXPECT_EQ(reel->ResultItems()[0].get(), cell0);
  EXPECT_EQ(cell0->ReelIndex(), 0);
}

TEST(Reel, EmptyStripLeavesEverything) {
  auto reel = NumberedReel(3, 20);
  reel->SpinReel(4);
  std::string before = Keys(reel->ResultItems());
  reel->SetReelItems({});
  // Its recorded ranges must stay empty, which shows that even a stop of -1 asks for no random
  // number when the strip is empty.
  ScriptedRandom random({7});
  reel->SpinReel(-1);
  reel->SpinReel(2);
  EXPECT_EQ(reel->StopIndex(), 4);
  EXPECT_EQ(Keys(reel->ResultItems()), before);
  EXPECT_TRUE(random.ranges.empty());
}

TEST(Reel, StopMinusOneIsDrawnOverTheStrip) {
  auto reel = NumberedReel(3, 20);
  ScriptedRandom random({7});
  reel->SpinReel(-1);
  ASSERT_EQ(random.ranges.size(), 1u);
  // The draw spans the whole strip, and the scripted 7 becomes the stop, so rows show positions 7,
  // 8 and 9.
  EXPECT_EQ(random.ranges[0], std::make_pair(0, 20));
  EXPECT_EQ(reel->StopIndex(), 7);
  EXPECT_EQ(Keys(reel->ResultItems()), At({7, 8, 9}));
}

TEST(Reel, RandomItemComesFromTheStrip) {
  auto reel = NumberedReel(3, 20);
  ScriptedRandom random({12});
  // The scripted 12 is a strip position, which holds id 13.
  EXPECT_EQ(reel->RandomGetItem()->Id(), static_cast<ReelItemType>(13));
  EXPECT_EQ(random.ranges[0], std::make_pair(0, 20));
  EXPECT_EQ(reel->ReelItems().size(), 20u);  // not removed
}

TEST(Reel, LockMapKeepsLockedRowsOnly) {
  // Index 1 makes this reel read entry 1 of the lock map.
  auto reel = NumberedReel(3, 20, /*index=*/1);
  auto wild = std::make_shared<ReelItem>(ReelItemType::Wild, true);

  auto none = Locks(0, 0);
  reel->SpinReel(&none, 5);
  EXPECT_EQ(Keys(reel->ResultItems()), At({5, 6, 7})) << "empty lock map";
  reel->SpinReel(nullptr, 6);
  EXPECT_EQ(Keys(reel->ResultItems()), At({6, 7, 8})) << "no lock map";

  auto locks = Locks(3, 3);
  locks[1][1]->A = true;
  locks[1][1]->B = wild;
  locks[0][0]->A = true;  // another reel's lock does not touch this one
  locks[0][0]->B = wild;
  // A locked row doesn't shift the others: at stop 19 row 0 shows position 19, row 1 the wild and
  // row 2 position (19 + 2) % 20 = 1. Comparing pointers shows that the held symbol itself is
  // placed, not an equal one.
  for (int stop : {0, 10, 19}) {
    reel->SpinReel(&locks, stop);
    EXPECT_EQ(reel->ResultItems()[1]->Id().get(), wild.get()) << stop;
    EXPECT_EQ(Keys(reel->ResultItems()), At({stop}) + ",Wild," + At({(stop + 2) % 20})) << stop;
  }
  // A flag cleared again releases the row.
  locks[1][1]->A = false;
  // B still holds the wild, so the flag alone decides whether a row is kept.
  reel->SpinReel(&locks, 3);
  EXPECT_EQ(Keys(reel->ResultItems()), At({3, 4, 5}));
}

TEST(Reel, LockMapShorterThanTheBoardLocksNothing) {
  auto reel = NumberedReel(3, 20, /*index=*/2);
  auto locks = Locks(2, 1);  // no entry for reel 2, one row per reel only
  // Index 2 lies past the map's two entries, so the spin must check the map's size before reading
  // it and then treat every row as unlocked.
  reel->SpinReel(&locks, 1);
  EXPECT_EQ(Keys(reel->ResultItems()), At({1, 2, 3}));
}

}  // namespace
