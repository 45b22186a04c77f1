#pragma once
// Routines: C++20 coroutines hosted on a component and resumed by the frame loop.
//
//   Routine Blink(Node* n) {
//     while (true) {
//       n->SetActive(!n->activeSelf());
//       co_await WaitForSeconds{0.5};
//     }
//   }
//   component->StartCoroutine(Blink(node));
//
// Waits: NextFrame{}, WaitForSeconds{s} (scaled time), WaitForSecondsRealtime{s},
// WaitUntil{pred}, WaitWhile{pred}, an AsyncOperation, a Coroutine handle (waits for that
// routine to end), or another Routine (runs it as a child and waits for it).
//
// A coroutine lambda must not capture anything: the lambda object is gone long before the
// routine ends.
//
// A predicate lambda that captures something with a destructor (a shared_ptr, a string) must
// not be written inside the co_await expression: GCC 12 destroys such a lambda temporary twice
// there. Name the wait first:
//   WaitUntil ready{[state] { return state->done; }};
//   co_await ready; Pass what it needs as parameters (by value, or by reference to something that
// outlives the routine).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "vantor/core/Object.h"

namespace vantor {

class Component;
struct RoutineState;

struct NextFrame {};
struct WaitForSeconds {
  double seconds = 0;
};
struct WaitForSecondsRealtime {
  double seconds = 0;
};
struct WaitUntil {
  std::function<bool()> predicate;
};
struct WaitWhile {
  std::function<bool()> predicate;
};

// Something that finishes later (a load, a web request); routines can wait on it.
class AsyncOperation {
 public:
  AsyncOperation() : state_(std::make_shared<State>()) {}
  bool isDone() const { return state_->done; }
  float progress() const { return state_->done ? 1.0f : state_->progress; }
  void SetProgress(float p) { state_->progress = p; }
  // Marks it done and calls the completion callbacks once.
  void Complete();
  void OnCompleted(std::function<void()> callback);

 private:
  struct State {
    bool done = false;
    float progress = 0;
    std::vector<std::function<void()>> completed;
  };
  std::shared_ptr<State> state_;
};

// A handle to a started routine.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(std::shared_ptr<RoutineState> state) : state_(std::move(state)) {}
  bool IsDone() const;
  bool IsValid() const { return state_ != nullptr; }
  const std::shared_ptr<RoutineState>& state() const { return state_; }

 private:
  std::shared_ptr<RoutineState> state_;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  enum class WaitKind { None, Frame, Seconds, Realtime, Until, While, Operation, Child };
  struct Wait {
    WaitKind kind = WaitKind::None;
    double target = 0;
    uint64_t frame = 0;
    std::function<bool()> predicate;
    AsyncOperation operation;
    std::shared_ptr<RoutineState> child;
  };

  template <typename W>
  struct Awaiter {
    promise_type* promise;
    W wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    Wait wait;
    std::exception_ptr error;
    RoutineState* state = nullptr;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    Awaiter<NextFrame> await_transform(NextFrame w) { return {this, w}; }
    Awaiter<WaitForSeconds> await_transform(WaitForSeconds w) { return {this, w}; }
    Awaiter<WaitForSecondsRealtime> await_transform(WaitForSecondsRealtime w) { return {this, w}; }
    Awaiter<WaitUntil> await_transform(WaitUntil w) { return {this, std::move(w)}; }
    Awaiter<WaitWhile> await_transform(WaitWhile w) { return {this, std::move(w)}; }
    Awaiter<AsyncOperation> await_transform(AsyncOperation w) { return {this, std::move(w)}; }
    Awaiter<Coroutine> await_transform(Coroutine w) { return {this, std::move(w)}; }
    Awaiter<Coroutine> await_transform(Routine&& child);
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  Handle Release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }

 private:
  Handle handle_ = nullptr;
};

template <>
void Routine::Awaiter<NextFrame>::await_suspend(Handle) noexcept;
template <>
void Routine::Awaiter<WaitForSeconds>::await_suspend(Handle) noexcept;
template <>
void Routine::Awaiter<WaitForSecondsRealtime>::await_suspend(Handle) noexcept;
template <>
void Routine::Awaiter<WaitUntil>::await_suspend(Handle) noexcept;
template <>
void Routine::Awaiter<WaitWhile>::await_suspend(Handle) noexcept;
template <>
void Routine::Awaiter<AsyncOperation>::await_suspend(Handle) noexcept;
template <>
void Routine::Awaiter<Coroutine>::await_suspend(Handle) noexcept;

// Book-keeping of one started routine, owned by the world's routine list.
struct RoutineState {
  Ref<Component> host;
  Routine::Handle handle = nullptr;
  bool done = false;
  bool running = false;
  bool stopRequested = false;
  ~RoutineState();
};

}  // namespace vantor
