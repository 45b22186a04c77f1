#pragma once
// The object a scheduled call is tied to. An engine object (node, component, any
// vantor::Object) ends the call when it is destroyed: the call is dropped without running.
// A plain object is only recorded; it never ends a call.
//
//   SchudleManger::I()->Schudle(cb, 2.0f, this);          // `this` a component: dies with it
//   SchudleManger::I()->Schudle(cb, 2.0f, panelNode);     // a node
//   SchudleManger::I()->Schudle(cb, 2.0f, &plainModel);   // plain pointer: never ends the call
//   SchudleManger::I()->Schudle(cb, 2.0f);                // none
#include <cstddef>
#include <type_traits>

#include "vantor/core/Object.h"

namespace CFramework {

class ReferenceObject {
 public:
  ReferenceObject() = default;
  ReferenceObject(std::nullptr_t) {}  // NOLINT: none converts implicitly

  // Engine objects: a null pointer is none.
  template <class T>
  requires std::is_base_of_v<vantor::Object, std::remove_cv_t<T>> ReferenceObject(T* engineObject)  // NOLINT
      : kind_(engineObject ? Kind::Engine : Kind::None),
        engine_(const_cast<std::remove_cv_t<T>*>(engineObject)) {}
  template <class T>
  ReferenceObject(const vantor::Ref<T>& ref)  // NOLINT
      : kind_(ref.RawPointer() ? Kind::Engine : Kind::None), engine_(ref) {}

  // Plain objects: recorded by address; a null pointer is none.
  template <class T>
  requires(!std::is_base_of_v<vantor::Object, std::remove_cv_t<T>>) ReferenceObject(T* plain)  // NOLINT
      : kind_(plain ? Kind::Plain : Kind::None), plain_(plain) {}

  bool HasObject() const { return kind_ != Kind::None; }
  bool IsEngineObject() const { return kind_ == Kind::Engine; }
  // True only for an engine object that has been destroyed.
  bool IsDead() const { return kind_ == Kind::Engine && !engine_; }

  vantor::Object* GetEngineObject() const { return engine_.Get(); }
  const void* GetPlainObject() const { return plain_; }

 private:
  enum class Kind { None, Engine, Plain };
  Kind kind_ = Kind::None;
  vantor::Ref<vantor::Object> engine_;
  const void* plain_ = nullptr;
};

}  // namespace CFramework
