#pragma once
// The memo of the Quillmoor mathematics (see Game::LineMemoFor): what the win walk and the draw
// remember of a theme's lines and windows. Private to the mathematics' own sources.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "slots/quillmoor/Game.h"
#include "slots/quillmoor/GameWinRules.h"
#include "vantor/core/Debug.h"

namespace SlotsGame::Quillmoor {

// Line outcomes remembered by what the rules read: the line's three symbols, for x5 its line
// (which scales its top award) and for wildcherry the row of the first cherry on each reel.
// The multiple is not part of the key: the rules use it only as a factor, so an outcome keeps
// "the multiple" in place of that factor and the price reads MULTIPLE when the line is priced.
// Ids off a reel's strip, and outcomes that would not fit, are evaluated every time.
struct Game::LineMemo {
  static constexpr int kMaxId = 128;
  static constexpr std::size_t kMaxEntries = 1 << 16;
  // Two multiples no rule would meet otherwise: a factor equal to them is the multiple.
  static constexpr int kProbeA = 1000003;
  static constexpr int kProbeB = 1000033;

  enum State : std::uint8_t { kUnknown = 0, kKnown = 1, kDirect = 2 };
  struct Entry {
    State state;
    std::int8_t k;  // -1: no win
    std::int8_t kind;
    bool withFactors;
    std::int8_t lineFactor;
    std::int8_t markers[3];
    std::int8_t factors[3];  // 0: MULTIPLE, else the factor itself
  };

  Game::Theme theme{};
  bool byLine = false;
  bool cherries = false;
  int lines = 0;
  std::size_t perLine = 0;  // entries of one line
  // id -> its key part on reel r (-1: not on that strip); with cherries the part of the
  // cherry row is added separately, cherryStride[r] per row.
  std::array<std::array<std::int32_t, kMaxId>, 3> part{};
  std::array<std::int32_t, 3> cherryStride{};
  std::vector<Entry> entries;

  // The prices of the entries for one line bet: a price is current while its generation is
  // the memo's, the pay-table entry it was priced from still holds the same value and, when
  // the multiple is one of its factors, the multiple is the one it was priced with. A change
  // of line bet starts a new generation. The walk then reads a line's win without a branch on
  // it.
  struct Price {
    std::int64_t win;
    float w;  // before the truncation, for american's log
    std::uint32_t generation;
    std::uint32_t payBits;  // PAYOUT[payIndex] when priced
    int multiple;           // the MULTIPLE priced with, 0 when the price does not read it
    std::uint8_t payIndex;  // the entry paid, or 0 for a line without a win
    std::int8_t kind;
    std::int8_t markers[3];
  };
  std::vector<Price> prices;
  std::uint32_t generation = 1;
  int pricedBet = -1;

  // Makes the generation the one of this line bet; false when the line bet has no price.
  bool Reprice(int betIndex) {
    if (betIndex < 0 || betIndex >= static_cast<int>(Game::BET.size())) return false;
    if (betIndex == pricedBet) return true;
    pricedBet = betIndex;
    if (++generation == 0) {  // wrapped: no price may look current by accident
      for (Price& p : prices) p.generation = 0;
      generation = 1;
    }
    return true;
  }

  // Whole windows of the themes that price several lines: their prices for one pricing (line
  // bet, multiple, pay table, pay lines and line count; a change of any starts a new window
  // generation). A window's price is its lines as indexes into the distinct lines kept for
  // that generation (few: a pay entry's win with its markers) and its best kind; its total is
  // the sum of its lines. 16 bytes a window, so a theme's table stays in the core's cache.
  static constexpr int kWindowLines = 9;
  struct WindowLine {
    std::int64_t win;
    std::int8_t kind;
    std::int8_t markers[3];
  };
  struct WindowPrice {
    std::uint32_t generation;
    std::uint8_t lines[kWindowLines];
    std::int8_t best;
  };
  static constexpr std::size_t kMaxWindowLines = 255;
  std::vector<WindowLine> windowLines;
  std::uint32_t windowLineGeneration = 0;
  // GetWin's table, by the window's three columns: only columns that stand on a strip have an
  // id; another window, a nudged one or american's logged lines go line by line.
  std::array<std::array<std::int8_t, kMaxId>, 3> columnSlot{};  // id -> its index on reel r, -1
  std::array<int, 3> slotCount{};
  std::array<std::vector<std::int16_t>, 3> columnOf;  // column code -> column id, -1
  std::array<int, 3> columns{};
  std::vector<WindowPrice> windows;  // made at the first window priced whole
  // The draw's table, by the views of its three stops (nudged windows too); made at the first
  // draw of a theme of several lines.
  std::vector<WindowPrice> drawWindows;
  std::array<int, 3> drawViews{};
  std::uint32_t windowGeneration = 0;
  int windowBet = -1;
  int windowMultiple = 0;
  int windowLineCount = -1;
  std::vector<float> windowPayout;
  std::vector<std::array<int, 3>> windowPaylines;

  // The column code of three rows on reel r; -1 when an id is not on that strip.
  int ColumnCode(int r, const int* rows) const {
    const auto a = static_cast<unsigned>(rows[0]), b = static_cast<unsigned>(rows[1]),
               c = static_cast<unsigned>(rows[2]);
    if ((a | b | c) >= static_cast<unsigned>(kMaxId)) return -1;
    const int sa = columnSlot[r][a], sb = columnSlot[r][b], sc = columnSlot[r][c];
    if ((sa | sb | sc) < 0) return -1;
    const int n = slotCount[static_cast<std::size_t>(r)];
    return (sa * n + sb) * n + sc;
  }

  // Makes the window generation the one of this pricing; false when windows are not priced
  // whole for it.
  // The every-draw case (nothing changed) inline, a new pricing in NewWindowPricing.
  [[gnu::always_inline]] bool RepriceWindows(int betIndex, int multiple, int lines, const std::vector<float>& payout,
                                             const std::vector<std::array<int, 3>>& paylines) {
    const bool same = (windowGeneration != 0) & (betIndex == windowBet) & (multiple == windowMultiple) &
                      (lines == windowLineCount) & (payout.size() == windowPayout.size());
    if (same && SameBytes(payout.data(), windowPayout.data(), payout.size() * sizeof(float)) &&
        SameBytes(paylines.data(), windowPaylines.data(), static_cast<std::size_t>(lines) * sizeof(std::array<int, 3>)))
      return true;
    return NewWindowPricing(betIndex, multiple, lines, payout, paylines);
  }
  [[gnu::noinline]] bool NewWindowPricing(int betIndex, int multiple, int lines, const std::vector<float>& payout,
                                          const std::vector<std::array<int, 3>>& paylines) {
    if (betIndex < 0 || betIndex >= static_cast<int>(Game::BET.size()) || lines < 2 || lines > kWindowLines ||
        columns[0] == 0)
      return false;
    windowBet = betIndex;
    windowMultiple = multiple;
    windowLineCount = lines;
    windowPayout = payout;
    windowPaylines.assign(paylines.begin(), paylines.begin() + lines);
    if (++windowGeneration == 0) {  // wrapped: no price may look current by accident
      for (WindowPrice& w : windows) w.generation = 0;
      for (WindowPrice& w : drawWindows) w.generation = 0;
      windowLineGeneration = 0;
      windowGeneration = 1;
    }
    return true;
  }

  // The same bytes. This runs for every window drawn and the tables are a couple of hundred
  // bytes: sixteen at a time (the last sixteen overlapping), folded together without a
  // branch, beats a call to memcmp.
  [[gnu::always_inline]] static bool SameBytes(const void* a, const void* b, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(a);
    const auto* q = static_cast<const unsigned char*>(b);
#if defined(__SSE2__)
    if (size >= 16) {
      auto pair = [&](std::size_t at) {
        return _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + at)));
      };
      __m128i differ = pair(size - 16);
      for (std::size_t i = 0; i + 16 <= size; i += 16) differ = _mm_or_si128(differ, pair(i));
      return _mm_movemask_epi8(_mm_cmpeq_epi8(differ, _mm_setzero_si128())) == 0xFFFF;
    }
#endif
    return std::memcmp(p, q, size) == 0;
  }

  static bool Fits(int v, int low, int high) { return v >= low && v <= high; }

  // The entry of a line from its evaluation under the two probe multiples.
  static Entry Make(Game::Theme theme, WinRules::LineInput in);

  // A window's remembered lines into the machine's line arrays (sized to `lines` by the caller).
  [[gnu::always_inline]] void CopyWindow(const WindowPrice& price, int lines, std::int64_t* winOut,
                                         Game::Types* kindOut, std::vector<int>* markerOut, std::int64_t& machineWin,
                                         Game::Types& winTypeName) const {
    const WindowLine* known = windowLines.data();
    std::int64_t total = 0;
    for (int i = 0; i < lines; ++i) {
      const WindowLine& line = known[price.lines[i]];
      total += line.win;
      winOut[i] = line.win;
      kindOut[i] = static_cast<Game::Types>(line.kind);
      std::vector<int>& lineMarkers = markerOut[i];
      if (lineMarkers.size() != 3) lineMarkers.resize(3);
      lineMarkers[0] = line.markers[0];
      lineMarkers[1] = line.markers[1];
      lineMarkers[2] = line.markers[2];
    }
    machineWin = total;
    winTypeName = std::min(winTypeName, static_cast<Game::Types>(price.best));
  }

  // Keeps a window's lines as its price of this window generation, when its lines fit among the
  // distinct lines kept.
  void KeepWindow(WindowPrice& slot, int lines, const std::int64_t* winOut, const Game::Types* kindOut,
                  const std::vector<int>* markerOut) {
    if (lines > kWindowLines) return;
    if (windowLineGeneration != windowGeneration) {
      windowLines.clear();
      windowLineGeneration = windowGeneration;
    }
    WindowPrice fresh{};
    Game::Types best = Game::Types::none;
    for (int i = 0; i < lines; ++i) {
      if (!Fits(static_cast<int>(kindOut[i]), 0, 127) || markerOut[i].size() != 3) return;
      best = std::min(best, kindOut[i]);
      WindowLine line{winOut[i], static_cast<std::int8_t>(kindOut[i]), {}};
      for (std::size_t r = 0; r < 3; ++r) {
        if (!Fits(markerOut[i][r], -128, 127)) return;
        line.markers[r] = static_cast<std::int8_t>(markerOut[i][r]);
      }
      std::size_t index = 0;
      while (index < windowLines.size() &&
             !(windowLines[index].win == line.win && windowLines[index].kind == line.kind &&
               std::memcmp(windowLines[index].markers, line.markers, sizeof line.markers) == 0))
        ++index;
      if (index == windowLines.size()) {
        if (windowLines.size() == kMaxWindowLines) return;
        windowLines.push_back(line);
      }
      fresh.lines[i] = static_cast<std::uint8_t>(index);
    }
    fresh.best = static_cast<std::int8_t>(best);
    fresh.generation = windowGeneration;
    slot = fresh;
  }
};

// Row of the first 1 of a reel, searching from row 0; -1 without one (wildcherry's cherry).
inline int FirstCherryRow(const int* rows, int count) {
  if (count == 3) {
    // The window's three rows, without a branch on the symbols (a cherry is a coin toss).
    int row = rows[2] == 1 ? 2 : -1;
    row = rows[1] == 1 ? 1 : row;
    return rows[0] == 1 ? 0 : row;
  }
  for (int row = 0; row < count; ++row) {
    if (rows[row] == 1) return row;
  }
  return -1;
}


// GetWin's one current line (see there); false when the line is not current or not one.
inline bool Game::PriceCurrentLine(std::vector<std::int64_t>& lineWins, std::vector<Types>& kinds,
                                   std::vector<std::vector<int>>& markers, std::int64_t& machineWin,
                                   const int* const rows[3], const int rowCounts[3], const int nudges[3]) {
  LineMemo* const memo = lineMemo_ && lineMemo_->theme == _theme ? lineMemo_.get() : nullptr;
  if (!memo || memo->entries.empty() || memo->pricedBet != _bet_index || _bet_index < 0 ||
      (lineWins.size() != 1) | (kinds.size() != 1) | (markers.size() != 1) ||
      (_theme == Theme::american && vantor::Debug::IsHeard()))
    return false;
  const std::array<int, 3>& line = paylines[0];
  const int shown0 = line[0] - nudges[0], shown1 = line[1] - nudges[1], shown2 = line[2] - nudges[2];
  if ((static_cast<unsigned>(shown0) >= static_cast<unsigned>(rowCounts[0])) |
      (static_cast<unsigned>(shown1) >= static_cast<unsigned>(rowCounts[1])) |
      (static_cast<unsigned>(shown2) >= static_cast<unsigned>(rowCounts[2])))
    return false;
  const auto id0 = static_cast<unsigned>(rows[0][shown0]);
  const auto id1 = static_cast<unsigned>(rows[1][shown1]);
  const auto id2 = static_cast<unsigned>(rows[2][shown2]);
  if ((id0 | id1 | id2) >= static_cast<unsigned>(LineMemo::kMaxId)) return false;
  const std::int32_t p0 = memo->part[0][id0], p1 = memo->part[1][id1], p2 = memo->part[2][id2];
  if ((p0 | p1 | p2) < 0) return false;
  std::int32_t cherries = 0;
  if (memo->cherries) {
    for (std::size_t r = 0; r < 3; ++r)
      cherries += (FirstCherryRow(rows[r], rowCounts[r]) + 1) * memo->cherryStride[r];
  }
  const LineMemo::Price& price = memo->prices[static_cast<std::size_t>(p0 + p1 + p2 + cherries)];
  if (price.generation != memo->generation || price.payIndex >= PAYOUT.size() ||
      std::bit_cast<std::uint32_t>(PAYOUT[price.payIndex]) != price.payBits ||
      !((price.multiple == 0) | (price.multiple == MULTIPLE)))
    return false;
  const auto kind = static_cast<Types>(price.kind);
  lineWins[0] = price.win;
  kinds[0] = kind;
  std::vector<int>& lineMarkers = markers[0];
  if (lineMarkers.size() != 3) lineMarkers.resize(3);
  lineMarkers[0] = price.markers[0];
  lineMarkers[1] = price.markers[1];
  lineMarkers[2] = price.markers[2];
  machineWin = price.win;
  win_type_name = std::min(win_type_name, kind);
  return true;
}

}  // namespace SlotsGame::Quillmoor
