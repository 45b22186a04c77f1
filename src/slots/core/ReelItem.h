#pragma once
// The symbol a reel shows (`ReelItem`) with its substitution rule, and the enumerations it is
// made of. Symbols are shared objects (std::shared_ptr): a machine keeps one object per key and
// every cell showing that symbol points at it; "none" is a null pointer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Reflection.h"

namespace SlotsGame::Core {

enum class ReelItemType : int32_t {
  None = 0,
  A = 1,
  B = 2,
  C = 3,
  D = 4,
  E = 5,
  F = 6,
  G = 7,
  H = 8,
  I = 9,
  J = 10,
  K = 11,
  L = 12,
  M = 13,
  N = 14,
  Wild = 100,
  Wild1 = 101,
  Wild2 = 102,
  Wild3 = 103,
  Wild4 = 104,
  Scatter = 110,
  Scatter1 = 111,
  Scatter2 = 112,
  Scatter3 = 113,
  Scatter4 = 114,
  Jackpot = 120,
  Jackpot1 = 121,
  Jackpot2 = 122,
  Jackpot3 = 123,
  Jackpot4 = 124,
  MiniGame = 130,
  MiniGame1 = 131,
  MiniGame2 = 132,
  MiniGame3 = 133,
  MiniGame4 = 134,
  Other = 200,
};
TW_ENUM(ReelItemType, "SlotsGame.Core.ReelItemType", None, A, B, C, D, E, F, G, H, I, J, K, L, M, N, Wild,
        Wild1, Wild2, Wild3, Wild4, Scatter, Scatter1, Scatter2, Scatter3, Scatter4, Jackpot, Jackpot1,
        Jackpot2, Jackpot3, Jackpot4, MiniGame, MiniGame1, MiniGame2, MiniGame3, MiniGame4, Other)

// Symbol groups: carried and parsed, never used for matching.
enum class GroupMask : int32_t {
  None = 0,
  Group1 = 1,
  Group2 = 2,
  Group3 = 4,
  Group4 = 8,
  Group5 = 16,
  Group6 = 32,
  Group7 = 64,
  Group8 = 128,
};
TW_ENUM(GroupMask, "SlotsGame.Core.GroupMask", None, Group1, Group2, Group3, Group4, Group5, Group6, Group7,
        Group8)

// The wild families a symbol belongs to (a wild) or accepts (a plain symbol).
enum class WildMask : int32_t {
  None = 0,
  Wild1 = 1,
  Wild2 = 2,
  Wild3 = 4,
  Wild4 = 8,
  Wild5 = 16,
  Wild6 = 32,
  Wild7 = 64,
  Wild8 = 128,
  AllWilds = -1,
};
TW_ENUM(WildMask, "SlotsGame.Core.WildMask", None, Wild1, Wild2, Wild3, Wild4, Wild5, Wild6, Wild7, Wild8,
        AllWilds)

constexpr GroupMask operator|(GroupMask a, GroupMask b) {
  return static_cast<GroupMask>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr GroupMask operator&(GroupMask a, GroupMask b) {
  return static_cast<GroupMask>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr WildMask operator|(WildMask a, WildMask b) {
  return static_cast<WildMask>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr WildMask operator&(WildMask a, WildMask b) {
  return static_cast<WildMask>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}

// The standard parse of an enumeration text: a member name (case kept) or a decimal number,
// several names joined by "," combining their bits. Blanks around the parts are allowed.
// None when the text is neither.
std::optional<int32_t> ParseEnumText(const ClientServerLib::EnumInfo& info, std::string_view text);

template <class E>
std::optional<E> ParseEnum(std::string_view text) {
  auto v = ParseEnumText(ClientServerLib::EnumInfoOf<E>(), text);
  if (!v) return std::nullopt;
  return static_cast<E>(*v);
}

class ReelItem {
 public:
  explicit ReelItem(ReelItemType id) : id_(id) {}
  ReelItem(ReelItemType id, bool isWild) : id_(id), isWild_(isWild) {}
  ReelItem(ReelItemType id, Core::WildMask wildMask) : id_(id), wildMask_(wildMask) {}
  ReelItem(ReelItemType id, Core::GroupMask groupMask) : id_(id), groupMask_(groupMask) {}
  ReelItem(ReelItemType id, Core::WildMask wildMask, bool isWild)
      : id_(id), wildMask_(wildMask), isWild_(isWild) {}
  ReelItem(ReelItemType id, Core::GroupMask groupMask, Core::WildMask wildMask, bool isWild)
      : id_(id), groupMask_(groupMask), wildMask_(wildMask), isWild_(isWild) {}
  virtual ~ReelItem() = default;

  ReelItemType Id() const { return id_; }
  void SetId(ReelItemType id) { id_ = id; }
  Core::GroupMask GroupMask() const { return groupMask_; }
  void SetGroupMask(Core::GroupMask mask) { groupMask_ = mask; }
  Core::WildMask WildMask() const { return wildMask_; }
  void SetWildMask(Core::WildMask mask) { wildMask_ = mask; }
  bool IsWild() const { return isWild_; }
  void SetIsWild(bool isWild) { isWild_ = isWild; }

  // For logging only.
  virtual std::string ToString() const;
  // The substitution rule; symmetric. A missing other symbol never matches.
  virtual bool Matches(const ReelItem* other) const;
  // The name of the id (its number when no member has it); names the symbol in pay-table keys
  // and in the machine's symbol cache.
  virtual std::string GetStringKey() const;
  // Same id; false for a missing symbol.
  virtual bool Equals(const ReelItem* other) const;

  // The wild part of the rule: the masks share a bit, or both are wild and one mask is empty.
  bool WildMatches(const ReelItem* other) const;

  // The id of a possibly missing symbol (None when missing).
  static ReelItemType IdOf(const ReelItem* item) { return item ? item->Id() : ReelItemType::None; }
  // The symbols' == : true for two missing symbols, false for one, else a.Equals(b).
  static bool AreEqual(const ReelItem* a, const ReelItem* b) {
    if (!a || !b) return a == b;
    return a->Equals(b);
  }

  friend bool operator==(const ReelItem& a, const ReelItem& b) { return a.Equals(&b); }
  friend bool operator!=(const ReelItem& a, const ReelItem& b) { return !a.Equals(&b); }

 private:
  ReelItemType id_;
  Core::GroupMask groupMask_ = Core::GroupMask::None;
  Core::WildMask wildMask_ = Core::WildMask::AllWilds;
  bool isWild_ = false;
};

}  // namespace SlotsGame::Core
