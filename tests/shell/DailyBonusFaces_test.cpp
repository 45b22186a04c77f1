// The daily bonus as the window draws it: each day's cell shows one face of its gift. The
// face that is not shown waits outside the cell's mask; none of it may peek in (a sliver of
// the open gift over a wrapped one reads as a stray line above the day's name). Today's cell
// turns, the other days stay wrapped.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "shell/ScenarioTestSupport.h"
#include "vantor/front/DrawList.h"

namespace scenariotest {
namespace {

// The area of `node`'s pictures left inside their clip (the whole picture when unclipped).
float ShownArea(const vantor::DrawList& list, const vantor::Node* node) {
  float area = 0;
  for (const vantor::DrawCommand* c : list.For(node)) {
    if (c->kind != vantor::DrawCommand::Kind::Triangles || c->vertices.empty()) continue;
    float x0 = c->vertices[0].position.x, x1 = x0, y0 = c->vertices[0].position.y, y1 = y0;
    for (const vantor::DrawVertex& v : c->vertices) {
      x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
      y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
    }
    if (c->clipped) {
      x0 = std::max(x0, c->clip.xMin()), x1 = std::min(x1, c->clip.xMax());
      y0 = std::max(y0, c->clip.yMin()), y1 = std::min(y1, c->clip.yMax());
    }
    if (x1 > x0 && y1 > y0) area += (x1 - x0) * (y1 - y0);
  }
  return area;
}

class DailyBonusFacesTest : public GameScenarioTest {};

TEST_F(DailyBonusFacesTest, EachDayShowsOneWholeFaceOfItsGift) {
  Start();
  ASSERT_TRUE(RunUntilShown("WelcomeUI"));
  ASSERT_TRUE(Click("WelcomeUI/Content/Accept"));
  ASSERT_TRUE(RunUntilShown("DailyBounsUI"));
  driver().RunFor(3.4);  // today's cell has turned
  const vantor::DrawList list = vantor::DrawList::Build(vantor::World::Current());
  for (int day = 1; day <= 5; ++day) {
    SCOPED_TRACE("day " + std::to_string(day));
    const std::string cell = "DailyBounsUI/Content/Dailys/Day" + std::to_string(day);
    vantor::Node* on = Shown(cell + "/On");
    vantor::Node* off = Shown(cell + "/Off");
    ASSERT_NE(on, nullptr);
    ASSERT_NE(off, nullptr);
    const vantor::Node* shown = day == 1 ? on : off;
    const vantor::Node* hidden = day == 1 ? off : on;
    const vantor::Rect r = vantor::RectTransform::rect(*shown);
    EXPECT_GT(ShownArea(list, shown), r.width * r.height * 0.9f) << "the face shown is whole";
    EXPECT_EQ(ShownArea(list, hidden), 0.0f) << "the other face stays out of the cell";
  }
}

}  // namespace
}  // namespace scenariotest
