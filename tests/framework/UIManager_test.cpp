/*
 * Drives UIManager through opening, closing, delayed closing and bulk closing of panels loaded
 * from the test resource folder. The manager keeps a registry, seen through FindItem and
 * ItemCount, and a separate ordered open list; a panel closed without destroy leaves the list but
 * stays registered with its node for the next open. Callbacks and an open flag, both reached from
 * the node through VantorExtention, reveal the order of the steps. The fixture counts asset
 * releases instead of performing them, while the final test lets the manager install its own
 * release.
 */
#include "framework/UIManager.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "RuntimeTestSupport.h"
#include "framework/AppConst.h"
#include "framework/ResourceManager.h"
#include "framework/Util.h"
#include "framework/ProjectDefine.h"
#include "framework/VantorExtention.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/EventSystem.h"

namespace CFramework {
namespace {

using vantor::Node;

// One list for the whole process, so a controller can log without knowing the running test. SetUp
// empties it to keep out entries of earlier tests.
std::vector<std::string>& PanelEvents() {
  static std::vector<std::string> events;
  return events;
}

// The controller the panel templates carry; it logs its end as a message-bus unregistration
// would happen.
class PanelProbeCtrl : public vantor::Component {
 public:
  void OnDestroy() override { PanelEvents().push_back("destroy " + node()->name()); }
};
class ExtraPanelCtrl : public vantor::Component {};

GameAssetPtr QuitUI() {
  // A new object is made on each call, so the tests find panels by an equal address and not by the
  // same pointer.
  return std::make_shared<GameAsset>("CommonAssets/Prefab/UI/QuitUI", "QuitUI");
}
GameAssetPtr GameSetUI() {
  return std::make_shared<GameAsset>("CommonAssets/Prefab/UI/GameSetUI", "GameSetUI");
}
GameAssetPtr LevelMapUI() {
  // The third argument is the screen type that NowMajorUIType() reports; QuitUI and GameSetUI are
  // made without one.
  return std::make_shared<GameAsset>("CommonAssets/Prefab/UI/LevelMapUI", "LevelMapUI",
                                     GameMajorUIType::LevelMapUI);
}
GameAssetPtr GameMain() {
  return std::make_shared<GameAsset>("Quillmoor/Prefab/QuillmoorGameMain", "QuillmoorGameMain",
                                     GameMajorUIType::GameMianUI);
}

std::vector<std::string> OpenNames(UIManager* ui) {
  std::vector<std::string> out;
  for (auto& a : ui->OpenUiList()) out.push_back(a->assetName);
  return out;
}

class UIManagerTest : public ::testing::Test {
 protected:
  // The controllers are registered by name before a panel is opened, since OpenUI is later given
  // them as strings. The root canvas is made before the manager, whose UIRoot sits below it.
  void SetUp() override {
    savedRoot_ = vantor::Resources::Root();
    vantor::Resources::SetRoot(std::string(TARNWICK_SOURCE_DIR) + "/tests/framework/data/res");
    vantor::TypeRegistry::Register<PanelProbeCtrl>("PanelProbeCtrl");
    vantor::TypeRegistry::Register<ExtraPanelCtrl>("ExtraPanelCtrl");
    PanelEvents().clear();
    vantor::Canvas::CreateRoot();
    ui = UIManager::I();
    ResourceManager::I();
    // After the managers are made, so it replaces the engine release they install.
    Util::SetUnusedAssetsReleaser([this] { ++releases; });
  }
  void TearDown() override {
    // The installed lambda captures this, so it must go before the fixture does; a later release
    // would otherwise call into a dead object.
    Util::SetUnusedAssetsReleaser(nullptr);
    vantor::Resources::SetRoot(savedRoot_);
  }

  int releases = 0;
  vantor::HeadlessDriver driver;
  UIManager* ui = nullptr;
  std::filesystem::path savedRoot_;
};

TEST_F(UIManagerTest, OpenPlacesThePanelOnTopOfUIRootAndMarksItOpen) {
  // An earlier sibling is needed to tell "on top" from "only child": the panel must end up after
  // it.
  Node* other = Node::Create("Other", UIManager::UIRoot());
  Node* shown = nullptr;
  ui->OpenUI(QuitUI(), nullptr, [&](Node* n) { shown = n; });
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(UIManager::UIRoot()->name(), "UIRoot");
  EXPECT_EQ(UIManager::UIRoot()->parent()->name(), "Canvas");
  EXPECT_EQ(shown->parent(), UIManager::UIRoot());
  EXPECT_EQ(VantorExtention::GetLastChild(UIManager::UIRoot()), shown);
  EXPECT_EQ(other->GetSiblingIndex(), 0);
  EXPECT_TRUE(shown->activeInHierarchy());
  EXPECT_TRUE(VantorExtention::GetUIIsOpen(shown));
  // The local placement of the template is kept under the new parent.
  EXPECT_EQ(shown->localPosition(), (vantor::Vector3{5, 6, 0}));
  ASSERT_NE(ui->GetNowUI(), nullptr);
  EXPECT_EQ(ui->GetNowUI()->assetName, "QuitUI");
  EXPECT_EQ(ui->NowMajorUIType(), -1);
}

TEST_F(UIManagerTest, OpeningAnOpenPanelAgainShowsTheSameInstanceOnTop) {
  int quitCalls = 0;
  Node* quit = nullptr;
  ui->OpenUI(QuitUI(), nullptr, [&](Node* n) {
    ++quitCalls;
    quit = n;
  });
  ui->OpenUI(GameSetUI());
  Node* setUi = ui->FindItem(GameSetUI())->uiObj.Get();
  EXPECT_EQ(VantorExtention::GetLastChild(UIManager::UIRoot()), setUi);
  Node* first = quit;
  ui->OpenUI(QuitUI(), nullptr, [&](Node* n) {
    ++quitCalls;
    quit = n;
  });
  EXPECT_EQ(quit, first);
  EXPECT_EQ(quitCalls, 2);
  EXPECT_EQ(VantorExtention::GetLastChild(UIManager::UIRoot()), first);
  // The list runs from the oldest opening to the newest. Opening again moves the entry to the end
  // instead of adding one, so QuitUI, GameSetUI becomes GameSetUI, QuitUI.
  EXPECT_EQ(OpenNames(ui), (std::vector<std::string>{"GameSetUI", "QuitUI"}));
  EXPECT_EQ(ui->ItemCount(), 2u);
  // An equal address with other data names the same panel.
  ui->OpenUI(std::make_shared<GameAsset>("CommonAssets/Prefab/UI/GameSetUI", "GameSetUI", 7));
  EXPECT_EQ(OpenNames(ui), (std::vector<std::string>{"QuitUI", "GameSetUI"}));
  EXPECT_EQ(ui->ItemCount(), 2u);
}

TEST_F(UIManagerTest, MajorScreenTypeFollowsTheOpenList) {
  ui->OpenUI(LevelMapUI());
  EXPECT_EQ(ui->NowMajorUIType(), GameMajorUIType::LevelMapUI);
  ui->OpenUI(GameMain());
  EXPECT_EQ(ui->NowMajorUIType(), GameMajorUIType::GameMianUI);
  ui->OpenUI(QuitUI());  // a popup carries no type: the machine still counts
  EXPECT_EQ(ui->NowMajorUIType(), GameMajorUIType::GameMianUI);
  ui->Close(GameMain(), true);
  // The open list is now LevelMapUI, QuitUI. QuitUI has no type, so the result falls back to the
  // screen below it.
  EXPECT_EQ(ui->NowMajorUIType(), GameMajorUIType::LevelMapUI);
  ui->Close(LevelMapUI(), true);
  EXPECT_EQ(ui->NowMajorUIType(), -1);
}

TEST_F(UIManagerTest, CloseWithoutDestroyHidesAndKeepsTheInstance) {
  std::vector<std::string> order;
  ui->OpenUI(GameSetUI(), nullptr, [&](Node* n) {
    VantorExtention::AddCloseCallback(n, [&order](Node* panel) {
      order.push_back(std::string("close open=") + (VantorExtention::GetUIIsOpen(panel) ? "1" : "0") +
                      " active=" + (panel->activeSelf() ? "1" : "0"));
    });
  });
  Node* panel = ui->FindItem(GameSetUI())->uiObj.Get();
  ui->Close(GameSetUI(), false);
  // The flag is cleared before the callbacks run and the node is deactivated after them, so a
  // handler still sees an active panel that already counts as closed.
  EXPECT_EQ(order, (std::vector<std::string>{"close open=0 active=1"}));
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(VantorExtention::GetUIIsOpen(panel));
  EXPECT_TRUE(ui->OpenUiList().empty());
  EXPECT_EQ(ui->GetNowUI(), nullptr);
  EXPECT_EQ(releases, 1);
  EXPECT_TRUE(PanelEvents().empty());

  Node* again = nullptr;
  ui->OpenUI(GameSetUI(), nullptr, [&](Node* n) { again = n; });
  EXPECT_EQ(again, panel);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(VantorExtention::GetUIIsOpen(panel));
  // Hidden, shown and closed again: the same callback runs again.
  ui->Close(GameSetUI());
  EXPECT_EQ(order.size(), 2u);
}

TEST_F(UIManagerTest, CloseWithDestroyRunsTheDestroyHandlersBeforeReturning) {
  std::vector<std::string> order;
  ui->OpenUI(GameSetUI(), nullptr, [&](Node* n) {
    VantorExtention::AddCloseCallback(n, [&order](Node*) { order.push_back("close"); });
  });
  // The Ref turns false once the node is destroyed, so it can be tested after the close, where a
  // raw pointer would dangle.
  vantor::Ref<Node> panel(ui->FindItem(GameSetUI())->uiObj.Get());
  // Read now because the node is gone after the close. Ids are compared, not addresses, since a
  // new node could land at the old address.
  uint64_t firstId = panel->GetInstanceID();
  ui->Close(GameSetUI(), true);
  // No frame is stepped between Close and this line, so the destroy event must have been logged
  // inside the call.
  order.insert(order.end(), PanelEvents().begin(), PanelEvents().end());
  EXPECT_EQ(order, (std::vector<std::string>{"close", "destroy GameSetUI"}));
  EXPECT_FALSE(panel);
  EXPECT_EQ(ui->FindItem(GameSetUI()), nullptr);
  EXPECT_EQ(releases, 1);

  Node* fresh = nullptr;
  ui->OpenUI(GameSetUI(), nullptr, [&](Node* n) { fresh = n; });
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh->GetInstanceID(), firstId);
}

TEST_F(UIManagerTest, AThrowingCloseCallbackDoesNotStopTheClose) {
  testing::LogCapture exceptions(vantor::LogType::Exception);
  bool later = false;
  ui->OpenUI(GameSetUI(), nullptr, [&](Node* n) {
    VantorExtention::AddCloseCallback(n, [](Node*) { throw std::runtime_error("broken handler"); });
    VantorExtention::AddCloseCallback(n, [&later](Node*) { later = true; });
  });
  vantor::Ref<Node> panel(ui->FindItem(GameSetUI())->uiObj.Get());
  ui->Close(GameSetUI(), true);
  EXPECT_FALSE(panel);
  // A throw ends the run of callbacks, so the second handler is skipped. The exception is logged
  // once and the panel is destroyed all the same.
  EXPECT_FALSE(later);
  EXPECT_EQ(exceptions.lines.size(), 1u);
}

TEST_F(UIManagerTest, CloseOfAnUnknownPanelOnlyReleasesMemory) {
  ui->Close(QuitUI(), true);
  ui->Close(nullptr);
  // Both calls release once, although the first names an unregistered panel and the second names
  // none.
  EXPECT_EQ(releases, 2);
  EXPECT_EQ(ui->ItemCount(), 0u);
}

TEST_F(UIManagerTest, DelayedCloseRunsWillCloseNowAndClosesLater) {
  std::vector<std::string> order;
  ui->OpenUI(GameSetUI(), nullptr, [&](Node* n) {
    if (!VantorExtention::GetCloseCallbacks(n)) {
      VantorExtention::AddCloseCallback(n, [&order](Node*) { order.push_back("close"); });
      VantorExtention::AddWillCloseCallback(n, [&order](Node*) { order.push_back("will"); });
    }
  });
  vantor::Ref<Node> panel(ui->FindItem(GameSetUI())->uiObj.Get());
  // The will-close handler runs and the open flag clears at once; the close callback and the
  // destruction wait for the 0.5 s to pass.
  ui->DelayColse(GameSetUI(), 0.5f, true);
  EXPECT_EQ(order, (std::vector<std::string>{"will"}));
  EXPECT_FALSE(VantorExtention::GetUIIsOpen(panel.Get()));
  // Still in the open list while closing.
  EXPECT_EQ(OpenNames(ui), (std::vector<std::string>{"GameSetUI"}));
  ui->DelayColse(GameSetUI(), 0.1f, true);  // the flag is already clear: nothing
  EXPECT_EQ(order.size(), 1u);

  // 0.4 s is short of the 0.5 s delay. The further 0.2 s below brings the total to 0.6 s and
  // passes it.
  driver.RunFor(0.4);
  EXPECT_TRUE(panel);
  EXPECT_EQ(order.size(), 1u);
  // Shown again in between: the scheduled close still closes it.
  ui->OpenUI(GameSetUI());
  EXPECT_TRUE(VantorExtention::GetUIIsOpen(panel.Get()));
  driver.RunFor(0.2);
  EXPECT_FALSE(panel);
  EXPECT_EQ(order, (std::vector<std::string>{"will", "close"}));
  EXPECT_TRUE(ui->OpenUiList().empty());
}

TEST_F(UIManagerTest, DelayedCloseOfAPanelNotOpenDoesNothing) {
  int will = 0;
  ui->OpenUI(GameSetUI(), nullptr,
             [&](Node* n) { VantorExtention::AddWillCloseCallback(n, [&will](Node*) { ++will; }); });
  // Without a second argument Close hides the panel and keeps it registered. The delayed closes
  // below therefore meet one panel with a clear open flag and one that is not registered at all.
  ui->Close(GameSetUI());
  ui->DelayColse(GameSetUI(), 0.1f, true);
  ui->DelayColse(QuitUI(), 0.1f, true);
  driver.RunFor(0.3);
  EXPECT_EQ(will, 0);
  EXPECT_NE(ui->FindItem(GameSetUI()), nullptr);
}

TEST_F(UIManagerTest, CloseAllSparesTheExceptedPanels) {
  ui->OpenUI(LevelMapUI());
  ui->OpenUI(GameSetUI());
  ui->OpenUI(QuitUI());
  ui->Close(QuitUI());  // hidden panels are registered and closed too
  // The close of QuitUI has already released once; starting from zero, the count covers CloseAll
  // alone.
  releases = 0;
  int closes = 0;
  Node* quit = ui->FindItem(QuitUI())->uiObj.Get();
  VantorExtention::AddCloseCallback(quit, [&closes](Node*) { ++closes; });
  // Made without a screen type: excepted panels are matched by address, so this still spares the
  // open LevelMapUI.
  std::vector<GameAssetPtr> except{
      std::make_shared<GameAsset>("CommonAssets/Prefab/UI/LevelMapUI", "LevelMapUI")};
  ui->CloseAll(except, true);
  EXPECT_EQ(OpenNames(ui), (std::vector<std::string>{"LevelMapUI"}));
  EXPECT_EQ(ui->ItemCount(), 1u);
  EXPECT_EQ(closes, 1);
  // QuitUI is destroyed as well, as the item count of 1 shows, but it leaves no event because its
  // template carries no probe.
  EXPECT_EQ(PanelEvents(), (std::vector<std::string>{"destroy GameSetUI"}));
  EXPECT_EQ(ui->NowMajorUIType(), GameMajorUIType::LevelMapUI);
  EXPECT_TRUE(VantorExtention::GetUIIsOpen(ui->FindItem(LevelMapUI())->uiObj.Get()));
  EXPECT_EQ(releases, 0);  // no memory release here

  // A null list spares nothing, and false hides instead of destroying, so LevelMapUI stays
  // registered but inactive.
  ui->CloseAll(nullptr, false);
  EXPECT_TRUE(ui->OpenUiList().empty());
  EXPECT_EQ(ui->NowMajorUIType(), -1);
  ASSERT_NE(ui->FindItem(LevelMapUI()), nullptr);
  EXPECT_FALSE(ui->FindItem(LevelMapUI())->uiObj->activeSelf());
}

TEST_F(UIManagerTest, FailedLoads) {
  auto missing = std::make_shared<GameAsset>("CommonAssets/Prefab/UI/Nope", "Nope");
  bool called = false;
  // OpenUI leaves no record of a failed load, whereas OpenUISync below leaves one without a node.
  // An item from FindItem can therefore have an empty uiObj.
  ui->OpenUI(missing, nullptr, [&](Node*) { called = true; });
  EXPECT_FALSE(called);
  EXPECT_EQ(ui->ItemCount(), 0u);
  EXPECT_TRUE(ui->OpenUiList().empty());
  EXPECT_EQ(ui->OpenUISync(missing), nullptr);
  EXPECT_EQ(ui->ItemCount(), 1u);  // registered without a node
  ui->OpenTempUI(missing, [&](Node*) { called = true; });
  EXPECT_FALSE(called);
  ui->OpenUI(nullptr);
  EXPECT_EQ(ui->OpenUISync(nullptr), nullptr);
  ui->OpenTempUI(nullptr);
}

TEST_F(UIManagerTest, SyncOpenAndTemporaryPanels) {
  Node* holder = Node::Create("Holder", UIManager::UIRoot());
  Node* panel = ui->OpenUISync(QuitUI(), holder);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->parent(), holder);
  EXPECT_TRUE(VantorExtention::GetUIIsOpen(panel));
  EXPECT_EQ(ui->OpenUISync(QuitUI()), panel);
  EXPECT_EQ(panel->parent(), UIManager::UIRoot());  // the latest parent asked for: none

  Node* temp = nullptr;
  // A temporary panel is a fresh instance outside the registry: the item count and the open list
  // do not change, and its open flag stays clear. The registered QuitUI is a different node.
  ui->OpenTempUI(
      QuitUI(), [&](Node* n) { temp = n; }, holder);
  ASSERT_NE(temp, nullptr);
  EXPECT_NE(temp, panel);
  EXPECT_EQ(temp->parent(), holder);
  EXPECT_TRUE(temp->activeSelf());
  EXPECT_FALSE(VantorExtention::GetUIIsOpen(temp));
  EXPECT_EQ(ui->ItemCount(), 1u);
  EXPECT_EQ(OpenNames(ui), (std::vector<std::string>{"QuitUI"}));
}

TEST_F(UIManagerTest, AGivenParentIsUsedWhileItLives) {
  Node* holder = Node::Create("Holder", UIManager::UIRoot());
  ui->OpenUI(QuitUI(), nullptr, nullptr, holder);
  Node* panel = ui->FindItem(QuitUI())->uiObj.Get();
  EXPECT_EQ(panel->parent(), holder);
  ui->Close(QuitUI());
  // The panel is moved out first, since destroying the holder would destroy its children too.
  panel->SetParent(UIManager::UIRoot());
  vantor::DestroyImmediate(holder);
  // The stored parent is gone: the panel goes under the UI root.
  ui->OpenUI(QuitUI());
  EXPECT_EQ(panel->parent(), UIManager::UIRoot());
}

TEST_F(UIManagerTest, ControllerComponentsByTypeOrByName) {
  ui->OpenUI<ExtraPanelCtrl>(QuitUI());
  Node* quit = ui->FindItem(QuitUI())->uiObj.Get();
  EXPECT_EQ(quit->GetComponents<ExtraPanelCtrl>().size(), 1u);
  // The second open reuses the kept instance and finds the component already there, so no other is
  // added.
  ui->OpenUI<ExtraPanelCtrl>(QuitUI());
  EXPECT_EQ(quit->GetComponents<ExtraPanelCtrl>().size(), 1u);

  // The template already carries its controller: none is added.
  ui->OpenUI(GameSetUI(), "PanelProbeCtrl");
  Node* setUi = ui->FindItem(GameSetUI())->uiObj.Get();
  EXPECT_EQ(setUi->GetComponents<PanelProbeCtrl>().size(), 1u);
  ui->OpenUI(GameSetUI(), "ExtraPanelCtrl");
  EXPECT_EQ(setUi->GetComponents<ExtraPanelCtrl>().size(), 1u);

  testing::LogCapture errors(vantor::LogType::Error);
  // An unknown type name costs one logged error, and the panel is still shown.
  ui->OpenUI(GameSetUI(), "NoSuchCtrl");
  EXPECT_EQ(errors.lines.size(), 1u);
  EXPECT_TRUE(setUi->activeSelf());
}

TEST_F(UIManagerTest, LockUIDisablesTheEventSystem) {
  EXPECT_FALSE(ui->lockUI());
  ui->SetLockUI(true);
  EXPECT_TRUE(ui->lockUI());
  // The lock works on the event system as a whole, not on single panels, and current() still
  // returns that system while it is disabled.
  EXPECT_FALSE(vantor::EventSystem::current()->enabled());
  ui->SetLockUI(false);
  EXPECT_FALSE(ui->lockUI());
}

TEST_F(UIManagerTest, ACloseCallbackMayCloseOtherPanels) {
  ui->OpenUI(QuitUI());
  ui->OpenUI(GameSetUI(), nullptr, [&](Node* n) {
    // Runs while CloseAll is working through the panels and may take another entry away under it.
    // Whether QuitUI is already closed by then or not, both panels must end up gone.
    VantorExtention::AddCloseCallback(n, [this](Node*) { ui->Close(QuitUI(), true); });
  });
  ui->CloseAll(nullptr, true);
  EXPECT_EQ(ui->ItemCount(), 0u);
  EXPECT_TRUE(ui->OpenUiList().empty());
}

}  // namespace
}  // namespace CFramework

namespace CFramework {
namespace {

TEST(UIManagerReleaseTest, ClosingReleasesAssetsThatNothingHolds) {
  auto savedRoot = vantor::Resources::Root();
  vantor::Resources::SetRoot(std::string(TARNWICK_SOURCE_DIR) + "/tests/framework/data/res");
  {
    vantor::HeadlessDriver driver;
    // An empty releaser to start with shows that the release seen below was installed by
    // UIManager::I() and not left by another test.
    Util::SetUnusedAssetsReleaser(nullptr);
    UIManager* ui = UIManager::I();  // the panel manager alone installs the release
    // The returned handle is not kept, so the sprite stays loaded with no holder and can be
    // released.
    ASSERT_NE(vantor::Resources::TryLoad<vantor::Sprite>("CommonAssets/Sprite/bg"), nullptr);
    size_t before = vantor::Resources::LoadedCount();
    // Null closes no panel, which leaves the asset release as the effect to measure.
    ui->Close(nullptr);
    EXPECT_LT(vantor::Resources::LoadedCount(), before);
  }
  Util::SetUnusedAssetsReleaser(nullptr);
  vantor::Resources::SetRoot(savedRoot);
}

}  // namespace
}  // namespace CFramework
