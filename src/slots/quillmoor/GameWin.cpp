// The pay-line walk shared by all themes: read each line after the nudge, let the theme's
// rules price it, and record the line and machine wins.
#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "slots/quillmoor/Game.h"
#include "slots/quillmoor/GameMemo.h"
#include "slots/quillmoor/GameWinRules.h"
#include "vantor/core/Debug.h"

// Pays are single-precision products rounded after every step and then truncated; wider
// intermediate precision or fast-math reassociation would change whole coins.
static_assert(FLT_EVAL_METHOD == 0, "the win arithmetic needs plain single-precision evaluation");
#if defined(__FAST_MATH__)
#error "the win arithmetic must not be built with fast-math"
#endif

namespace SlotsGame::Quillmoor {
namespace {

using WinRules::LineInput;
using WinRules::LineOutcome;

LineOutcome EvaluateLine(Game::Theme theme, const LineInput& in) {
  using T = Game::Theme;
  switch (theme) {
    case T::triple:
    case T::triplex4:
      return WinRules::EvaluateTriple(in, WinRules::TripleVariant::triple);
    case T::deluxe:
      return WinRules::EvaluateTriple(in, WinRules::TripleVariant::deluxe);
    case T::x10:
      return WinRules::EvaluateTriple(in, WinRules::TripleVariant::x10);
    case T::tripledouble:
      return WinRules::EvaluateTripledouble(in);
    case T::bigbonus:
      return WinRules::EvaluateBigbonus(in);
    case T::wildcherry:
      return WinRules::EvaluateWildcherry(in);
    case T::triple9:
      return WinRules::EvaluateTriple9(in);
    case T::x5:
      return WinRules::EvaluateX5(in);
    case T::x2345:
      return WinRules::EvaluateX2345(in);
    case T::x50:
      return WinRules::EvaluateX50(in, false);
    case T::x100:
      return WinRules::EvaluateX50(in, true);
    case T::rwb:
      return WinRules::EvaluateRwb(in);
    case T::american:
      return WinRules::EvaluateAmerican(in);
  }
  return {};
}

// The log line is built in a stack buffer and copied into one string: american writes it for
// every line it prices, so it must cost little more than the pricing itself.
class LineText {
 public:
  void Put(std::string_view text) {
    std::memcpy(p_, text.data(), text.size());
    p_ += text.size();
  }
  void Put(char c) { *p_++ = c; }
  void Put(int value) { p_ = std::to_chars(p_, end_, value).ptr; }
  // The number in its general form with seven significant digits ("100", "2.5", "2E+08"), as
  // the engine's log has always shown these wins.
  void PutSingle(float value) {
    if (value > -1e7f && value < 1e7f && value == static_cast<float>(static_cast<std::int32_t>(value))) {
      // Whole numbers of up to seven digits, the common case, print as integers.
      Put(static_cast<int>(value));
      return;
    }
    const int n = std::snprintf(p_, static_cast<std::size_t>(end_ - p_), "%.7G", static_cast<double>(value));
    p_ += std::clamp(n, 0, static_cast<int>(end_ - p_) - 1);
  }
  std::string Text() const { return std::string(buffer_, static_cast<std::size_t>(p_ - buffer_)); }

 private:
  // "Result: (" + 3 ints + ") (" + 3 markers + ")  Win: " + a number: well under 128.
  char buffer_[128];
  char* p_ = buffer_;
  char* end_ = buffer_ + sizeof buffer_;
};

void LogAmericanLine(const std::array<int, 3>& symbols, const std::array<int, 3>& markers, float win) {
  LineText line;
  line.Put("Result: (");
  for (int r = 0; r < 3; ++r) {
    if (r > 0) line.Put(',');
    line.Put(symbols[r]);
  }
  line.Put(") (");
  for (int r = 0; r < 3; ++r) {
    if (r > 0) line.Put(',');
    line.Put(markers[r]);
  }
  line.Put(")  Win: ");
  line.PutSingle(win);
  vantor::Debug::Log(line.Text());
}

}  // namespace

// The entry of a line from its evaluation under the two probe multiples.
Game::LineMemo::Entry Game::LineMemo::Make(Game::Theme theme, LineInput in) {
  in.multiple = kProbeA;
  const LineOutcome a = EvaluateLine(theme, in);
  in.multiple = kProbeB;
  const LineOutcome b = EvaluateLine(theme, in);
  Entry e{};
  e.state = kDirect;
  if (a.k != b.k || a.kind != b.kind || a.markers != b.markers || a.withFactors != b.withFactors ||
      a.lineFactor != b.lineFactor)
    return e;
  if (!Fits(a.k, -1, 127) || !Fits(static_cast<int>(a.kind), 0, 127) || !Fits(a.lineFactor, 0, 127))
    return e;
  for (int r = 0; r < 3; ++r) {
    if (!Fits(a.markers[r], -128, 127)) return e;
    e.markers[r] = static_cast<std::int8_t>(a.markers[r]);
    if (!a.withFactors) continue;
    if (a.factors[r] == kProbeA && b.factors[r] == kProbeB) {
      e.factors[r] = 0;
    } else if (a.factors[r] == b.factors[r] && Fits(a.factors[r], 1, 127)) {
      e.factors[r] = static_cast<std::int8_t>(a.factors[r]);
    } else {
      return e;
    }
  }
  e.k = static_cast<std::int8_t>(a.k);
  e.kind = static_cast<std::int8_t>(a.kind);
  e.withFactors = a.withFactors;
  e.lineFactor = static_cast<std::int8_t>(a.lineFactor);
  e.state = kKnown;
  return e;
}

Game::LineMemo* Game::LineMemoFor() {
  if (lineMemo_ && lineMemo_->theme == _theme) return lineMemo_.get();
  auto memo = std::make_shared<LineMemo>();
  memo->theme = _theme;
  memo->byLine = _theme == Theme::x5;
  memo->cherries = _theme == Theme::wildcherry;
  memo->lines = memo->byLine ? static_cast<int>(paylines.size()) : 1;
  const std::size_t rowsPerSymbol = memo->cherries ? 4 : 1;  // no cherry, rows 0, 1, 2
  std::size_t stride = 1;
  for (int r = 2; r >= 0; --r) {
    std::array<std::int32_t, LineMemo::kMaxId>& part = memo->part[static_cast<std::size_t>(r)];
    part.fill(-1);
    std::size_t symbols = 0;
    if (static_cast<std::size_t>(r) < REEL.size()) {
      for (int id : REEL[static_cast<std::size_t>(r)]) {
        if (id < 0 || id >= LineMemo::kMaxId || part[static_cast<std::size_t>(id)] >= 0) continue;
        part[static_cast<std::size_t>(id)] = static_cast<std::int32_t>(symbols++ * rowsPerSymbol * stride);
      }
    }
    memo->cherryStride[static_cast<std::size_t>(r)] = static_cast<std::int32_t>(stride);
    stride *= std::max<std::size_t>(symbols, 1) * rowsPerSymbol;
    if (stride > LineMemo::kMaxEntries) break;
  }
  memo->perLine = stride;
  if (stride * static_cast<std::size_t>(std::max(memo->lines, 1)) <= LineMemo::kMaxEntries) {
    memo->entries.assign(stride * static_cast<std::size_t>(std::max(memo->lines, 1)), LineMemo::Entry{});
    memo->prices.assign(memo->entries.size(), LineMemo::Price{});
  } else {
    for (auto& part : memo->part) part.fill(-1);  // too many to remember: price every line
  }
  // The columns the strips show (a stop's three rows), for pricing whole windows.
  bool columnsFit = _theme != Theme::american && REEL.size() >= 3;
  for (std::size_t r = 0; r < 3 && columnsFit; ++r) {
    auto& slots = memo->columnSlot[r];
    slots.fill(-1);
    const std::vector<int>& strip = REEL[r];
    int count = 0;
    for (int id : strip) {
      if (id < 0 || id >= LineMemo::kMaxId) columnsFit = false;
      if (!columnsFit || slots[static_cast<std::size_t>(id)] >= 0) continue;
      if (count == 16) columnsFit = false;  // codes of up to 16 ids a reel
      if (columnsFit) slots[static_cast<std::size_t>(id)] = static_cast<std::int8_t>(count++);
    }
    if (!columnsFit || strip.empty()) {
      columnsFit = false;
      break;
    }
    memo->slotCount[r] = count;
    memo->columnOf[r].assign(static_cast<std::size_t>(count * count * count), -1);
    const int length = static_cast<int>(strip.size());
    int columns = 0;
    for (int stop = 0; stop < length; ++stop) {
      const int rows[3] = {strip[static_cast<std::size_t>((stop + length - 1) % length)],
                           strip[static_cast<std::size_t>(stop)],
                           strip[static_cast<std::size_t>((stop + 1) % length)]};
      std::int16_t& column =
          memo->columnOf[r][static_cast<std::size_t>(memo->ColumnCode(static_cast<int>(r), rows))];
      if (column < 0) column = static_cast<std::int16_t>(columns++);
    }
    memo->columns[r] = columns;
  }
  if (!columnsFit) memo->columns = {0, 0, 0};
  lineMemo_ = std::move(memo);
  return lineMemo_.get();
}


// The price of one line whose price is not current: from the memo's outcome or the rules, and
// kept as the line's price for this pricing when the memo holds the line.
Game::LinePrice Game::PriceLine(LineMemo* memo, const LineInput& in, std::size_t index, bool remembered,
                                bool priced) {
  const LineMemo::Entry* known = nullptr;
  if (remembered) {
    LineMemo::Entry& entry = memo->entries[index];
    if (entry.state == LineMemo::kUnknown) entry = LineMemo::Make(_theme, in);
    if (entry.state == LineMemo::kKnown) known = &entry;
  }
  int k;
  int lineFactor;
  bool withFactors;
  float factors[3];
  LinePrice result{};
  if (known) {
    k = known->k;
    lineFactor = known->lineFactor;
    withFactors = known->withFactors;
    for (int r = 0; r < 3; ++r) {
      factors[r] =
          known->factors[r] == 0 ? static_cast<float>(MULTIPLE) : static_cast<float>(known->factors[r]);
      result.markers[r] = known->markers[r];
    }
    result.kind = static_cast<Types>(known->kind);
  } else {
    const LineOutcome evaluated = EvaluateLine(_theme, in);
    k = evaluated.k;
    lineFactor = evaluated.lineFactor;
    withFactors = evaluated.withFactors;
    for (int r = 0; r < 3; ++r) {
      factors[r] = static_cast<float>(evaluated.factors[static_cast<std::size_t>(r)]);
      result.markers[r] = evaluated.markers[static_cast<std::size_t>(r)];
    }
    result.kind = evaluated.kind;
  }

  // Single precision, rounded after every product.
  float w = 0.0f;
  if (k >= 0) {
    if (_bet_index < 0 || _bet_index >= static_cast<int>(BET.size())) {
      throw std::out_of_range("Game: the line bet is not one of BET (index " + std::to_string(_bet_index) +
                              ")");
    }
    const float pay = PAYOUT.at(static_cast<std::size_t>(k));
    const auto bet = static_cast<float>(BET[static_cast<std::size_t>(_bet_index)]);
    if (lineFactor != 0) {
      w = pay * static_cast<float>(lineFactor);
      w = w * bet;
    } else {
      w = pay * bet;
      if (withFactors) {
        w = w * factors[0];
        w = w * factors[1];
        w = w * factors[2];
      }
    }
  }
  result.w = w;
  result.win = static_cast<std::int64_t>(w);
  if (known && priced && !PAYOUT.empty()) {
    LineMemo::Price& price = memo->prices[index];
    const bool readsMultiple = k >= 0 && lineFactor == 0 && withFactors &&
                               (known->factors[0] == 0 || known->factors[1] == 0 || known->factors[2] == 0);
    if (readsMultiple && MULTIPLE == 0) {
      // 0 marks a price that does not read the multiple; a multiple of 0 is priced each time.
      price.generation = 0;
      return result;
    }
    price.multiple = readsMultiple ? MULTIPLE : 0;
    price.payIndex = static_cast<std::uint8_t>(std::max(k, 0));
    price.payBits = std::bit_cast<std::uint32_t>(PAYOUT[price.payIndex]);
    price.win = result.win;
    price.w = w;
    price.kind = known->kind;
    for (int r = 0; r < 3; ++r) price.markers[r] = known->markers[r];
    price.generation = memo->generation;
  }
  return result;
}

void Game::GetWin(int machine) {
  const int lines = std::clamp(_payline, 0, static_cast<int>(paylines.size()));
  const auto m = static_cast<std::size_t>(machine);
  // The machine index is checked against every array at once (one branch).
  if ((m >= win_payline.size()) | (m >= win_type.size()) | (m >= win_position.size()) |
      (m >= win_machine.size()) | (m >= reel_item.size()) | (m >= reel_adjust.size())) {
    throw std::out_of_range("Game: no machine " + std::to_string(machine));
  }
  std::vector<std::int64_t>& lineWins = win_payline[m];
  std::vector<Types>& kinds = win_type[m];
  std::vector<std::vector<int>>& markers = win_position[m];
  std::int64_t& machineWin = win_machine[m];
  const std::vector<std::vector<int>>& window = reel_item[m];
  const std::vector<int>& nudgeList = reel_adjust[m];
  if (window.size() < 3 || nudgeList.size() < 3) {
    throw std::out_of_range("Game: machine " + std::to_string(machine) + " has no window");
  }

  // Local copies: the line writes go through pointers the compiler cannot tell apart from these.
  const int* rows[3] = {window[0].data(), window[1].data(), window[2].data()};
  const int rowCounts[3] = {static_cast<int>(window[0].size()), static_cast<int>(window[1].size()),
                            static_cast<int>(window[2].size())};
  const int nudges[3] = {nudgeList[0], nudgeList[1], nudgeList[2]};
  // One line whose price is current, the every-window case of the single-line themes: read
  // straight from the memo; everything else walks the lines (in a function of its own, so
  // this path carries none of the walk's set-up).
  if (lines == 1 && PriceCurrentLine(lineWins, kinds, markers, machineWin, rows, rowCounts, nudges)) return;
  WalkLines(machine, lines, rows, rowCounts, nudges);
}

void Game::WalkLines(int machine, int lines, const int* const rows[3], const int rowCounts[3],
                     const int nudges[3]) {
  const auto m = static_cast<std::size_t>(machine);
  std::vector<std::int64_t>& lineWins = win_payline[m];
  std::vector<Types>& kinds = win_type[m];
  std::vector<std::vector<int>>& markers = win_position[m];
  std::int64_t& machineWin = win_machine[m];
  const std::vector<std::vector<int>>& window = reel_item[m];

  // Every entry is written below; only a change of line count resizes.
  const auto lineCount = static_cast<std::size_t>(lines);
  if (lineWins.size() != lineCount) lineWins.assign(lineCount, 0);
  if (kinds.size() != lineCount) kinds.assign(lineCount, Types::none);
  if (markers.size() != lineCount) markers.resize(lineCount);
  machineWin = 0;

  LineMemo* memo = lineMemo_ && lineMemo_->theme == _theme ? lineMemo_.get() : LineMemoFor();
  if (memo && memo->entries.empty()) memo = nullptr;
  const bool priced = memo && memo->Reprice(_bet_index);
  std::int32_t cherryPart = 0;
  if (memo && memo->cherries) {
    for (std::size_t r = 0; r < 3; ++r)
      cherryPart += (FirstCherryRow(rows[r], rowCounts[r]) + 1) * memo->cherryStride[r];
  }
  const std::uint32_t generation = memo ? memo->generation : 0;
  const float* payout = PAYOUT.data();
  const std::size_t payCount = PAYOUT.size();
  std::int64_t* winOut = lineWins.data();
  Types* kindOut = kinds.data();
  std::vector<int>* markerOut = markers.data();
  const bool logged = _theme == Theme::american;
  std::int64_t total = 0;
  Types best = win_type_name;

  // A window of several lines priced whole before, for this pricing: its lines are copied.
  LineMemo::WindowPrice* windowPrice = nullptr;
  if (memo && lines >= 2 && rowCounts[0] == 3 && rowCounts[1] == 3 && rowCounts[2] == 3 &&
      (nudges[0] | nudges[1] | nudges[2]) == 0 &&
      memo->RepriceWindows(_bet_index, MULTIPLE, lines, PAYOUT, paylines)) {
    const int code0 = memo->ColumnCode(0, rows[0]);
    const int code1 = memo->ColumnCode(1, rows[1]);
    const int code2 = memo->ColumnCode(2, rows[2]);
    const int column0 = code0 < 0 ? -1 : memo->columnOf[0][static_cast<std::size_t>(code0)];
    const int column1 = code1 < 0 ? -1 : memo->columnOf[1][static_cast<std::size_t>(code1)];
    const int column2 = code2 < 0 ? -1 : memo->columnOf[2][static_cast<std::size_t>(code2)];
    if ((column0 | column1 | column2) >= 0) {
      if (memo->windows.empty()) {
        memo->windows.assign(static_cast<std::size_t>(memo->columns[0]) *
                                 static_cast<std::size_t>(memo->columns[1]) *
                                 static_cast<std::size_t>(memo->columns[2]),
                             LineMemo::WindowPrice{});
      }
      windowPrice =
          &memo->windows[(static_cast<std::size_t>(column0) * static_cast<std::size_t>(memo->columns[1]) +
                          static_cast<std::size_t>(column1)) *
                             static_cast<std::size_t>(memo->columns[2]) +
                         static_cast<std::size_t>(column2)];
      if (windowPrice->generation == memo->windowGeneration) {
        memo->CopyWindow(*windowPrice, lines, winOut, kindOut, markerOut, machineWin, win_type_name);
        return;
      }
    }
  }

  // The symbol a line shows on reel r at row: row - nudge of the window, or past its edge the
  // next strip place.
  auto shownAt = [&](int r, int row) {
    const int shown = row - nudges[r];
    return static_cast<unsigned>(shown) < static_cast<unsigned>(rowCounts[r]) ? rows[r][shown]
                                                                              : LineSymbol(machine, r, row);
  };

  for (int i = 0; i < lines; ++i) {
    const std::array<int, 3>& line = paylines[static_cast<std::size_t>(i)];
    // Kept in registers; the line input is filled only when the rules must see it.
    const int sym0 = shownAt(0, line[0]);
    const int sym1 = shownAt(1, line[1]);
    const int sym2 = shownAt(2, line[2]);

    // Where the memo keeps this line, when it does.
    std::size_t index = 0;
    bool remembered = false;
    if (memo && (!memo->byLine || i < memo->lines)) {
      const auto id0 = static_cast<unsigned>(sym0);
      const auto id1 = static_cast<unsigned>(sym1);
      const auto id2 = static_cast<unsigned>(sym2);
      if (id0 < LineMemo::kMaxId && id1 < LineMemo::kMaxId && id2 < LineMemo::kMaxId) {
        const std::int32_t p0 = memo->part[0][id0], p1 = memo->part[1][id1], p2 = memo->part[2][id2];
        if ((p0 | p1 | p2) >= 0) {
          index = (memo->byLine ? static_cast<std::size_t>(i) * memo->perLine : 0) +
                  static_cast<std::size_t>(p0 + p1 + p2 + cherryPart);
          remembered = true;
        }
      }
    }

    std::vector<int>& lineMarkers = markerOut[i];
    std::int64_t lineWin;
    float w;
    Types kind;
    const LineMemo::Price* price = remembered ? &memo->prices[index] : nullptr;
    if (priced && price && price->generation == generation && price->payIndex < payCount &&
        std::bit_cast<std::uint32_t>(payout[price->payIndex]) == price->payBits &&
        (price->multiple == 0) | (price->multiple == MULTIPLE)) {
      // The common case: the line's price is known for this pricing.
      lineWin = price->win;
      w = price->w;
      kind = static_cast<Types>(price->kind);
      if (lineMarkers.size() != 3) lineMarkers.resize(3);
      lineMarkers[0] = price->markers[0];
      lineMarkers[1] = price->markers[1];
      lineMarkers[2] = price->markers[2];
    } else {
      const LineInput in{{sym0, sym1, sym2}, i, MULTIPLE, &window};
      LinePrice fresh;
      try {
        fresh = PriceLine(memo, in, index, remembered, priced);
      } catch (...) {
        // What the lines before this one wrote stays, as it would have line by line.
        machineWin = total;
        win_type_name = best;
        throw;
      }
      lineWin = fresh.win;
      w = fresh.w;
      kind = fresh.kind;
      if (lineMarkers.size() != 3) lineMarkers.resize(3);
      lineMarkers[0] = fresh.markers[0];
      lineMarkers[1] = fresh.markers[1];
      lineMarkers[2] = fresh.markers[2];
    }
    total += lineWin;
    winOut[i] = lineWin;
    kindOut[i] = kind;
    best = std::min(best, kind);

    // The text is built only when someone hears it: american prices every line it logs.
    if (logged && vantor::Debug::IsHeard()) {
      machineWin = total;
      win_type_name = best;
      LogAmericanLine({sym0, sym1, sym2}, {lineMarkers[0], lineMarkers[1], lineMarkers[2]}, w);
    }
  }
  machineWin = total;
  win_type_name = best;

  // Kept for the next draw of this window.
  if (windowPrice)
    memo->KeepWindow(*windowPrice, lines, winOut, kindOut, markerOut);
}

void Game::KeepDrawnPrice(int machine) {
  auto* const slot = static_cast<LineMemo::WindowPrice*>(std::exchange(pendingDrawnPrice_, nullptr));
  LineMemo* const memo = lineMemo_ && lineMemo_->theme == _theme ? lineMemo_.get() : nullptr;
  const auto m = static_cast<std::size_t>(machine);
  if (!slot || !memo) return;
  const int lines = std::clamp(_payline, 0, static_cast<int>(paylines.size()));
  const auto lineCount = static_cast<std::size_t>(lines);
  if (lines < 2 || win_payline[m].size() != lineCount ||
      win_type[m].size() != lineCount || win_position[m].size() != lineCount)
    return;
  memo->KeepWindow(*slot, lines, win_payline[m].data(), win_type[m].data(), win_position[m].data());
}

}  // namespace SlotsGame::Quillmoor
