#pragma once
// Small operations on callbacks: Do (call once, n times, over a range), Try and SafeInvoke (call
// a callback that may be absent; a failure never leaves the call but goes to an optional handler
// and a default result comes back). Handlers take `const std::exception&`; a handler may return
// the result to use. A failure inside the handler itself is not caught.
//
//   FunHelper::Try([] { return Parse(); }, [](const std::exception& e) { Util::LogException(e); });
//   FunHelper::SafeInvoke(callback, ok, text, nullptr);   // arguments, then the handler (or nullptr)
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/CTuple.h"

namespace ClientServerLib {

class FunHelper {
 public:
  // ---- Do: nothing is caught ----

  // Calls the callback once and returns its result; an absent callback throws bad_function_call.
  template <class F>
  static decltype(auto) Do(F&& action) {
    if (Absent(action)) throw std::bad_function_call();
    return action();
  }

  // Calls action(i) for i = 0 .. times-1; a callback with a result gives the list of results.
  template <class F>
  static auto Do(F&& action, int times) {
    using R = std::invoke_result_t<F&, int>;
    if (Absent(action)) throw std::bad_function_call();
    if constexpr (std::is_void_v<R>) {
      for (int i = 0; i < times; ++i) action(i);
    } else {
      std::vector<R> results;
      for (int i = 0; i < times; ++i) results.push_back(action(i));
      return results;
    }
  }

  // Calls action(i) from start to end inclusive, up or down; a predicate (bool result) stops the
  // walk after the first value for which it returns false.
  template <class F>
  static void Do(int start, int end, F&& action) {
    using R = std::invoke_result_t<F&, int>;
    if (Absent(action)) throw std::bad_function_call();
    const int step = end > start ? 1 : (end < start ? -1 : 0);
    for (int i = start;; i += step) {
      if constexpr (std::is_same_v<R, bool>) {
        if (!action(i)) return;
      } else {
        action(i);
      }
      if (i == end) return;
    }
  }

  // ---- Try: the callback's failure goes to the handler (or is swallowed) ----

  template <class F, class H = std::nullptr_t>
  static auto Try(F&& action, H&& exception = nullptr) {
    using R = std::invoke_result_t<F&>;
    if (Absent(action)) return DefaultOf<R>();
    try {
      return action();
    } catch (const std::exception& e) {
      return Handle<R>(exception, e);
    } catch (...) {
      return Handle<R>(exception, std::runtime_error("unknown failure"));
    }
  }

  // ---- SafeInvoke(action, args..., exception) ----

  template <class F, class... Rest>
  static auto SafeInvoke(F&& action, Rest&&... rest) {
    static_assert(sizeof...(Rest) >= 1,
                  "SafeInvoke(action, args..., exception): pass nullptr for no handler");
    auto all = std::forward_as_tuple(std::forward<Rest>(rest)...);
    return InvokeSplit(action, all, std::make_index_sequence<sizeof...(Rest) - 1>{});
  }

  // The default result: nothing, zero, null, or a new tuple of defaults for tuple results.
  template <class R>
  static R DefaultOf() {
    if constexpr (std::is_void_v<R>) {
      return;
    } else if constexpr (IsTuplePtr<R>::value) {
      return std::make_shared<typename R::element_type>();
    } else {
      return R{};
    }
  }

 private:
  template <class T>
  struct IsTuplePtr : std::false_type {};
  template <class... Ts>
  struct IsTuplePtr<std::shared_ptr<CTuple<Ts...>>> : std::true_type {};

  template <class F>
  static bool Absent(const F& f) {
    using D = std::decay_t<F>;
    if constexpr (std::is_same_v<D, std::nullptr_t>) {
      return true;
    } else if constexpr (std::is_pointer_v<D> || detail::IsStdFunction<D>::value) {
      return !f;
    } else {
      return false;
    }
  }

  template <class R, class H>
  static R Handle(H& handler, const std::exception& e) {
    if (Absent(handler)) return DefaultOf<R>();
    if constexpr (std::is_same_v<std::decay_t<H>, std::nullptr_t>) {
      return DefaultOf<R>();
    } else {
      using HR = std::invoke_result_t<H&, const std::exception&>;
      if constexpr (!std::is_void_v<R> && std::is_convertible_v<HR, R>) {
        return handler(e);
      } else {
        handler(e);
        return DefaultOf<R>();
      }
    }
  }

  template <class F, class Tuple, size_t... I>
  static auto InvokeSplit(F& action, Tuple& all, std::index_sequence<I...>) {
    constexpr size_t N = sizeof...(I);
    auto& handler = std::get<N>(all);
    using R = std::invoke_result_t<F&, std::tuple_element_t<I, Tuple>...>;
    if (Absent(action)) return DefaultOf<R>();
    try {
      return action(std::get<I>(all)...);
    } catch (const std::exception& e) {
      return Handle<R>(handler, e);
    } catch (...) {
      return Handle<R>(handler, std::runtime_error("unknown failure"));
    }
  }
};

}  // namespace ClientServerLib
