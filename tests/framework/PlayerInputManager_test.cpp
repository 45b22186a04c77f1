#include "framework/PlayerInputManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "vantor/front/HeadlessDriver.h"

namespace CFramework {
namespace {

struct Event {
  std::string kind;  // "single" or "double"
  uint64_t frame;
  bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Event& e) {
  return os << e.kind << "@" << e.frame;
}

// Presses the back key on the given frames and records what the watcher reports, per frame.
struct BackKeyRun {
  explicit BackKeyRun(double step) : driver(step) {
    manager = PlayerInputManager::I();
    manager->SetInputSource(input);
    manager->onAnglePress.Add([this] { events.push_back({"single", driver.frame()}); });
    manager->onDoublePrss.Add([this] { events.push_back({"double", driver.frame()}); });
  }
  void Run(const std::set<uint64_t>& releaseFrames, uint64_t untilFrame) {
    while (driver.frame() < untilFrame) {
      input->backKeyUp = releaseFrames.count(driver.frame() + 1) > 0;
      driver.Step();
    }
    input->backKeyUp = false;
  }
  std::vector<Event> events;
  std::shared_ptr<SettableInputSource> input = std::make_shared<SettableInputSource>();
  vantor::HeadlessDriver driver;
  PlayerInputManager* manager = nullptr;
};

TEST(PlayerInputManagerTest, BackKeyTimingTable) {
  // Steps of 1/32 s and a window of 0.25 s (8 frames) make every time exact: frame f is at f/32 s.
  struct Case {
    const char* name;
    std::set<uint64_t> releases;
    std::vector<Event> expected;
  };
  const std::vector<Case> cases = {
      {"one press: single in the first frame past the window", {32}, {{"single", 41}}},
      {"second press inside the window", {32, 36}, {{"double", 36}}},
      {"second press exactly at the window's end", {32, 40}, {{"double", 40}}},
      {"second press just past the window: two singles", {32, 41}, {{"single", 41}, {"single", 50}}},
      {"third press after a double starts a new wait", {32, 36, 38}, {{"double", 36}, {"single", 47}}},
      {"four quick presses: two doubles", {32, 34, 36, 38}, {{"double", 34}, {"double", 38}}},
      {"presses far apart", {32, 100}, {{"single", 41}, {"single", 109}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BackKeyRun run(1.0 / 32);
    run.manager->doublePressInterval = 0.25f;
    run.Run(c.releases, 150);
    EXPECT_EQ(run.events, c.expected);
  }
}

TEST(PlayerInputManagerTest, DefaultWindowAtThirtyFrames) {
  {
    // Released at 1.00 s and 1.13 s: one double press, no single.
    BackKeyRun run(1.0 / 30);
    run.Run({30, 34}, 90);
    EXPECT_EQ(run.events, (std::vector<Event>{{"double", 34}}));
  }
  {
    // Released once at 1.00 s: one single press just after 1.20 s.
    BackKeyRun run(1.0 / 30);
    run.Run({30}, 90);
    ASSERT_EQ(run.events.size(), 1u);
    EXPECT_EQ(run.events[0].kind, "single");
    EXPECT_GE(run.events[0].frame, 36u);
    EXPECT_LE(run.events[0].frame, 37u);
  }
  {
    // Exactly 0.2 s (6 frames) apart: whichever way the rounding goes, one event.
    BackKeyRun run(1.0 / 30);
    run.Run({30, 36}, 90);
    ASSERT_FALSE(run.events.empty());
    const bool oneDouble = run.events == std::vector<Event>{{"double", 36}};
    const bool twoSingles =
        run.events.size() == 2 && run.events[0].kind == "single" && run.events[1].kind == "single";
    EXPECT_TRUE(oneDouble || twoSingles);
  }
}

TEST(PlayerInputManagerTest, BackKeyOffOrTimeStoppedReportsNothing) {
  {
    BackKeyRun run(1.0 / 32);
    run.manager->canUseEscapeBack = false;
    run.Run({32, 36, 60}, 150);
    EXPECT_TRUE(run.events.empty());
  }
  {
    BackKeyRun run(1.0 / 32);
    run.Run({32}, 33);
    run.driver.world().SetTimeScale(0);
    run.Run({}, 400);
    EXPECT_TRUE(run.events.empty());
    run.driver.world().SetTimeScale(1);
    run.Run({}, 420);
    EXPECT_EQ(run.events.size(), 1u);
  }
  {
    // No input source: nothing to read, nothing reported.
    vantor::HeadlessDriver driver;
    int calls = 0;
    PlayerInputManager::I()->onAnglePress.Add([&] { ++calls; });
    driver.Step(100);
    EXPECT_EQ(calls, 0);
  }
}

TEST(PlayerInputManagerTest, IdleWatchFiresOnceAfterTheTimeOut) {
  auto input = std::make_shared<SettableInputSource>();
  std::vector<uint64_t> fired;
  vantor::HeadlessDriver driver(1.0 / 32);
  PlayerInputManager* manager = PlayerInputManager::I();
  manager->SetInputSource(input);
  driver.Step(32);  // 1 s
  manager->StartCheckOpration(1.0f, [&] { fired.push_back(driver.frame()); });
  // Touches and keys keep it quiet.
  for (int i = 0; i < 64; ++i) {
    input->touchCount = i % 2;
    input->anyKeyDown = i % 2 == 0;
    driver.Step();
  }
  input->touchCount = 0;
  input->anyKeyDown = false;
  EXPECT_TRUE(fired.empty());
  // Last operation at frame 96 (3 s): more than 1 s later is frame 129.
  driver.Step(200);
  EXPECT_EQ(fired, std::vector<uint64_t>{129});
  EXPECT_FALSE(manager->isCheckOprationOutTime);
}

TEST(PlayerInputManagerTest, IdleWatchStandsStillAtTimeScaleZero) {
  int fired = 0;
  vantor::HeadlessDriver driver;
  PlayerInputManager* manager = PlayerInputManager::I();
  manager->StartCheckOpration(0.5f, [&] { ++fired; });
  driver.world().SetTimeScale(0);
  driver.Step(300);
  EXPECT_EQ(fired, 0);
  driver.world().SetTimeScale(1);
  driver.Step(30);
  EXPECT_EQ(fired, 1);
  // A callback may start the next watch.
  manager->StartCheckOpration(0.1f, nullptr);
  driver.Step(30);
  EXPECT_FALSE(manager->isCheckOprationOutTime);
  EXPECT_EQ(fired, 1);
}

}  // namespace
}  // namespace CFramework

namespace CFramework {
namespace {

TEST(PlayerInputManagerTest, ReadsTheEngineBackKeyByDefault) {
  int singles = 0, doubles = 0;
  vantor::HeadlessDriver driver;
  PlayerInputManager* manager = PlayerInputManager::I();
  manager->onAnglePress.Add([&] { ++singles; });
  manager->onDoublePrss.Add([&] { ++doubles; });
  driver.Step();
  driver.BackKey();
  driver.RunFor(0.5);
  EXPECT_EQ(singles, 1);
  driver.BackKey();
  driver.BackKey();
  driver.RunFor(0.5);
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(singles, 1);
}

}  // namespace
}  // namespace CFramework
