/*
 * Checks which account start-up opens and how the last login is kept in the preferences. Each case
 * writes the preference text, lets OutInit read it, and compares the opened user id and the
 * folders on disk. A saved id is used only if the text parses and the id can name a single folder;
 * otherwise the guest is opened.
 */
#include "player/LoginManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/GameDataBaseManger.h"
#include "framework/MessageManger.h"
#include "player/LoginSaveInfo.h"
#include "player/PDM.h"
#include "player/SampleDataKey.h"
#include "player/StorageTestSupport.h"
#include "vantor/platform/PlayerPrefs.h"

namespace {

namespace fs = std::filesystem;

using CFramework::AccountDataManager;
using vantor::PlayerPrefs;

// Preferences and PDM are shared by the process, so they are reset on both sides of each test.
class LoginTest : public storagetest::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    PlayerPrefs::ResetForTests();
    PDM::ResetForTests();
  }
  void TearDown() override {
    PDM::ResetForTests();
    PlayerPrefs::ResetForTests();
    StorageTest::TearDown();
  }
};

TEST_F(LoginTest, StartUpOpensTheSavedLoginOrTheGuest) {
  struct Case {
    std::string name;
    std::optional<std::string> preference;  // the text under "datakey_51"; none: missing
    std::string opened;
  };
  const std::vector<Case> cases = {
      {"no saved login", std::nullopt, "Guest"},
      {"an empty preference", "", "Guest"},
      {"a social login", R"({"UniqueId":"12345","GameId":"g9","UserType":2})", "12345"},
      {"a guest who never registered", R"({"UniqueId":"","GameId":"","UserType":1})", "Guest"},
      {"an id that leaves the folder", R"({"UniqueId":"../12345","GameId":"","UserType":2})", "Guest"},
      {"an id with a separator", R"({"UniqueId":"a/b","GameId":"","UserType":2})", "Guest"},
      {"a text that is no record", "{broken", "Guest"},
      {"the JSON null", "null", "Guest"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerPrefs::DeleteAll();
    // With no value the key stays missing, which is a different case from a key that holds an
    // empty text.
    if (c.preference) PlayerPrefs::SetString(SampleDataKey::lastLoginInfoKey, *c.preference);
    // Each pass has a driver of its own, so start-up runs afresh for every case.
    vantor::HeadlessDriver driver;
    ASSERT_TRUE(LoginManager::I().OutInit());
    EXPECT_EQ(AccountDataManager::nowUserId(), std::optional<std::string>(c.opened));
    // The account store and the database store must agree on the user, or the two would work in
    // different folders.
    EXPECT_EQ(CFramework::GameDataBaseManger::I()->nowUserId, std::optional<std::string>(c.opened));
    EXPECT_TRUE(fs::is_directory(root_ / "GameData" / "AccountData" / c.opened));
    // Start-up made the bus of this run.
    EXPECT_FALSE(CFramework::MessageManger::ManagerDestroyed());
    // The opened account is dropped here; otherwise the next case would find the stores already
    // open.
    ResetStores();
  }
  // Nothing outside the account folder was made.
  EXPECT_FALSE(fs::exists(root_ / "GameData" / "12345"));
  EXPECT_FALSE(fs::exists(root_ / "GameData" / "AccountData" / "a"));
}

TEST_F(LoginTest, TheSavedLoginIsThePreferenceTextOfItsThreeFields) {
  vantor::HeadlessDriver driver;
  ASSERT_TRUE(LoginManager::I().OutInit());
  EXPECT_EQ(LoginSaveInfo::Get(), nullptr);

  LoginSaveInfo::Save("12345", "g9", 2);
  EXPECT_EQ(PlayerPrefs::GetString(SampleDataKey::lastLoginInfoKey),
            R"({"UniqueId":"12345","GameId":"g9","UserType":2})");
  auto info = LoginSaveInfo::Get();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->UniqueId, "12345");
  EXPECT_EQ(info->GameId, "g9");
  EXPECT_EQ(info->UserType, 2);

  // From the identity record.
  PlayerData::w().UniqueId = "u-1";
  PlayerData::w().GameId = "77";
  LoginSaveInfo::Save();
  EXPECT_EQ(PlayerPrefs::GetString(SampleDataKey::lastLoginInfoKey),
            R"({"UniqueId":"u-1","GameId":"77","UserType":1})");

  // A null record is ignored: the text saved before it stays.
  LoginSaveInfo::Save(std::shared_ptr<LoginSaveInfo>());
  EXPECT_EQ(LoginSaveInfo::Get()->UniqueId, "u-1");

  LoginSaveInfo::Clearn();
  // Clearing keeps the key but leaves a value that reads as no login, so the next start-up opens
  // the guest.
  EXPECT_TRUE(PlayerPrefs::HasKey(SampleDataKey::lastLoginInfoKey));
  EXPECT_EQ(LoginSaveInfo::Get(), nullptr);
  ASSERT_TRUE(LoginManager::I().OutInit());
  EXPECT_EQ(AccountDataManager::nowUserId(), std::optional<std::string>("Guest"));

  // Only the value is set: the file is written by the explicit saves.
  LoginSaveInfo::Save("12345", "g9", 2);
  // Reloading drops values that were never written to the file, so the login saved just above is
  // gone again.
  PlayerPrefs::Reload();
  EXPECT_EQ(LoginSaveInfo::Get(), nullptr);
}

}  // namespace
