/*
 * Checks a map of done things that lives in memory and is stored as one JSON text under a single
 * key of the open account. A thing added with a save writes the whole map; one added without a
 * save stays in memory until a later save takes it along. The tests watch both sides, asking the
 * checker and reading the raw key, across a restart, a change of account and a text that cannot be
 * parsed.
 */
#include "player/ThingChecker.h"

#include <gtest/gtest.h>

#include "player/StorageTestSupport.h"

namespace CFramework {
namespace {

class ThingCheckerTest : public storagetest::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    // The checker's state is static and would carry over from one test to the next, so it is
    // dropped both before and after each test.
    ThingChecker::ResetForTests();
  }
  void TearDown() override {
    ThingChecker::ResetForTests();
    StorageTest::TearDown();
  }
  void Restart() {
    // Flush comes first, because the stores are dropped next and the following Init has to find
    // what was saved.
    ASSERT_TRUE(AccountDataManager::Flush());
    ResetStores();
    ThingChecker::ResetForTests();
    ASSERT_TRUE(AccountDataManager::Init("Guest"));
  }
};

TEST_F(ThingCheckerTest, OnlySavedThingsSurviveARestart) {
  vantor::HeadlessDriver driver;
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  EXPECT_FALSE(ThingChecker::ThingIsDo("tutorial"));
  ThingChecker::AddDoting("rated", "yes", false);
  EXPECT_TRUE(ThingChecker::ThingIsDo("rated"));
  // The thing already counts as done, yet nothing is stored, because it was added without a save.
  EXPECT_EQ(AccountDataManager::GetString("ThingChecker", std::nullopt), std::nullopt);
  ThingChecker::AddDoting("tutorial", "1", true);
  // The map goes whole, with what was added without a save.
  EXPECT_EQ(AccountDataManager::GetString("ThingChecker", std::nullopt),
            std::optional<std::string>(R"({"rated":"yes","tutorial":"1"})"));
  // Added after the last save, so the stored text lacks it and the restart loses it.
  ThingChecker::AddDoting("shared", "x", false);
  driver.Step(20);
  Restart();
  EXPECT_TRUE(ThingChecker::ThingIsDo("tutorial"));
  EXPECT_TRUE(ThingChecker::ThingIsDo("rated"));
  EXPECT_FALSE(ThingChecker::ThingIsDo("shared"));
  EXPECT_EQ(ThingChecker::_dothings().at("tutorial"), "1");
}

TEST_F(ThingCheckerTest, TheMapIsReadAgainAfterAnAccountChange) {
  vantor::HeadlessDriver driver;
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  ThingChecker::AddDoting("guest-gift", "1", true);
  ASSERT_TRUE(AccountDataManager::Close(true));
  // The checker is not reset here, unlike in Restart, so it has to notice the new account by
  // itself.
  ASSERT_TRUE(AccountDataManager::Init("p1"));
  EXPECT_FALSE(ThingChecker::ThingIsDo("guest-gift"));
  ThingChecker::AddDoting("p1-gift", "1", true);
  EXPECT_EQ(AccountDataManager::GetString("ThingChecker", std::nullopt),
            std::optional<std::string>(R"({"p1-gift":"1"})"));
  ASSERT_TRUE(AccountDataManager::Close(true));
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  EXPECT_TRUE(ThingChecker::ThingIsDo("guest-gift"));
  EXPECT_FALSE(ThingChecker::ThingIsDo("p1-gift"));
}

TEST_F(ThingCheckerTest, AnUnreadableMapIsKeptAside) {
  vantor::HeadlessDriver driver;
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  // The closing brace is missing, so the text does not parse: the map reads as empty and the text
  // is copied to a second key before a later save overwrites it.
  AccountDataManager::SetString("ThingChecker", R"({"a":"1")", true);
  EXPECT_FALSE(ThingChecker::ThingIsDo("a"));
  EXPECT_EQ(AccountDataManager::GetString("ThingChecker.damaged-1", std::nullopt),
            std::optional<std::string>(R"({"a":"1")"));
  EXPECT_TRUE(logs_.Has(vantor::LogType::Error, "done-things could not be read"));
  ThingChecker::AddDoting("b", "2", true);
  EXPECT_EQ(AccountDataManager::GetString("ThingChecker", std::nullopt),
            std::optional<std::string>(R"({"b":"2"})"));
}

}  // namespace
}  // namespace CFramework
