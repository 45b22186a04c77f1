#pragma once
// The mathematics of the Quillmoor machines: one plain class for all 14 themes. Per-theme
// behaviour is a switch on the theme, not a class per theme; the public arrays are indexed
// machine, reel, row and are read directly by the machine adapter, the screen and the tests.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace SlotsGame::Quillmoor {

class QLMSpinInput;
class GameRandom;
namespace WinRules {
struct LineInput;
}

// Where the spin counters are kept (the account store in the product). Injected so the
// mathematics can run headless and so tests can watch what it reads and writes.
class ISpinCountStore {
 public:
  virtual ~ISpinCountStore() = default;
  // The stored count; nothing when the key is missing or does not hold a number.
  virtual std::optional<std::int64_t> GetCount(const std::string& key) = 0;
  // Stores the count and schedules the store's save.
  virtual void SetCount(const std::string& key, int value) = 0;

  // A mathematics writes the same two keys after every draw. A store that can keep a key
  // faster than by its text hands out a slot for a key it holds (-1: none, keep it by key);
  // SetSlotCount(slot, key, value) must then do what SetCount(key, value) does.
  virtual int FindSlot(const std::string& /*key*/) { return -1; }
  virtual void SetSlotCount(int /*slot*/, const std::string& key, int value) { SetCount(key, value); }
  // A store whose slot is only a number it keeps (nothing to save or tell when it changes) can
  // hand out where that number stands, valid for the store's life: SetSlotCount(slot, key,
  // value) is then the same as writing value there. Null: SetSlotCount is called.
  virtual std::int64_t* SlotValue(int /*slot*/) { return nullptr; }
};

class Game {
 public:
  // Which machine mathematics a level runs; stored by member name in the level rows and used
  // by name in the per-theme spin-count key. There is no member 0.
  enum class Theme : std::int32_t {
    x5 = 1,
    x2345 = 2,
    triple = 3,
    bigbonus = 4,
    deluxe = 5,
    wildcherry = 6,
    tripledouble = 7,
    rwb = 8,
    x10 = 9,
    x50 = 10,
    x100 = 11,
    triple9 = 12,
    triplex4 = 13,
    american = 14,
  };

  // The kind of a line win; a lower value is a better kind.
  enum class Types : std::int32_t {
    super_triple__diamond = 1,
    super_triple__bonus = 2,
    super_double = 3,
    superx10 = 4,
    superx50 = 5,
    superx100 = 6,
    superx5 = 7,
    superx4 = 8,
    superx3 = 9,
    superx2 = 10,
    triple_seven_rwb = 11,
    triple_seven_red = 12,
    triple_seven_white = 13,
    triple_seven_blue = 14,
    triple_seven_any = 15,
    triple_wild = 16,
    triple_cherry = 17,
    triple_double = 18,
    red_white_blue = 19,
    awesome = 20,
    trivial = 21,
    none = 22,
  };

  // Whole number from min up to but not including maxExclusive, equal chances.
  using RandomRange = std::function<int(int min, int maxExclusive)>;

  static constexpr const char* SpinCountKey = "QuillmoorSpinCountKey";
  // The line bets the mathematics knows.
  static constexpr std::array<int, 11> BET{50, 100, 250, 500, 1000, 2500, 5000, 10000, 25000, 50000, 100000};
  static constexpr std::array<Theme, 14> THEME{
      Theme::american, Theme::x5,         Theme::x2345,        Theme::triple,  Theme::bigbonus,
      Theme::deluxe,   Theme::wildcherry, Theme::tripledouble, Theme::rwb,     Theme::x10,
      Theme::x50,      Theme::x100,       Theme::triple9,      Theme::triplex4};
  static constexpr std::array<Types, 2> noTipTypes{Types::none, Types::trivial};

  // Uses the process-wide counter store and random range (see the setters below).
  explicit Game(Theme theme);
  // A null store reads every counter as 0 and keeps nothing; an empty range uses the default.
  Game(Theme theme, std::shared_ptr<ISpinCountStore> counterStore, RandomRange range);

  // Loads the theme's tables and builds the start window. Throws std::invalid_argument for a
  // value that names no theme, before anything is changed.
  void SetTheme(Theme theme);

  // Copies of the first `_payline` pay lines (row of reel 0, 1, 2).
  std::vector<std::array<int, 3>> GetPayLines() const;
  // Copy of machine 0's window, reel by reel, rows 0 .. 2.
  std::vector<std::vector<int>> GetReelResultItems() const;
  // Machine 0's window after the nudge of each reel.
  std::vector<std::vector<int>> GetReelAdjustResultItems() const;
  // The nudges of machine 0 themselves (not a copy).
  std::vector<int>& Adjusts() { return reel_adjust.at(0); }
  const std::vector<int>& Adjusts() const { return reel_adjust.at(0); }

  // Builds one reel's window and nudge from its stop. Throws std::out_of_range when the reel
  // has no strip or the stop is outside it.
  void GetItem(int machine, int reel);
  // Prices machine's window over the first `_payline` lines (win_payline, win_type,
  // win_position, win_machine, win_type_name). Throws std::out_of_range when a line wins and
  // `_bet_index` names no entry of BET.
  void GetWin(int machine);

  // One paid draw of every machine of this instance: the lucky streak, the stops with the
  // theme's restrictions, the window and its nudges, the corrections, the price, and the
  // counters (saved at the end). The outcome is left in the public fields. A null request
  // throws std::invalid_argument; a line bet that is not one of BET throws
  // std::out_of_range before anything changes.
  void StartSpin(const QLMSpinInput* input);
  // The same draw from the two values of the request it reads: the line bet and the coins
  // the player had when the spin was asked for.
  void StartSpin(std::int64_t lineBet, std::int64_t coinCount);
  // Writes both spin counters to the counter store (nothing without one).
  void SaveData();

  // The random numbers of a spin, from the seeded source, the range or the default range.
  int Range(int min, int maxExclusive);
  // Draws from now on from a seeded source called directly instead of the range (headless
  // runs and benchmarks; several games may share one stream). Null goes back to the range.
  void SetRandomSource(std::shared_ptr<GameRandom> random) { random_ = std::move(random); }
  ISpinCountStore* CounterStore() const { return counterStore_.get(); }
  // "QuillmoorSpinCountKey_" + the theme's member name.
  std::string ThemeSpinCountKey() const;

  // Process-wide defaults for machines made with the one-argument constructor, so the adapter
  // can make a Game from a level row alone. An empty range restores the engine's range
  // (vantor::Random::Range).
  static void SetDefaultRandomRange(RandomRange range);
  static void SetDefaultCounterStore(std::shared_ptr<ISpinCountStore> store);
  static std::shared_ptr<ISpinCountStore> DefaultCounterStore();

  // --- fields, in declared order ---
  bool isBonusAvailable = false;
  bool isBonusReadyToSpin = false;
  int spin_count = 0;
  int theme_spin_count = 0;
  int lucky_timer = 0;
  Theme _theme;
  int _rank = 0;
  std::vector<std::array<int, 3>> paylines;
  std::vector<std::vector<int>> REEL;  // the theme's strips, written by SetTheme (the draw reads views of them)
  std::vector<int> BONUS;  // bigbonus only; empty for every other theme
  std::vector<float> PAYOUT;
  int PAYLINES = 1;
  int MULTIPLE = 3;
  int MACHINE = 1;
  int REEL_SIZE = 3;
  int LUCKY_BASE = 0;
  int LUCKY_BONUS = 0;
  std::int64_t _win = 0;
  int _bet_index = 0;
  int _payline = 0;
  std::vector<std::vector<int>> reel_index;              // [machine][reel]
  std::vector<std::vector<std::vector<int>>> reel_item;  // [machine][reel][row]
  std::vector<std::vector<int>> reel_adjust;             // [machine][reel]: -1, 0 or +1
  std::vector<std::int64_t> win_machine;                 // [machine]
  std::vector<std::vector<std::int64_t>> win_payline;    // [machine][line]
  std::vector<std::vector<Types>> win_type;              // [machine][line]
  Types win_type_name = Types::none;
  std::vector<std::vector<std::vector<int>>> win_position;  // [machine][line][reel]; empty = none yet
  std::vector<int> status_machine;
  std::vector<std::vector<int>> status_reel;
  int bonus_index = 0;
  std::vector<std::vector<int>> identicals;

 private:
  struct LineMemo;
  // The memo of line outcomes, line prices and window prices of the theme (GameWin.cpp), made
  // when the theme changes.
  LineMemo* LineMemoFor();
  // One line's price: win, the single-precision amount before truncation, kind and markers.
  struct LinePrice {
    std::int64_t win = 0;
    float w = 0;
    Types kind = Types::none;
    int markers[3] = {-1, -1, -1};
  };
  [[gnu::always_inline]] inline bool PriceCurrentLine(std::vector<std::int64_t>& lineWins, std::vector<Types>& kinds,
                                          std::vector<std::vector<int>>& markers, std::int64_t& machineWin,
                                          const int* const rows[3], const int rowCounts[3], const int nudges[3]);
  // GetWin's walk of its lines (rows, counts and nudges of machine's window).
  [[gnu::noinline]] void WalkLines(int machine, int lines, const int* const rows[3], const int rowCounts[3],
                                   const int nudges[3]);
  // Prices a line whose price is not current (from the memo's outcome when remembered, else
  // by the rules) and keeps the price when `priced`. Throws as GetWin does.
  LinePrice PriceLine(LineMemo* memo, const WinRules::LineInput& in, std::size_t index, bool remembered,
                      bool priced);

  // The public arrays of one machine's reels and the strips, checked once so the steps of a
  // draw index them directly (they are the same arrays GetItem and GetWin work on).
  struct ReelRefs {
    int* stops;
    int* rows[3];
    int* nudges;
    const int* strips[3];
    int lengths[3];
  };
  [[gnu::always_inline]] inline ReelRefs MachineReels(int machine);
  // GetItem on checked arrays.
  void BuildReel(const ReelRefs& reels, int reel);

  // The strips as a draw reads them, made from REEL when the theme is set: per stop its three
  // rows, its nudge and its view: stops of one view show the same five places around the stop
  // (the rows and what a nudge brings onto a line), so every line reads the same there. Read
  // only while REEL's strips are the buffers and lengths they were made from; REEL is the
  // theme's and is written by SetTheme only.
  struct StopView {
    int rows[3];
    std::int16_t view;
    std::int8_t nudge;
  };
  struct StripView {
    std::vector<StopView> stops;
    const int* strip = nullptr;
    std::size_t length = 0;
    int views = 0;
    // The stops' views while `from` is the strip they were made from; null otherwise.
    const StopView* Of(const int* from, std::size_t fromLength) const {
      return from == strip && fromLength == length ? stops.data() : nullptr;
    }
  };
  std::array<StripView, 3> stripViews_;
  void MakeStripViews();
  // Builds the drawn stops' reels (BuildReel's result) and their views (-1: none).
  [[gnu::always_inline]] inline void ShowDrawnStops(const ReelRefs& reels, int views[3]);
  // Prices the window just drawn from what ShowDrawnStops wrote when its price is current for
  // this pricing; false leaves it to GetWin, and KeepDrawnPrice then keeps what GetWin found
  // for the next draw of the same views.
  template <bool kSeveralLines>
  [[gnu::always_inline]] inline bool PriceDrawn(int machine, const ReelRefs& reels, const int views[3]);
  // Its two paths: a single line, and a window of several lines from the draw's table.
  [[gnu::always_inline]] inline bool PriceDrawnLine(std::size_t m, const ReelRefs& reels);
  [[gnu::noinline]] bool PriceDrawnLineCold(std::size_t m, const ReelRefs& reels);
  [[gnu::always_inline]] inline bool PriceDrawnWindow(LineMemo* memo, std::size_t m, int lines,
                                                      const int views[3]);
  [[gnu::noinline]] bool PriceDrawnWindowCold(LineMemo* memo, std::size_t m, int lines, const int views[3]);
  void KeepDrawnPrice(int machine);
  void* pendingDrawnPrice_ = nullptr;  // the memo's place for the window PriceDrawn missed
  // Writes a counter where the store keeps it, else through the store's slot for its key, once
  // the store has them; by key until then.
  void SaveCount(const std::string& key, int& slot, std::int64_t*& place, int value);
  // SaveData after a draw: straight to the store's places (or slots) once it has them.
  [[gnu::always_inline]] inline void SaveDrawnCounters();

  static int DefaultRange(int min, int maxExclusive);
  void ResetSpinState();
  void ReadCounters();
  int LineSymbol(int machine, int reel, int row) const;

  // Stop selection (GameSpin.cpp), written once for every kind of random source R (a callable
  // int(int min, int maxExclusive)) so the seeded source is called without type erasure.
  template <class R>
  void Draw(R& rnd, int betIndex, std::int64_t coinCount);
  template <class R>
  [[gnu::always_inline]] inline int LuckyChance(R& rnd, std::int64_t coinCount);
  template <Theme T, class R>
  [[gnu::noinline]] void DrawAs(R& rnd, int betIndex, std::int64_t coinCount);
  template <Theme T, class R>
  [[gnu::always_inline]] inline void DrawThemeStops(R& rnd, const ReelRefs& reels, int c);
  template <class R>
  [[gnu::always_inline]] inline void DrawBigbonusStops(R& rnd, const ReelRefs& reels, int c);
  // True when it moved a reel.
  template <class R>
  bool CorrectDeluxe(R& rnd, int machine, int c, const ReelRefs& reels);
  template <class R>
  void CorrectAfterWin(R& rnd, int machine, int c);
  void GroupIdenticalWins();
  int HookRange(int min, int maxExclusive) {
    return range_ ? range_(min, maxExclusive) : DefaultRange(min, maxExclusive);
  }
  void MoveStop(int machine, int reel, int by);

  std::shared_ptr<ISpinCountStore> counterStore_;
  RandomRange range_;
  std::shared_ptr<GameRandom> random_;
  std::shared_ptr<LineMemo> lineMemo_;
  std::string themeCountKey_;  // ThemeSpinCountKey(), kept for the save after every spin
  int globalCountSlot_ = -1;   // the store's slots for the two keys, once it has them
  int themeCountSlot_ = -1;
  std::int64_t* globalCountValue_ = nullptr;  // where the store keeps them, when it says
  std::int64_t* themeCountValue_ = nullptr;
  std::int64_t lastLineBet_ = -1;  // the last line bet asked for and its index in BET
  int lastBetIndex_ = -1;
};

// The member name of a theme ("x5", "bigbonus", ...); a value that names no member gives its
// number, as the level tables would show it.
std::string ThemeName(Game::Theme theme);
// The theme with exactly that member name.
std::optional<Game::Theme> ParseTheme(std::string_view name);
// The member name of a win kind; the number for a value that names no member.
std::string TypesName(Game::Types type);

}  // namespace SlotsGame::Quillmoor
