/*
 * Exercises loading of nodes and sprites in two modes, from a packaged resource root and from
 * asset bundles below the persistent data path. Packaged loads answer before the call returns,
 * while bundle loads first need the manifest and usually answer while the driver steps frames. The
 * later tests follow a bundle's lifetime: live users, reference counts and the permanent flag
 * together decide what an unload pass may drop. Tests that use the manager instance create a
 * HeadlessDriver before asking for it.
 */
#include "framework/ResourceManager.h"

#include <gtest/gtest.h>

#include "RuntimeTestSupport.h"
#include "framework/AppConst.h"
#include "framework/Util.h"
#include "vantor/assets/Sprite.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/platform/Application.h"

namespace CFramework {
namespace {

using vantor::Node;
using vantor::Sprite;

std::string FrameworkData() {
  return std::string(TARNWICK_SOURCE_DIR) + "/tests/framework/data";
}

class ResourceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The resource root is shared by the whole process. The old value is kept so that TearDown
    // restores exactly what was there before.
    savedRoot_ = vantor::Resources::Root();
    vantor::Resources::SetRoot(FrameworkData() + "/res");
    AppConst::ResetDefaults();
  }
  void TearDown() override {
    AppConst::ResetDefaults();
    vantor::Application::SetPersistentDataPath("");
    vantor::Resources::SetRoot(savedRoot_);
    // A test may install a lambda that captures its own local counter by reference. Leaving it
    // installed would let a later release write to a variable that no longer exists.
    Util::SetUnusedAssetsReleaser(nullptr);
  }
  std::filesystem::path savedRoot_;
};

TEST(ResourceManagerNamesTest, FolderAndBundleNamesOfABundlePath) {
  struct Case {
    std::string in, resources, bundle;
  };
  // The two functions differ in what they cut. The resources form keeps what stands before the
  // last slash, so "QuitUI" alone gives an empty folder. The bundle form drops just a trailing
  // slash, so the same input stays "QuitUI".
  const Case cases[] = {
      {"CommonAssets/Prefab/UI/", "CommonAssets/Prefab/UI", "CommonAssets/Prefab/UI"},
      {"CommonAssets/Prefab/UI/QuitUI", "CommonAssets/Prefab/UI", "CommonAssets/Prefab/UI/QuitUI"},
      {"QuitUI", "", "QuitUI"},
      {"", "", ""},
      {"/", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(ResourceManager::ResourcesLoadAbName(c.in), c.resources);
    EXPECT_EQ(ResourceManager::BundleLoadAbName(c.in), c.bundle);
  }
}

TEST_F(ResourceManagerTest, ATemplateLoadGivesAFreshNamedInstanceEachTime) {
  vantor::HeadlessDriver driver;
  auto* rm = ResourceManager::I();
  Node* first = rm->LoadAsset<Node>("CommonAssets/Prefab/UI/QuitUI", "QuitUI");
  Node* second = rm->LoadAsset<Node>(std::make_shared<GameAsset>("CommonAssets/Prefab/UI/QuitUI", "QuitUI"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Node loads give separate copies, so changing or destroying one leaves the other alone.
  // Sprites, in contrast, are shared between loads.
  EXPECT_NE(first, second);
  EXPECT_EQ(first->name(), "QuitUI");
  // The new instance has no parent; placing it in a tree is left to the caller.
  EXPECT_EQ(first->parent(), nullptr);
  EXPECT_EQ(first->childCount(), 2u);
  // A folder path ending in "/" names the folder itself.
  EXPECT_NE(rm->LoadAsset<Node>("CommonAssets/Prefab/UI/", "QuitUI"), nullptr);
}

TEST_F(ResourceManagerTest, MissingNamesAndAssetsGiveNone) {
  vantor::HeadlessDriver driver;
  // The capture shows that failed lookups in this mode are silent: callers learn of them from the
  // null result alone.
  testing::LogCapture errors(vantor::LogType::Error);
  auto* rm = ResourceManager::I();
  EXPECT_EQ(rm->LoadAsset<Node>("CommonAssets/Prefab/UI/QuitUI", ""), nullptr);
  EXPECT_EQ(rm->LoadAsset<Node>("", "QuitUI"), nullptr);
  EXPECT_EQ(rm->LoadAsset<Node>("CommonAssets/Prefab/UI/Nope", "Nope"), nullptr);
  EXPECT_EQ(rm->LoadAsset<Node>(GameAssetPtr{}), nullptr);
  // A sprite is not a template.
  EXPECT_EQ(rm->LoadAsset<Node>("CommonAssets/Sprite/bg", "bg"), nullptr);
  // The streamed part is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
}

TEST_F(ResourceManagerTest, SheetAndSpriteNamesPickOneSpriteOfTheSheet) {
  vantor::HeadlessDriver driver;
  auto* rm = ResourceManager::I();
  // With a folder as the path, the asset name carries both parts: "icons" is the sheet and "gem"
  // the sprite in it.
  auto gem = rm->LoadAsset<Sprite>("CommonAssets/Sprite/", "icons/gem");
  ASSERT_NE(gem, nullptr);
  EXPECT_EQ(gem->name, "gem");
  EXPECT_EQ(gem->label, "Gem");
  // The sheet exists but has no such sprite, so the answer is null and not some other sprite of
  // the sheet.
  EXPECT_EQ(rm->LoadAsset<Sprite>("CommonAssets/Sprite/", "icons/ruby"), nullptr);
  auto bg = rm->LoadAsset<Sprite>("CommonAssets/Sprite/bg", "bg");
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(bg->label, "Background");
  // Shared assets: the same sprite twice.
  EXPECT_EQ(rm->LoadAsset<Sprite>("CommonAssets/Sprite/", "icons/gem"), gem);
}

TEST_F(ResourceManagerTest, CallbackFormsAnswerBeforeReturningInPackagedMode) {
  vantor::HeadlessDriver driver;
  auto* rm = ResourceManager::I();
  std::vector<std::string> seen;
  rm->LoadAsset<Node>(
      "CommonAssets/Prefab/UI/QuitUI", "QuitUI",
      ResourceManager::Callback<Node>([&](Node* n) { seen.push_back(n ? n->name() : "none"); }));
  // A missing asset still calls back, with null, so code waiting for the answer is not left
  // hanging.
  rm->LoadAsset<Node>("CommonAssets/Prefab/UI/Nope", "Nope", ResourceManager::Callback<Node>([&](Node* n) {
                        seen.push_back(n ? n->name() : "none");
                      }));
  rm->LoadAsset<Node>(GameAssetPtr{}, ResourceManager::Callback<Node>(
                                          [&](Node* n) { seen.push_back(n ? n->name() : "none"); }));
  // Empty names do not call back.
  rm->LoadAsset<Node>("", "QuitUI", ResourceManager::Callback<Node>([&](Node*) { seen.push_back("empty"); }));
  rm->LoadSpecilAsset<Node>(
      "CommonAssets/Prefab/UI/QuitUI", "QuitUI",
      ResourceManager::Callback<Node>([&](Node* n) { seen.push_back(n ? "special" : "none"); }));
  // No frame was stepped, so each of these answers came during its own call. Five calls leave four
  // entries because the one with the empty path stays silent.
  EXPECT_EQ(seen, (std::vector<std::string>{"QuitUI", "none", "none", "special"}));
}

TEST_F(ResourceManagerTest, MultiSpritesAreCachedUntilCleared) {
  vantor::HeadlessDriver driver;
  auto* rm = ResourceManager::I();
  int releases = 0;
  Util::SetUnusedAssetsReleaser([&] { ++releases; });
  auto coin = rm->LoadMulitSprite("CommonAssets/Sprite/", "icons", "coin");
  auto gem = rm->LoadMulitSprite("CommonAssets/Sprite/", "icons", "gem");
  ASSERT_NE(coin, nullptr);
  ASSERT_NE(gem, nullptr);
  EXPECT_EQ(rm->LoadMulitSprite("CommonAssets/Sprite/", "icons", "ruby"), nullptr);
  EXPECT_EQ(rm->LoadMulitSprite("", "icons", "coin"), nullptr);
  // Only the two hits are cached. The unknown sprite and the empty path leave no entry behind.
  EXPECT_EQ(rm->LoadedSpriteCount(), 2u);
  EXPECT_EQ(rm->LoadMulitSprite("CommonAssets/Sprite/", "icons", "coin"), coin);

  rm->ClearnLoadSprites("CommonAssets/Sprite/", "icons", "ruby");  // not cached: nothing, no release
  // An empty sprite name beside a given sheet is not a wildcard: coin and gem both stay cached. To
  // clear a whole folder, pass the folder alone, as done further down.
  rm->ClearnLoadSprites("CommonAssets/Sprite/", "icons", "");
  rm->ClearnLoadSprites("Other/", "", "");
  EXPECT_EQ(releases, 0);
  EXPECT_EQ(rm->LoadedSpriteCount(), 2u);
  rm->ClearnLoadSprites("CommonAssets/Sprite/", "icons", "coin");
  EXPECT_EQ(rm->LoadedSpriteCount(), 1u);
  EXPECT_EQ(releases, 1);
  rm->ClearnLoadSprites("CommonAssets/Sprite/");
  EXPECT_EQ(rm->LoadedSpriteCount(), 0u);
  rm->LoadMulitSprite("CommonAssets/Sprite/", "icons", "coin");
  rm->ClearnLoadSprites();
  EXPECT_EQ(rm->LoadedSpriteCount(), 0u);
  // One release for each clearing call that removed something: the single coin, the folder and the
  // final full clear. The three calls without a match added none.
  EXPECT_EQ(releases, 3);
}

TEST_F(ResourceManagerTest, MakingTheManagerInstallsTheEnginesAssetRelease) {
  vantor::HeadlessDriver driver;
  // The releaser is emptied before the manager is made, so the drop in loaded assets below can
  // only come from the one the manager installs.
  Util::SetUnusedAssetsReleaser(nullptr);
  auto* rm = ResourceManager::I();
  {
    // The inner scope ends this test's hold on the sprite before memory is cleared; the release is
    // meant for assets nobody uses.
    auto bg = rm->LoadAsset<Sprite>("CommonAssets/Sprite/bg", "bg");
    ASSERT_NE(bg, nullptr);
  }
  size_t before = vantor::Resources::LoadedCount();
  ASSERT_GT(before, 0u);
  Util::ClearMemory();
  EXPECT_LT(vantor::Resources::LoadedCount(), before);
}

TEST(ResourceManagerSpriteTest, GetSpriteByNameFindsTheFirstMatch) {
  auto a = std::make_shared<Sprite>();
  a->name = "a";
  auto b1 = std::make_shared<Sprite>();
  b1->name = "b";
  auto b2 = std::make_shared<Sprite>();
  b2->name = "b";
  // The leading null entry checks that the search passes over empty slots. b1 and b2 share a name,
  // and the earlier one must win.
  std::vector<std::shared_ptr<Sprite>> sprites{nullptr, a, b1, b2};
  EXPECT_EQ(ResourceManager::GetSpriteByName(sprites, "b"), b1);
  EXPECT_EQ(ResourceManager::GetSpriteByName(sprites, "c"), nullptr);
}

TEST(MyWeakReferenceTest, OnlyLiveNodesAndComponentsAreAlive) {
  vantor::HeadlessDriver driver;
  Node* node = Node::Create("user");
  auto* comp = node->AddComponent<testing::FrameScript>();
  MyWeakReference byNode(node), byComp(comp), none(static_cast<vantor::Object*>(nullptr));
  MyWeakReference texture(std::static_pointer_cast<const void>(std::make_shared<vantor::Texture>()));
  EXPECT_TRUE(byNode.isAlive());
  EXPECT_TRUE(byComp.isAlive());
  EXPECT_FALSE(none.isAlive());
  EXPECT_FALSE(texture.isAlive());
  // The address is kept to compare identities. After the node is destroyed it still tells which
  // target was meant, but it must not be dereferenced.
  const void* identity = byNode.Target();
  vantor::DestroyImmediate(node);
  EXPECT_FALSE(byNode.isAlive());
  // Destroying the node also ends its components, so a reference to the component goes dead
  // without being touched itself.
  EXPECT_FALSE(byComp.isAlive());
  EXPECT_EQ(byNode.Target(), identity);
}

TEST(AssetBundleInfoTest, UsersKeepAssetsAndAMissingUserMakesTheBundlePermanent) {
  vantor::HeadlessDriver driver;
  AssetBundleInfo info(nullptr);
  // Plain integers serve as assets here, because the bookkeeping needs only distinct addresses as
  // keys.
  int assetA = 0, assetB = 0;
  Node* user = Node::Create("user");
  // A null asset is ignored: it neither records the user nor marks the bundle as directly loaded.
  info.AddAssetRenference(nullptr, user);
  EXPECT_FALSE(info.isDirectLoad);
  info.AddAssetRenference(&assetA, user);
  info.AddAssetRenference(&assetA, user);  // once per user
  info.AddAssetRenference(&assetB, user);
  EXPECT_TRUE(info.isDirectLoad);
  ASSERT_NE(info.GetRenfercenceObjs(AssetBundleInfo::KeyOf(&assetA)), nullptr);
  EXPECT_EQ(info.GetRenfercenceObjs(AssetBundleInfo::KeyOf(&assetA))->size(), 1u);
  EXPECT_FALSE(info.CanDestroy(true));
  // The one user held both assets, so its end frees the bundle at once; no explicit removal call
  // is needed.
  vantor::DestroyImmediate(user);
  EXPECT_TRUE(info.CanDestroy(true));
  EXPECT_FALSE(info.AssetHaveRenference());
  // The count blocks destruction on its own, even with no live user left. Both conditions have to
  // be clear.
  info.referencedCount = 1;
  EXPECT_FALSE(info.CanDestroy(true));
  info.referencedCount = 0;
  // Without a user there is no lifetime to follow, so the bundle is kept for good. CanDestroy
  // refuses although the count is back at zero.
  info.AddAssetRenference(&assetA, nullptr);
  EXPECT_TRUE(info.isPermanent);
  EXPECT_FALSE(info.CanDestroy(true));
}

// --- asset-bundle mode, against the bundle folders under data/persist/GameRes ---

class ResourceManagerBundleTest : public ResourceManagerTest {
 protected:
  void SetUp() override {
    ResourceManagerTest::SetUp();
    vantor::Application::SetPersistentDataPath(FrameworkData() + "/persist");
    // Bundle mode is switched on after the base SetUp, which resets AppConst and would undo it.
    // The base TearDown resets it again for the next test.
    AppConst::BundleMode = true;
  }
  // Loads the manifest, stepping frames until it is there.
  void Init(vantor::HeadlessDriver& driver) {
    bool ok = false;
    ResourceManager::I()->Initialize(AppConst::AssetDir, [&] { ok = true; });
    // A failed ASSERT in a helper leaves only the helper, so the calling test would still run on
    // after a timeout.
    ASSERT_TRUE(driver.RunUntil([&] { return ok; }, 2.0));
  }
};

TEST_F(ResourceManagerBundleTest, InitializeListsTheManifestsBundles) {
  vantor::HeadlessDriver driver;
  Init(driver);
  auto* rm = ResourceManager::I();
  EXPECT_EQ(rm->AllManifest().size(), 2u);
  // Names are put in lower case and get ".vantor3d" if they lack it. A slash is kept, as
  // "Sub/Thing" shows below; it is not turned into an underscore.
  EXPECT_EQ(rm->GetRealAssetPath("CommonAssets_Prefab_UI"), "commonassets_prefab_ui.vantor3d");
  EXPECT_EQ(rm->GetRealAssetPath("commonassets_sprite.vantor3d"), "commonassets_sprite.vantor3d");
  EXPECT_EQ(rm->GetRealAssetPath("Sub/Thing"), "sub/thing.vantor3d");
  // The manifest's own bundle name is the exception and comes back unchanged, without the
  // extension.
  EXPECT_EQ(rm->GetRealAssetPath(AppConst::AssetDir), AppConst::AssetDir);
  testing::LogCapture errors(vantor::LogType::Error);
  EXPECT_EQ(rm->GetRealAssetPath("nothing"), "");
  ASSERT_EQ(errors.lines.size(), 1u);
  EXPECT_EQ(errors.lines[0], "GetRealAssetPath Error:>>nothing");
}

TEST_F(ResourceManagerBundleTest, AsyncLoadBringsDependenciesAndUnloadsWhenUnused) {
  vantor::HeadlessDriver driver;
  Init(driver);
  auto* rm = ResourceManager::I();
  vantor::Ref<Node> popup;
  int calls = 0;
  rm->LoadAsset<Node>("CommonAssets/Prefab/UI/", "Popup", ResourceManager::Callback<Node>([&](Node* n) {
                        ++calls;
                        popup = vantor::Ref<Node>(n);
                      }));
  EXPECT_EQ(calls, 0);  // bundle mode answers in a later frame
  ASSERT_TRUE(driver.RunUntil([&] { return calls > 0; }, 2.0));
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->name(), "Popup");
  AssetBundleInfo* ui = rm->GetLoadedAssetBundle("commonassets_prefab_ui.vantor3d");
  AssetBundleInfo* sprites = rm->GetLoadedAssetBundle("commonassets_sprite.vantor3d");
  ASSERT_NE(ui, nullptr);
  ASSERT_NE(sprites, nullptr);
  // The test asked only for the popup. The sprite bundle came in as a dependency of the UI bundle,
  // and this one count stands for that use.
  EXPECT_EQ(sprites->referencedCount, 1);
  EXPECT_TRUE(ui->isDirectLoad);
  EXPECT_FALSE(ui->isPermanent);  // the copy itself is the user

  // While the copy lives nothing goes.
  size_t withManifest = rm->LoadedBundleCount();
  rm->UnloadUnUseAssetBundle(false);
  EXPECT_EQ(rm->LoadedBundleCount(), withManifest);

  vantor::DestroyImmediate(popup.Get());
  // With the copy gone the UI bundle has no user. A single pass drops it and also the sprite
  // bundle, whose only count came from it.
  rm->UnloadUnUseAssetBundle(false);
  // Bundles are looked up again by name here; the ui and sprites pointers taken earlier must not
  // be used after the unload.
  EXPECT_EQ(rm->GetLoadedAssetBundle("commonassets_prefab_ui.vantor3d"), nullptr);
  EXPECT_EQ(rm->GetLoadedAssetBundle("commonassets_sprite.vantor3d"), nullptr);
  // The manifest was loaded without a user, so its bundle stays.
  EXPECT_NE(rm->GetLoadedAssetBundle(AppConst::AssetDir), nullptr);
}

TEST_F(ResourceManagerBundleTest, SyncLoadAndSheetSprites) {
  vantor::HeadlessDriver driver;
  Init(driver);
  auto* rm = ResourceManager::I();
  Node* user = Node::Create("user");
  // The user node is passed so that the bundle's lifetime is tied to it. A load without a user
  // would make the bundle permanent.
  auto star = rm->LoadAsset<Sprite>("CommonAssets/Sprite", "atlas/star", user);
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(star->label, "Star");
  EXPECT_EQ(rm->LoadAsset<Sprite>("CommonAssets/Sprite", "atlas/sun", user), nullptr);
  // Names that are not found are left out, so results do not line up with the request:
  // "atlas/moon" is asked for third but returned at index 1.
  auto found = rm->SYNCLoadAsset<Sprite>("CommonAssets_Sprite", {"bg", "nothing", "atlas/moon"}, user);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]->label, "Background");
  EXPECT_EQ(found[1]->label, "Moon");
  AssetBundleInfo* sprites = rm->GetLoadedAssetBundle("commonassets_sprite.vantor3d");
  ASSERT_NE(sprites, nullptr);
  EXPECT_FALSE(sprites->isPermanent);
  vantor::DestroyImmediate(user);
  rm->UnloadUnUseAssetBundle(true);
  EXPECT_EQ(rm->GetLoadedAssetBundle("commonassets_sprite.vantor3d"), nullptr);
}

TEST_F(ResourceManagerBundleTest, PermanentBundlesStay) {
  vantor::HeadlessDriver driver;
  Init(driver);
  auto* rm = ResourceManager::I();
  Node* user = Node::Create("user");
  ASSERT_NE(rm->LoadAsset<Sprite>("CommonAssets/Sprite/", "bg", user), nullptr);
  // The permanent key is the bundle path with "_" for "/", taken as it is: an address whose
  // key is not the loaded bundle's manifest path marks nothing.
  rm->SetAssetBundlePermanent(std::make_shared<GameAsset>("CommonAssets/Sprite/", "bg"), true);
  EXPECT_FALSE(rm->GetLoadedAssetBundle("commonassets_sprite.vantor3d")->isPermanent);
  rm->SetAssetBundlePermanent("commonassets_sprite.vantor3d", true);
  EXPECT_TRUE(rm->GetLoadedAssetBundle("commonassets_sprite.vantor3d")->isPermanent);
  vantor::DestroyImmediate(user);
  // The user is destroyed already, so the permanent flag alone keeps the bundle through this pass.
  rm->UnloadUnUseAssetBundle(false);
  EXPECT_NE(rm->GetLoadedAssetBundle("commonassets_sprite.vantor3d"), nullptr);
}

TEST_F(ResourceManagerBundleTest, RequestsThatCannotBeServedStillAnswer) {
  vantor::HeadlessDriver driver;
  testing::LogCapture errors(vantor::LogType::Error);
  auto* rm = ResourceManager::I();
  // Before Initialize there is no manifest: the request answers none at once.
  int nones = 0;
  rm->LoadAsset<Node>("CommonAssets/Prefab/UI/", "Popup",
                      ResourceManager::Callback<Node>([&](Node* n) { nones += n ? 0 : 1; }));
  // No frame was stepped, so the callback ran inside the call itself.
  EXPECT_EQ(nones, 1);
  EXPECT_EQ(rm->LoadAsset<Node>("CommonAssets/Prefab/UI/", "Popup"), nullptr);
  Init(driver);
  // A bundle the manifest lists by path but that is missing on disk answers none later.
  rm->LoadAsset<Node>(std::string("missing/bundle"), std::vector<std::string>{"A", "B"},
                      ResourceManager::ArrayCallback<Node>(
                          [&](std::vector<Node*> objs) { nones += static_cast<int>(objs.size()); }));
  // A failed array request still gives one entry per requested name. Two names add 2 to the 1
  // counted before Initialize, which makes 3.
  ASSERT_TRUE(driver.RunUntil([&] { return nones == 3; }, 2.0));
  // A special load of a missing bundle tries both folders, then answers none.
  bool answered = false;
  rm->LoadSpecilAsset<Node>("Nope/Bundle", "X", ResourceManager::Callback<Node>([&](Node* n) {
                              answered = true;
                              EXPECT_EQ(n, nullptr);
                            }));
  ASSERT_TRUE(driver.RunUntil([&] { return answered; }, 2.0));
}

TEST_F(ResourceManagerBundleTest, SpecialLoadsHoldTheirBundle) {
  vantor::HeadlessDriver driver;
  Init(driver);
  auto* rm = ResourceManager::I();
  vantor::Ref<Node> popup;
  rm->LoadSpecilAsset<Node>("CommonAssets/Prefab/UI", "Popup",
                            ResourceManager::Callback<Node>([&](Node* n) { popup = vantor::Ref<Node>(n); }));
  ASSERT_TRUE(driver.RunUntil([&] { return static_cast<bool>(popup); }, 2.0));
  AssetBundleInfo* ui = rm->GetLoadedAssetBundle("commonassets_prefab_ui.vantor3d");
  ASSERT_NE(ui, nullptr);
  // A special load raises the count itself. This is why the bundle outlives the popup below,
  // unlike after an ordinary load, where the copy was the only thing holding it.
  EXPECT_EQ(ui->referencedCount, 1);
  vantor::DestroyImmediate(popup.Get());
  rm->UnloadUnUseAssetBundle(false);
  EXPECT_NE(rm->GetLoadedAssetBundle("commonassets_prefab_ui.vantor3d"), nullptr);
  // A second special load of a loaded bundle counts once more and answers at once.
  bool again = false;
  rm->LoadSpecilAsset<Node>("CommonAssets/Prefab/UI", "Popup",
                            ResourceManager::Callback<Node>([&](Node* n) { again = n != nullptr; }));
  EXPECT_TRUE(again);
  EXPECT_EQ(ui->referencedCount, 2);
}

}  // namespace
}  // namespace CFramework
