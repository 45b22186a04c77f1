// The pay-line walk shared by all themes: read each line after the nudge, let the theme's
// rules price it, and record the line and machine wins.
#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <string>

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

// Appends the number in its general form with seven significant digits ("100", "2.5",
// "2E+08"), as the engine's log has always shown these wins.
void AppendSingle(std::string& out, float value) {
  char buffer[32];
  if (value > -1e7f && value < 1e7f && value == static_cast<float>(static_cast<std::int32_t>(value))) {
    // Whole numbers of up to seven digits, the common case, print as integers.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int32_t>(value));
    out.append(buffer, end);
    return;
  }
  int n = std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
  out.append(buffer, static_cast<std::size_t>(std::max(n, 0)));
}

void AppendInt(std::string& out, int value) {
  char buffer[16];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, end);
}

void LogAmericanLine(const std::array<int, 3>& symbols, const std::array<int, 3>& markers, float win) {
  std::string line;
  line.reserve(64);
  line += "Result: (";
  for (int r = 0; r < 3; ++r) {
    if (r > 0) line += ',';
    AppendInt(line, symbols[r]);
  }
  line += ") (";
  for (int r = 0; r < 3; ++r) {
    if (r > 0) line += ',';
    AppendInt(line, markers[r]);
  }
  line += ")  Win: ";
  AppendSingle(line, win);
  vantor::Debug::Log(line);
}

}  // namespace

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
  for (int i = 0; i < lines; ++i) {
    in.line = i;
    for (int r = 0; r < 3; ++r) {
      const int shown = paylines[i][r] - nudges[r];
      const std::vector<int>& rows = window[r];
      in.symbols[r] = shown >= 0 && shown < static_cast<int>(rows.size())
                          ? rows[shown]
                          : LineSymbol(machine, r, paylines[i][r]);
    }

    const LineOutcome outcome = EvaluateLine(_theme, in);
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

    if (_theme == Theme::american) LogAmericanLine(in.symbols, outcome.markers, w);
  }
}

}  // namespace SlotsGame::Quillmoor
