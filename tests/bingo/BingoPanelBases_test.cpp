/*
 * Checks that the panel base classes find their child nodes by path and connect buttons to
 * overridable handlers. Each test builds a small node tree with Path, puts a panel on it or binds
 * a row to it, and then reads the fields or fires the buttons. FindObjs has to run before
 * InitUIEvent, since the listeners go on the buttons it found. Children that are absent leave
 * their fields empty.
 */
#include "bingo/BingoPanelBases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vantor/front/HeadlessDriver.h"

namespace Bingo::Fenwold {
namespace {

// Walks down the path and makes only the nodes that are not there yet, so "Content/Menus/Daily"
// and "Content/Menus/Weekly" end up under the same Menus node.
vantor::Node* Path(vantor::Node* root, const std::string& path) {
  vantor::Node* at = root;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    // The last part has no slash after it, so it takes the rest of the text.
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    vantor::Node* next = at->Find(part);
    at = next ? next : vantor::Node::Create(part, at);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return at;
}

// Overrides three handlers and leaves the weekly one to the base, which shows that a click without
// an override is harmless.
class RankPanel : public RankUICtrl_Base {
 public:
  std::vector<std::string> clicks;
  void OnDailyClick() override { clicks.push_back("daily"); }
  void OnMonthlyClick() override { clicks.push_back("monthly"); }
  void OnCloseButtonClick() override { clicks.push_back("close"); }
};

class QuestPanel : public QuestFinihTipUICtrl_Base {
 public:
  // Static, because the test still reads the count after the panel has been destroyed.
  static inline int oks = 0;
  void OnOkClick() override { ++oks; }
};

TEST(BingoPanelBasesTest, FindsChildrenByPathAndWiresEachButton) {
  vantor::HeadlessDriver driver;
  vantor::Node* root = vantor::Node::Create("RankUI");
  for (const char* b : {"Content/Menus/Daily", "Content/Menus/Weekly", "Content/Menus/Monthly", "Content/CloseButton"})
    Path(root, b)->AddComponent<vantor::Button>();
  Path(root, "Content/SelfRank")->AddComponent<vantor::Text>();
  vantor::Node* row = Path(root, "Content/RankBody/Viewport/RankItem");
  Path(row, "Rank")->AddComponent<vantor::Text>();
  Path(row, "HeadPicBox/HeadPicIcon")->AddComponent<vantor::Image>();
  auto* panel = root->AddComponent<RankPanel>();
  panel->FindObjs();
  panel->InitUIEvent();
  EXPECT_EQ(panel->_content.Get(), root->Find("Content"));
  EXPECT_TRUE(panel->_selfRank);
  EXPECT_FALSE(panel->_resetTime);  // not in this tree: left empty
  EXPECT_EQ(panel->_rankItem.Get(), row);
  panel->_daily->onClick.Invoke();
  panel->_weekly->onClick.Invoke();  // the base's handler does nothing
  panel->_monthly->onClick.Invoke();
  panel->_closeButton->onClick.Invoke();
  // The list also fixes the order, and the weekly click leaves no entry in it.
  EXPECT_EQ(panel->clicks, (std::vector<std::string>{"daily", "monthly", "close"}));
  // A row needs no FindObjs: its constructor looks up the parts below the node it is given.
  RankUICtrl_Base::RankItem_IC item(row);
  EXPECT_TRUE(item.rank);
  EXPECT_TRUE(item.headPicIcon);
  EXPECT_FALSE(item.name);
}

TEST(BingoPanelBasesTest, MissingButtonsGetNoListenerAndADestroyedPanelNoCall) {
  vantor::HeadlessDriver driver;
  vantor::Node* root = vantor::Node::Create("QuestFinishTip");
  auto* ok = Path(root, "Content/Ok")->AddComponent<vantor::Button>();
  auto* panel = root->AddComponent<QuestPanel>();
  panel->FindObjs();
  panel->InitUIEvent();  // share, no and close are missing
  QuestPanel::oks = 0;
  ok->onClick.Invoke();
  EXPECT_EQ(QuestPanel::oks, 1);
  // The button outlives the panel component: its listener goes with the panel.
  vantor::DestroyImmediate(panel);
  ok->onClick.Invoke();
  EXPECT_EQ(QuestPanel::oks, 1);
}

TEST(BingoPanelBasesTest, TaskRowBindsItsParts) {
  vantor::HeadlessDriver driver;
  vantor::Node* row = vantor::Node::Create("TaskItem");
  Path(row, "ProgressSlider")->AddComponent<vantor::Slider>();
  Path(row, "ProgressSlider/ProgressText")->AddComponent<vantor::Text>();
  Path(row, "Receive")->AddComponent<vantor::Button>();
  Path(row, "WaitRestMark");
  QuestUICtrl_Base::TaskItem_IC item(row);
  EXPECT_TRUE(item.progressSlider);
  EXPECT_TRUE(item.progressText);
  EXPECT_TRUE(item.receive);
  // Binding a row only looks up its button and adds no listener to it, unlike InitUIEvent on a
  // panel.
  EXPECT_EQ(item.receive->onClick.GetListenerCount(), 0u);
  EXPECT_EQ(item.waitRestMark.Get(), row->Find("WaitRestMark"));
  EXPECT_FALSE(item.icon);
}

}  // namespace
}  // namespace Bingo::Fenwold
