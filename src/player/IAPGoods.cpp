/*
 * Converts between good numbers and their decimal text, refusing text that names no good in the
 * range.
 */
#include "player/IAPGoods.h"

#include <cctype>
#include <charconv>

std::string IAPGoodsExtention::ToGoodId(IAPGoods goodId) {
  return std::to_string(static_cast<int>(goodId));
}

std::optional<int> IAPGoodsExtention::ParseGoodIndex(const std::string& id) {
  // Blanks around the number and a leading "+" are allowed, as the platform's integer parse does.
  size_t begin = 0;
  size_t end = id.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(id[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(id[end - 1]))) --end;
  if (begin < end && id[begin] == '+') ++begin;
  if (begin == end) return std::nullopt;
  int value = 0;
  auto [ptr, ec] = std::from_chars(id.data() + begin, id.data() + end, value);
  // The whole text must be used up: "3x" stops at the x, and a number too large for int sets ec,
  // so both give none.
  if (ec != std::errc() || ptr != id.data() + end) return std::nullopt;
  if (value < kFirstGood || value > kLastGood) return std::nullopt;
  return value;
}
