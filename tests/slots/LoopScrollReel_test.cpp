// The recycling strip: how many cells a window needs, where they sit, how cells that leave
// the window come back at the other end with the next data index, and the refusals.
#include "slots/screen/LoopScrollReel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "FrameworkTestSupport.h"
#include "vantor/core/Node.h"
#include "vantor/front/HeadlessDriver.h"

namespace {

using CFramework::LoopScrollReel;
using vantor::Node;

struct Bound {
  Node* node;
  int64_t dataIndex;
  int posIndex;
  bool operator==(const Bound&) const = default;
};

// A vertical window of `length` units with 150-unit cells, the strip on the window's node.
class StripTest : public ::testing::Test {
 protected:
  LoopScrollReel* Make(float length, float cell = 150, int direction = 1) {
    window = Node::Create("Window");
    window->SetSizeDelta(direction == 1 ? vantor::Vector2{150, length} : vantor::Vector2{length, 150});
    prefab = Node::Create("Cell");
    prefab->SetSizeDelta({cell, cell});
    reel = window->AddComponent<LoopScrollReel>();
    reel->direction = direction;
    reel->Init(
        2,
        [this](Node* n, int64_t d, int p) {
          bound.push_back({n, d, p});
        },
        prefab, nullptr);
    return reel;
  }
  std::vector<float> Centres() const {
    std::vector<float> out;
    for (const auto& cell : reel->ReelItems())
      out.push_back(reel->direction == 1 ? cell.obj->localPosition().y : cell.obj->localPosition().x);
    return out;
  }
  std::vector<int64_t> Indices() const {
    std::vector<int64_t> out;
    for (const auto& cell : reel->ReelItems()) out.push_back(cell.dataIndex);
    return out;
  }

  std::vector<Bound> bound;
  vantor::HeadlessDriver driver;
  Node* window = nullptr;
  Node* prefab = nullptr;
  LoopScrollReel* reel = nullptr;
};

TEST_F(StripTest, AWindowGetsOneCellMoreThanItHoldsLaidFromTheTop) {
  for (auto [length, cells] : {std::tuple{450.0f, 4}, {480.0f, 5}, {100.0f, 2}}) {
    SCOPED_TRACE(length);
    bound.clear();
    Make(length);
    reel->CreateItems(10);
    ASSERT_EQ(static_cast<int>(reel->ReelItems().size()), cells);
    EXPECT_EQ(static_cast<int>(window->childCount()), cells);
    EXPECT_FLOAT_EQ(reel->ContanerSize(), length);
    EXPECT_EQ(reel->Index(), 2);
    for (int i = 0; i < cells; ++i) {
      EXPECT_EQ(bound[i], (Bound{window->GetChild(i), 10 + i, i}));
      EXPECT_FLOAT_EQ(Centres()[i], length / 2 - 75 - 150 * i);
    }
  }
  // Exactly three heights: the fourth cell's upper edge lies on the window's lower edge and
  // it is not out.
  Make(450);
  reel->CreateItems(0);
  EXPECT_FLOAT_EQ(Centres()[3] + 75, -225);
  EXPECT_FALSE(reel->IsOutTheBouns(reel->ReelItems()[3], -1));
  EXPECT_EQ(reel->GetItem(0), window->GetChild(0));
  EXPECT_EQ(reel->GetItem(-1), nullptr);
  EXPECT_EQ(reel->GetItem(4), nullptr);
}

TEST_F(StripTest, ChildrenOfTheContainerAreReusedHiddenOrCompleted) {
  Make(450);
  for (int i = 0; i < 6; ++i) Node::Create("Old" + std::to_string(i), window);
  reel->CreateItems(0);
  ASSERT_EQ(reel->ReelItems().size(), 4u);
  EXPECT_EQ(window->childCount(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(window->GetChild(i)->activeSelf(), i < 4) << i;
  EXPECT_EQ(reel->GetItem(3), window->GetChild(3));

  Make(450);
  Node::Create("Old0", window);
  Node::Create("Old1", window);
  reel->CreateItems(0);
  ASSERT_EQ(window->childCount(), 4u);
  EXPECT_EQ(window->GetChild(2)->name().rfind("Cell", 0), 0u);  // made from the template
  EXPECT_EQ(reel->GetItem(0)->name(), "Old0");
}

TEST_F(StripTest, AStripWithoutTemplateOrOfZeroCellsBuildsNothing) {
  slots_test::LogCapture logs;
  Make(450);
  reel->Init(0, nullptr, nullptr, nullptr);
  reel->CreateItems(0);
  EXPECT_TRUE(logs.Has(vantor::LogType::Warning, "LoopScrollReel Dont Init!!!"));
  EXPECT_TRUE(reel->ReelItems().empty());
  EXPECT_EQ(reel->ContanerSize(), 0);
  reel->DoMove(-30);  // no cells: only the speed changes
  EXPECT_EQ(reel->Speed(), -30);

  // A template of no height cannot tile the window: refused, not divided by.
  Make(450, 0);
  reel->CreateItems(0);
  EXPECT_TRUE(logs.Has(vantor::LogType::Warning, "no size along the strip"));
  EXPECT_TRUE(reel->ReelItems().empty());
  EXPECT_EQ(window->childCount(), 0u);
}

TEST_F(StripTest, MovingDownBringsTheBottomCellBackOnTop) {
  Make(450);
  reel->CreateItems(0);  // centres 150, 0, -150, -300; indices 0..3
  bound.clear();
  reel->DoMove(0);
  EXPECT_EQ(reel->Speed(), 0);
  EXPECT_EQ(Centres(), (std::vector<float>{150, 0, -150, -300}));

  reel->DoMove(-70);  // bottom cell's upper edge at -295: out
  EXPECT_EQ(reel->Speed(), -70);
  ASSERT_EQ(bound.size(), 1u);
  EXPECT_EQ(bound[0], (Bound{window->GetChild(3), -1, 3}));  // its old position index kept
  EXPECT_EQ(Indices(), (std::vector<int64_t>{-1, 0, 1, 2}));
  EXPECT_EQ(Centres(), (std::vector<float>{230, 80, -70, -220}));  // lower edge on the old top's upper edge

  // Two out at once: the upper of the two gets top - 1, the lower top - 2 and ends highest.
  bound.clear();
  reel->DoMove(-240);
  ASSERT_EQ(bound.size(), 2u);
  EXPECT_EQ(bound[0], (Bound{window->GetChild(1), -2, 1}));
  EXPECT_EQ(bound[1], (Bound{window->GetChild(2), -3, 2}));
  EXPECT_EQ(Indices(), (std::vector<int64_t>{-3, -2, -1, 0}));
  EXPECT_EQ(Centres(), (std::vector<float>{290, 140, -10, -160}));
  EXPECT_EQ(reel->GetItem(0), window->GetChild(2));

  // Moving up sends the top cells to the bottom with rising indices.
  bound.clear();
  reel->DoMove(150);  // top cell's lower edge 365 > 225
  ASSERT_EQ(bound.size(), 1u);
  EXPECT_EQ(bound[0].dataIndex, 1);
  EXPECT_EQ(Indices(), (std::vector<int64_t>{-2, -1, 0, 1}));
  EXPECT_EQ(Centres(), (std::vector<float>{290, 140, -10, -160}));
}

TEST_F(StripTest, WithoutRecyclingCellsStayOutside) {
  Make(450);
  reel->CreateItems(0);
  reel->SetAllowUpdateItem(false);
  bound.clear();
  reel->DoMove(-500);
  EXPECT_TRUE(bound.empty());
  EXPECT_EQ(Centres(), (std::vector<float>{-350, -500, -650, -800}));
}

TEST_F(StripTest, AStepLongerThanTheWindowRecyclesUntilTheWindowIsCovered) {
  Make(450);
  reel->CreateItems(0);
  bound.clear();
  reel->DoMove(-1000);  // every cell out, the noted first cell too
  ASSERT_EQ(bound.size(), 4u);
  EXPECT_EQ(Indices(), (std::vector<int64_t>{-4, -3, -2, -1}));
  // Re-attached above where the first cell went: still below the window.
  EXPECT_EQ(Centres(), (std::vector<float>{-250, -400, -550, -700}));
  // The next move brings the three still below the window back on top of the one inside.
  reel->DoMove(-0.5f);
  EXPECT_EQ(Indices(), (std::vector<int64_t>{-7, -6, -5, -4}));
  EXPECT_EQ(Centres(), (std::vector<float>{199.5f, 49.5f, -100.5f, -250.5f}));
}

TEST_F(StripTest, HorizontalStripRunsLeftToRight) {
  Make(450, 150, 0);
  reel->CreateItems(0);
  EXPECT_EQ(reel->ScrollDirection(), LoopScrollReel::Direction::DirX);
  EXPECT_EQ(Centres(), (std::vector<float>{-150, 0, 150, 300}));
  bound.clear();
  reel->DoMove(70);  // the right cell's left edge at 295: out, back on the left
  ASSERT_EQ(bound.size(), 1u);
  EXPECT_EQ(Indices(), (std::vector<int64_t>{-1, 0, 1, 2}));
  EXPECT_EQ(Centres(), (std::vector<float>{-230, -80, 70, 220}));
  reel->DoMove(-150);  // the left cell leaves on the left and goes to the right
  EXPECT_EQ(Indices(), (std::vector<int64_t>{0, 1, 2, 3}));
}

TEST_F(StripTest, DataIndicesRunPastThirtyTwoBits) {
  Make(450);
  const int64_t start = int64_t{1} << 33;
  reel->CreateItems(start);
  EXPECT_EQ(Indices().back(), start + 3);
  bound.clear();
  reel->DoMove(-70);
  EXPECT_EQ(bound.at(0).dataIndex, start - 1);
}

}  // namespace
