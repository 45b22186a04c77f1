// The pay-line walk shared by all themes: read each line after the nudge, let the theme's
// rules price it, and record the line and machine wins.
#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "slots/quillmoor/Game.h"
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

// Line outcomes of the themes that price several lines, remembered by the line's three
// symbols (and for x5 its line, which scales its top award): their rules read nothing else,
// and a draw prices up to nine lines. Symbols off the strips are evaluated every time.
struct Game::LineMemo {
  static constexpr int kMaxId = 128;
  static constexpr int kMaxSymbols = 16;

  Game::Theme theme{};
  int multiple = 0;
  int symbols = 0;  // distinct ids of the strips
  bool byLine = false;
  std::array<std::int8_t, kMaxId> slot{};       // id -> its index among them, -1 for others
  std::vector<WinRules::LineOutcome> outcomes;  // kind 0: not evaluated yet

  const LineOutcome& Get(Game::Theme theme, const LineInput& in, LineOutcome& scratch) {
    std::size_t index = byLine ? static_cast<std::size_t>(in.line) : 0;
    for (int r = 0; r < 3; ++r) {
      const int id = in.symbols[r];
      const int s = id >= 0 && id < kMaxId ? slot[static_cast<std::size_t>(id)] : -1;
      if (s < 0) {
        scratch = EvaluateLine(theme, in);
        return scratch;
      }
      index = index * static_cast<std::size_t>(symbols) + static_cast<std::size_t>(s);
    }
    LineOutcome& known = outcomes[index];
    if (known.kind == Types{}) known = EvaluateLine(theme, in);
    return known;
  }
};

Game::LineMemo* Game::LineMemoFor() {
  if (_payline <= 1 || _theme == Theme::wildcherry || _theme == Theme::bigbonus) return nullptr;
  if (lineMemo_ && lineMemo_->theme == _theme && lineMemo_->multiple == MULTIPLE) return lineMemo_.get();
  auto memo = std::make_shared<LineMemo>();
  memo->theme = _theme;
  memo->multiple = MULTIPLE;
  memo->byLine = _theme == Theme::x5;
  memo->slot.fill(-1);
  for (const std::vector<int>& strip : REEL) {
    for (int id : strip) {
      if (id < 0 || id >= LineMemo::kMaxId) return nullptr;
      if (memo->slot[static_cast<std::size_t>(id)] >= 0) continue;
      if (memo->symbols == LineMemo::kMaxSymbols) return nullptr;
      memo->slot[static_cast<std::size_t>(id)] = static_cast<std::int8_t>(memo->symbols++);
    }
  }
  const std::size_t cube = static_cast<std::size_t>(memo->symbols) * memo->symbols * memo->symbols;
  LineOutcome unknown;
  unknown.kind = Types{};
  memo->outcomes.assign(cube * (memo->byLine ? paylines.size() : 1), unknown);
  lineMemo_ = std::move(memo);
  return lineMemo_.get();
}

void Game::GetWin(int machine) {
  const int lines = std::clamp(_payline, 0, static_cast<int>(paylines.size()));
  std::vector<std::int64_t>& lineWins = win_payline.at(static_cast<std::size_t>(machine));
  std::vector<Types>& kinds = win_type.at(static_cast<std::size_t>(machine));
  std::vector<std::vector<int>>& markers = win_position.at(static_cast<std::size_t>(machine));
  std::int64_t& machineWin = win_machine.at(static_cast<std::size_t>(machine));
  const std::vector<std::vector<int>>& window = reel_item.at(static_cast<std::size_t>(machine));
  const std::vector<int>& nudges = reel_adjust.at(static_cast<std::size_t>(machine));
  if (window.size() < 3 || nudges.size() < 3) {
    throw std::out_of_range("Game: machine " + std::to_string(machine) + " has no window");
  }

  lineWins.assign(static_cast<std::size_t>(lines), 0);
  kinds.assign(static_cast<std::size_t>(lines), Types::none);
  markers.resize(static_cast<std::size_t>(lines));
  machineWin = 0;

  LineInput in{};
  in.multiple = MULTIPLE;
  in.window = &window;
  LineMemo* memo = LineMemoFor();
  LineOutcome scratch;
  for (int i = 0; i < lines; ++i) {
    in.line = i;
    for (int r = 0; r < 3; ++r) {
      const int shown = paylines[i][r] - nudges[r];
      const std::vector<int>& rows = window[r];
      in.symbols[r] = shown >= 0 && shown < static_cast<int>(rows.size())
                          ? rows[shown]
                          : LineSymbol(machine, r, paylines[i][r]);
    }

    const LineOutcome& outcome = memo ? memo->Get(_theme, in, scratch) : (scratch = EvaluateLine(_theme, in));
    float w = 0.0f;
    if (outcome.k >= 0) {
      if (_bet_index < 0 || _bet_index >= static_cast<int>(BET.size())) {
        throw std::out_of_range("Game: the line bet is not one of BET (index " + std::to_string(_bet_index) +
                                ")");
      }
      const float pay = PAYOUT.at(static_cast<std::size_t>(outcome.k));
      const auto bet = static_cast<float>(BET[static_cast<std::size_t>(_bet_index)]);
      if (outcome.lineFactor != 0) {
        w = pay * static_cast<float>(outcome.lineFactor);
        w = w * bet;
      } else {
        w = pay * bet;
        if (outcome.withFactors) {
          w = w * static_cast<float>(outcome.factors[0]);
          w = w * static_cast<float>(outcome.factors[1]);
          w = w * static_cast<float>(outcome.factors[2]);
        }
      }
    }
    const auto lineWin = static_cast<std::int64_t>(w);
    machineWin += lineWin;
    lineWins[i] = lineWin;
    markers[i].assign(outcome.markers.begin(), outcome.markers.end());
    kinds[i] = outcome.kind;
    if (outcome.kind < win_type_name) win_type_name = outcome.kind;

    // The text is built only when someone hears it: american prices every line it logs.
    if (_theme == Theme::american && vantor::Debug::IsHeard()) LogAmericanLine(in.symbols, outcome.markers, w);
  }
}

}  // namespace SlotsGame::Quillmoor
