/*
 * Runs slot machines on workbooks held in memory and checks what they build from them: the board,
 * the symbol cache, pay lines, pay table and bet list. A test fills a source, constructs a machine
 * on it and calls InitMachine, which must come before any look-up or spin. Draws are scripted
 * where the outcome matters, and the log is captured where a fault should be reported. The later
 * tests feed missing or malformed entries and expect a message and an emptier machine instead of a
 * crash.
 */
#include "slots/common/BaseSlotsMachine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FrameworkTestSupport.h"
#include "slots/common/MemoryMachineConfigSource.h"
#include "slots/core/CustomReelItem.h"
#include "slots/core/MatchResults.h"
#include "slots/core/SlotsMachine.h"

using slots_test::Keys;
using slots_test::LogCapture;
using slots_test::ScriptedRandom;
using SlotsGame::Commom::BaseSlotsMachine;
using SlotsGame::Commom::IMachineConfigSource;
using SlotsGame::Commom::MachineConfigReader;
using SlotsGame::Commom::MemoryMachineConfigSource;
using SlotsGame::Core::CustomReelItem;
using SlotsGame::Core::GroupMask;
using SlotsGame::Core::LineMatchResult;
using SlotsGame::Core::MachineConfig;
using SlotsGame::Core::ReelItem;
using SlotsGame::Core::ReelItemType;
using SlotsGame::Core::SlotsMachine;
using SlotsGame::Core::SlotSpinType;
using SlotsGame::Core::SpinInput;
using SlotsGame::Core::WildMask;

namespace {

using Machine = BaseSlotsMachine<ReelItem>;

// The workbook "SlotLevelConfig_<id>" of a three-reel machine.
std::shared_ptr<MemoryMachineConfigSource> Source(const std::string& id, MachineConfig config) {
  auto source = std::make_shared<MemoryMachineConfigSource>();
  // The name must equal the machine's configFile(), or the machine finds no sheet at all.
  auto& book = source->workbooks["SlotLevelConfig_" + id];
  book.vertSheets["MachineConfig"] = std::move(config);
  book.payLines = std::vector<SlotsGame::Core::PayLineRow>{
      {1, "line", 0, 3, {1, 1, 1}}, {2, "line", 1, 3, {0, 0, 0, 2}}, {3, "line", 2, 3, {0, 3, 0}}};
  // A row gives one pay table entry for each count: A pays 100 for three and 10 for two, B pays
  // for three alone.
  book.lineWins = std::vector<SlotsGame::Core::LineWinRow>{{1, "A", "3:100,2:10"}, {2, "B", "3:50"}};
  return source;
}

// The default symbols carry stray blanks around B, and the last bet is 2^53 + 1, the first whole
// number a double cannot hold. The key "ReeItems" is spelled as the machine looks it up.
MachineConfig Config(const std::string& items = "A, B ,Wild") {
  return {{"Reels", "[3,3,3]"}, {"BetList", "[100,500,9007199254740993]"}, {"ReeItems", items}};
}

// Records the order of the initialisation steps.
class StepMachine : public SlotsMachine<ReelItem> {
 public:
  // Each override just appends its name, so the string shows both the order and that no step ran
  // twice.
  StepMachine() : SlotsMachine("steps") {}
  void ReadConfigs() override { steps += "Read,"; }
  void InitEngine() override { steps += "Engine,"; }
  void CacheReelItems() override { steps += "Cache,"; }
  void AddMatchTypes() override { steps += "Types,"; }
  void AddPayLines() override { steps += "Lines,"; }
  void SetReelSpinGroup() override { steps += "Group,"; }
  void AddMachter() override { steps += "Matcher,"; }
  void InitFnish() override { steps += "Finish"; }
  std::string steps;
};

TEST(SlotsMachine, InitialisationRunsInItsFixedOrder) {
  StepMachine machine;
  machine.InitMachine();
  EXPECT_EQ(machine.steps, "Read,Engine,Cache,Types,Lines,Group,Matcher,Finish");
  // The bare machine has nothing to spin with.
  EXPECT_EQ(machine.Spin(std::make_shared<SpinInput>(SlotSpinType::Cost, 1)), nullptr);
  EXPECT_EQ(machine.RandmonGetItem(), nullptr);
}

TEST(BaseSlotsMachine, BuildsItsBoardFromTheWorkbook) {
  LogCapture log;
  Machine machine("M1", Source("M1", Config()));
  EXPECT_EQ(machine.configFile(), "SlotLevelConfig_M1");
  machine.InitMachine();
  ASSERT_TRUE(machine.MachineConfigs());
  const auto& engine = machine.Engine();
  ASSERT_NE(engine, nullptr);
  ASSERT_EQ(engine->Reels().size(), 3u);
  for (int r = 0; r < 3; ++r) {
    for (int i = 0; i < 3; ++i) {
      auto cell = engine->GetItem(r, i);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->ReelIndex(), r);
      EXPECT_EQ(cell->RowIndex(), i);
      // A cell knows its place from the start but shows no symbol before a spin.
      EXPECT_EQ(cell->Id(), nullptr);
    }
  }
  // Symbols, blanks ignored.
  std::vector<std::string> keys;
  for (const auto& [key, item] : machine.ItemCaches()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"A", "B", "Wild"}));
  auto wild = machine.GetReelItem("Wild");
  EXPECT_TRUE(wild->IsWild());
  // A plain "Wild" names no mask and gets all of them.
  EXPECT_EQ(wild->WildMask(), WildMask::AllWilds);
  EXPECT_FALSE(machine.GetReelItem("A")->IsWild());
  // Pay table and pay lines; the line crossing row 3 is refused.
  SlotsGame::Core::MatchTypePtr entry;
  // Keys are the count, an underscore and the symbol: "3:100,2:10" for A becomes 3_A and 2_A.
  EXPECT_TRUE(engine->TryGetMatchType("3_A", entry));
  EXPECT_TRUE(engine->TryGetMatchType("2_A", entry));
  EXPECT_TRUE(engine->TryGetMatchType("3_B", entry));
  EXPECT_EQ(engine->MatchTypes().size(), 3u);
  ASSERT_EQ(engine->PayLines().size(), 2u);
  EXPECT_EQ(engine->PayLines().begin()->second->Line(), (std::vector<int>{1, 1, 1}));
  EXPECT_TRUE(log.Has(vantor::LogType::Error, "SlotLevelConfig_M1: pay line 3"));
  ASSERT_EQ(engine->Matchers().size(), 1u);
  EXPECT_EQ(engine->Matchers().begin()->first, "LineMatcher");
}

TEST(BaseSlotsMachine, SpinsAndPaysItsLines) {
  Machine machine("M1", Source("M1", Config()));
  machine.InitMachine();
  // Every reel shows A, B, Wild from the stop.
  std::vector<std::shared_ptr<ReelItem>> strip = {machine.GetReelItem("A"), machine.GetReelItem("B"),
                                                  machine.GetReelItem("Wild")};
  // The strips are set by hand because the workbook gives reel sizes but no strips.
  for (const auto& reel : machine.Engine()->Reels()) reel->SetReelItems(strip);
  // Middle row: reel 0 stop 2 -> A, reel 1 stop 1 -> Wild, reel 2 stop 0 -> B.
  ScriptedRandom random({2, 1, 0});
  auto result = machine.Spin(std::make_shared<SpinInput>(SlotSpinType::Cost, 100));
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(result->AllMatch().size(), 1u);
  auto win = std::dynamic_pointer_cast<LineMatchResult<ReelItem>>(result->AllMatch()[0]);
  ASSERT_NE(win, nullptr);
  // A cell shows the strip at stop plus row, modulo 3, so the middle row reads A, Wild, B. The
  // wild stands in for A and B ends the run: two of A. The top row reads Wild, B, A, two of B,
  // which the pay table does not list, so this is the one win.
  EXPECT_EQ(Keys(win->Items()), "A,Wild");
  EXPECT_EQ(win->PayLine()->Id(), 1);
  // The pay table's figure for 2_A as it stands, not multiplied by the bet of 100.
  EXPECT_DOUBLE_EQ(result->PayOutSum(), 10);
}

TEST(BaseSlotsMachine, EntriesAreCutAtTheirFirstBar) {
  LogCapture log;
  Machine machine("M2", Source("M2", Config("A|Group2,Wild|Wild1|Group3,Zed,A,,5")));
  machine.InitMachine();
  std::vector<std::string> keys;
  // The cache is walked in the order the entries were first read, not alphabetically.
  for (const auto& [key, item] : machine.ItemCaches()) keys.push_back(key);
  // "Zed" names no symbol: warned and left out; the repeated A is cached once; the empty
  // entry is the None symbol; 5 is E.
  EXPECT_EQ(keys, (std::vector<std::string>{"A", "Wild", "None", "E"}));
  // The text after the bar is gone before parsing, so neither Group2 nor Wild1 has any effect
  // here. ParseReelItem, given the full text, does read them.
  EXPECT_EQ(machine.GetReelItem("A")->GroupMask(), GroupMask::None);
  EXPECT_EQ(machine.GetReelItem("Wild")->WildMask(), WildMask::AllWilds);
  EXPECT_TRUE(log.Has(vantor::LogType::Warning, "GetCustomReelItem:Zed"));
}

TEST(BaseSlotsMachine, LookUpsOfUncachedKeys) {
  Machine machine("M1", Source("M1", Config()));
  machine.InitMachine();
  // Capturing starts after the load, so the log holds nothing but what the look-ups write.
  LogCapture log;
  // Both look-ups give null for an unknown key; the difference is that GetCustomReelItem also
  // warns.
  EXPECT_EQ(machine.GetReelItem("K"), nullptr);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(machine.GetCustomReelItem("K"), nullptr);
  EXPECT_TRUE(log.Has(vantor::LogType::Warning, "GetCustomReelItem:K"));
  EXPECT_EQ(machine.GetCustomReelItem("B"), machine.GetReelItem("B"));
}

TEST(BaseSlotsMachine, RandomSymbolFromTheCache) {
  Machine machine("M1", Source("M1", Config()));
  machine.InitMachine();
  ScriptedRandom random({2});
  EXPECT_EQ(machine.RandmonGetItem(), machine.GetReelItem("Wild"));
  // The draw runs from 0 to the number of cached symbols, here three, so index 2 is the last one.
  EXPECT_EQ(random.ranges[0], std::make_pair(0, 3));
}

TEST(BaseSlotsMachine, ParseReelItem) {
  // The text is an id, then up to two masks, separated by bars. The null argument means there is
  // no maker for custom symbols.
  auto w = Machine::ParseReelItem("Wild1|Wild1|Group3", nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Id(), ReelItemType::Wild1);
  EXPECT_TRUE(w->IsWild());
  EXPECT_EQ(w->WildMask(), WildMask::Wild1);
  EXPECT_EQ(w->GroupMask(), GroupMask::Group3);

  // A number is taken as the id's value, and empty text as None.
  EXPECT_EQ(Machine::ParseReelItem("5", nullptr)->Id(), ReelItemType::E);
  EXPECT_EQ(Machine::ParseReelItem("", nullptr)->Id(), ReelItemType::None);
  EXPECT_FALSE(Machine::ParseReelItem("", nullptr)->IsWild());

  // "None" and numbers are both masks.
  auto none = Machine::ParseReelItem("Wild|None", nullptr);
  // An explicit None replaces the full mask that a bare "Wild" would get.
  EXPECT_EQ(none->WildMask(), WildMask::None);
  EXPECT_EQ(none->GroupMask(), GroupMask::None);
  // Each part is tried as a wild mask and as a group mask. Group2 fits one of them, but 6 fits
  // both, so it sets the wild mask and also overrides the Group2 read before it.
  auto numbered = Machine::ParseReelItem("A|Group2|6", nullptr);
  EXPECT_EQ(numbered->WildMask(), static_cast<WildMask>(6));
  EXPECT_EQ(numbered->GroupMask(), static_cast<GroupMask>(6));
  // Parts beyond the third are not read.
  EXPECT_EQ(Machine::ParseReelItem("A|Wild2|Group1|Wild4", nullptr)->WildMask(), WildMask::Wild2);

  // Wild by id alone: 100 to 109.
  EXPECT_TRUE(Machine::ParseReelItem("109", nullptr)->IsWild());
  EXPECT_FALSE(Machine::ParseReelItem("110", nullptr)->IsWild());
  EXPECT_FALSE(Machine::ParseReelItem("99", nullptr)->IsWild());

  // No such id: the custom maker gets the whole text.
  EXPECT_EQ(Machine::ParseReelItem("cherry|Wild1", nullptr), nullptr);
  std::string asked;
  // The maker must see the text uncut, since it may have its own use for what follows the bar.
  auto custom = Machine::ParseReelItem("cherry|Wild1", [&](const std::string& text) {
    asked = text;
    return std::make_shared<CustomReelItem<std::string>>("cherry");
  });
  EXPECT_EQ(asked, "cherry|Wild1");
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(custom->GetStringKey(), "cherry");
}

TEST(BaseSlotsMachine, MissingWorkbookLeavesAnEmptyMachine) {
  LogCapture log;
  Machine machine("Nowhere", std::make_shared<MemoryMachineConfigSource>());
  machine.InitMachine();
  EXPECT_FALSE(machine.MachineConfigs());
  EXPECT_TRUE(log.Has(vantor::LogType::Error, "SlotLevelConfig_Nowhere: sheet MachineConfig cannot be read"));
  // The engine is made even without a workbook, so callers can ask it for reels and lines and get
  // empty collections instead of a null pointer.
  ASSERT_NE(machine.Engine(), nullptr);
  EXPECT_TRUE(machine.Engine()->Reels().empty());
  EXPECT_TRUE(machine.ItemCaches().empty());
  EXPECT_TRUE(machine.Engine()->PayLines().empty());
  EXPECT_TRUE(machine.Engine()->MatchTypes().empty());
  EXPECT_FALSE(machine.GetBetList());
  EXPECT_FALSE(machine.ValidateBetList({100}));
}

TEST(BaseSlotsMachine, MalformedReelsAreReportedAtLoad) {
  // Four different faults: JSON cut short, a negative size, text in place of a number, and an
  // object in place of an array.
  for (const char* reels : {"[3,3", "[3,-1,3]", "[\"a\"]", "{}"}) {
    LogCapture log;
    MachineConfig config = Config();
    config["Reels"] = reels;
    Machine machine("Bad", Source("Bad", config));
    machine.InitMachine();
    EXPECT_TRUE(machine.Engine()->Reels().empty()) << reels;
    EXPECT_TRUE(log.Has(vantor::LogType::Error, "SlotLevelConfig_Bad: \"Reels\"")) << reels;
    // Symbols still load; nothing is paid on a board without cells.
    EXPECT_EQ(machine.ItemCaches().size(), 3u);
    // Lines are checked against the board, so with no reels none of them can be filed.
    EXPECT_TRUE(machine.Engine()->PayLines().empty());
  }
}

TEST(BaseSlotsMachine, NoSourceAtAll) {
  LogCapture log;
  // The default source is shared by the whole process, so it is cleared here in case an earlier
  // test left one.
  IMachineConfigSource::SetDefault(nullptr);
  Machine machine("M1");
  machine.InitMachine();
  EXPECT_FALSE(machine.MachineConfigs());
  EXPECT_TRUE(log.Has(vantor::LogType::Error, "no configuration source"));
}

TEST(BaseSlotsMachine, DefaultSourceServesMachinesMadeWithoutOne) {
  IMachineConfigSource::SetDefault(Source("M3", Config()));
  Machine machine("M3");
  machine.InitMachine();
  // Cleared once the machine has loaded, so that later tests do not pick it up.
  IMachineConfigSource::SetDefault(nullptr);
  EXPECT_EQ(machine.Engine()->Reels().size(), 3u);
  EXPECT_EQ(machine.ItemCaches().size(), 3u);
}

// A module machine answering one workbook for every id.
class SharedWorkbookMachine : public Machine {
 public:
  using Machine::Machine;
  // The id given to the constructor plays no part in the name, so machines with different ids can
  // share one workbook.
  std::string configFile() const override { return ConfigPrefix() + "QLM"; }
};

TEST(BaseSlotsMachine, SubclassNamesItsWorkbook) {
  SharedWorkbookMachine machine("anything", Source("QLM", Config()));
  machine.InitMachine();
  EXPECT_EQ(machine.configFile(), "SlotLevelConfig_QLM");
  EXPECT_EQ(machine.Engine()->Reels().size(), 3u);
}

// Symbols of another kind than the machine's are cached as none.
struct ThemedItem : ReelItem {
  using ReelItem::ReelItem;
};

TEST(BaseSlotsMachine, SymbolsOfAnotherKindAreCachedAsNone) {
  LogCapture log;
  BaseSlotsMachine<ThemedItem> machine("M1", Source("M1", Config()));
  machine.InitMachine();
  // The keys stay in the cache with null values, so the size alone does not tell whether a symbol
  // is usable.
  EXPECT_EQ(machine.ItemCaches().size(), 3u);
  EXPECT_EQ(machine.GetReelItem("A"), nullptr);
  // No scripted draw is needed: whichever index comes up, the value is null.
  EXPECT_EQ(machine.RandmonGetItem(), nullptr);
  EXPECT_TRUE(log.Has(vantor::LogType::Warning, "symbol A is not of this machine's kind"));
  // Its pay table names symbols it does not have: reported, not filed.
  EXPECT_TRUE(machine.Engine()->MatchTypes().empty());
  EXPECT_TRUE(log.Has(vantor::LogType::Error, "LineWinConfigs 1: no symbol A"));
}

TEST(BaseSlotsMachine, BetListIsCheckedAgainstTheAllowedBets) {
  LogCapture log;
  Machine machine("M1", Source("M1", Config()));
  machine.InitMachine();
  auto bets = machine.GetBetList();
  ASSERT_TRUE(bets);
  // Full 64-bit values: 2^53 + 1 is not rounded to 2^53.
  EXPECT_EQ(*bets, (std::vector<int64_t>{100, 500, 9007199254740993LL}));
  // The allowed bets may include more than the machine offers, here 50; each offered bet has to be
  // among them.
  EXPECT_TRUE(machine.ValidateBetList({50, 100, 500, 9007199254740993LL}));
  // One less than the machine's highest bet. Compared as doubles the two would be equal and the
  // check would wrongly pass.
  EXPECT_FALSE(machine.ValidateBetList({100, 500, 9007199254740992LL}));
  EXPECT_TRUE(log.Has(vantor::LogType::Error, "the bet 9007199254740993 is not one the game allows"));
  EXPECT_EQ(log.Count(vantor::LogType::Error), 2);  // the refused pay line and this bet
}

TEST(BaseSlotsMachine, BetListFaults) {
  struct Case {
    const char* betList;  // null: no entry
    const char* fault;
  };
  // An absent entry and an empty one are reported alike. The last number has twenty digits and
  // does not fit 64 bits, so it is refused as not being an integer array.
  const Case cases[] = {
      {nullptr, "no \"BetList\""},
      {"", "no \"BetList\""},
      {"[]", "the bet list is empty"},
      {"[100,0]", "the bet 0 is not positive"},
      {"[-100]", "the bet -100 is not positive"},
      {"[100,", "\"BetList\" is not a JSON integer array"},
      {"[100.5]", "\"BetList\" is not a JSON integer array"},
      {"[99999999999999999999]", "\"BetList\" is not a JSON integer array"},
  };
  for (const auto& c : cases) {
    MachineConfig config = Config();
    if (c.betList) {
      config["BetList"] = c.betList;
    } else {
      config.erase("BetList");
    }
    Machine machine("M1", Source("M1", config));
    machine.InitMachine();
    // Opened after the load, so that the message about the refused pay line is not mixed in with
    // the bet list's fault.
    LogCapture log;
    EXPECT_FALSE(machine.ValidateBetList({100})) << (c.betList ? c.betList : "none");
    EXPECT_TRUE(log.Has(vantor::LogType::Error, c.fault)) << (c.betList ? c.betList : "none");
  }
  // No value means no fault, and the order of the two lists does not matter.
  EXPECT_EQ(MachineConfigReader::CheckBetList({100, 200}, {200, 100}), std::nullopt);
}

TEST(MachineConfigReader, ArrayString) {
  using R = MachineConfigReader;
  // Empty text gives no entries, but blanks alone give one empty entry.
  EXPECT_TRUE(R::GetArrayString("", ',', '|').empty());
  EXPECT_EQ(R::GetArrayString("   ", ',', '|'), (std::vector<std::string>{""}));
  EXPECT_EQ(R::GetArrayString("a", ',', '|'), (std::vector<std::string>{"a"}));
  // Entries are split at the comma, cut at their first bar and trimmed: " c|d" becomes "c".
  EXPECT_EQ(R::GetArrayString("a|b, c|d", ',', '|'), (std::vector<std::string>{"a", "c"}));
  // Gaps are kept as empty entries, which a machine reads as the None symbol.
  EXPECT_EQ(R::GetArrayString("a,,b", ',', '|'), (std::vector<std::string>{"a", "", "b"}));
  // The fallback is returned when there is no configuration, and also when the key asked for is
  // empty.
  EXPECT_EQ(R::GetSample(std::nullopt, "Reels", "x"), "x");
  EXPECT_EQ(R::GetSample(MachineConfig{{"Reels", "[1]"}}, "", "x"), "x");
}

}  // namespace
