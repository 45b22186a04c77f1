#pragma once
// The store's products are named by their good index, the decimal text of an integer: "1" to
// "6" the coin packs, "7" the VIP pack.
#include <optional>
#include <string>

#include "foundation/Reflection.h"

enum class IAPGoods : int { VIP = 7 };
TW_ENUM(IAPGoods, "IAPGoods", VIP)

class IAPGoodsExtention {
 public:
  static constexpr int kFirstGood = 1;
  static constexpr int kLastGood = 7;

  // The member's number as decimal text ("7").
  static std::string ToGoodId(IAPGoods goodId);
  // The good index of a text ("3", " 3", "+3"), or none when it is no integer or lies outside
  // 1 to 7.
  static std::optional<int> ParseGoodIndex(const std::string& id);
};
