#pragma once
// Base of everything the engine owns (nodes and components), and the weak handle the game
// uses for the engine's null test: a Ref is false once its object has been destroyed.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace vantor {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Unique for the life of the process; never reused.
  uint64_t GetInstanceID() const { return id_; }
  bool IsDestroyed() const { return !alive_->alive; }

  virtual const std::string& GetName() const = 0;

  struct Liveness {
    bool alive = true;
  };
  const std::shared_ptr<Liveness>& LivenessToken() const { return alive_; }

 protected:
  // Called by the owner when the object stops existing for the game (before its memory goes).
  void MarkDestroyed() { alive_->alive = false; }

 private:
  uint64_t id_;
  std::shared_ptr<Liveness> alive_;
};

// A weak handle to an engine object. Tests false once the object is destroyed, like the
// engine's overloaded null check; dereferencing a dead Ref is a programming error.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : ptr_(object) {
    if (object) token_ = object->LivenessToken();
  }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : ptr_(other.Get()), token_(other.Token()) {}

  T* Get() const { return (token_ && token_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsAlive() const { return Get() != nullptr; }

  // Handles compare by the object they name while it lives; a destroyed object compares
  // equal to null, as the engine's comparison does.
  template <typename U>
  bool operator==(const Ref<U>& other) const {
    return static_cast<const void*>(Get()) == static_cast<const void*>(other.Get());
  }
  bool operator==(std::nullptr_t) const { return !IsAlive(); }
  bool operator==(const T* other) const { return Get() == other; }

  void Reset() {
    ptr_ = nullptr;
    token_.reset();
  }

  const std::shared_ptr<Object::Liveness>& Token() const { return token_; }
  // The pointer as stored, alive or not; only for identity comparisons.
  T* RawPointer() const { return ptr_; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<Object::Liveness> token_;
};

}  // namespace vantor
