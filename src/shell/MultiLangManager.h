#pragma once
// Chooses the display language: the player's earlier choice (preference
// "Multi_Language_Type"), else the device's language when it is one of the supported ones, else
// English. A language type is an index into multiLangTypes.
//
//   MultiLangManager::I().OutInit();
//   const std::string& code = MultiLangManager::multiLangTypes[MultiLangManager::I().langType];
#include <string>
#include <vector>

#include "foundation/SingleSysObj.h"

class MultiLangManager : public ClientServerLib::SingleSysObj<MultiLangManager> {
  friend class ClientServerLib::SingleSysObj<MultiLangManager>;

 public:
  static inline const std::vector<std::string> multiLangTypes{
      "en", "zh-CN", "zh-HK", "ru", "ja", "ko", "fr", "de", "id", "it", "ms", "ar", "pt", "es", "th"};
  static constexpr const char* kLanguageTypeKey = "Multi_Language_Type";

  // The chosen language type.
  int langType = 0;

  void OutInit() { MyInit(); }

  // The player's stored choice, -1 when there is none; setting stores it.
  static int NowLanguageType();
  static void SetNowLanguageType(int type);

  // The type of the device's language (SDKManager), -1 when it is not supported.
  static int GetSystemLangType();
  // The type of a language tag ("pt-BR" -> 12): its first part, except that Chinese with a region
  // is "zh-CN" for "CN" and "zh-HK" for any other region. -1 when not supported.
  static int GetSystemLangType(const std::string& language);

 private:
  MultiLangManager() = default;
  void MyInit();
};
