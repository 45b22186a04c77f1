/*
 * Checks how the game settles on a language number: a tag such as "pt-BR" maps to a type, a stored
 * choice comes first, and the device's language serves when nothing was stored. The fixture gives
 * each test fresh preferences and sets the device's language through LC_ALL. That must happen
 * before OutInit, which works out langType from both sources.
 */
#include "shell/MultiLangManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/EngineTestSupport.h"
#include "framework/Util.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/PlayerPrefs.h"

namespace {

// Fresh preferences, a world for the platform bridge, and the device's language from the
// environment (the bridge answers the user's culture off the device).
class LanguageFixture : public ::testing::Test {
 protected:
  LanguageFixture() {
    vantor::Application::SetPersistentDataPath(data_.str());
    vantor::PlayerPrefs::ResetForTests();
  }
  ~LanguageFixture() override {
    vantor::PlayerPrefs::ResetForTests();
    vantor::Application::SetPersistentDataPath("");
  }
  // emplace destroys the previous override before it builds the next, so a loop over locales holds
  // one at a time.
  void DeviceLanguage(const std::string& locale) { lcAll_.emplace("LC_ALL", locale); }

  vantor::testing::TempFolder data_;
  std::optional<vantor::testing::ScopedEnv> lcAll_;
  vantor::HeadlessDriver driver;
};

using MultiLangManagerTest = LanguageFixture;

}  // namespace

TEST(MultiLangManagerTypesTest, LanguageTagsToTypes) {
  struct Case {
    const char* tag;
    int type;
  };
  // Tags match exactly, case included, and -1 means unknown. Bare "en" has a type of its own while
  // bare "zh" has none.
  const Case cases[] = {
      {"en-US", 0},   {"en", 0},     {"pt-BR", 12},      {"zh-CN", 1}, {"zh-TW", 2},
      {"zh-HK", 2},   {"zh", -1},    {"zh-Hans-CN", -1}, {"ru-RU", 3}, {"th-TH", 14},
      {"es-419", 13}, {"EN-us", -1}, {"xx-YY", -1},      {"", -1},     {"-", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(MultiLangManager::GetSystemLangType(c.tag), c.type) << c.tag;
  EXPECT_EQ(MultiLangManager::multiLangTypes.size(), 15u);
  EXPECT_EQ(MultiLangManager::multiLangTypes[11], "ar");
}

TEST_F(MultiLangManagerTest, DeviceLanguageWhenNothingWasChosen) {
  struct Case {
    const char* locale;
    int type;
  };
  const Case cases[] = {{"en_US.UTF-8", 0}, {"pt_BR.UTF-8", 12}, {"zh_CN.UTF-8", 1}, {"zh_TW.UTF-8", 2},
                        {"zh", 0},          {"sv_SE.UTF-8", 0},  {"ja_JP", 4}};
  for (const Case& c : cases) {
    DeviceLanguage(c.locale);
    // 99 lies outside the 15 types, so a right value afterwards can only have been written by
    // OutInit.
    MultiLangManager::I().langType = 99;
    MultiLangManager::I().OutInit();
    EXPECT_EQ(MultiLangManager::I().langType, c.type) << c.locale;
  }
  // A detected language is not stored; otherwise it would count as the player's choice at the next
  // start.
  EXPECT_FALSE(vantor::PlayerPrefs::HasKey(MultiLangManager::kLanguageTypeKey));
}

TEST_F(MultiLangManagerTest, AStoredChoiceWins) {
  DeviceLanguage("pt_BR.UTF-8");
  EXPECT_EQ(MultiLangManager::NowLanguageType(), -1);
  MultiLangManager::SetNowLanguageType(5);
  EXPECT_EQ(vantor::PlayerPrefs::GetInt("Multi_Language_Type", -1), 5);
  EXPECT_EQ(MultiLangManager::NowLanguageType(), 5);
  MultiLangManager::I().OutInit();
  EXPECT_EQ(MultiLangManager::I().langType, 5);

  // 0 is a real choice and differs from -1, nothing chosen. Taken for unset, it would give 12
  // here, the type of pt_BR.
  MultiLangManager::SetNowLanguageType(0);  // English chosen on a Portuguese device
  MultiLangManager::I().OutInit();
  EXPECT_EQ(MultiLangManager::I().langType, 0);
}

TEST_F(MultiLangManagerTest, LogsTheDeviceLanguage) {
  DeviceLanguage("de_DE.UTF-8");
  auto& level = CFramework::Util::LogLevel();
  auto saved = level;
  level = CFramework::MyLogLevel::Log;
  vantor::testing::LogCapture log;
  MultiLangManager::I().OutInit();
  // The log level is shared through a reference, so it is put back before the checks.
  level = saved;
  bool found = false;
  for (auto& line : log.lines) found |= line.message == "now system language is de-DE";
  EXPECT_TRUE(found);
  EXPECT_EQ(MultiLangManager::I().langType, 7);
}
