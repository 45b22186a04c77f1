/*
 * Builds pay-table keys from a count and a symbol's name, and splits text at a separator.
 */
#include "slots/core/SlotsCoreTools.h"

namespace SlotsGame::Core {

std::string SlotsCoreTools::GetLineMatchKey(const ReelItem* symbol, int count) {
  if (!symbol) return std::string();
  return std::to_string(count) + "_" + symbol->GetStringKey();
}

std::vector<std::string> SlotsCoreTools::Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t at = s.find(sep, start);
    // "1,,2" split at commas gives "1", "" and "2"; an empty text gives one empty part.
    parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

}  // namespace SlotsGame::Core
