/*
 * Tests a list of numbered events that belongs to the open account and is stored as one binary
 * block in its data. Adding and removing change the list in memory at once; asking for a save only
 * marks it as pending, and a later frame or the closing of the account writes the block. After a
 * restart or an account change the manager works with the list of the account that is then open.
 * Tests that use the manager therefore need a driver and an open account first, and step some
 * frames before they look at the block.
 */
#include "player/CanSaveEventManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ByteBuffer.h"
#include "player/StorageTestSupport.h"

namespace CFramework {
namespace {

std::vector<int32_t> Ids(const std::vector<CanSaveEventItem>& events) {
  std::vector<int32_t> ids;
  for (const auto& e : events) ids.push_back(e.id);
  return ids;
}

class CanSaveEventManagerTest : public storagetest::StorageTest {
 protected:
  // No value means that nothing was ever stored, which is different from a stored list without
  // events.
  std::optional<std::vector<uint8_t>> Stored() {
    return AccountDataManager::GetBytes(CanSaveEventManager::_saveDatakey, std::nullopt);
  }
  // Writes what is pending and forgets everything in memory, as a restart does.
  void Restart() {
    // Flushing must come first, because resetting the stores drops whatever has not been written.
    // A failed check leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(AccountDataManager::Flush());
    ResetStores();
    ASSERT_TRUE(AccountDataManager::Init("Guest"));
  }
};

TEST_F(CanSaveEventManagerTest, IdsContinueAcrossARestart) {
  {
    // The inner block ends the first driver before the second is made, so each run has its own.
    vantor::HeadlessDriver driver;
    ASSERT_TRUE(AccountDataManager::Init("Guest"));
    CanSaveEventManager* events = CanSaveEventManager::I();
    EXPECT_EQ(events->AddEvent("gift", "500", true), 1);
    EXPECT_EQ(events->AddEvent("gift", "700", true), 2);
    EXPECT_TRUE(events->SavePending());
    EXPECT_EQ(Stored(), std::nullopt);
    driver.Step(2);
    ASSERT_TRUE(Stored().has_value());
    // Taking every event leaves an empty list, but the last id stays.
    EXPECT_EQ(events->GetEvents("gift", true, true).size(), 2u);
    driver.Step(2);
    Restart();
  }
  vantor::HeadlessDriver driver;
  CanSaveEventManager* events = CanSaveEventManager::I();
  EXPECT_TRUE(events->Events().empty());
  // The last id is stored apart from the events. Without it the emptied list would start again at
  // 1 and give out ids already used.
  EXPECT_EQ(events->NowEventId(), 2);
  EXPECT_EQ(events->AddEvent("gift", "1", true), 3);
}

TEST_F(CanSaveEventManagerTest, TheStoredBlockIsLittleEndianWithCountedTexts) {
  std::vector<uint8_t> bytes = CanSaveEventManager::Encode(7, {{6, "A", "xy"}, {7, "B", ""}});
  // Four bytes of last id and four of event count, then for each event a four-byte id and two
  // texts, each after a two-byte length. Event 6 takes 4 + 2 + 1 + 2 + 2 = 11 bytes and event 7,
  // with its empty data, takes 9.
  const std::vector<uint8_t> expected = {7,   0, 0, 0,   2,   0, 0, 0, 6, 0, 0, 0,   1, 0,
                                         'A', 2, 0, 'x', 'y', 7, 0, 0, 0, 1, 0, 'B', 0, 0};
  EXPECT_EQ(bytes, expected);
  int32_t last = 0;
  EXPECT_EQ(Ids(CanSaveEventManager::Decode(bytes, last)), (std::vector<int32_t>{6, 7}));
  EXPECT_EQ(last, 7);
  // Cuts the last text's length field in half, so the decoder runs out of bytes while reading it.
  bytes.pop_back();
  EXPECT_THROW(CanSaveEventManager::Decode(bytes, last), ClientServerLib::EndOfDataError);
  // The count field has all its bits set, which no block can satisfy, so it is refused.
  EXPECT_THROW(CanSaveEventManager::Decode({1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}, last), std::runtime_error);
}

TEST_F(CanSaveEventManagerTest, RemovalKeepsTheOrderOfTheRest) {
  vantor::HeadlessDriver driver;
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  CanSaveEventManager* events = CanSaveEventManager::I();
  for (const char* type : {"A", "B", "A", "B", "C"}) events->AddEvent(type, type, false);
  // The events got ids 1 to 5; this removes 1 and 3, and the others keep their ids.
  events->RemoveEvents("A", false);
  EXPECT_EQ(Ids(events->Events()), (std::vector<int32_t>{2, 4, 5}));
  auto first = events->GetEvent("B", true, false);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->id, 2);
  EXPECT_EQ(Ids(events->Events()), (std::vector<int32_t>{4, 5}));
  EXPECT_TRUE(events->CheckHaveEvent("B"));
  events->RemoveEvent(4, false);
  EXPECT_FALSE(events->CheckHaveEvent("B"));
  // A save is requested here, but no event matches and the list does not change, so none becomes
  // pending.
  EXPECT_EQ(events->GetEvent("B", true, true), std::nullopt);
  EXPECT_EQ(events->GetEvent("C", false, false)->data, "C");
  // Nothing asked for a save.
  EXPECT_FALSE(events->SavePending());
  driver.Step(3);
  EXPECT_EQ(Stored(), std::nullopt);
}

TEST_F(CanSaveEventManagerTest, ReadingWithoutRemovingAsksForNoSave) {
  vantor::HeadlessDriver driver;
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  CanSaveEventManager* events = CanSaveEventManager::I();
  EXPECT_TRUE(events->GetEvents("none", true, true).empty());
  EXPECT_FALSE(events->SavePending());
  events->AddEvent("A", "1", false);
  // The event is found but stays in the list, so the save flag has no effect.
  EXPECT_EQ(events->GetEvents("A", false, true).size(), 1u);
  EXPECT_FALSE(events->SavePending());
  driver.Step(3);
  EXPECT_EQ(Stored(), std::nullopt);
  // A plain save request stores the whole list on the next frame.
  events->SaveEventData();
  driver.Step(2);
  int32_t last = 0;
  ASSERT_TRUE(Stored().has_value());
  EXPECT_EQ(Ids(CanSaveEventManager::Decode(*Stored(), last)), (std::vector<int32_t>{1}));
}

TEST_F(CanSaveEventManagerTest, EventsBelongToTheirAccount) {
  vantor::HeadlessDriver driver;
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  CanSaveEventManager* events = CanSaveEventManager::I();
  events->AddEvent("gift", "guest's", true);
  // The save still waits when the account closes: it goes into the closing account.
  ASSERT_TRUE(AccountDataManager::Close(true));
  ASSERT_TRUE(AccountDataManager::Init("p1"));
  // These frames would write a save that was still pending into the wrong account.
  driver.Step(3);
  EXPECT_EQ(Stored(), std::nullopt);
  EXPECT_FALSE(events->CheckHaveEvent("gift"));
  // Each account numbers its own events, so this one begins at 1 although the other has already
  // used that id.
  EXPECT_EQ(events->AddEvent("quest", "p1's", true), 1);
  driver.Step(2);

  ASSERT_TRUE(AccountDataManager::Close(true));
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  auto gift = events->GetEvent("gift", false, false);
  ASSERT_TRUE(gift.has_value());
  EXPECT_EQ(gift->data, "guest's");
  EXPECT_FALSE(events->CheckHaveEvent("quest"));
}

TEST_F(CanSaveEventManagerTest, ADamagedBlockIsKeptAsideAndOverlongTextsAreRefused) {
  vantor::HeadlessDriver driver;
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  // The header promises two events, but the first one's type claims five bytes and only one
  // follows.
  const std::vector<uint8_t> damaged = {3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 5, 0, 'A'};
  AccountDataManager::SetBytes(CanSaveEventManager::_saveDatakey, damaged, true);
  CanSaveEventManager* events = CanSaveEventManager::I();
  EXPECT_TRUE(events->Events().empty());
  // Numbering starts afresh: the last id of 3 in the damaged header is not taken over.
  EXPECT_EQ(events->NowEventId(), 0);
  EXPECT_EQ(AccountDataManager::GetBytes(std::string(CanSaveEventManager::_saveDatakey) + ".damaged-1",
                                         std::nullopt),
            std::optional<std::vector<uint8_t>>(damaged));
  EXPECT_TRUE(logs_.Has(vantor::LogType::Error, "saved events could not be read"));

  // The whole list must fit into one stored block of 65,535 bytes.
  EXPECT_EQ(events->AddEvent("A", std::string(70000, 'x'), true), 0);
  EXPECT_EQ(events->AddEvent(std::string(70000, 't'), "", true), 0);
  EXPECT_TRUE(events->Events().empty());
  // 8 + 8 + 1 + 65,000 bytes, then the last 518 bytes with an entry of 8 + 1 + 509.
  EXPECT_EQ(events->AddEvent("A", std::string(65000, 'x'), true), 1);
  // This entry needs 8 + 1 + 510 = 519 bytes, one more than is left. The refusal uses up no id, so
  // the next event that fits gets 2.
  EXPECT_EQ(events->AddEvent("B", std::string(510, 'y'), true), 0);
  EXPECT_EQ(events->AddEvent("B", std::string(509, 'y'), true), 2);
  driver.Step(2);
  int32_t last = 0;
  // 65,017 bytes with the first event plus 518 for the second fill the block exactly, so the limit
  // itself is allowed.
  ASSERT_EQ(Stored()->size(), 65535u);
  EXPECT_EQ(Ids(CanSaveEventManager::Decode(*Stored(), last)), (std::vector<int32_t>{1, 2}));
}

}  // namespace
}  // namespace CFramework
