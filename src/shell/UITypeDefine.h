/*
 * Holds one shared address object per panel, so that opening and closing code can name a panel by
 * the same pointer. An address is a bundle path and an asset name, and three of them also carry a
 * major type. The pointers are const but the objects behind them are not, which is what lets
 * RePointGameMain rewrite one of them while every holder keeps its pointer. The entries are inline
 * variables, so all files that include this header share the same objects instead of getting
 * copies.
 */
#pragma once
// The addresses of every panel the game opens through UIManager, made once in this order.
// GameMain is the one entry that changes: the machine list re-points it in place before every
// machine opening (RePointGameMain), and the machine panels close it with the address it holds.
#include <string>
#include <vector>

#include "framework/GameAsset.h"
#include "framework/ProjectDefine.h"

// In every entry the asset name repeats the last part of the path, the same rule RePointGameMain
// applies to new paths. Keep the two strings in step when changing one. A new entry also belongs
// in All(), which does not pick it up by itself.
class UITypeDefine {
 public:
  // The constant and the asset differ in name: the panel is TipManagerUI.
  static inline const CFramework::GameAssetPtr GlobalTipUI =
      std::make_shared<CFramework::GameAsset>("CommonAssets/Prefab/UI/TipManagerUI", "TipManagerUI");
  static inline const CFramework::GameAssetPtr QuitUI =
      std::make_shared<CFramework::GameAsset>("CommonAssets/Prefab/UI/QuitUI", "QuitUI");
  static inline const CFramework::GameAssetPtr GameSetUI =
      std::make_shared<CFramework::GameAsset>("CommonAssets/Prefab/UI/GameSetUI", "GameSetUI");
  // The words are swapped in the asset: RateGameUI, not GameRateUI.
  static inline const CFramework::GameAssetPtr GameRateUI =
      std::make_shared<CFramework::GameAsset>("CommonAssets/Prefab/UI/RateGameUI", "RateGameUI");
  // Lives under "Prefabs/UIPrefabs", not "CommonAssets/Prefab/UI" like its neighbours above; the
  // folder varies from entry to entry, so copy it with care.
  static inline const CFramework::GameAssetPtr GameResUpdateUI =
      std::make_shared<CFramework::GameAsset>("Prefabs/UIPrefabs/GameResUpdateUI", "GameResUpdateUI");
  static inline const CFramework::GameAssetPtr AppNewVersionTipUI =
      std::make_shared<CFramework::GameAsset>("Prefabs/UIPrefabs/AppNewVersionTipUI", "AppNewVersionTipUI");
  static inline const CFramework::GameAssetPtr MoreGameUI =
      std::make_shared<CFramework::GameAsset>("CommonAssets/Prefab/UI/MoreGameUI", "MoreGameUI");
  static inline const CFramework::GameAssetPtr AdEarnUI =
      std::make_shared<CFramework::GameAsset>("CommonAssets/Prefab/UI/AdEarnUI", "AdEarnUI");
  // The spelling "Bouns" is part of the path and the asset name, so it cannot be corrected here
  // alone.
  static inline const CFramework::GameAssetPtr DailyBounsUI =
      std::make_shared<CFramework::GameAsset>("CommonAssets/Prefab/UI/DailyBounsUI", "DailyBounsUI");
  static inline const CFramework::GameAssetPtr GameVipUI =
      std::make_shared<CFramework::GameAsset>("CommonAssets/Prefab/UI/GameVipUI", "GameVipUI");
  static inline const CFramework::GameAssetPtr LoadingUI =
      std::make_shared<CFramework::GameAsset>("CommonAssets/Prefab/UI/LoadingUI", "LoadingUI");
  // Not the path WelcomeUICtrl::Show loads: that one is "CommonTools/WelcomeUI" and bypasses this
  // table.
  static inline const CFramework::GameAssetPtr WelcomeUI =
      std::make_shared<CFramework::GameAsset>("Prefabs/UIPrefabs/WelcomeUI", "WelcomeUI");
  static inline const CFramework::GameAssetPtr HeadPicSelectUI =
      std::make_shared<CFramework::GameAsset>("CommonAssets/Prefab/UI/HeadPicSelectUI", "HeadPicSelectUI");
  // Ends in "Ui" with a small i, in the constant and in both strings, unlike the other entries.
  static inline const CFramework::GameAssetPtr NewVersionApkTipUi =
      std::make_shared<CFramework::GameAsset>("Prefabs/UIPrefabs/NewVersionApkTipUi", "NewVersionApkTipUi");
  static inline const CFramework::GameAssetPtr GameChargeUI =
      std::make_shared<CFramework::GameAsset>("CommonAssets/Prefab/UI/GameChargeUI", "GameChargeUI");
  static inline const CFramework::GameAssetPtr PlayerLevelUpUI =
      std::make_shared<CFramework::GameAsset>("CommonAssets/Prefab/UI/PlayerLevelUpUI", "PlayerLevelUpUI");
  static inline const CFramework::GameAssetPtr RewardMessageBox =
      std::make_shared<CFramework::GameAsset>("Prefabs/UIPrefabs/RewardMessageBox", "RewardMessageBox");
  // The asset is named PlayerInputNameUI, unlike the constant.
  static inline const CFramework::GameAssetPtr PlayerChangeNameUI =
      std::make_shared<CFramework::GameAsset>("Prefabs/UIPrefabs/PlayerInputNameUI", "PlayerInputNameUI");
  static inline const CFramework::GameAssetPtr DiscountUI =
      std::make_shared<CFramework::GameAsset>("Prefabs/UIPrefabs/DiscountUI", "DiscountUI");
  static inline const CFramework::GameAssetPtr GameThemeUI =
      std::make_shared<CFramework::GameAsset>("Prefabs/UIPrefabs/GameThemeUI", "GameThemeUI");
  // The first of the three entries with a major type, passed as a third argument wrapped in
  // ClientServerLib::Object. The two-argument entries leave it at the constructor's default.
  static inline const CFramework::GameAssetPtr LoginUI = std::make_shared<CFramework::GameAsset>(
      "Prefabs/Corvelle/LoginUI", "LoginUI", ClientServerLib::Object(GameMajorUIType::LoginUI));
  static inline const CFramework::GameAssetPtr LevelMapUI =
      std::make_shared<CFramework::GameAsset>("CommonAssets/Prefab/UI/LevelMapUI", "LevelMapUI",
                                              ClientServerLib::Object(GameMajorUIType::LevelMapUI));
  // These strings are only the starting value; after RePointGameMain the path and name are those
  // of the last machine chosen, while the major type set here remains. Code that needs the current
  // machine panel should read this entry at the time of use rather than keep a copy of its
  // strings.
  static inline const CFramework::GameAssetPtr GameMain = std::make_shared<CFramework::GameAsset>(
      "BingoFenwold/Prefab/GameMain/BingoFenwoldGameMain", "BingoFenwoldGameMain",
      ClientServerLib::Object(GameMajorUIType::GameMianUI));
  static inline const CFramework::GameAssetPtr BetSelectUI =
      std::make_shared<CFramework::GameAsset>("BingoFenwold/Prefab/UI/BetSelectUI", "BetSelectUI");
  static inline const CFramework::GameAssetPtr BingoRuler =
      std::make_shared<CFramework::GameAsset>("BingoFenwold/Prefab/UI/BingoRuler", "BingoRuler");
  static inline const CFramework::GameAssetPtr ProfileUI =
      std::make_shared<CFramework::GameAsset>("BingoFenwold/Prefab/UI/ProfileUI", "ProfileUI");
  static inline const CFramework::GameAssetPtr SummaryUI =
      std::make_shared<CFramework::GameAsset>("BingoFenwold/Prefab/UI/SummaryUI", "SummaryUI");
  static inline const CFramework::GameAssetPtr NewThemeOpenUI =
      std::make_shared<CFramework::GameAsset>("BingoFenwold/Prefab/UI/NewThemeOpenUI", "NewThemeOpenUI");
  static inline const CFramework::GameAssetPtr QuestUI =
      std::make_shared<CFramework::GameAsset>("BingoFenwold/Prefab/UI/QuestUI", "QuestUI");
  // "Finih" is likewise the spelling of the asset itself.
  static inline const CFramework::GameAssetPtr QuestFinihTipUI =
      std::make_shared<CFramework::GameAsset>("BingoFenwold/Prefab/UI/QuestFinihTipUI", "QuestFinihTipUI");
  static inline const CFramework::GameAssetPtr RankUI =
      std::make_shared<CFramework::GameAsset>("BingoFenwold/Prefab/UI/RankUI", "RankUI");
  // The constant carries a prefix that the asset name, plain PayoutUI, does not.
  static inline const CFramework::GameAssetPtr QLMPayoutUI =
      std::make_shared<CFramework::GameAsset>("Quillmoor/Prefab/UI/PayoutUI", "PayoutUI");
  static inline const CFramework::GameAssetPtr SlotsInfoUI =
      std::make_shared<CFramework::GameAsset>("Quillmoor/Prefab/UI/SlotsInfoUI", "SlotsInfoUI");

  // Every entry in table order.
  static const std::vector<CFramework::GameAssetPtr>& All();
  // Points GameMain at a machine panel path: the bundle path becomes the path, the asset name
  // its part after the last "/" (the whole path when it has none). The major type stays.
  static void RePointGameMain(const std::string& panelPath);
};
