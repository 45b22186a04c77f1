#pragma once
// Generic operations on lists (std::vector), sequences (any range) and dictionaries (std::map
// or std::unordered_map).
//
// Conventions:
// - Lists passed by reference are always present; where a result can be "none" for reasons
//   other than an absent source (an empty source, a bad range, an absent function), it is a
//   std::optional that is empty for none.
// - Callbacks are any callable; an empty std::function counts as absent.
// - The element count is read afresh on every pass of a loop, so a callback that changes the
//   list changes the visit. Callbacks receive a copy of the element, which stays valid when
//   the callback changes the list.
// - Removals marked "order not kept" exchange each removed element with the tail and cut the
//   tail at the end: the survivors' order is not kept.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace ClientServerLib {

class CollectionsHelper {
 public:
  // ---- visits and tests ---------------------------------------------------------------------

  // Calls f(index, item) in order; when f returns bool, stops after the first false.
  template <class T, class F>
  static void Operation(const std::vector<T>& src, F&& f) {
    if (!Present(f)) return;
    for (int i = 0; i < Count(src); ++i) {
      T item = src[static_cast<size_t>(i)];
      if constexpr (std::is_same_v<std::invoke_result_t<F&, int, T&>, bool>) {
        if (!f(i, item)) return;
      } else {
        f(i, item);
      }
    }
  }

  template <class C>
  static bool IsEmpty(const C& src) {
    return std::empty(src);
  }
  template <class C>
  static bool IsEmpty2(const C& src) {
    return std::begin(src) == std::end(src);
  }

  template <class T, class F>
  static int GetCount(const std::vector<T>& src, F&& check) {
    if (!Present(check)) return 0;
    int n = 0;
    for (int i = 0; i < Count(src); ++i) {
      T item = src[static_cast<size_t>(i)];
      if (check(i, item)) ++n;
    }
    return n;
  }

  // True when some element equals an earlier one.
  template <class T>
  static bool HaveRepeat(const std::vector<T>& src) {
    for (size_t i = 0; i < src.size(); ++i) {
      if (static_cast<size_t>(std::find(src.begin(), src.end(), src[i]) - src.begin()) != i) return true;
    }
    return false;
  }
  // True when same(src[j], src[i]) holds for some pair of different positions.
  template <class T, class F>
  static bool HaveRepeat(const std::vector<T>& src, F&& same) {
    if (!Present(same)) return false;
    for (size_t i = 0; i < src.size(); ++i) {
      for (size_t j = 0; j < src.size(); ++j) {
        if (i != j && same(src[j], src[i])) return true;
      }
    }
    return false;
  }

  template <class T>
  static bool IntersectAB(const std::vector<T>& a, const std::vector<T>& b) {
    for (const auto& x : b) {
      if (std::find(a.begin(), a.end(), x) != a.end()) return true;
    }
    return false;
  }

  template <class T>
  static T Last(const std::vector<T>& src) {
    return src.empty() ? T{} : src.back();
  }

  // ---- copies and conversions ---------------------------------------------------------------

  template <class T>
  static std::vector<T> ToList(const std::vector<T>& src) {
    return src;
  }
  template <class T>
  static std::vector<T> ParamsToList(const std::vector<T>& src) {
    return src;
  }
  template <class R>
  static auto IEnumerableToList(const R& src) {
    using T = std::decay_t<decltype(*std::begin(src))>;
    return std::vector<T>(std::begin(src), std::end(src));
  }
  // An array of the elements in enumeration order (a copy).
  template <class R>
  static auto ToArray(const R& src) {
    return IEnumerableToList(src);
  }

  // The inner arrays concatenated in order; none for no arrays at all.
  template <class T>
  static std::optional<std::vector<T>> Combine(const std::vector<std::vector<T>>& src) {
    if (src.empty()) return std::nullopt;
    std::vector<T> out;
    for (const auto& a : src) out.insert(out.end(), a.begin(), a.end());
    return out;
  }

  // A copy, each element mapped by dothing when present; dothing takes (item) or (index, item).
  template <class T, class F>
  static std::vector<T> MyClone(const std::vector<T>& src, F&& dothing) {
    std::vector<T> out;
    out.reserve(src.size());
    bool map = Present(dothing);
    for (size_t i = 0; i < src.size(); ++i) {
      if (!map) {
        out.push_back(src[i]);
      } else if constexpr (std::is_invocable_v<F&, int, const T&>) {
        out.push_back(dothing(static_cast<int>(i), src[i]));
      } else {
        out.push_back(dothing(src[i]));
      }
    }
    return out;
  }
  template <class T>
  static std::vector<T> MyClone(const std::vector<T>& src) {
    return src;
  }

  // fun(index, item) for each element; none when src is empty or fun absent.
  template <class I, class F>
  static auto MyConvert(const std::vector<I>& src, F&& fun)
      -> std::optional<std::vector<std::decay_t<std::invoke_result_t<F&, int, const I&>>>> {
    if (src.empty() || !Present(fun)) return std::nullopt;
    std::vector<std::decay_t<std::invoke_result_t<F&, int, const I&>>> out;
    out.reserve(src.size());
    for (size_t i = 0; i < src.size(); ++i) out.push_back(fun(static_cast<int>(i), src[i]));
    return out;
  }

  // src[s] up to but not including src[e] (e cut to the count); none when e < s or s is not
  // below the count.
  template <class T>
  static std::optional<std::vector<T>> GetRange(const std::vector<T>& src, int s, int e) {
    if (e < s || s < 0 || s >= Count(src)) return std::nullopt;
    if (e > Count(src)) e = Count(src);
    return std::vector<T>(src.begin() + s, src.begin() + e);
  }

  // The first count elements (all when count is not below the count); removed from src when
  // delet. None when src is empty. A negative count throws std::out_of_range.
  template <class T>
  static std::optional<std::vector<T>> GetByCount(std::vector<T>& src, int count, bool delet) {
    if (src.empty()) return std::nullopt;
    if (count < 0) throw std::out_of_range("negative count");
    size_t n = std::min(static_cast<size_t>(count), src.size());
    std::vector<T> out(src.begin(), src.begin() + static_cast<std::ptrdiff_t>(n));
    if (delet) src.erase(src.begin(), src.begin() + static_cast<std::ptrdiff_t>(n));
    return out;
  }

  template <class T, class F>
  static std::optional<std::vector<T>> GetByCondition(const std::vector<T>& src, F&& condition) {
    if (src.empty()) return std::nullopt;
    std::vector<T> out;
    if (!Present(condition)) return out;
    for (int i = 0; i < Count(src); ++i) {
      T item = src[static_cast<size_t>(i)];
      if (condition(i, item)) out.push_back(std::move(item));
    }
    return out;
  }

  // Groups by getKey(index, item), each group in source order; none when src is empty or
  // getKey absent.
  template <class T, class F>
  static auto Gather(const std::vector<T>& src, F&& getKey)
      -> std::optional<std::map<std::decay_t<std::invoke_result_t<F&, int, const T&>>, std::vector<T>>> {
    if (src.empty() || !Present(getKey)) return std::nullopt;
    std::map<std::decay_t<std::invoke_result_t<F&, int, const T&>>, std::vector<T>> out;
    for (size_t i = 0; i < src.size(); ++i) out[getKey(static_cast<int>(i), src[i])].push_back(src[i]);
    return out;
  }

  // The elements' texts joined with ","; each element's own text when toString is absent.
  template <class T, class F>
  static std::string ListToString(const std::vector<T>& src, F&& toString) {
    std::string out;
    bool use = Present(toString);
    for (size_t i = 0; i < src.size(); ++i) {
      if (i) out += ',';
      if (use) {
        out += toString(src[i]);
      } else {
        out += Text(src[i]);
      }
    }
    return out;
  }
  template <class T>
  static std::string ListToString(const std::vector<T>& src) {
    std::string out;
    for (size_t i = 0; i < src.size(); ++i) {
      if (i) out += ',';
      out += Text(src[i]);
    }
    return out;
  }

  // The elements of b, in b's order, that match some element of a (match(b item, a item), or
  // equality without match); each position of b is taken at most once.
  template <class T, class F>
  static std::vector<T> GetIntersectAB(const std::vector<T>& a, const std::vector<T>& b, F&& match) {
    std::vector<T> out;
    bool use = Present(match);
    for (const auto& y : b) {
      for (const auto& x : a) {
        if (use ? static_cast<bool>(match(y, x)) : static_cast<bool>(y == x)) {
          out.push_back(y);
          break;
        }
      }
    }
    return out;
  }
  template <class T>
  static std::vector<T> GetIntersectAB(const std::vector<T>& a, const std::vector<T>& b) {
    return GetIntersectAB(a, b, [](const T& y, const T& x) { return y == x; });
  }

  // ---- accumulation and search --------------------------------------------------------------

  // acc = func(acc, item) from R's default.
  template <class R, class T, class F>
  static R Sum(const std::vector<T>& src, F&& func) {
    R acc{};
    if (!Present(func)) return acc;
    for (int i = 0; i < Count(src); ++i) {
      T item = src[static_cast<size_t>(i)];
      acc = func(acc, item);
    }
    return acc;
  }

  // best = the first element, then item whenever IsChange(best, item) (or (best, index, item)).
  template <class R, class F>
  static auto Max(const R& src, F&& isChange) {
    using T = std::decay_t<decltype(*std::begin(src))>;
    T best{};
    auto it = std::begin(src);
    if (it == std::end(src)) return best;
    best = *it;
    if (!Present(isChange)) return best;
    int i = 0;
    for (; it != std::end(src); ++it, ++i) {
      if constexpr (std::is_invocable_v<F&, const T&, int, const T&>) {
        if (isChange(best, i, *it)) best = *it;
      } else {
        if (isChange(best, *it)) best = *it;
      }
    }
    return best;
  }

  // The position of the final best element; -1 when src is empty.
  template <class T, class F>
  static int MaxIndex(const std::vector<T>& src, F&& isChange) {
    if (src.empty()) return -1;
    int bestIndex = 0;
    if (!Present(isChange)) return bestIndex;
    T best = src[0];
    for (int i = 0; i < Count(src); ++i) {
      T item = src[static_cast<size_t>(i)];
      if (isChange(best, i, item)) {
        best = item;
        bestIndex = i;
      }
    }
    return bestIndex;
  }

  // ---- changes in place ---------------------------------------------------------------------

  // Exchanges l[a] and l[b]; nothing for a negative or out-of-range index or a == b.
  template <class T>
  static void Swap(std::vector<T>& l, int a, int b) {
    if (a < 0 || b < 0 || a >= Count(l) || b >= Count(l) || a == b) return;
    using std::swap;
    swap(l[static_cast<size_t>(a)], l[static_cast<size_t>(b)]);
  }

  template <class T>
  static T PopHead(std::vector<T>& src) {
    if (src.empty()) return T{};
    T v = std::move(src.front());
    src.erase(src.begin());
    return v;
  }
  template <class T>
  static T PopTail(std::vector<T>& src) {
    if (src.empty()) return T{};
    T v = std::move(src.back());
    src.pop_back();
    return v;
  }

  // Removes every element for which f(index, item) is true (order not kept).
  template <class T, class F>
  static void RemoveBy(std::vector<T>& src, F&& f) {
    if (!Present(f)) return;
    SwapRemove(src, [&](int p) {
      T item = src[static_cast<size_t>(p)];
      return static_cast<bool>(f(p, item));
    });
  }
  // The same on a copy of a const array, returned as a new array; none when f is absent.
  template <class T, class F>
  static std::optional<std::vector<T>> RemoveBy(const std::vector<T>& src, F&& f) {
    if (!Present(f)) return std::nullopt;
    std::vector<T> copy = src;
    RemoveBy(copy, f);
    return copy;
  }

  // Removes the elements that exc contains, keeping the order of the rest.
  template <class T>
  static void ExceptList_SO(std::vector<T>& src, const std::vector<T>& exc) {
    src.erase(std::remove_if(src.begin(), src.end(),
                             [&](const T& x) { return std::find(exc.begin(), exc.end(), x) != exc.end(); }),
              src.end());
  }
  // The same, order not kept.
  template <class T>
  static void ExceptList_NSO(std::vector<T>& src, const std::vector<T>& exc) {
    SwapRemove(src, [&](int p) {
      return std::find(exc.begin(), exc.end(), src[static_cast<size_t>(p)]) != exc.end();
    });
  }
  template <class T>
  static std::vector<T> ExceptArray_SO(const std::vector<T>& src, const std::vector<T>& exc) {
    std::vector<T> copy = src;
    ExceptList_SO(copy, exc);
    return copy;
  }
  template <class T>
  static std::vector<T> ExceptArray_NSO(const std::vector<T>& src, const std::vector<T>& exc) {
    std::vector<T> copy = src;
    ExceptList_NSO(copy, exc);
    return copy;
  }

  // Removes every element for which f(an earlier element, it) is true, keeping the first of
  // each group (order not kept).
  template <class T, class F>
  static void DistinctList(std::vector<T>& src, F&& f) {
    if (!Present(f)) return;
    int k = 0;
    for (int i = 0; i < Count(src) - k - 1; ++i) {
      int j = i + 1;
      while (j < Count(src) - k) {
        if (f(src[static_cast<size_t>(i)], src[static_cast<size_t>(j)])) {
          Swap(src, j, Count(src) - 1 - k);
          ++k;
        } else {
          ++j;
        }
      }
    }
    src.resize(src.size() - static_cast<size_t>(k));
  }

  // Sorts in place: f(pivot, item) true places item before the pivot (not stable).
  template <class T, class F>
  static void MySort(std::vector<T>& src, F&& f) {
    if (src.empty() || !Present(f)) return;
    QuickSort(src, 0, Count(src) - 1, f);
  }

  // Lomuto quicksort. It recurses into the smaller part and loops over the larger one, so an
  // already sorted list cannot exhaust the stack; the order of the result is the same.
  template <class T, class F>
  static void QuickSort(std::vector<T>& a, int left, int right, F&& f) {
    while (left < right) {
      int p = Partition(a, left, right, f);
      if (p - left < right - p) {
        QuickSort(a, left, p - 1, f);
        left = p + 1;
      } else {
        QuickSort(a, p + 1, right, f);
        right = p - 1;
      }
    }
  }
  template <class T, class F>
  static int Partition(std::vector<T>& a, int left, int right, F&& f) {
    T pivot = a[static_cast<size_t>(right)];
    int b = left - 1;
    for (int j = left; j < right; ++j) {
      if (f(pivot, a[static_cast<size_t>(j)])) {
        ++b;
        Swap(a, b, j);
      }
    }
    Swap(a, b + 1, right);
    return b + 1;
  }

  // src[key] = updater(src[key], or dv when missing); returns src.
  template <class M, class K, class F, class V>
  static M& Update(M& src, const K& key, F&& updater, const V& dv) {
    if (!Present(updater)) return src;
    auto it = src.find(key);
    if (it == src.end()) {
      src.emplace(key, updater(dv));
    } else {
      it->second = updater(it->second);
    }
    return src;
  }

 private:
  template <class F>
  static bool Present(const F& f) {
    if constexpr (std::is_constructible_v<bool, const F&>) {
      return static_cast<bool>(f);
    } else {
      return true;
    }
  }

  template <class T>
  static int Count(const std::vector<T>& v) {
    return static_cast<int>(v.size());
  }

  // Swap-to-end removal: a hit at p is exchanged with the last unremoved element and p is
  // examined again; the removed tail is cut at the end.
  template <class T, class Hit>
  static void SwapRemove(std::vector<T>& src, Hit&& hit) {
    int k = 0;
    int p = 0;
    while (p < Count(src) - k) {
      if (hit(p)) {
        Swap(src, p, Count(src) - 1 - k);
        ++k;
      } else {
        ++p;
      }
    }
    src.resize(src.size() - static_cast<size_t>(k));
  }

  template <class T>
  static std::string Text(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
      return v ? "True" : "False";
    } else if constexpr (std::is_convertible_v<const T&, std::string>) {
      return std::string(v);
    } else if constexpr (std::is_arithmetic_v<T>) {
      char buf[64];
      auto r = std::to_chars(buf, buf + sizeof buf, v);
      return std::string(buf, r.ptr);
    } else {
      std::ostringstream os;
      os << v;
      return os.str();
    }
  }
};

}  // namespace ClientServerLib
