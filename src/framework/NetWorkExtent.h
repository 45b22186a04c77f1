#pragma once
// Small helpers of reply handling.
#include <functional>
#include <string>
#include <vector>

namespace CFramework {

class NetWorkExtent {
 public:
  // False for empty text or text that is not a reply envelope; otherwise whether its SC is 1.
  static bool IsNetSucceed(const std::string& json);

  // Replaces the first matching element by `n`, or appends `n` when none matches. The match
  // is `equeal(index, element)`, or equality with `n` when no test is given.
  template <class T>
  static void HR_NA(std::vector<T>* src, const T& n,
                    const std::function<bool(int, const T&)>& equeal = nullptr) {
    if (src == nullptr) return;
    for (size_t i = 0; i < src->size(); ++i) {
      bool hit = equeal ? equeal(static_cast<int>(i), (*src)[i]) : (*src)[i] == n;
      if (hit) {
        (*src)[i] = n;
        return;
      }
    }
    src->push_back(n);
  }
};

}  // namespace CFramework
