#pragma once
// Calls a callback only when it is present: for any callback shape (std::function,
// vantor::Delegate, vantor::Event, function pointers), with its arguments.
//
//   SomeExtend::MyInvoke(onDone);                 // no arguments
//   SomeExtend::MyInvoke(onResult, true, reply);  // bool and a reference
#include <type_traits>
#include <utility>

namespace CFramework {

class SomeExtend {
 public:
  template <class F, class... Args>
  static void MyInvoke(F&& callback, Args&&... args) {
    if constexpr (requires { callback.Invoke(std::forward<Args>(args)...); }) {
      callback.Invoke(std::forward<Args>(args)...);  // an event: an empty list calls nobody
    } else if constexpr (std::is_constructible_v<bool, const std::remove_cvref_t<F>&>) {
      if (static_cast<bool>(callback)) callback(std::forward<Args>(args)...);
    } else {
      callback(std::forward<Args>(args)...);  // a plain callable is always present
    }
  }
};

}  // namespace CFramework
