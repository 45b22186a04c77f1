/*
 * Compares asset addresses built from two names and an optional data value. Equality goes by the
 * exact names and leaves the data out, while ToString gives a lower-cased join that unequal
 * addresses can share. The data matters to MajorType, which returns it when it is a 32-bit int.
 */
#include "framework/GameAsset.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "framework/ProjectDefine.h"

namespace CFramework {
namespace {

TEST(GameAssetTest, EqualityFollowsTheNamesAndIgnoresTheData) {
  struct Case {
    GameAsset a, b;
    bool equal;
    bool sameKey;
  };
  const Case cases[] = {
      {{"CommonAssets/Prefab/UI/QuitUI", "QuitUI"},
       {"CommonAssets/Prefab/UI/QuitUI", "QuitUI", 2},
       true,
       true},
      {{"A/B", "C", 1}, {"A/B", "C", std::string("x")}, true, true},
      {{"CommonAssets/Prefab/UI/QuitUI", "QuitUI"}, {"commonassets/prefab/ui/quitui", "quitui"}, false, true},
      {{"A/B", "C"}, {"A/B", "D"}, false, false},
      // The key joins the two names, so two different addresses may share it.
      {{"ab", "c"}, {"a", "bc"}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a.abName + "|" + c.a.assetName + " vs " + c.b.abName + "|" + c.b.assetName);
    EXPECT_EQ(c.a.Equals(c.b), c.equal);
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.a.ToString() == c.b.ToString(), c.sameKey);
    if (c.equal) {
      // A hash set needs equal keys to hash alike. Unequal ones may collide, so nothing is asked
      // of them.
      EXPECT_EQ(c.a.GetHashCode(), c.b.GetHashCode());
    }
  }
}

TEST(GameAssetTest, PanelKeyIsTheLowerCasedJoinOfBothNames) {
  GameAsset lobby("CommonAssets/Prefab/UI/LevelMapUI", "LevelMapUI", GameMajorUIType::LevelMapUI);
  EXPECT_EQ(lobby.ToString(), "commonassets/prefab/ui/levelmapuilevelmapui");
}

TEST(GameAssetTest, HashSetsTreatEqualAddressesAsOne) {
  std::unordered_set<GameAsset> set;
  set.insert(GameAsset("A/B", "C", 1));
  set.insert(GameAsset("A/B", "C", 2));
  set.insert(GameAsset("A/b", "C"));
  // The second insert equals the first despite its other data; "A/b" differs by case and counts as
  // a second address.
  EXPECT_EQ(set.size(), 2u);
}

TEST(GameAssetTest, MajorTypeIsReadOnlyFromA32BitInt) {
  EXPECT_EQ(GameAsset("a", "b", GameMajorUIType::GameMianUI).MajorType(), 3);
  EXPECT_EQ(GameAsset("a", "b").MajorType(), std::nullopt);
  // A wider integer or a text holding 3 is not converted; it reads as no type.
  EXPECT_EQ(GameAsset("a", "b", int64_t{3}).MajorType(), std::nullopt);
  EXPECT_EQ(GameAsset("a", "b", std::string("3")).MajorType(), std::nullopt);
}

TEST(GameAssetTest, NullAddressesCompareOnlyWithEachOther) {
  auto a = std::make_shared<GameAsset>("x", "y");
  auto b = std::make_shared<GameAsset>("x", "y", 5);
  // Two separate objects with different data still match, because the addresses are compared and
  // not the pointers.
  EXPECT_TRUE(SameAsset(a, b));
  EXPECT_FALSE(SameAsset(a, nullptr));
  EXPECT_TRUE(SameAsset(nullptr, nullptr));
}

}  // namespace
}  // namespace CFramework
