// The lobby's machine list: a page per level row, the page remembered from one run to the
// next, and a tap opening the row's machine panel through the panel manager.
#include "slots/quillmoor/LevelMapUICtrl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "framework/UIManager.h"
#include "player/PlatformTestSupport.h"
#include "player/PlayerGOD.h"
#include "shell/StartMainTables.h"
#include "shell/UITypeDefine.h"
#include "slots/quillmoor/QuillmoorGameMain.h"
#include "vantor/assets/Resources.h"
#include "vantor/core/World.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/Selectable.h"

namespace {

using CFramework::UIManager;
using SlotsGame::Quillmoor::LevelMapUICtrl;
using SlotsGame::Quillmoor::QuillmoorGameMain;
namespace fs = std::filesystem;

// The lobby's path in the scene. FindActive gives null for a panel that is gone or hidden, so
// looking up this path doubles as the check that the lobby is still there.
constexpr const char* kLobby = "Canvas/UIRoot/LevelMapUI";

// The level doubles as the row's id and names the icon, while `panel` is the path that a tap on
// the row opens.
std::shared_ptr<LevelMapUICtrl::Row> MachineRow(int level, const std::string& panel) {
  auto row = std::make_shared<LevelMapUICtrl::Row>();
  row->Id = level;
  row->Level = level;
  row->MachineId = "m" + std::to_string(level);
  row->GMPP = panel;
  return row;
}

// Machines 1 to 3 have panels (machine 2's path has no folder); machine 987 has neither a
// panel nor an icon.
std::shared_ptr<const LevelMapUICtrl::Rows> MachineRows() {
  auto rows = std::make_shared<LevelMapUICtrl::Rows>();
  rows->push_back(MachineRow(1, "Machines/AlphaMain"));
  rows->push_back(MachineRow(2, "BetaMain"));
  rows->push_back(MachineRow(3, "Machines/GammaMain"));
  rows->push_back(MachineRow(987, "Machines/NoSuchMain"));
  return rows;
}

// Writes the smallest panel that can be opened. The CanvasGroup is needed because the tap test
// follows the machine's fade through its alpha.
void WriteMachinePanel(const fs::path& file, const std::string& name) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << R"({"name": ")" << name
                      << R"(", "components": [{"type": "CanvasGroup"}], "children": [{"name": "Title",
                         "components": [{"type": "Text", "text": ")"
                      << name << R"("}]}]})";
}

// The game's resources, with stand-in machine panels beside them.
class LevelMapTest : public platformtest::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    const fs::path real = fs::path(TARNWICK_SOURCE_DIR) / "resources";
    const fs::path root = resources_.path();
    for (const char* top : {"CommonAssets", "CommonTools", "GameData", "Vantor"}) {
      fs::create_directory_symlink(real / top, root / top);
    }
    fs::create_directories(root / "Quillmoor");
    for (const char* part : {"Sprite", "Sound"}) {
      fs::create_directory_symlink(real / "Quillmoor" / part, root / "Quillmoor" / part);
    }
    WriteMachinePanel(root / "Machines" / "AlphaMain.json", "AlphaMain");
    WriteMachinePanel(root / "Machines" / "GammaMain.json", "GammaMain");
    WriteMachinePanel(root / "BetaMain.json", "BetaMain");
    savedRoot_ = vantor::Resources::Root();
    vantor::Resources::SetRoot(root);
    // A tap rewrites the shared GameMain entry in place, so its contents are copied here, not its
    // pointer, and put back field by field in TearDown.
    savedEntry_ = *UITypeDefine::GameMain;
    LevelMapUICtrl::RegisterType();
    LevelMapUICtrl::LevelRowsSource = [] { return MachineRows(); };
    vantor::Canvas::CreateRoot();
  }
  void TearDown() override {
    // The source, the chosen level and the resource root are process-wide. They go back before the
    // base fixture ends, so the next test starts from the usual entry.
    LevelMapUICtrl::LevelRowsSource = nullptr;
    QuillmoorGameMain::LevelConfig = nullptr;
    UITypeDefine::GameMain->abName = savedEntry_.abName;
    UITypeDefine::GameMain->assetName = savedEntry_.assetName;
    vantor::Resources::SetRoot(savedRoot_);
    PlatformTest::TearDown();
  }

  // Opens the lobby and runs its first frame.
  LevelMapUICtrl* OpenLobby() {
    UIManager::I()->OpenUI(UITypeDefine::LevelMapUI);
    // The rows are ready only after the panel's first frame. Tests about the page position count
    // this frame as the first.
    driver().Step(1);
    vantor::Node* lobby = vantor::World::Current()->FindActive(kLobby);
    return lobby ? lobby->GetComponent<LevelMapUICtrl>() : nullptr;
  }
  static vantor::Node* Item(LevelMapUICtrl* list, size_t i) { return list->_levelList->GetChild(i); }
  // Presses the button directly, without a pointer position, so it also works for pages that are
  // scrolled out of view.
  static void Tap(LevelMapUICtrl* list, size_t i) { Item(list, i)->GetComponent<vantor::Button>()->Press(); }
  static vantor::Node* Find(const std::string& path) { return vantor::World::Current()->FindActive(path); }

  vantor::testing::TempFolder resources_;

 private:
  fs::path savedRoot_;
  CFramework::GameAsset savedEntry_{"", ""};
};

TEST_F(LevelMapTest, EveryRowBecomesAPageWithItsIcon) {
  LevelMapUICtrl* list = OpenLobby();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->scrollSnap);
  ASSERT_TRUE(list->_content && list->_levelScrollRect && list->_levelItem);
  ASSERT_EQ(list->_levelList->childCount(), 4u);
  EXPECT_EQ(list->scrollSnap->pageCount(), 4);
  EXPECT_FALSE(list->_levelItem->activeSelf());  // the template stays hidden
  // An icon is named after the row's level. Machine 987 has none, and its page must still be made,
  // only without a sprite.
  const char* icons[] = {"1", "2", "3", ""};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    vantor::Node* item = Item(list, i);
    EXPECT_TRUE(item->activeSelf());
    auto* icon = item->Find("Icon")->GetComponent<vantor::Image>();
    EXPECT_EQ(icon->sprite ? icon->sprite->name : "", icons[i]);
    if (icon->sprite) {
      EXPECT_EQ(icon->node()->sizeDelta().x, icon->sprite->size.x);  // native size
    }
  }
  EXPECT_EQ(list->configs.size(), 4u);
}

TEST_F(LevelMapTest, TheShippedLobbyListsEveryMachineOfTheLevelTable) {
  // Without a source the list falls back on the loaded level table, so the tables have to be read
  // in before the lobby opens.
  LevelMapUICtrl::LevelRowsSource = nullptr;
  ASSERT_TRUE(StartMainTables::InitTableDataManager());
  LevelMapUICtrl* list = OpenLobby();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->_levelList->childCount(), 14u);
  for (size_t i = 0; i < 14; ++i) {
    SCOPED_TRACE(i);
    auto* icon = Item(list, i)->Find("Icon")->GetComponent<vantor::Image>();
    ASSERT_NE(icon->sprite, nullptr);
    EXPECT_EQ(icon->sprite->name, std::to_string(list->configs[i]->Level));
    EXPECT_NE(icon->sprite->label.find("machine"), std::string::npos);  // readable in the terminal
  }
}

TEST_F(LevelMapTest, WithoutLevelRowsTheListIsEmptyAndThePageRestoreStillRuns) {
  // The source gives a null pointer here, not an empty list. The three further steps reach the
  // frame in which the page is restored; with no pages to go to, the position stays at 0.
  LevelMapUICtrl::LevelRowsSource = [] { return std::shared_ptr<const LevelMapUICtrl::Rows>(); };
  LevelMapUICtrl* list = OpenLobby();
  ASSERT_NE(list, nullptr);
  driver().Step(3);
  EXPECT_EQ(list->_levelList->childCount(), 0u);
  EXPECT_EQ(list->scrollSnap->CurrentPage(), 0);
}

TEST_F(LevelMapTest, TheLastPageIsShownTwoFramesInAndSurvivesARestart) {
  // Pages count from 0, so 2 is the third machine. OpenLobby has run the first frame and the next
  // step is the second; both still show page 0, and the stored page appears only after them.
  PlayerGOD::w().LevelMapLastPage = 2;
  LevelMapUICtrl* list = OpenLobby();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->scrollSnap->CurrentPage(), 0);
  driver().Step(1);
  EXPECT_EQ(list->scrollSnap->CurrentPage(), 0);
  driver().Step(2);
  EXPECT_EQ(list->scrollSnap->CurrentPage(), 2);  // the third machine

  // Once it has come to rest, a swipe to the next machine is stored at once.
  ASSERT_TRUE(driver().RunUntil([list] { return !list->scrollSnap->isMoving(); }, 5.0));
  // Dragging 300 to the left moves one page on, from 2 to 3, the last of the four.
  ASSERT_TRUE(driver().Drag(std::string(kLobby) + "/Content/LevelScrollRect", {-300, 0}));
  EXPECT_EQ(list->scrollSnap->CurrentPage(), 3);
  EXPECT_EQ(PlayerGOD::r().LevelMapLastPage, 3);

  Restart();  // a fresh world reads the saved record
  // The restarted world has no canvas, and the panel manager needs one before the lobby can open.
  // The record is checked before that, so it is seen to come from the save and not from the list.
  vantor::Canvas::CreateRoot();
  EXPECT_EQ(PlayerGOD::r().LevelMapLastPage, 3);
  list = OpenLobby();
  ASSERT_NE(list, nullptr);
  driver().Step(3);
  EXPECT_EQ(list->scrollSnap->CurrentPage(), 3);
}

TEST_F(LevelMapTest, ANewPlayerStartsOnTheSecondMachine) {
  LevelMapUICtrl* list = OpenLobby();
  ASSERT_NE(list, nullptr);
  driver().Step(3);
  // No last page was written in this test, so this is the default of a new record: page 1, counted
  // from 0.
  EXPECT_EQ(list->scrollSnap->CurrentPage(), 1);
}

TEST_F(LevelMapTest, ATapOpensTheRowsMachineAndTheLobbyGoesHalfASecondLater) {
  // Puts the first machine in view, because this test clicks by position and the pointer has to
  // land on its page.
  PlayerGOD::w().LevelMapLastPage = 0;
  LevelMapUICtrl* list = OpenLobby();
  ASSERT_NE(list, nullptr);
  driver().Step(3);
  vantor::Node* icon = Item(list, 0)->Find("Icon");
  ASSERT_TRUE(driver().Click(std::string(kLobby) + "/Content/LevelScrollRect/Viewport/LevelList/" +
                             Item(list, 0)->name()));
  ASSERT_NE(QuillmoorGameMain::LevelConfig, nullptr);
  EXPECT_EQ(QuillmoorGameMain::LevelConfig->Level, 1);
  // The whole panel path becomes abName, and the part after the last slash becomes assetName. A
  // path without a slash, such as BetaMain, fills both.
  EXPECT_EQ(UITypeDefine::GameMain->abName, "Machines/AlphaMain");
  EXPECT_EQ(UITypeDefine::GameMain->assetName, "AlphaMain");
  EXPECT_TRUE(logs_.Has(vantor::LogType::Log, R"("abName":"Machines/AlphaMain","assetName":"AlphaMain")"));
  vantor::Node* machine = Find("Canvas/UIRoot/AlphaMain");
  ASSERT_NE(machine, nullptr);
  EXPECT_EQ(UIManager::I()->NowMajorUIType(), GameMajorUIType::GameMianUI);
  auto* fade = machine->GetComponent<vantor::CanvasGroup>();
  // The machine panel starts all but transparent over the lobby and is fully faded in by the time
  // the lobby has gone.
  EXPECT_LT(fade->alpha, 0.01f);

  // 0.4 s and then 0.15 s more bracket the half second: the lobby is still there at 0.4 s and gone
  // at 0.55 s. The icon pointer is used only before that, since it belongs to the lobby.
  driver().RunFor(0.4);
  EXPECT_NE(Find(kLobby), nullptr);
  EXPECT_GT(icon->localScale().x, 1.5f);  // the tapped machine grows
  driver().RunFor(0.15);
  EXPECT_EQ(Find(kLobby), nullptr);
  EXPECT_EQ(UIManager::I()->FindItem(UITypeDefine::LevelMapUI), nullptr);
  EXPECT_NEAR(fade->alpha, 1.0f, 0.01f);
}

TEST_F(LevelMapTest, EachOpeningRePointsTheGameEntryAnew) {
  LevelMapUICtrl* list = OpenLobby();
  ASSERT_NE(list, nullptr);
  Tap(list, 0);
  // Longer than the half second the old lobby needs to go, so the next OpenLobby makes a new panel
  // and does not find the leaving one.
  driver().RunFor(0.6);
  // Back from machine 1: its panel goes and a fresh lobby is made.
  UIManager::I()->Close(UITypeDefine::GameMain, true, true);
  EXPECT_EQ(Find("Canvas/UIRoot/AlphaMain"), nullptr);
  list = OpenLobby();
  ASSERT_NE(list, nullptr);
  Tap(list, 1);  // a panel path without a folder: all of it names both
  EXPECT_EQ(UITypeDefine::GameMain->abName, "BetaMain");
  EXPECT_EQ(UITypeDefine::GameMain->assetName, "BetaMain");
  EXPECT_NE(Find("Canvas/UIRoot/BetaMain"), nullptr);
  EXPECT_EQ(QuillmoorGameMain::LevelConfig->Level, 2);
}

TEST_F(LevelMapTest, OnlyTheFirstTapOfAnOpeningCounts) {
  LevelMapUICtrl* list = OpenLobby();
  ASSERT_NE(list, nullptr);
  Tap(list, 0);
  // Two frames are far less than the half second before the lobby goes, so the second tap reaches
  // a live button and is turned down by the list itself.
  driver().Step(2);
  Tap(list, 2);
  EXPECT_EQ(UITypeDefine::GameMain->abName, "Machines/AlphaMain");
  EXPECT_EQ(Find("Canvas/UIRoot/GammaMain"), nullptr);
  EXPECT_EQ(QuillmoorGameMain::LevelConfig->Level, 1);
}

TEST_F(LevelMapTest, AMachineWhosePanelCannotBeMadeLeavesTheLobbyUsable) {
  LevelMapUICtrl* list = OpenLobby();
  ASSERT_NE(list, nullptr);
  Tap(list, 3);
  // Past the moment at which a successful opening would have removed the lobby. The failed tap
  // must not count as the opening's first one either, or the tap on machine 3 below would be
  // ignored.
  driver().RunFor(0.6);
  EXPECT_NE(Find(kLobby), nullptr);
  Tap(list, 2);
  EXPECT_NE(Find("Canvas/UIRoot/GammaMain"), nullptr);
}

}  // namespace
