/*
 * Turns the cell text of a machine sheet into typed values. The JSON cells go through GetMultiple,
 * which fetches their text with GetSample and so sees an absent sheet, key or cell alike as an
 * empty string. Absent and malformed cells both come back as none, and only the malformed ones
 * write to error, which is not cleared first, so a caller that tells them apart must pass in an
 * empty string. CheckBetList and ParseReelItem read no sheet and work on the values handed to
 * them.
 */
#include "slots/common/MachineConfigReader.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "foundation/JsonHelper.h"
#include "slots/core/SlotsCoreTools.h"

namespace SlotsGame::Commom {
namespace {

using Core::GroupMask;
using Core::ReelItemType;
using Core::WildMask;

// The cell decoded as JSON into T; none when missing or empty, none with a reason when
// malformed.
template <class T>
std::optional<T> GetMultiple(const std::optional<Core::MachineConfig>& configs, const std::string& key,
                             std::string* error) {
  std::string text = MachineConfigReader::GetSample(configs, key);
  if (text.empty()) return std::nullopt;
  try {
    // Text that does not decode as T throws here, and the catch below turns that into none with a
    // reason.
    return ClientServerLib::JsonHelper::DecodeJosn<T>(text);
  } catch (const std::exception& e) {
    if (error) *error = "\"" + key + "\" is not a JSON integer array: " + e.what();
    return std::nullopt;
  }
}

}  // namespace

std::string MachineConfigReader::GetSample(const std::optional<Core::MachineConfig>& configs,
                                           const std::string& key, const std::string& dv) {
  if (!configs || key.empty()) return dv;
  auto it = configs->find(key);
  return it == configs->end() ? dv : it->second;
}

std::vector<std::string> MachineConfigReader::GetArrayString(const std::string& src, char spilt1,
                                                             char spilt2) {
  std::vector<std::string> out;
  if (src.empty()) return out;
  std::string text;
  for (char c : src) {
    // The cast keeps isspace defined for bytes above 127, which are negative where char is signed.
    if (!std::isspace(static_cast<unsigned char>(c))) text += c;
  }
  for (const std::string& part : Core::SlotsCoreTools::Split(text, spilt1))
    out.push_back(Core::SlotsCoreTools::Split(part, spilt2)[0]);
  return out;
}

std::optional<std::vector<int>> MachineConfigReader::GetReels(
    const std::optional<Core::MachineConfig>& configs, std::string* error) {
  auto reels = GetMultiple<std::vector<int>>(configs, "Reels", error);
  // A count of 0 passes, so [3,0,3] is accepted while [3,-1,3] is refused as a whole.
  if (reels && std::any_of(reels->begin(), reels->end(), [](int n) { return n < 0; })) {
    if (error) *error = "\"Reels\" holds a negative row count";
    return std::nullopt;
  }
  return reels;
}

std::optional<std::vector<int64_t>> MachineConfigReader::GetBetList(
    const std::optional<Core::MachineConfig>& configs, std::string* error) {
  return GetMultiple<std::vector<int64_t>>(configs, "BetList", error);
}

std::optional<std::string> MachineConfigReader::CheckBetList(const std::vector<int64_t>& betList,
                                                             const std::vector<int64_t>& allowed) {
  if (betList.empty()) return std::string("the bet list is empty");
  for (int64_t bet : betList) {
    // Tested before the allowed list, so a bet of 0 is refused even if that list holds it; the
    // first bad bet decides the reason.
    if (bet <= 0) return "the bet " + std::to_string(bet) + " is not positive";
    if (std::find(allowed.begin(), allowed.end(), bet) == allowed.end())
      return "the bet " + std::to_string(bet) + " is not one the game allows";
  }
  return std::nullopt;
}

std::shared_ptr<Core::ReelItem> MachineConfigReader::ParseReelItem(const std::string& text,
                                                                   const CustomMaker& maker) {
  if (text.empty()) return std::make_shared<Core::ReelItem>(ReelItemType::None);
  std::vector<std::string> parts = Core::SlotsCoreTools::Split(text, '|');
  auto id = Core::ParseEnum<ReelItemType>(parts[0]);
  // The maker gets the whole text, masks included, because only it knows how to read its own
  // format.
  if (!id) return maker ? maker(text) : nullptr;
  GroupMask group = GroupMask::None;
  WildMask wildMask = WildMask::AllWilds;
  // Each of at most two further parts is tried as both enums, so the masks may come in either
  // order; a part neither accepts leaves the defaults, and a later match replaces an earlier one.
  for (size_t i = 1; i < parts.size() && i <= 2; ++i) {
    if (auto w = Core::ParseEnum<WildMask>(parts[i])) wildMask = *w;
    if (auto g = Core::ParseEnum<GroupMask>(parts[i])) group = *g;
  }
  const int32_t value = static_cast<int32_t>(*id);
  // The range is closed at both ends: id 109 is still wild, 110 is not.
  const bool isWild = value >= static_cast<int32_t>(ReelItemType::Wild) && value <= 109;
  return std::make_shared<Core::ReelItem>(*id, group, wildMask, isWild);
}

}  // namespace SlotsGame::Commom
