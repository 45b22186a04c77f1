// The quit dialog: the answer 0.5 s after the press, the panel gone 0.4 s after it, and only
// the first press counting.
#include "shell/QuitUICtrl.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "shell/LobbyPanelTestSupport.h"
#include "framework/VantorExtention.h"

namespace {

using vantor::Node;

class QuitPanelTest : public shell_testing::LobbyPanelTest {
 protected:
  // Each answer is appended to `answers`, so a callback that runs twice shows as two entries.
  // Returns null when the panel did not open.
  QuitUICtrl* Open() {
    QuitUICtrl::OpenUI([this](bool yes) { answers.push_back(yes ? "yes" : "no"); });
    driver().Step(1);
    Node* panel = Panel("QuitUI");
    return panel ? panel->GetComponent<QuitUICtrl>() : nullptr;
  }
  std::vector<std::string> answers;
};

TEST_F(QuitPanelTest, TemplateHasEveryFixedPathAndItsOwnTexts) {
  QuitUICtrl* ctrl = Open();
  ASSERT_NE(ctrl, nullptr);
  ASSERT_TRUE(ctrl->_content);
  ASSERT_TRUE(ctrl->_title);
  ASSERT_TRUE(ctrl->_tipText);
  ASSERT_TRUE(ctrl->_yes);
  ASSERT_TRUE(ctrl->_no);
  EXPECT_FALSE(ctrl->_title->text.empty());
  EXPECT_FALSE(ctrl->_tipText->text.empty());
}

TEST_F(QuitPanelTest, EachAnswerArrivesHalfASecondAfterThePress) {
  struct Case {
    const char* button;
    const char* answer;
  };
  for (const Case& k : {Case{"Yes", "yes"}, Case{"No", "no"}}) {
    answers.clear();
    // Opened afresh in each round, because the press in the round before destroyed the panel.
    QuitUICtrl* ctrl = Open();
    ASSERT_NE(ctrl, nullptr) << k.button;
    ASSERT_TRUE(driver().Click(UIPath(std::string("QuitUI/Content/") + k.button)));
    const uint64_t pressed = driver().frame();
    // A second press, and the other button, while it closes: nothing more.
    driver().Click(UIPath("QuitUI/Content/Yes"));
    // The results of these two clicks are not asserted, as only their effect matters: `answers`
    // must still end with the first button's answer alone.
    driver().Click(UIPath("QuitUI/Content/No"));
    // The panel is about to be destroyed, so the pointer is dropped before it dangles.
    ctrl = nullptr;
    ASSERT_TRUE(driver().RunUntil([&] { return Panel("QuitUI") == nullptr; }, 1.0));
    const uint64_t gone = driver().frame();
    // The panel goes before the answer comes, so the callback must not count on the dialog still
    // being there.
    EXPECT_TRUE(answers.empty()) << k.button;
    ASSERT_TRUE(driver().RunUntil([&] { return !answers.empty(); }, 1.0));
    const uint64_t answered = driver().frame();
    EXPECT_EQ(answers, std::vector<std::string>{k.answer});
    // Frames after the press (the click's release frame counts as the press).
    EXPECT_NEAR(static_cast<double>(gone - pressed), 12, 2) << k.button;
    // The driver makes about 30 frames a second: 0.5 s is 15 frames, as the 0.4 s above is 12. Two
    // frames either way are allowed.
    EXPECT_NEAR(static_cast<double>(answered - pressed), 15, 2) << k.button;
    // Time for a late second answer from the extra clicks to show up.
    driver().RunFor(1);
    EXPECT_EQ(answers.size(), 1u) << k.button;
  }
}

TEST_F(QuitPanelTest, ANoAnswerCallbackOrAFailingOneEndsQuietly) {
  // With no callback the press must still close the panel.
  QuitUICtrl::OpenUI(nullptr);
  driver().Step(1);
  ASSERT_TRUE(driver().Click(UIPath("QuitUI/Content/Yes")));
  driver().RunFor(1);
  EXPECT_EQ(Panel("QuitUI"), nullptr);

  QuitUICtrl::OpenUI([](bool) { throw std::runtime_error("quit refused"); });
  driver().Step(1);
  ASSERT_TRUE(driver().Click(UIPath("QuitUI/Content/No")));
  driver().RunFor(1);
  // The exception ends up in the log and does not escape through the driver, which would fail the
  // test at RunFor.
  EXPECT_TRUE(logs_.Has(vantor::LogType::Exception, "quit refused"));
}

}  // namespace
