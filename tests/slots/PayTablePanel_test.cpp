// The pay-table popup of every machine, opened from the machine's bet panel as a player opens
// it: the texts under the panel list each pay of the machine's own theme, in the names its
// reels show, at the machine's line bet, a page at a time; the amounts follow the line bet;
// the window's draw list holds the same rows over the pay-table picture.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "slots/MachinePanelTestSupport.h"
#include "slots/quillmoor/Game.h"
#include "slots/quillmoor/QLMPCF.h"
#include "slots/quillmoor/QLMPayoutUICtrl.h"
#include "uitoolkit/NumberExtention.h"
#include "vantor/front/DrawList.h"
#include "vantor/front/WindowFrontRenderer.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/RectTransform.h"

namespace machine_panels {
namespace {

using SlotsGame::Quillmoor::Game;
using SlotsGame::Quillmoor::QLMPayoutUICtrl;

// Serves both as a lookup path and as the prefix of the click paths, so the popup and its parts
// are addressed the same way throughout these tests.
constexpr const char* kPopup = "Canvas/UIRoot/PayoutUI";

// A pay row fills combination and pays and leaves rule empty; a rule row does the reverse. The
// first test holds the popup to this split.
struct Line {
  std::string combination, pays, rule;
};

// A missing node, an inactive one and one without a Text all read as "". The callers depend on
// that: a row whose Rule child is hidden counts as a pay row.
std::string TextAt(Node* node, const char* child) {
  Node* n = node ? node->Find(child) : nullptr;
  if (!n || !n->activeInHierarchy()) return "";
  auto* text = n->GetComponent<vantor::Text>();
  return text ? text->text : "";
}

// The lines the popup shows now, top to bottom.
std::vector<Line> ShownLines() {
  std::vector<Line> lines;
  // Only what is on screen is read: no active list gives no lines, and inactive rows are skipped.
  // A result therefore covers the current page, not the whole table.
  Node* list = vantor::World::Current()->FindActive(std::string(kPopup) + "/Content/Lines");
  if (!list) return lines;
  std::vector<Node*> shown;
  for (Node* child : list->children()) {
    if (child->activeInHierarchy()) shown.push_back(child);
  }
  // A larger anchored y lies higher, so sorting downwards by y gives reading order whatever the
  // order of the children.
  std::sort(shown.begin(), shown.end(),
            [](Node* a, Node* b) { return a->anchoredPosition().y > b->anchoredPosition().y; });
  for (Node* line : shown) lines.push_back({TextAt(line, "Combination"), TextAt(line, "Pays"), TextAt(line, "Rule")});
  return lines;
}

class PayTablePanelTest : public MachinePanelTest {
 protected:
  // Returns null if the popup or its controller is not there, so callers assert on the result
  // before using it. The checks in here are EXPECT because a fatal gtest assertion cannot be used
  // in a function that returns a value.
  QLMPayoutUICtrl* OpenPayTable() {
    EXPECT_TRUE(driver().Click(PanelPath() + "/Content/QuillmoorBetUI/PayTableBtn"));
    driver().Step(2);
    Node* popup = Find(kPopup);
    return popup ? popup->GetComponent<QLMPayoutUICtrl>() : nullptr;
  }
  void ClosePayTable() {
    // The popup's opening clip gets time to finish before the close button is pressed, and the
    // second wait lets the closing run out. Callers expect the popup to be gone, or open another
    // screen, right afterwards.
    driver().RunFor(0.6);
    EXPECT_TRUE(driver().Click(std::string(kPopup) + "/Content/CloseButton"));
    driver().RunFor(0.7);
  }
  // Every line of every page, paging with the popup's own buttons.
  std::vector<Line> AllLines(QLMPayoutUICtrl* popup) {
    std::vector<Line> all;
    // Each round reads the page before trying to turn it, so the last page is included and a
    // single page works without any buttons. The loop ends when NextPage is absent or not
    // interactable; the guard stops it after ten pages if the button never turns off.
    for (int guard = 0; guard < 10; ++guard) {
      for (const Line& line : ShownLines()) all.push_back(line);
      const std::string next = std::string(kPopup) + "/Content/NextPage";
      Node* button = Find(next);
      if (!button || !button->GetComponent<vantor::Button>()->IsInteractable()) break;
      const int page = popup->Page();
      EXPECT_TRUE(driver().Click(next));
      driver().Step(1);
      // Each press must move exactly one page, otherwise rows would be gathered twice or skipped
      // and the counts taken from the result would be wrong.
      EXPECT_EQ(popup->Page(), page + 1);
    }
    return all;
  }
  static std::string Caption() {
    Node* caption = Find(std::string(kPopup) + "/Content/Caption");
    return caption ? caption->GetComponent<vantor::Text>()->text : "";
  }
};

TEST_F(PayTablePanelTest, EveryMachineListsItsOwnPaysInTheNamesItsReelsShow) {
  struct Expect {
    // Matched as a part of the combination text, and only the first line containing it is checked,
    // so it must be specific enough to hit the intended pay first.
    std::string row;  // a row of the machine's list
    float multiple;   // what it pays, in line bets
  };
  // Per lobby place: one row each, read as the player reads it.
  const std::vector<Expect> rows = {
      {"RED 7 · WHITE 7 · BLUE 7", 400},      // american
      {"7 · 7 · 7", 12},                      // x5
      {"x2 · x5 · x2", 300},                  // x2345
      {"Any mix of BAR 3, BAR 2 and BAR", 5}, // triple
      {"WILD x3 · WILD x3 · WILD x3", 3000},  // bigbonus
      {"BAR 3 · BAR 3 · BAR 3", 40},          // deluxe
      {"WILD CHERRY on every reel, in any row", 80},  // wildcherry
      {"DOUBLE x2", 800},                     // tripledouble
      {"RED 7 · WHITE 7 · BLUE 7", 2400},     // rwb
      {"WILD x10 · WILD x10 · WILD x10", 5000},  // x10
      {"7 · 7 · WILD x50", 4000},             // x50
      {"7 · 7 · WILD x100", 5000},            // x100
      {"Two WILD", 1},                        // triple9
      {"CHERRY · CHERRY · CHERRY", 10},       // triplex4
  };
  // The loop index picks both the machine and its expected row, so the table has to stay in lobby
  // order with one entry per machine.
  ASSERT_EQ(LobbyMachineCount(), rows.size());

  for (size_t i = 0; i < rows.size(); ++i) {
    // Created anew for each machine, so a logged error is reported under the machine that caused
    // it.
    vantor::testing::LogCapture log;
    ASSERT_NE(OpenMachine(i), nullptr);
    const auto level = QuillmoorGameMain::LevelConfig;
    SCOPED_TRACE("machine " + level->MachineId);
    QuillmoorGameMain* flow = QuillmoorGameMain::I;
    ASSERT_NE(flow, nullptr);
    const int64_t lineBet = flow->LineBetCount();
    ASSERT_GT(lineBet, 0);

    QLMPayoutUICtrl* popup = OpenPayTable();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Caption(), "Pay table of " + SlotsGame::Quillmoor::QLMPCF::MachineName(level->MachineId));
    const std::vector<Line> lines = AllLines(popup);
    // Built from the same game type as the open machine, it gives the number of pays the popup has
    // to list, independent of the popup's own text.
    Game game(level->GameType, nullptr, {});
    size_t pays = 0, rules = 0;
    bool found = false;
    for (const Line& line : lines) {
      if (!line.rule.empty()) {
        ++rules;
        EXPECT_TRUE(line.combination.empty() && line.pays.empty());
        continue;
      }
      ++pays;
      EXPECT_TRUE(std::regex_match(line.pays, std::regex("pays [0-9][0-9,]*"))) << line.pays;
      // Every symbol is named by its picture: no stand-in names.
      EXPECT_EQ(line.combination.find("symbol "), std::string::npos) << line.combination;
      if (line.combination.find(rows[i].row) != std::string::npos && !found) {
        found = true;
        // For x5 at a line bet of 50 this is 12 * 50 = 600, shown as "pays 600". The product is
        // taken in float, which holds whole numbers exactly up to 16,777,216; larger amounts could
        // be rounded before the comparison.
        const auto coins = static_cast<int64_t>(rows[i].multiple * static_cast<float>(lineBet));
        EXPECT_EQ(line.pays, "pays " + NumberExtention::ToMoneyStr(coins, ',', 3)) << line.combination;
      }
    }
    EXPECT_TRUE(found) << rows[i].row;
    // Lines come from all pages, so a pay lost or repeated at a page break shows up as a wrong
    // count.
    EXPECT_EQ(pays, game.PAYOUT.size());
    EXPECT_GE(rules, 3u);
    // The streamed front() is evaluated only if the expectation fails, so it is never called on an
    // empty list.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    ClosePayTable();
    EXPECT_EQ(Find(kPopup), nullptr);
    ASSERT_TRUE(PressBack());
    driver().Step(1);
    CFramework::UIManager::I()->Close(UITypeDefine::LevelMapUI, true, true);
    driver().Step(1);
  }
}

// The height in pixels of `text` wrapped at `width` by the window's font, or -1 without a font.
int WrappedHeight(const std::string& text, int px, int width) {
  // SDL_ttf is started only if it is not up yet and stays up for later calls. The font and the
  // surface belong to a single call and are released before it returns.
  if (!TTF_WasInit() && TTF_Init() != 0) return -1;
  TTF_Font* font = TTF_OpenFont(vantor::WindowRenderer::FontPath().c_str(), px);
  if (!font) return -1;
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                  static_cast<Uint32>(width));
  const int h = s ? s->h : -1;
  if (s) SDL_FreeSurface(s);
  TTF_CloseFont(font);
  return h;
}

vantor::Rect WorldRect(Node* node) {
  return vantor::RectTransform::WorldBounds(*node);
}

TEST_F(PayTablePanelTest, EveryRuleRowHoldsItsWrappedLinesAndNoRowsOverlap) {
  ASSERT_NE(vantor::WindowRenderer::FontPath(), "") << "the window's font is needed to measure the rows";
  // Counts rules that really wrapped. Without it the test could pass on one-line rules alone and
  // prove nothing about row heights.
  size_t tallRules = 0;
  for (size_t i = 0; i < LobbyMachineCount(); ++i) {
    ASSERT_NE(OpenMachine(i), nullptr);
    SCOPED_TRACE("machine " + QuillmoorGameMain::LevelConfig->MachineId);
    QLMPayoutUICtrl* popup = OpenPayTable();
    ASSERT_NE(popup, nullptr);
    driver().RunFor(0.6);  // the opening clip has grown the content to its size
    // Row rectangles are in world units while the font measures pixels at its nominal size. The
    // two can be compared only while the content is at scale 1.
    const float scale = Find(std::string(kPopup) + "/Content")->localScale().y;
    ASSERT_NEAR(scale, 1.0f, 1e-3f);
    for (int page = 0; page < popup->PageCount(); ++page) {
      popup->ShowPage(page);
      driver().Step(1);
      Node* list = Find(std::string(kPopup) + "/Content/Lines");
      ASSERT_NE(list, nullptr);
      const vantor::Rect area = WorldRect(list);
      std::vector<Node*> shown;
      for (Node* child : list->children()) {
        if (child->activeInHierarchy()) shown.push_back(child);
      }
      ASSERT_FALSE(shown.empty());
      EXPECT_LE(shown.size(), static_cast<size_t>(QLMPayoutUICtrl::kLinesPerPage));
      std::sort(shown.begin(), shown.end(),
                [](Node* a, Node* b) { return a->anchoredPosition().y > b->anchoredPosition().y; });
      // The lowest edge the next row may reach up to, starting at the top of the list. With a row
      // from 60 to 100 it becomes 60.5, so the next row's top may be at most 60.5; the half unit
      // absorbs rounding.
      float above = area.yMax() + 0.5f;
      for (Node* line : shown) {
        const vantor::Rect row = WorldRect(line);
        EXPECT_LE(row.yMax(), above) << "a row runs into the one above it, page " << page + 1;
        EXPECT_GE(row.y, area.y - 0.5f) << "a row runs out of the list, page " << page + 1;
        above = row.y + 0.5f;
        Node* rule = line->Find("Rule");
        if (!rule || !rule->activeInHierarchy()) continue;
        auto* text = rule->GetComponent<vantor::Text>();
        const vantor::Rect box = WorldRect(rule);
        // The cast drops the fraction of the width, so the text is measured in a box no wider than
        // the real one and the height is not underestimated.
        const int h = WrappedHeight(text->text, text->fontSize, static_cast<int>(box.width));
        ASSERT_GT(h, 0);
        EXPECT_LE(static_cast<float>(h), box.height) << text->text;
        EXPECT_LE(box.height, row.height + 0.5f) << text->text;
        // More than twice the font size is taken as wrapped: at size 20, a text over 40 pixels
        // high.
        if (h > text->fontSize * 2) ++tallRules;
      }
    }
    ClosePayTable();
    ASSERT_TRUE(PressBack());
    driver().Step(1);
    CFramework::UIManager::I()->Close(UITypeDefine::LevelMapUI, true, true);
    driver().Step(1);
  }
  EXPECT_GT(tallRules, 0u) << "some rules wrap, so the rows were measured with more than one line";
}

TEST(PayTableRuleLines, WrappedLinesCountsWordsAtTheRowsWidth) {
  struct Case {
    std::string text;
    float width;
    int lines;
  };
  // The narrow widths allow 0.62 of the font size per letter, 12.4 at size 20. At 800 that is 64
  // letters, so 60 fit and 80 need two lines. The width for five letters cannot hold "aaaa aaaa",
  // so each word gets its own line. The width for three holds "· ·" and wraps the last dot;
  // counted in UTF-8 bytes, "· ·" would be five long and the result three lines.
  const std::vector<Case> cases = {
      {"", 800, 1},
      {"No wilds: every combination pays as shown.", 800, 1},
      {std::string(60, 'a'), 800, 1},
      {std::string(80, 'a'), 800, 2},                  // one long word breaks where the line ends
      {"aaaa aaaa aaaa", 5 * 20 * 0.62f + 1, 3},       // a word that does not fit starts a line
      {"first\nsecond", 800, 2},
      {"· · ·", 3 * 20 * 0.62f + 1, 2},  // "·" counts as one letter
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QLMPayoutUICtrl::WrappedLines(c.text, c.width, 20), c.lines) << c.text;
  }
}

TEST_F(PayTablePanelTest, TheAmountsFollowTheLineBetWhenOpenedAgainAndWhileOpen) {
  ASSERT_NE(OpenMachine(1), nullptr);  // x5: 7 7 7 pays 12 line bets
  QuillmoorGameMain* flow = QuillmoorGameMain::I;
  ASSERT_NE(flow, nullptr);
  // Reads the amount afresh at each call. A missing row gives a text that matches no amount, so
  // the comparison fails with a readable message.
  auto sevens = [] {
    for (const Line& line : ShownLines()) {
      if (line.combination == "7 · 7 · 7") return line.pays;
    }
    return std::string("(no row)");
  };
  auto betText = [] {
    Node* n = vantor::World::Current()->FindActive(std::string(kPopup) + "/Content/BetText");
    return n ? n->GetComponent<vantor::Text>()->text : "";
  };
  ASSERT_EQ(flow->LineBetCount(), 50);
  ASSERT_NE(OpenPayTable(), nullptr);
  EXPECT_EQ(sevens(), "pays 600");
  EXPECT_EQ(betText(), "Each line pays, at a line bet of 50:");
  ClosePayTable();

  ASSERT_TRUE(driver().Click(PanelPath() + "/Content/QuillmoorBetUI/TotalBet/BetAdd"));
  driver().Step(1);
  const int64_t raised = flow->LineBetCount();
  // The bet must really have risen, or the unchanged amount would satisfy the next check.
  ASSERT_GT(raised, 50);
  ASSERT_NE(OpenPayTable(), nullptr);
  EXPECT_EQ(sevens(), "pays " + NumberExtention::ToMoneyStr(12 * raised, ',', 3));

  // A bet change while the list is up (the bet buttons lie under it) shows at once.
  flow->UpdateLineBetIndex(flow->LineBetIndex + 1);
  // The popup is not opened again here: the open panel itself has to pick up the new bet within
  // one step.
  driver().Step(1);
  const int64_t again = flow->LineBetCount();
  ASSERT_GT(again, raised);
  EXPECT_EQ(sevens(), "pays " + NumberExtention::ToMoneyStr(12 * again, ',', 3));
  EXPECT_EQ(betText(), "Each line pays, at a line bet of " + NumberExtention::ToMoneyStr(again, ',', 3) + ":");
}

TEST_F(PayTablePanelTest, ALongListPagesAndAShortOneDoesNot) {
  ASSERT_NE(OpenMachine(2), nullptr);  // x2345: 19 pays and its rules
  QLMPayoutUICtrl* popup = OpenPayTable();
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->PageCount(), 2);
  const std::string previous = std::string(kPopup) + "/Content/PreviousPage";
  const std::string next = std::string(kPopup) + "/Content/NextPage";
  // A button that cannot be found counts as not interactable, so the EXPECT_TRUE checks also prove
  // that it is there.
  auto interactable = [&](const std::string& path) {
    Node* n = Find(path);
    return n && n->GetComponent<vantor::Button>()->IsInteractable();
  };
  EXPECT_FALSE(interactable(previous));
  EXPECT_TRUE(interactable(next));
  // The list runs on to a second page, so the first one must be full.
  EXPECT_EQ(ShownLines().size(), static_cast<size_t>(QLMPayoutUICtrl::kLinesPerPage));
  const std::string firstRow = ShownLines().front().combination;
  ASSERT_TRUE(driver().Click(next));
  driver().Step(1);
  EXPECT_TRUE(interactable(previous));
  EXPECT_FALSE(interactable(next));
  // The click's result is ignored on purpose, as the button is already disabled; what counts is
  // that the page stays at index 1, the second of two.
  driver().Click(next);
  driver().Step(1);
  EXPECT_EQ(popup->Page(), 1) << "nothing past the last page";
  EXPECT_NE(ShownLines().front().combination, firstRow);
  EXPECT_EQ(Find(std::string(kPopup) + "/Content/PageText")->GetComponent<vantor::Text>()->text, "Page 2 of 2");
  ASSERT_TRUE(driver().Click(previous));
  driver().Step(1);
  EXPECT_EQ(ShownLines().front().combination, firstRow);
  ClosePayTable();
  ASSERT_TRUE(PressBack());
  driver().Step(1);
  CFramework::UIManager::I()->Close(UITypeDefine::LevelMapUI, true, true);
  driver().Step(1);

  // triple: nine pays and a few rules fit one page; no paging shown.
  ASSERT_NE(OpenMachine(3), nullptr);
  // The earlier pointer belonged to the popup closed above, so it is fetched again for this
  // machine.
  popup = OpenPayTable();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->PageCount(), 1);
  EXPECT_EQ(Find(next), nullptr);
  EXPECT_EQ(Find(previous), nullptr);
}

TEST_F(PayTablePanelTest, TheWindowDrawsTheSameRowsOverThePayTablePicture) {
  ASSERT_NE(OpenMachine(1), nullptr);  // x5 at a line bet of 50
  ASSERT_NE(OpenPayTable(), nullptr);
  driver().RunFor(0.6);  // the opening clip has grown the content to its size
  const vantor::DrawList list = vantor::DrawList::Build(nullptr);
  Node* content = Find(std::string(kPopup) + "/Content");
  ASSERT_NE(content, nullptr);
  // Corner 0 is the lower left and corner 2 the upper right, which makes their difference the
  // width and height.
  vantor::Vector3 corners[4];
  content->GetWorldCorners(corners);
  const vantor::Rect area{corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
  // Positions in the draw list, with -1 for not found. Later commands are painted over earlier
  // ones, so comparing positions tells what lies on top.
  int picture = -1, combination = -1, pays = -1;
  for (size_t i = 0; i < list.commands.size(); ++i) {
    const vantor::DrawCommand& c = list.commands[i];
    if (c.kind == vantor::DrawCommand::Kind::Triangles && c.sprite && c.sprite->name == "map_payouts") {
      picture = static_cast<int>(i);
    }
    if (c.kind != vantor::DrawCommand::Kind::Text) continue;
    if (c.text == "7 · 7 · 7") combination = static_cast<int>(i);
    // Another row may pay 600 too, so only the first such text after the combination is taken as
    // its amount.
    if (c.text == "pays 600" && combination >= 0 && pays < 0) pays = static_cast<int>(i);
  }
  // Once the picture is found, the two checks after it also prove the other positions are not
  // negative, which the casts to size_t below need.
  ASSERT_GE(picture, 0);
  ASSERT_GT(combination, picture) << "the rows are drawn over the picture";
  ASSERT_GT(pays, picture);
  const vantor::Rect a = list.commands[static_cast<size_t>(combination)].rect;
  const vantor::Rect b = list.commands[static_cast<size_t>(pays)].rect;
  EXPECT_FLOAT_EQ(a.center().y, b.center().y) << "one row";
  EXPECT_LT(a.center().x, b.center().x) << "the amount right of its combination";
  // Both opposite corners lying inside the area means the whole rectangle does.
  for (const vantor::Rect& r : {a, b}) {
    EXPECT_TRUE(area.Contains(r.min()) && area.Contains(r.max())) << "inside the pay table";
  }
}

}  // namespace
}  // namespace machine_panels
