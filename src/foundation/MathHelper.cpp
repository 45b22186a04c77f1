#include "foundation/MathHelper.h"

namespace ClientServerLib {

int MathHelper::GetGCD(int a, int b) {
  if (a == 0 || b == 0) return 1;
  if (a == b) return a;
  // 64 bits: INT_MIN % -1 would trap in 32.
  int64_t x = a, y = b;
  while (x % y != 0) {
    int64_t r = x % y;
    x = y;
    y = r;
  }
  return static_cast<int>(y);
}

}  // namespace ClientServerLib
