/*
 * Turns enumeration text into bits and decides when two reel symbols stand for each other. Parsing
 * trims the text, then follows either a number path or a name path, and a part that fails makes
 * the whole parse fail. Matching compares ids for two plain symbols and turns to the wild masks
 * once a wild is involved. Equality looks at the id alone, whatever the masks and the wild flag.
 */
#include "slots/core/ReelItem.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>

namespace SlotsGame::Core {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::optional<int32_t> ParseNumber(std::string_view s) {
  // std::from_chars accepts a leading minus but not a plus, so the plus is dropped first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The end test refuses leftovers: "12a" stops at the "a" and gives nullopt.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(v);
}

}  // namespace

std::optional<int32_t> ParseEnumText(const ClientServerLib::EnumInfo& info, std::string_view text) {
  std::string_view t = Trim(text);
  if (t.empty()) return std::nullopt;
  char first = t.front();
  if (std::isdigit(static_cast<unsigned char>(first)) || first == '-' || first == '+') return ParseNumber(t);
  int32_t bits = 0;
  while (true) {
    size_t comma = t.find(',');
    std::string_view part = Trim(t.substr(0, comma));
    auto v = info.ParseExact(part);
    if (!v) return std::nullopt;
    // For WildMask, "Wild1, Wild3" gives 1 | 4 = 5.
    bits |= static_cast<int32_t>(*v);
    if (comma == std::string_view::npos) break;
    t = t.substr(comma + 1);
  }
  return bits;
}

std::string ReelItem::ToString() const {
  using ClientServerLib::EnumInfoOf;
  return "ReelItem{Id=" + EnumInfoOf<ReelItemType>().NameOf(static_cast<int32_t>(id_)) +
         ", GroupMask=" + EnumInfoOf<Core::GroupMask>().NameOf(static_cast<int32_t>(groupMask_)) +
         ", WildMask=" + EnumInfoOf<Core::WildMask>().NameOf(static_cast<int32_t>(wildMask_)) +
         ", IsWild=" + (isWild_ ? "True" : "False") + "}";
}

bool ReelItem::WildMatches(const ReelItem* other) const {
  if (!other) return false;
  // A plain symbol's default mask has all bits set, so it shares a bit with any non-empty mask.
  if ((wildMask_ & other->wildMask_) != Core::WildMask::None) return true;
  // Wilds whose masks share nothing still stand for each other when one accepts no family.
  return isWild_ && other->isWild_ &&
         (wildMask_ == Core::WildMask::None || other->wildMask_ == Core::WildMask::None);
}

bool ReelItem::Matches(const ReelItem* other) const {
  if (!other) return false;
  // Two plain symbols must stay out of the mask test: with their default masks, A would match B.
  if (!isWild_ && !other->isWild_) return id_ == other->id_;
  return WildMatches(other);
}

std::string ReelItem::GetStringKey() const {
  return ClientServerLib::EnumInfoOf<ReelItemType>().NameOf(static_cast<int32_t>(id_));
}

bool ReelItem::Equals(const ReelItem* other) const {
  return other && other->id_ == id_;
}

}  // namespace SlotsGame::Core
