/*
 * Resolves the display language to an index into multiLangTypes, with MyInit writing langType from
 * the stored preference or, when that reads -1, from the device's tag.
 */
#include "shell/MultiLangManager.h"

#include <algorithm>

#include "framework/Util.h"
#include "player/SDKManager.h"
#include "vantor/platform/PlayerPrefs.h"

int MultiLangManager::NowLanguageType() {
  return vantor::PlayerPrefs::GetInt(kLanguageTypeKey, -1);
}

// Touches the preference and not langType, so a running session keeps its language until MyInit
// runs again.
void MultiLangManager::SetNowLanguageType(int type) {
  vantor::PlayerPrefs::SetInt(kLanguageTypeKey, type);
}

int MultiLangManager::GetSystemLangType() {
  return GetSystemLangType(SDKManager::I()->GetSystemLanguage());
}

int MultiLangManager::GetSystemLangType(const std::string& language) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    size_t dash = language.find('-', from);
    parts.push_back(language.substr(from, dash == std::string::npos ? std::string::npos : dash - from));
    if (dash == std::string::npos) break;
    from = dash + 1;
  }
  if (parts.empty()) return 0;
  std::string candidate = parts[0];
  // "zh-TW" becomes "zh-HK" and so type 2.
  if (candidate == "zh" && parts.size() == 2) candidate = parts[1] == "CN" ? "zh-CN" : "zh-HK";
  auto it = std::find(multiLangTypes.begin(), multiLangTypes.end(), candidate);
  return it == multiLangTypes.end() ? -1 : static_cast<int>(it - multiLangTypes.begin());
}

void MultiLangManager::MyInit() {
  CFramework::Util::Log("now system language is " + SDKManager::I()->GetSystemLanguage());
  langType = NowLanguageType();
  if (langType == -1) {
    langType = GetSystemLangType();
    // The fallback is not stored, so the next start asks the device again.
    if (langType == -1) langType = 0;
  }
}
