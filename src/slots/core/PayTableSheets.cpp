/*
 * Turns a Rewards text into number pairs: "3:100, 4:200" gives (3, 100) and (4, 200). The first
 * bad pair ends the parse, so no partial list is returned.
 */
#include "slots/core/PayTableSheets.h"

#include <cctype>
#include <charconv>

#include "slots/core/SlotsCoreTools.h"

namespace SlotsGame::Core {
namespace {

std::optional<int> ParseInt(const std::string& s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars stops at the first character it cannot use, so the end check is what refuses "3x";
  // ec covers values outside int.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

std::optional<std::vector<std::pair<int, int>>> PayTableSheets::ParseRewards(const std::string& rewards,
                                                                             std::string* error) {
  std::vector<std::pair<int, int>> out;
  std::string text;
  for (char c : rewards) {
    // isspace is undefined for negative char values, hence the cast.
    if (!std::isspace(static_cast<unsigned char>(c))) text += c;
  }
  // Blank text is valid: an empty list, not an error.
  if (text.empty()) return out;
  for (const std::string& part : SlotsCoreTools::Split(text, ',')) {
    std::vector<std::string> pieces = SlotsCoreTools::Split(part, ':');
    auto count = ParseInt(pieces[0]);
    auto payOut = pieces.size() > 1 ? ParseInt(pieces[1]) : std::nullopt;
    if (!count || !payOut) {
      if (error) *error = "Rewards pair \"" + part + "\" is not count:payout";
      return std::nullopt;
    }
    out.emplace_back(*count, *payOut);
  }
  return out;
}

}  // namespace SlotsGame::Core
