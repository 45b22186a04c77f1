/*
 * Checks the shell's table of UI assets: its order, its distinct keys, the path and asset name of
 * chosen entries, and which entries carry a major type. The entries are shared objects reached
 * through static members, so a change made by one test is seen by the tests after it. That is why
 * the fixture writes the GameMain fields back after each test.
 */
#include "shell/UITypeDefine.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Puts the one changing entry back after each test.
class UITypeDefineTest : public ::testing::Test {
 protected:
  void TearDown() override {
    UITypeDefine::GameMain->abName = "BingoFenwold/Prefab/GameMain/BingoFenwoldGameMain";
    UITypeDefine::GameMain->assetName = "BingoFenwoldGameMain";
  }
};

TEST_F(UITypeDefineTest, TableInOrderWithDistinctKeys) {
  const auto& all = UITypeDefine::All();
  ASSERT_EQ(all.size(), 33u);
  EXPECT_EQ(all.front(), UITypeDefine::GlobalTipUI);
  EXPECT_EQ(all[22], UITypeDefine::GameMain);
  EXPECT_EQ(all.back(), UITypeDefine::SlotsInfoUI);
  std::set<std::string> keys;
  // A set drops repeats, so 33 keys left over means no two entries share one.
  for (auto& asset : all) keys.insert(asset->ToString());
  EXPECT_EQ(keys.size(), 33u);
}

TEST_F(UITypeDefineTest, EntriesAndMajorTypes) {
  struct Row {
    CFramework::GameAssetPtr asset;
    const char* ab;
    const char* name;
    std::optional<int> major;
  };
  const Row rows[] = {
      {UITypeDefine::GlobalTipUI, "CommonAssets/Prefab/UI/TipManagerUI", "TipManagerUI", std::nullopt},
      {UITypeDefine::GameRateUI, "CommonAssets/Prefab/UI/RateGameUI", "RateGameUI", std::nullopt},
      {UITypeDefine::PlayerChangeNameUI, "Prefabs/UIPrefabs/PlayerInputNameUI", "PlayerInputNameUI",
       std::nullopt},
      {UITypeDefine::LoginUI, "Prefabs/Corvelle/LoginUI", "LoginUI", GameMajorUIType::LoginUI},
      {UITypeDefine::LevelMapUI, "CommonAssets/Prefab/UI/LevelMapUI", "LevelMapUI",
       GameMajorUIType::LevelMapUI},
      {UITypeDefine::GameMain, "BingoFenwold/Prefab/GameMain/BingoFenwoldGameMain", "BingoFenwoldGameMain",
       GameMajorUIType::GameMianUI},
      {UITypeDefine::QLMPayoutUI, "Quillmoor/Prefab/UI/PayoutUI", "PayoutUI", std::nullopt},
      {UITypeDefine::SlotsInfoUI, "Quillmoor/Prefab/UI/SlotsInfoUI", "SlotsInfoUI", std::nullopt},
  };
  for (auto& row : rows) {
    EXPECT_EQ(row.asset->abName, row.ab);
    EXPECT_EQ(row.asset->assetName, row.name);
    EXPECT_EQ(row.asset->MajorType(), row.major) << row.ab;
  }
  // The three are LoginUI, LevelMapUI and GameMain from the rows above, so no entry outside the
  // rows has a major type.
  int majors = 0;
  for (auto& asset : UITypeDefine::All()) majors += asset->MajorType().has_value();
  EXPECT_EQ(majors, 3);
}

TEST_F(UITypeDefineTest, PanelKeyIsTheLowerCasedJoin) {
  // Path and asset name are joined without a separator, which is why "levelmapui" stands twice at
  // the end.
  EXPECT_EQ(UITypeDefine::LevelMapUI->ToString(), "commonassets/prefab/ui/levelmapuilevelmapui");
}

TEST_F(UITypeDefineTest, RePointingChangesTheOneEntryInPlace) {
  // Taken before the change: a holder of the old pointer must see the new values.
  const CFramework::GameAssetPtr held = UITypeDefine::GameMain;
  UITypeDefine::RePointGameMain("A/B/C");
  EXPECT_EQ(held.get(), UITypeDefine::GameMain.get());
  EXPECT_EQ(held->abName, "A/B/C");
  // The asset name is what follows the last slash, and a path without one serves as both path and
  // name.
  EXPECT_EQ(held->assetName, "C");
  EXPECT_EQ(held->MajorType(), GameMajorUIType::GameMianUI);
  EXPECT_EQ(held->ToString(), "a/b/cc");

  UITypeDefine::RePointGameMain("Machine");
  EXPECT_EQ(held->abName, "Machine");
  EXPECT_EQ(held->assetName, "Machine");
}

}  // namespace
