#pragma once
// A symbol identified by a value of any type T instead of a ReelItemType (its Id is always
// Other). Equality, matching and the key follow the custom id.
#include <string>
#include <utility>

#include "foundation/Reflection.h"
#include "slots/core/ReelItem.h"

namespace SlotsGame::Core {

template <class T>
class CustomReelItem : public ReelItem {
 public:
  explicit CustomReelItem(T customId) : ReelItem(ReelItemType::Other), customId_(std::move(customId)) {}
  CustomReelItem(T customId, bool isWild)
      : ReelItem(ReelItemType::Other, isWild), customId_(std::move(customId)) {}
  CustomReelItem(T customId, Core::WildMask wildMask)
      : ReelItem(ReelItemType::Other, wildMask), customId_(std::move(customId)) {}
  CustomReelItem(T customId, Core::GroupMask groupMask)
      : ReelItem(ReelItemType::Other, groupMask), customId_(std::move(customId)) {}
  CustomReelItem(T customId, Core::WildMask wildMask, bool isWild)
      : ReelItem(ReelItemType::Other, wildMask, isWild), customId_(std::move(customId)) {}
  CustomReelItem(T customId, Core::GroupMask groupMask, Core::WildMask wildMask, bool isWild)
      : ReelItem(ReelItemType::Other, groupMask, wildMask, isWild), customId_(std::move(customId)) {}

  const T& CustomId() const { return customId_; }
  void SetCustomId(T customId) { customId_ = std::move(customId); }

  bool Equals(const ReelItem* other) const override {
    auto* custom = dynamic_cast<const CustomReelItem*>(other);
    return custom && custom->customId_ == customId_;
  }
  bool Matches(const ReelItem* other) const override {
    if (!other) return false;
    if (IsWild() || other->IsWild()) return WildMatches(other);
    return Equals(other);
  }
  std::string GetStringKey() const override { return ClientServerLib::detail::ValueText(customId_); }

  // The custom id of a possibly missing symbol (T's default when missing).
  static T CustomIdOf(const CustomReelItem* item) { return item ? item->customId_ : T{}; }

 private:
  T customId_;
};

}  // namespace SlotsGame::Core
