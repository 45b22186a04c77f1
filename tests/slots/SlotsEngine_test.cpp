/*
 * Exercises the slot engine from board setup to finished spin. Spin draws the reels with locked
 * cells overriding the strip, and collects what the matchers find into a result whose pay is the
 * sum of its matches. An acceptance hook can reject a draw and have it repeated, and a finish hook
 * then receives the final result. Tests that need known boards script the random stops before
 * calling Spin. Board cells, the lock map and matched items are live objects, so a later call can
 * change what an earlier reference shows.
 */
#include "slots/core/SlotsEngine.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "FrameworkTestSupport.h"
#include "foundation/CTuple.h"
#include "slots/core/LineMatcher.h"
#include "slots/core/MatchResults.h"
#include "slots/core/SlotsCoreTools.h"

using ClientServerLib::CTuple;
using slots_test::Board;
using slots_test::Keys;
using slots_test::LogCapture;
using slots_test::ScriptedRandom;
using slots_test::Sym;
using SlotsGame::Core::CellPtr;
using SlotsGame::Core::IMatcher;
using SlotsGame::Core::ISlotsEngine;
using SlotsGame::Core::ItemMatchResult;
using SlotsGame::Core::LineMatcher;
using SlotsGame::Core::LineMatchType;
using SlotsGame::Core::LockRequest;
using SlotsGame::Core::MatchItem;
using SlotsGame::Core::MatchResultList;
using SlotsGame::Core::MatchTypePtr;
using SlotsGame::Core::Reel;
using SlotsGame::Core::ReelItem;
using SlotsGame::Core::SlotsCoreTools;
using SlotsGame::Core::SlotsEngine;
using SlotsGame::Core::SlotsPayLine;
using SlotsGame::Core::SlotSpinType;
using SlotsGame::Core::SpinInput;
using SlotsGame::Core::SpinInputPtr;
using SlotsGame::Core::SpinResult;
using SlotsGame::Core::SpinResultPtr;

namespace {

using Engine = SlotsEngine<ReelItem>;

LockRequest<ReelItem> Lock(int reel, int row, std::shared_ptr<ReelItem> symbol) {
  return CTuple<>::Create(reel, row, std::move(symbol));
}

// Makes a paid spin's input; the default bet of 10 is what the lock test reads back from the
// result.
SpinInputPtr Paid(int64_t bet = 10) {
  return std::make_shared<SpinInput>(SlotSpinType::Cost, bet);
}

// A matcher that pays one fixed amount and records the order of its calls.
class FixedMatcher : public IMatcher<ReelItem> {
 public:
  // The call log is borrowed, not owned: it must still exist whenever DoMatch runs. A null pointer
  // turns recording off.
  FixedMatcher(std::string key, double pay, std::vector<std::string>* calls)
      : key_(std::move(key)), pay_(pay), calls_(calls) {}
  std::string Key() const override { return key_; }
  MatchResultList<ReelItem> DoMatch(ISlotsEngine<ReelItem>*, SpinResult<ReelItem>*) override {
    if (calls_) calls_->push_back(key_);
    // The match carries no cells, so the tests using it depend on key and pay alone.
    return {std::make_shared<ItemMatchResult<ReelItem>>(key_, pay_, SlotsGame::Core::CellList<ReelItem>{})};
  }

 private:
  std::string key_;
  double pay_;
  std::vector<std::string>* calls_;
};

// A new board has its rows and lock entries in place, but each result slot is null and each lock
// is open with no symbol.
TEST(SlotsEngine, BoardFromRowsPerReel) {
  Engine engine({3, 3, 3});
  ASSERT_EQ(engine.Reels().size(), 3u);
  ASSERT_EQ(engine.ItemLockMap().size(), 3u);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(engine.Reels()[r]->Index(), r);
    EXPECT_EQ(engine.Reels()[r]->ResultCount(), 3);
    for (const auto& slot : engine.Reels()[r]->ResultItems()) EXPECT_EQ(slot, nullptr);
    ASSERT_EQ(engine.ItemLockMap()[r].size(), 3u);
    for (const auto& lock : engine.ItemLockMap()[r]) {
      EXPECT_FALSE(lock->A);
      EXPECT_EQ(lock->B, nullptr);
    }
  }
  // Each lock entry is its own object.
  EXPECT_NE(engine.ItemLockMap()[0][0].get(), engine.ItemLockMap()[0][1].get());
  EXPECT_TRUE(Engine().Reels().empty());
}

// The maker is called once per reel, in index order, with that reel's row count. Returning null
// must not leave a hole in the board: reel 0 still gets its one row.
TEST(SlotsEngine, ReelMakerMakesTheReels) {
  struct TallReel : Reel<ReelItem> {
    using Reel::Reel;
  };
  std::vector<std::pair<int, int>> made;
  Engine engine({1, 4}, [&](int index, int rows) -> SlotsGame::Core::ReelPtr<ReelItem> {
    made.emplace_back(index, rows);
    if (index == 0) return nullptr;  // falls back to a plain reel
    return std::make_shared<TallReel>(index, rows);
  });
  EXPECT_EQ(made, (std::vector<std::pair<int, int>>{{0, 1}, {1, 4}}));
  EXPECT_EQ(engine.Reels()[0]->ResultCount(), 1);
  EXPECT_NE(dynamic_cast<TallReel*>(engine.Reels()[1].get()), nullptr);
}

TEST(SlotsEngine, CellsOnlyOnTheBoard) {
  auto engine = Board({{"A", "B", "C"}, {"D", "E", "F"}, {"G", "H", "I"}});
  EXPECT_EQ(engine->GetItem(3, 0), nullptr);
  EXPECT_EQ(engine->GetItem(0, 3), nullptr);
  EXPECT_EQ(engine->GetItem(-1, 0), nullptr);
  EXPECT_EQ(engine->GetItem(0, -1), nullptr);
  EXPECT_EQ(engine->GetItem(2, 1)->Id()->GetStringKey(), "H");

  // The stray starts at 7, 7, a place off this board, so any rewriting of its coordinates by a
  // refused SetItem would show.
  auto stray = std::make_shared<MatchItem<ReelItem>>(7, 7, Sym("K"));
  for (auto [reel, row] : std::vector<std::pair<int, int>>{{3, 0}, {0, 3}, {-1, 0}}) {
    engine->SetItem(reel, row, stray);
  }
  EXPECT_EQ(stray->ReelIndex(), 7);
  EXPECT_EQ(stray->RowIndex(), 7);
  std::string board;
  SlotsCoreTools::Foreach<ReelItem>(
      engine.get(), [&](int, int, const CellPtr<ReelItem>& c) { board += c->Id()->GetStringKey(); });
  EXPECT_EQ(board, "ABCDEFGHI");

  // A successful placement stores the same cell object and moves its own coordinates to the slot,
  // here from 7, 7 to 1, 2.
  engine->SetItem(1, 2, stray);
  EXPECT_EQ(engine->GetItem(1, 2), stray);
  EXPECT_EQ(stray->ReelIndex(), 1);
  EXPECT_EQ(stray->RowIndex(), 2);
}

// Foreach goes reel by reel, row by row, and passes null for an empty slot, so callbacks must
// check the cell before using it. It accepts callbacks that return nothing as well as ones that
// return bool.
TEST(SlotsEngine, ForeachVisitsEmptySlotsAndStopsOnFalse) {
  Engine engine({3, 2});
  engine.SetItem(1, 1, std::make_shared<MatchItem<ReelItem>>());
  std::vector<std::string> seen;
  SlotsCoreTools::Foreach<ReelItem>(&engine, [&](int r, int i, const CellPtr<ReelItem>& c) {
    seen.push_back(std::to_string(r) + std::to_string(i) + (c ? "+" : "-"));
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"00-", "01-", "02-", "10-", "11+"}));

  int visits = 0;
  SlotsCoreTools::Foreach<ReelItem>(&engine, [&](int r, int i, const CellPtr<ReelItem>&) {
    ++visits;
    // False ends the whole walk, not just the current reel: only 0,0 and 0,1 are visited. Skipping
    // to the next reel would give four visits.
    return !(r == 0 && i == 1);
  });
  EXPECT_EQ(visits, 2);
  // A null engine is accepted and visits nothing, so the count stays at 2.
  SlotsCoreTools::Foreach<ReelItem>(nullptr, [&](int, int, const CellPtr<ReelItem>&) { ++visits; });
  EXPECT_EQ(visits, 2);
}

TEST(SlotsEngine, LockMapLocksNamedEntriesAndAnEmptyListUnlocksAll) {
  LogCapture log;
  Engine engine({3, 3, 3});
  auto wild = Sym("Wild");
  engine.SetLockMap(true, {Lock(0, 0, wild), Lock(2, 1, wild)});
  engine.SetLockMap(false, {Lock(1, 2, Sym("A"))});
  // This is a reference to the engine's own map, so the checks after later SetLockMap calls see
  // the new state without fetching it again.
  const auto& map = engine.ItemLockMap();
  EXPECT_TRUE(map[0][0]->A);
  EXPECT_EQ(map[0][0]->B, wild);
  // The lock set by the first call survives the second: a non-empty list adds locks and leaves
  // other entries as they were.
  EXPECT_TRUE(map[2][1]->A);
  EXPECT_TRUE(map[1][2]->A);  // the flag plays no part
  EXPECT_FALSE(map[1][1]->A);

  // Off-board requests are logged and skipped, and a null request is tolerated.
  engine.SetLockMap(true, {Lock(3, 0, wild), Lock(0, 5, wild), nullptr});
  EXPECT_TRUE(log.Has(vantor::LogType::Warning, "reel 3, row 0"));
  EXPECT_TRUE(log.Has(vantor::LogType::Warning, "reel 0, row 5"));

  engine.SetLockMap(true, {});
  for (const auto& reel : map) {
    for (const auto& e : reel) {
      EXPECT_FALSE(e->A);
      EXPECT_EQ(e->B, nullptr);
    }
  }
}

TEST(SlotsEngine, SpinDrawsEveryReelWithTheLocks) {
  auto engine = Board({{"-", "-"}, {"-", "-"}});
  auto strip = std::vector<std::shared_ptr<ReelItem>>{Sym("A"), Sym("B"), Sym("C")};
  for (const auto& reel : engine->Reels()) reel->SetReelItems(strip);
  auto wild = Sym("Wild");
  engine->SetLockMap(true, {Lock(1, 0, wild)});
  // Stops are consumed in reel order. Stop 2 on the strip A, B, C reads C and wraps to A; stop 1
  // reads B, C, and the lock on row 0 then replaces B with Wild.
  ScriptedRandom random({2, 1});
  auto result = engine->Spin(Paid());
  // A reel with a locked cell still draws its stop, from 0 up to but not including the strip
  // length of 3.
  EXPECT_EQ(random.ranges, (std::vector<std::pair<int, int>>{{0, 3}, {0, 3}}));
  EXPECT_EQ(Keys(engine->Reels()[0]->ResultItems()), "C,A");
  EXPECT_EQ(Keys(engine->Reels()[1]->ResultItems()), "Wild,C");
  EXPECT_EQ(engine->Reels()[1]->StopIndex(), 1);
  // No matchers: no wins.
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->AllMatch().empty());
  EXPECT_DOUBLE_EQ(result->PayOutSum(), 0);
  EXPECT_EQ(result->SpinInput()->BetCount(), 10);
}

TEST(SlotsEngine, MatchersRunInTheOrderAdded) {
  LogCapture log;
  Engine engine({1});
  std::vector<std::string> calls;
  // The keys are named against the order of adding, so sorting by key would run "first" ahead of
  // "second" and fail the check.
  engine.AddMatcher(std::make_shared<FixedMatcher>("second", 2, &calls));
  engine.AddMatcher(std::make_shared<FixedMatcher>("first", 1, &calls));
  engine.AddMatcher(std::make_shared<FixedMatcher>("second", 100, &calls));  // repeated key
  engine.AddMatcher(nullptr);
  EXPECT_TRUE(log.Has(vantor::LogType::Error, "repeated matcher key second"));
  auto result = engine.Spin(Paid());
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "first"}));
  // The repeated key keeps the earlier matcher, so the sum is 2 + 1 = 3 and the 100 never counts.
  EXPECT_DOUBLE_EQ(result->PayOutSum(), 3);
  engine.RemoveMatcher("second");
  EXPECT_EQ(engine.Matchers().size(), 1u);
}

TEST(SlotsEngine, PayTableAndLines) {
  LogCapture log;
  auto engine = Board({{"A"}, {"A"}});
  // A pay-table key joins the count and the symbol key, as in 2_A. Both entries share it, and the
  // earlier one stays, so the pay is 5 rather than 500.
  std::vector<MatchTypePtr> entries = {std::make_shared<LineMatchType<ReelItem>>(Sym("A"), 2, 5),
                                       std::make_shared<LineMatchType<ReelItem>>(Sym("A"), 2, 500), nullptr};
  engine->AddMatchTypes(entries);
  EXPECT_TRUE(log.Has(vantor::LogType::Error, "repeated pay-table key 2_A"));
  MatchTypePtr found;
  ASSERT_TRUE(engine->TryGetMatchType("2_A", found));
  EXPECT_DOUBLE_EQ(found->PayOut(), 5);
  EXPECT_FALSE(engine->TryGetMatchType("3_A", found));
  // A miss also clears the output pointer, so the entry found by the previous lookup does not
  // linger.
  EXPECT_EQ(found, nullptr);

  engine->AddPayLines({std::make_shared<SlotsPayLine<ReelItem>>(1, std::vector<int>{0, 0}),
                       std::make_shared<SlotsPayLine<ReelItem>>(2, std::vector<int>{0, 0}), nullptr});
  engine->RemoveLines({1, 9});
  ASSERT_EQ(engine->PayLines().size(), 1u);
  EXPECT_EQ(engine->PayLines().begin()->first, 2);
  engine->AddPayLines({});
  engine->RemoveLines({});
  EXPECT_EQ(engine->PayLines().size(), 1u);
}

// An engine whose acceptance test rejects the first `rejections` draws.
class PickyEngine : public Engine {
 public:
  PickyEngine(int rejections) : Engine(std::vector<int>{1}), rejections_(rejections) {}
  void DoSpinReel(const SpinInputPtr& input) override {
    ++draws;
    Engine::DoSpinReel(input);
  }
  // The current result is stored before the comparison, so the size counts this draw too. With two
  // rejections, sizes 1 and 2 are refused and size 3 is accepted.
  bool ResultEvaluate(const SpinInputPtr&, const SpinResultPtr<ReelItem>& result) override {
    results.push_back(result);
    return static_cast<int>(results.size()) > rejections_;
  }
  void OnSpinFinish(const SpinInputPtr&, const SpinResultPtr<ReelItem>& result) override {
    finished.push_back(result);
  }
  int draws = 0;
  std::vector<SpinResultPtr<ReelItem>> results;
  std::vector<SpinResultPtr<ReelItem>> finished;

 private:
  int rejections_;
};

TEST(SlotsEngine, RejectedDrawsAreDrawnAgainUpToTenTimes) {
  struct Case {
    int rejections;
    int draws;
  };
  // Nine rejections let the tenth draw pass on merit; fifty hit the limit, and the tenth draw is
  // kept although it was rejected.
  for (Case c : {Case{0, 1}, Case{2, 3}, Case{9, 10}, Case{50, 10}}) {
    PickyEngine engine(c.rejections);
    auto result = engine.Spin(Paid());
    EXPECT_EQ(engine.draws, c.draws) << c.rejections;
    // The finish hook runs once per spin, however many draws were needed, and gets the same object
    // that Spin returns.
    ASSERT_EQ(engine.finished.size(), 1u);
    EXPECT_EQ(engine.finished[0], result);
    EXPECT_EQ(engine.results.back(), result) << "the last draw stands";
  }
}

TEST(SpinResult, SumsWinsAndKeepsExtraValues) {
  SpinResult<ReelItem> result(Paid());
  result.AddMatch(
      std::make_shared<ItemMatchResult<ReelItem>>("a", 50, SlotsGame::Core::CellList<ReelItem>{}));
  // Null matches are skipped both inside a list and on their own, leaving two matches that sum to
  // 50 + 25.
  result.AddMatch(MatchResultList<ReelItem>{
      std::make_shared<ItemMatchResult<ReelItem>>("b", 25, SlotsGame::Core::CellList<ReelItem>{}), nullptr});
  result.AddMatch(SlotsGame::Core::MatchResultPtr<ReelItem>());
  EXPECT_EQ(result.AllMatch().size(), 2u);
  EXPECT_DOUBLE_EQ(result.PayOutSum(), 75);

  EXPECT_FALSE(result.HaskKey("frozen"));
  // The fallback is returned for an absent key and is not stored by the lookup.
  EXPECT_EQ(result.GetData<int>("frozen", 4), 4);
  result.AddData("frozen", 3);
  result.AddData("", 9);
  EXPECT_TRUE(result.HaskKey("frozen"));
  EXPECT_EQ(result.GetData<int>("frozen", 0), 3);
  // Extra values keep their stored type, so reading the int as a string throws instead of
  // returning the fallback. Adding under the same key again replaces both value and type.
  EXPECT_THROW(result.GetData<std::string>("frozen", ""), std::bad_any_cast);
  result.AddData("frozen", std::string("reel 2"));
  EXPECT_EQ(result.GetData<std::string>("frozen", ""), "reel 2");

  result.Clearn();
  EXPECT_TRUE(result.AllMatch().empty());
  EXPECT_DOUBLE_EQ(result.PayOutSum(), 0);
  EXPECT_FALSE(result.HaskKey("frozen"));
}

TEST(SpinInput, StartsNeitherRepeatedNorAutomatic) {
  SpinInput input(SlotSpinType::Free, 250);
  EXPECT_EQ(input.SpinType(), SlotSpinType::Free);
  EXPECT_EQ(input.BetCount(), 250);
  EXPECT_FALSE(input.IsReSpin());
  EXPECT_FALSE(input.IsAuto());
  input.SetIsAuto(true);
  EXPECT_TRUE(input.IsAuto());
}

TEST(SlotsEngine, LineMatcherOnTheEngineBoardAfterADraw) {
  auto engine = Board({{"-"}, {"-"}, {"-"}});
  auto a = Sym("A");
  auto strip = std::vector<std::shared_ptr<ReelItem>>{a, Sym("B")};
  for (const auto& reel : engine->Reels()) reel->SetReelItems(strip);
  engine->AddMatchTypes({std::make_shared<LineMatchType<ReelItem>>(a, 3, 40),
                         std::make_shared<LineMatchType<ReelItem>>(a, 2, 4)});
  engine->AddPayLines({std::make_shared<SlotsPayLine<ReelItem>>(0, std::vector<int>{0, 0, 0})});
  engine->AddMatcher(std::make_shared<LineMatcher<ReelItem>>());
  // Three stops per spin on the strip A, B: the first board is A, A, B and pays 4 for two, the
  // second is A, A, A and pays 40 for three.
  ScriptedRandom random({0, 0, 1, 0, 0, 0});
  auto first = engine->Spin(Paid());
  // One line gives one match, for the longest run.
  ASSERT_EQ(first->AllMatch().size(), 1u);
  EXPECT_DOUBLE_EQ(first->PayOutSum(), 4);
  auto second = engine->Spin(Paid());
  // The longer run replaces the shorter instead of adding to it: 40, not 44.
  EXPECT_DOUBLE_EQ(second->PayOutSum(), 40);
  // The first result holds the live cells: it now shows the second board.
  EXPECT_EQ(Keys(first->AllMatch()[0]->Items()), "A,A");
  EXPECT_EQ(Keys(engine->PayLines().begin()->second->Items()), "A,A,A");
}

}  // namespace
