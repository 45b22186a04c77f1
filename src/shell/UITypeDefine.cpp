/*
 * Lists the panel addresses for callers that walk them all, and changes the GameMain address in
 * place when another machine is to be opened.
 */
#include "shell/UITypeDefine.h"

const std::vector<CFramework::GameAssetPtr>& UITypeDefine::All() {
  // Built on the first call. The list holds shared pointers, so GameMain's entry shows a later
  // re-pointing too. A new address in the header has to be added here by hand, at the same place
  // in the order.
  static const std::vector<CFramework::GameAssetPtr> all{GlobalTipUI,      QuitUI,
                                                         GameSetUI,        GameRateUI,
                                                         GameResUpdateUI,  AppNewVersionTipUI,
                                                         MoreGameUI,       AdEarnUI,
                                                         DailyBounsUI,     GameVipUI,
                                                         LoadingUI,        WelcomeUI,
                                                         HeadPicSelectUI,  NewVersionApkTipUi,
                                                         GameChargeUI,     PlayerLevelUpUI,
                                                         RewardMessageBox, PlayerChangeNameUI,
                                                         DiscountUI,       GameThemeUI,
                                                         LoginUI,          LevelMapUI,
                                                         GameMain,         BetSelectUI,
                                                         BingoRuler,       ProfileUI,
                                                         SummaryUI,        NewThemeOpenUI,
                                                         QuestUI,          QuestFinihTipUI,
                                                         RankUI,           QLMPayoutUI,
                                                         SlotsInfoUI};
  return all;
}

// Changes the object, not the pointer, so everyone holding GameMain sees the new path.
void UITypeDefine::RePointGameMain(const std::string& panelPath) {
  const size_t slash = panelPath.rfind('/');
  GameMain->abName = panelPath;
  // "A/B/Main" gives "Main"; a path ending in "/" gives an empty name.
  GameMain->assetName = slash == std::string::npos ? panelPath : panelPath.substr(slash + 1);
}
