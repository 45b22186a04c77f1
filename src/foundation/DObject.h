#pragma once
// Base of disposable objects. Dispose() runs the virtual Dispose(true) each time it is called and
// cancels the finaliser; an object made with DObject::MakeShared that is dropped without
// Dispose() gets Dispose(false) from its finaliser (the deleter), while it is still whole.
// A subclass that overrides Dispose(bool) adds `using DObject::Dispose;` to keep Dispose() visible.
#include <memory>
#include <utility>

namespace ClientServerLib {

class DObject {
 public:
  DObject() = default;
  DObject(const DObject&) = delete;
  DObject& operator=(const DObject&) = delete;
  virtual ~DObject() = default;

  // False when made; true once disposal has begun.
  bool IsDispose = false;

  void Dispose() {
    Dispose(true);
    finalizerCancelled_ = true;
  }
  // Subclasses release their own resources here and call the base.
  virtual void Dispose(bool dispoing) { IsDispose = true; }

  bool FinalizerCancelled() const { return finalizerCancelled_; }

  // A shared object whose last release runs the finaliser unless Dispose() was called.
  template <class T, class... Args>
  static std::shared_ptr<T> MakeShared(Args&&... args) {
    return std::shared_ptr<T>(new T(std::forward<Args>(args)...), [](T* obj) {
      if (!obj->FinalizerCancelled()) obj->Dispose(false);
      delete obj;
    });
  }

 private:
  bool finalizerCancelled_ = false;
};

}  // namespace ClientServerLib
