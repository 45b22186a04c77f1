/*
 * Covers the ownership of coroutine frames and what happens when a routine awaits something.
 * Awaiting runs no timer here: each await_suspend just records in the promise what the routine
 * waits for, with the current frame number. Frames are destroyed by whichever Routine or
 * RoutineState holds the handle.
 */
#include "vantor/core/Routine.h"

#include "vantor/core/Component.h"
#include "vantor/core/World.h"

namespace vantor {

void AsyncOperation::Complete() {
  if (state_->done) return;
  state_->done = true;
  state_->progress = 1;
  // The list is moved out and done is already set, so a callback that calls OnCompleted runs its
  // new callback at once instead of growing the list being iterated. Repeated calls return early,
  // so callbacks run once.
  auto callbacks = std::move(state_->completed);
  state_->completed.clear();
  for (auto& cb : callbacks) cb();
}

void AsyncOperation::OnCompleted(std::function<void()> callback) {
  if (state_->done) {
    callback();
  } else {
    state_->completed.push_back(std::move(callback));
  }
}

bool Coroutine::IsDone() const { return !state_ || state_->done; }

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    // Clearing the source leaves one owner; otherwise both destructors would destroy the same
    // frame.
    o.handle_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

RoutineState::~RoutineState() {
  if (handle) handle.destroy();
}

namespace {

Routine::Wait BaseWait(Routine::WaitKind kind) {
  Routine::Wait w;
  w.kind = kind;
  World* world = World::Current();
  w.frame = world ? world->time().frameCount : 0;
  return w;
}

double Now(bool scaled) {
  World* world = World::Current();
  if (!world) return 0;
  return scaled ? world->time().time : world->time().unscaledTime;
}

}  // namespace

template <>
void Routine::Awaiter<NextFrame>::await_suspend(Handle) noexcept {
  promise->wait = BaseWait(WaitKind::Frame);
}

template <>
void Routine::Awaiter<WaitForSeconds>::await_suspend(Handle) noexcept {
  promise->wait = BaseWait(WaitKind::Seconds);
  // Stored as an absolute time on the scaled clock: waiting 2 seconds at time 12.5 gives a target
  // of 14.5.
  promise->wait.target = Now(true) + wait.seconds;
}

template <>
void Routine::Awaiter<WaitForSecondsRealtime>::await_suspend(Handle) noexcept {
  promise->wait = BaseWait(WaitKind::Realtime);
  promise->wait.target = Now(false) + wait.seconds;
}

template <>
void Routine::Awaiter<WaitUntil>::await_suspend(Handle) noexcept {
  promise->wait = BaseWait(WaitKind::Until);
  promise->wait.predicate = std::move(wait.predicate);
}

template <>
void Routine::Awaiter<WaitWhile>::await_suspend(Handle) noexcept {
  promise->wait = BaseWait(WaitKind::While);
  promise->wait.predicate = std::move(wait.predicate);
}

template <>
void Routine::Awaiter<AsyncOperation>::await_suspend(Handle) noexcept {
  promise->wait = BaseWait(WaitKind::Operation);
  promise->wait.operation = wait;
}

template <>
void Routine::Awaiter<Coroutine>::await_suspend(Handle) noexcept {
  promise->wait = BaseWait(WaitKind::Child);
  promise->wait.child = wait.state();
}

// Awaiting a Routine directly starts it as a coroutine on the same host and waits for that. If the
// host is gone, the child is not started and the empty Coroutine already counts as done.
Routine::Awaiter<Coroutine> Routine::promise_type::await_transform(Routine&& child) {
  Component* host = state ? state->host.Get() : nullptr;
  Coroutine started = host ? host->StartCoroutine(std::move(child)) : Coroutine();
  return {this, started};
}

}  // namespace vantor
