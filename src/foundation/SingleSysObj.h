#pragma once
// Base of the plain (non-scene) singletons:
//
//   class LoginManager : public ClientServerLib::SingleSysObj<LoginManager> {
//     friend class ClientServerLib::SingleSysObj<LoginManager>;  // when the constructor is private
//     void Init() override { ... }                                // runs once, after construction
//   };
//   LoginManager::I().Foo();
//
// Every read of I() takes the class's re-entrant lock, so creation and Init() happen exactly once
// however many threads race, and Init() (or anything it calls) may read I() and gets the
// instance being initialised. The instance is never replaced or released.
#include <mutex>

namespace ClientServerLib {

template <class T>
class SingleSysObj {
 public:
  virtual ~SingleSysObj() = default;

  static T& I() {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (instance_ == nullptr) {
      // A failing constructor stores nothing, so the next read tries again.
      T* created = new T();
      instance_ = created;
      // A failing Init() reaches the caller; the instance stays and Init() is not run again.
      created->Init();
    }
    return *instance_;
  }

  virtual void Init() {}

 protected:
  SingleSysObj() = default;

 private:
  static std::recursive_mutex& Lock() {
    static std::recursive_mutex lock;  // one per concrete class, made on first use
    return lock;
  }
  static inline T* instance_ = nullptr;  // intentionally never deleted: lives for the process
};

}  // namespace ClientServerLib
