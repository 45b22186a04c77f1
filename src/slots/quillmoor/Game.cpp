/*
 * Holds a reel machine's state and builds what its window shows. Choosing a theme loads its
 * strips, payouts and start stops, works out the view at every stop in advance and fills the
 * window. Afterwards a reel's stop is turned into three rows and a nudge of -1, 0 or +1, from
 * which the line and result queries derive the shifted picture. Defaults for random draws and for
 * the counter store are kept process-wide and can be replaced.
 */
#include "slots/quillmoor/Game.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>
#include <utility>

#include "slots/quillmoor/GameRandom.h"
#include "slots/quillmoor/GameTables.h"
#include "vantor/platform/Random.h"

namespace SlotsGame::Quillmoor {
namespace {

struct ThemeEntry {
  Game::Theme theme;
  const char* name;
};

// Read in both directions, by ThemeName and ParseTheme. The names also form the key of each
// theme's stored spin counter, so renaming one makes its saved count unreachable.
constexpr ThemeEntry kThemeNames[] = {
    {Game::Theme::x5, "x5"},
    {Game::Theme::x2345, "x2345"},
    {Game::Theme::triple, "triple"},
    {Game::Theme::bigbonus, "bigbonus"},
    {Game::Theme::deluxe, "deluxe"},
    {Game::Theme::wildcherry, "wildcherry"},
    {Game::Theme::tripledouble, "tripledouble"},
    {Game::Theme::rwb, "rwb"},
    {Game::Theme::x10, "x10"},
    {Game::Theme::x50, "x50"},
    {Game::Theme::x100, "x100"},
    {Game::Theme::triple9, "triple9"},
    {Game::Theme::triplex4, "triplex4"},
    {Game::Theme::american, "american"},
};

// Indexed by value - 1.
constexpr const char* kTypesNames[] = {
    "super_triple__diamond",
    "super_triple__bonus",
    "super_double",
    "superx10",
    "superx50",
    "superx100",
    "superx5",
    "superx4",
    "superx3",
    "superx2",
    "triple_seven_rwb",
    "triple_seven_red",
    "triple_seven_white",
    "triple_seven_blue",
    "triple_seven_any",
    "triple_wild",
    "triple_cherry",
    "triple_double",
    "red_white_blue",
    "awesome",
    "trivial",
    "none",
};

// Without a range of its own the mathematics draws from the engine's integer range, which
// the front seeds and tests can script.
int BuiltInRange(int min, int maxExclusive) {
  return vantor::Random::Range(min, maxExclusive);
}

// A static inside the function is built on first use, so the hook can be set or read during
// start-up whatever the order in which other globals are initialised.
Game::RandomRange& DefaultRangeHook() {
  static Game::RandomRange hook;
  return hook;
}

std::shared_ptr<ISpinCountStore>& DefaultStoreHook() {
  static std::shared_ptr<ISpinCountStore> store;
  return store;
}

// There is at least one part: empty text gives one empty part, and "1|2|" gives three, the last
// empty. The parts point into the given text, which has to outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

int ParseStop(std::string_view text) {
  int value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be one number that fits an int: an empty text, "12a" and " 5" are all
  // refused.
  if (ec != std::errc{} || ptr != text.data() + text.size()) {
    throw std::invalid_argument("Game: bad start stop \"" + std::string(text) + "\"");
  }
  return value;
}

// A symbol of 11 or more nudges by its last digit: 2 and 3 from row 0, 1 and 3 from row 2.
constexpr bool NudgesFromBelowRule(int id) {
  // Id 12 nudges only from row 0, 11 only from row 2 and 13 from either. Ids 2 and 3 lie below 11
  // and do not nudge, nor do negative ids.
  return id >= 11 && (id % 10 == 2 || id % 10 == 3);
}
constexpr bool NudgesFromAboveRule(int id) {
  return id >= 11 && (id % 10 == 1 || id % 10 == 3);
}

// The same for the ids the strips use, by table: which ids nudge is not predictable from one
// reel to the next, and a branch per row costs more than the look-up.
constexpr int kNudgeIds = 128;
// Bit 1 stands for a nudge from row 0 and bit 2 for one from row 2, so id 13 holds 3. The table is
// filled from the two rules at compile time and cannot drift away from them.
constexpr std::array<std::uint8_t, kNudgeIds> kNudgeFlags = [] {
  std::array<std::uint8_t, kNudgeIds> flags{};
  for (int id = 0; id < kNudgeIds; ++id) {
    flags[static_cast<std::size_t>(id)] =
        static_cast<std::uint8_t>((NudgesFromBelowRule(id) ? 1 : 0) | (NudgesFromAboveRule(id) ? 2 : 0));
  }
  return flags;
}();

inline bool NudgesFromBelow(int id) {
  // As unsigned, a negative id becomes a huge number and fails the one range test, so it goes to
  // the rule instead of indexing before the table.
  const auto u = static_cast<unsigned>(id);
  return u < kNudgeIds ? (kNudgeFlags[u] & 1) != 0 : NudgesFromBelowRule(id);
}
inline bool NudgesFromAbove(int id) {
  const auto u = static_cast<unsigned>(id);
  return u < kNudgeIds ? (kNudgeFlags[u] & 2) != 0 : NudgesFromAboveRule(id);
}

int Wrap(long long position, int length) {
  // C++ remainders keep the sign of the dividend, so negative ones are lifted by one length: on a
  // strip of 20, position -1 becomes 19 and 22 becomes 2. The length must be above 0.
  long long r = position % length;
  return static_cast<int>(r < 0 ? r + length : r);
}

}  // namespace

std::string ThemeName(Game::Theme theme) {
  for (const auto& entry : kThemeNames) {
    if (entry.theme == theme) return entry.name;
  }
  // A theme outside the table is named by its number, which also keeps the error text in SetTheme
  // meaningful.
  return std::to_string(static_cast<std::int32_t>(theme));
}

std::optional<Game::Theme> ParseTheme(std::string_view name) {
  for (const auto& entry : kThemeNames) {
    if (name == entry.name) return entry.theme;
  }
  return std::nullopt;
}

std::string TypesName(Game::Types type) {
  auto value = static_cast<std::int32_t>(type);
  // The upper bound has to match the number of entries in kTypesNames; values outside it are given
  // as digits.
  if (value >= 1 && value <= 22) return kTypesNames[value - 1];
  return std::to_string(value);
}

// The default store is taken once, at construction; replacing it later leaves existing machines on
// the one they have.
Game::Game(Theme theme) : Game(theme, DefaultStoreHook(), {}) {}

Game::Game(Theme theme, std::shared_ptr<ISpinCountStore> counterStore, RandomRange range)
    : _theme(theme), counterStore_(std::move(counterStore)), range_(std::move(range)) {
  PAYLINES = 1;
  MACHINE = 1;
  REEL_SIZE = 3;
  // Comes before SetTheme, which writes into the three strips that the reset creates. The counters
  // it reads depend on the theme already set in the initialiser list.
  ResetSpinState();
  SetTheme(theme);
}

int Game::Range(int min, int maxExclusive) {
  // A generator attached to this machine goes before the hook.
  return random_ ? random_->Range(min, maxExclusive) : HookRange(min, maxExclusive);
}

void Game::ResetSpinState() {
  _win = 0;
  _bet_index = 0;
  ReadCounters();
  lucky_timer = 0;
  REEL.assign(3, {});
  // Each line gives one row per reel, so {2, 1, 0} runs diagonally. GetPayLines returns the first
  // lines of this list, so their order decides which ones a theme with fewer lines plays.
  paylines = {{1, 1, 1}, {2, 2, 2}, {0, 0, 0}, {2, 1, 0}, {0, 1, 2},
              {1, 2, 1}, {1, 0, 1}, {0, 1, 0}, {2, 1, 2}};
  identicals.clear();
}

void Game::ReadCounters() {
  // A stored value that is not a number, or does not fit a counter, reads as 0.
  auto read = [this](const std::string& key) {
    // A machine without a store counts from 0.
    if (!counterStore_) return 0;
    std::optional<std::int64_t> value = counterStore_->GetCount(key);
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
      return 0;
    return static_cast<int>(*value);
  };
  spin_count = read(SpinCountKey);
  theme_spin_count = read(ThemeSpinCountKey());
}

std::string Game::ThemeSpinCountKey() const {
  return std::string(SpinCountKey) + "_" + ThemeName(_theme);
}

void Game::SetTheme(Theme theme) {
  const ThemeTables* tables = FindThemeTables(theme);
  if (tables == nullptr) {
    // Without strips no window can be built; refuse before touching the machine.
    throw std::invalid_argument("Game: unknown theme " + ThemeName(theme));
  }
  _theme = theme;
  // The counter key and what was remembered about the counter and lines belong to the previous
  // theme, so they are replaced or dropped here.
  themeCountKey_ = ThemeSpinCountKey();
  themeCountSlot_ = -1;
  themeCountValue_ = nullptr;
  lineMemo_.reset();
  PAYLINES = 1;
  MULTIPLE = 3;
  MACHINE = 1;

  for (int r = 0; r < 3; ++r) REEL[r].assign(tables->reels[r].begin(), tables->reels[r].end());
  // Has to follow the strips directly: the views keep the address and length of the strip data,
  // which assigning a strip may change.
  MakeStripViews();
  PAYOUT.assign(tables->payout.begin(), tables->payout.end());
  BONUS.assign(tables->bonus.begin(), tables->bonus.end());
  PAYLINES = tables->paylines;
  MULTIPLE = tables->multiple;
  LUCKY_BASE = tables->luckyBase;
  LUCKY_BONUS = tables->luckyBonus;

  const auto machines = static_cast<std::size_t>(MACHINE);
  reel_item.assign(machines, {});
  reel_index.assign(machines, {});
  reel_adjust.assign(machines, {});
  win_type.assign(machines, {});
  win_position.assign(machines, {});
  win_payline.assign(machines, {});
  win_machine.assign(machines, 0);
  status_machine.assign(machines, 0);
  status_reel.assign(machines, {});

  // The text holds one group per machine, split by "?", with three stops split by "|", such as
  // "3|0|17". A machine beyond the last group uses the last one.
  std::vector<std::string_view> parts = Split(tables->startStops, '?');
  for (int m = 0; m < MACHINE; ++m) {
    reel_item[m].assign(3, {});
    std::vector<std::string_view> stops = Split(parts[std::min<std::size_t>(m, parts.size() - 1)], '|');
    if (stops.size() != 3) throw std::invalid_argument("Game: a start stop text needs three stops");
    reel_index[m] = {ParseStop(stops[0]), ParseStop(stops[1]), ParseStop(stops[2])};
    reel_adjust[m] = {0, 0, 0};
    status_reel[m] = {0, 0, 0};
    win_type[m].assign(static_cast<std::size_t>(PAYLINES), Types::none);
    win_position[m].assign(static_cast<std::size_t>(PAYLINES), {});
    // Runs once the stops of all three reels are in place. A start stop outside its strip is
    // caught here, by the range check in GetItem.
    for (int r = 0; r < 3; ++r) GetItem(m, r);
  }
  _payline = PAYLINES;
}

namespace {

// Rows 0, 1, 2 of a reel stopped at `stop` (the place before it, the stop, the place after it)
// and the reel's nudge.
inline void FillReel(const int* strip, int length, int stop, int* rows, int& nudge) {
  // The strip is a ring: at stop 0 the row before is the last place, and at the last stop the row
  // after is place 0.
  rows[0] = strip[stop == 0 ? length - 1 : stop - 1];
  rows[1] = strip[stop];
  rows[2] = strip[stop + 1 == length ? 0 : stop + 1];
  // +1 when row 0 nudges, else -1 when row 2 does, else 0, without a branch on the symbols.
  const int below = NudgesFromBelow(rows[0]) ? 1 : 0;
  const int above = NudgesFromAbove(rows[2]) ? 1 : 0;
  // With both set this is 1 - (1 & 0) = 1, so row 0 wins; with only row 2 nudging it is 0 - (1 &
  // 1) = -1.
  nudge = below - (above & (below ^ 1));
}

[[noreturn]] void ThrowNoStrip(int reel) {
  throw std::out_of_range("Game: reel " + std::to_string(reel) + " has no strip");
}

[[noreturn]] void ThrowStopOutside(int stop, int reel) {
  throw std::out_of_range("Game: stop " + std::to_string(stop) + " outside reel " + std::to_string(reel));
}

}  // namespace

void Game::GetItem(int machine, int reel) {
  // The indexes are checked together (one branch), then each array is read once.
  const auto m = static_cast<std::size_t>(machine);
  const auto r = static_cast<std::size_t>(reel);
  // The single bars evaluate every comparison, which does no harm because they read sizes only. A
  // negative index has become a huge unsigned number and fails here too.
  if ((r >= REEL.size()) | (m >= reel_index.size()) | (m >= reel_item.size()) | (m >= reel_adjust.size())) {
    throw std::out_of_range("Game: no reel " + std::to_string(reel) + " of machine " +
                            std::to_string(machine));
  }
  std::vector<int>& stops = reel_index[m];
  std::vector<std::vector<int>>& window = reel_item[m];
  std::vector<int>& nudges = reel_adjust[m];
  // Kept apart from the first test, because these vectors can be reached only once the machine
  // index is known to be in range.
  if ((r >= stops.size()) | (r >= window.size()) | (r >= nudges.size())) {
    throw std::out_of_range("Game: no reel " + std::to_string(reel) + " of machine " +
                            std::to_string(machine));
  }
  const std::vector<int>& strip = REEL[r];
  const int length = static_cast<int>(strip.size());
  if (length == 0) ThrowNoStrip(reel);
  const int stop = stops[r];
  // The views below are indexed by the stop, so this check has to come before either path.
  if (stop < 0 || stop >= length) ThrowStopOutside(stop, reel);
  std::vector<int>& rows = window[r];
  if (rows.size() != 3) rows.resize(3);
  if (const StopView* views = stripViews_[r].Of(strip.data(), strip.size())) [[likely]] {
    // The stop's rows and nudge as the theme's strip shows them, read rather than worked out.
    const StopView& shown = views[stop];
    int* out = rows.data();
    out[0] = shown.rows[0];
    out[1] = shown.rows[1];
    out[2] = shown.rows[2];
    nudges[r] = shown.nudge;
    return;
  }
  // Without a matching view the reel is worked out directly. The result is the same, since the
  // views were filled by this very function.
  FillReel(strip.data(), length, stop, rows.data(), nudges[r]);
}

// Works on raw pointers gathered by the caller, who must pass a reel those arrays cover; only the
// stop is checked. A length of 0 fails that check for every stop.
void Game::BuildReel(const ReelRefs& reels, int reel) {
  const int stop = reels.stops[reel];
  const int length = reels.lengths[reel];
  if (stop < 0 || stop >= length) ThrowStopOutside(stop, reel);
  FillReel(reels.strips[reel], length, stop, reels.rows[reel], reels.nudges[reel]);
}

// Besides rows and nudge, each stop gets a view number shared by stops that look alike. Five
// places are compared, because a nudge of one shifts the three rows by one either way, so the
// picture can reach from stop - 2 to stop + 2.
void Game::MakeStripViews() {
  for (std::size_t r = 0; r < stripViews_.size(); ++r) {
    StripView& view = stripViews_[r];
    view.stops.clear();
    view.strip = nullptr;
    view.length = 0;
    view.views = 0;
    // A reel without a strip keeps the cleared view set just above.
    if (r >= REEL.size() || REEL[r].empty()) continue;
    const std::vector<int>& strip = REEL[r];
    const int length = static_cast<int>(strip.size());
    view.stops.resize(strip.size());
    std::vector<std::array<int, 5>> runs;  // the five places of each view so far
    for (int stop = 0; stop < length; ++stop) {
      StopView& shown = view.stops[static_cast<std::size_t>(stop)];
      int nudge = 0;
      FillReel(strip.data(), length, stop, shown.rows, nudge);
      shown.nudge = static_cast<std::int8_t>(nudge);
      std::array<int, 5> run{};
      // On a strip of 20, stop 0 compares places 18, 19, 0, 1 and 2.
      for (int k = 0; k < 5; ++k) run[static_cast<std::size_t>(k)] = strip[Wrap(stop - 2 + k, length)];
      auto found = std::find(runs.begin(), runs.end(), run);
      // Inserting may move the list, so the iterator it returns replaces the old one before the
      // index is taken.
      if (found == runs.end()) found = runs.insert(runs.end(), run);
      const auto index = found - runs.begin();
      // An index too large for 16 bits is stored as -1.
      shown.view = index <= INT16_MAX ? static_cast<std::int16_t>(index) : std::int16_t{-1};
    }
    view.strip = strip.data();
    view.length = strip.size();
    view.views = static_cast<int>(runs.size());
  }
}

std::vector<std::array<int, 3>> Game::GetPayLines() const {
  // A negative line count gives no lines, and one above the nine known lines gives all nine.
  const auto count = std::min<std::size_t>(static_cast<std::size_t>(std::max(_payline, 0)), paylines.size());
  return {paylines.begin(), paylines.begin() + static_cast<std::ptrdiff_t>(count)};
}

std::vector<std::vector<int>> Game::GetReelResultItems() const {
  return reel_item.at(0);
}

std::vector<std::vector<int>> Game::GetReelAdjustResultItems() const {
  std::vector<std::vector<int>> result(REEL.size());
  for (std::size_t r = 0; r < REEL.size(); ++r) {
    const std::vector<int>& strip = REEL[r];
    const int length = static_cast<int>(strip.size());
    if (length == 0) continue;
    const long long stop = reel_index.at(0).at(r);
    const long long nudge = reel_adjust.at(0).at(r);
    result[r].resize(static_cast<std::size_t>(REEL_SIZE));
    // At stop 5 with nudge +1 the places are 3, 4 and 5, so the symbol from row 0 moves to the
    // middle; with nudge -1 they are 5, 6 and 7, and row 2's symbol does.
    for (int j = 0; j < REEL_SIZE; ++j) result[r][j] = strip[Wrap(stop - nudge - 1 + j, length)];
  }
  return result;
}

int Game::LineSymbol(int machine, int reel, int row) const {
  // GetItem has to have filled this reel first, as the rows and nudge are read as they stand.
  const int nudge = reel_adjust[machine][reel];
  // With nudge +1, row 1 reads stored row 0, while row 0 would need row -1 and goes on to the
  // strip.
  const int shown = row - nudge;
  const std::vector<int>& rows = reel_item[machine][reel];
  if (shown >= 0 && shown < static_cast<int>(rows.size())) return rows[shown];
  // A nudge past the window's edge: what the screen shows there is the next strip place.
  const std::vector<int>& strip = REEL.at(reel);
  if (strip.empty()) throw std::out_of_range("Game: reel " + std::to_string(reel) + " has no strip");
  const long long stop = reel_index.at(machine).at(reel);
  // For row 0 and nudge +1 this is place stop - 2, the same place GetReelAdjustResultItems shows
  // there.
  return strip[Wrap(stop - nudge - 1 + row, static_cast<int>(strip.size()))];
}

int Game::DefaultRange(int min, int maxExclusive) {
  const RandomRange& hook = DefaultRangeHook();
  // The hook is read at each draw, so a replaced one counts from the next call.
  if (hook) return hook(min, maxExclusive);
  return BuiltInRange(min, maxExclusive);
}

void Game::SetDefaultRandomRange(RandomRange range) {
  // An empty function brings back the engine's own range.
  DefaultRangeHook() = std::move(range);
}

void Game::SetDefaultCounterStore(std::shared_ptr<ISpinCountStore> store) {
  // Reaches only machines constructed afterwards without a store of their own.
  DefaultStoreHook() = std::move(store);
}

std::shared_ptr<ISpinCountStore> Game::DefaultCounterStore() {
  return DefaultStoreHook();
}

}  // namespace SlotsGame::Quillmoor
