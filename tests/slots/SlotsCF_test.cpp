/*
 * Checks how win lines are drawn through matched cells, either as a copied line node or as lines
 * that last one frame. A cell's reel and row go through a position callback, and the resulting
 * points gain one extra point at each end, shifted horizontally by the given length. Depth comes
 * from the template node in the first form and from an argument in the second.
 */
#include "slots/common/SlotsCF.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FrameworkTestSupport.h"
#include "vantor/anim/LineRenderer.h"
#include "vantor/front/HeadlessDriver.h"

using SlotsGame::Commom::SlotsCF;
using SlotsGame::Core::CellList;
using SlotsGame::Core::MatchItem;
using SlotsGame::Core::ReelItem;
using vantor::Vector2;
using vantor::Vector3;

namespace {

// Builds one cell per (reel, row) pair, in the given order, which is also the order the line
// follows. All carry the same symbol, since these tests look only at positions.
CellList<ReelItem> Cells(std::vector<std::pair<int, int>> places) {
  CellList<ReelItem> cells;
  for (auto [reel, row] : places)
    cells.push_back(std::make_shared<MatchItem<ReelItem>>(reel, row, slots_test::Sym("A")));
  return cells;
}

// Reels 100 apart, rows 80 apart.
Vector2 Grid(int reel, int row) {
  return {100.0f * static_cast<float>(reel), 80.0f * static_cast<float>(row)};
}

TEST(SlotsCF, DrawWinLineCopiesTheTemplateThroughTheCells) {
  vantor::HeadlessDriver driver;
  auto* root = vantor::Node::Create("Lines");
  auto* lineTemplate = vantor::Node::Create("WinLine", root);
  lineTemplate->SetPosition({0, 0, -5});
  // The template is hidden here, so the copy has to be switched on separately for the activeSelf
  // check below to hold.
  lineTemplate->SetActive(false);
  auto* pattern = lineTemplate->AddComponent<vantor::LineRenderer>();
  pattern->SetWidth(3, 2);
  pattern->startColor = vantor::Color{1, 0, 0, 1};
  auto* container = vantor::Node::Create("Container", root);

  auto* line =
      SlotsCF::DrawWinLine<ReelItem>(Cells({{0, 1}, {1, 0}, {2, 2}}), lineTemplate, container, Grid, 30);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->node()->parent(), container);
  EXPECT_EQ(line->node()->name(), "WinLine");
  EXPECT_TRUE(line->node()->activeSelf());
  EXPECT_FLOAT_EQ(line->startWidth, 3);
  EXPECT_FLOAT_EQ(line->startColor.r, 1);
  EXPECT_FLOAT_EQ(line->startColor.g, 0);
  // Cell {0, 1} maps to (0, 80) and {2, 2} to (200, 160); the 30-unit ends add x = -30 and x = 230
  // at the same heights. Every point takes z = -5 from the template's position.
  std::vector<Vector3> expected = {{-30, 80, -5}, {0, 80, -5}, {100, 0, -5}, {200, 160, -5}, {230, 160, -5}};
  EXPECT_EQ(line->GetPositions(), expected);
  EXPECT_EQ(line->positionCount(), 5);
  // The template itself is untouched.
  EXPECT_EQ(pattern->positionCount(), 0);
  EXPECT_FALSE(lineTemplate->activeSelf());
}

TEST(SlotsCF, NoLineWithoutTemplateRendererOrCells) {
  vantor::HeadlessDriver driver;
  auto* container = vantor::Node::Create("Container");
  auto* bare = vantor::Node::Create("Bare");
  auto* lineTemplate = vantor::Node::Create("WinLine");
  lineTemplate->AddComponent<vantor::LineRenderer>();

  // Each call lacks one thing: the template, its renderer, the cells, or a non-null cell in the
  // list.
  EXPECT_EQ(SlotsCF::DrawWinLine<ReelItem>(Cells({{0, 0}}), nullptr, container, Grid, 10), nullptr);
  EXPECT_EQ(SlotsCF::DrawWinLine<ReelItem>(Cells({{0, 0}}), bare, container, Grid, 10), nullptr);
  EXPECT_EQ(SlotsCF::DrawWinLine<ReelItem>({}, lineTemplate, container, Grid, 10), nullptr);
  EXPECT_EQ(SlotsCF::DrawWinLine<ReelItem>(CellList<ReelItem>{nullptr}, lineTemplate, container, Grid, 10),
            nullptr);
  EXPECT_EQ(container->childCount(), 0u) << "nothing is left behind";

  // A single cell still draws a short line through it.
  auto* one = SlotsCF::DrawWinLine<ReelItem>(Cells({{1, 1}}), lineTemplate, container, Grid, 10);
  ASSERT_NE(one, nullptr);
  // The one cell sits at (100, 80), so ends of 10 give three points.
  EXPECT_EQ(one->GetPositions(), (std::vector<Vector3>{{90, 80, 0}, {100, 80, 0}, {110, 80, 0}}));
}

TEST(SlotsCF, ImmediateLinesLastOneFrame) {
  vantor::HeadlessDriver driver;
  driver.Step();
  SlotsCF::DrawWinLineImmediate<ReelItem>(Cells({{0, 0}, {1, 0}, {2, 0}}), Grid, 20, 1,
                                          vantor::Color::white());
  auto lines = vantor::GL::Lines();
  // Three cells plus two ends make five points, hence four segments from x = -20 to x = 220.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines.front().from, (Vector3{-20, 0, 1}));
  EXPECT_EQ(lines.back().to, (Vector3{220, 0, 1}));
  driver.Step();
  EXPECT_TRUE(vantor::GL::Lines().empty());
}

}  // namespace
