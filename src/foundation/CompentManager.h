#pragma once
// An actor/component model of its own, apart from the engine's scene: actors own components by
// type, a manager creates, finds and removes them, runs each component's Start once (at its
// next ExeUpdate) and its Update on every ExeUpdate. The owner drives ExeUpdate; no locks, one
// thread per manager.
//
//   class Hero : public ActorBase {
//     ICompentManager* CompentManager() override { return &world; }
//   };
//   hero.AddComponent<Mover>();   // Awake now, Start and Update from the next ExeUpdate
//   world.ExeUpdate([](const std::exception& e) { Log(e); });
//
// Components are shared objects; the manager keeps them while they are added (and a removed
// one whose Start is still queued until that Start has run).
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace ClientServerLib {

class IActor;
class ICompentManager;

class IUpdate {
 public:
  virtual ~IUpdate() = default;
  virtual void Update() = 0;
};

class IStart {
 public:
  virtual ~IStart() = default;
  virtual void Start() = 0;
};

class IComponent {
 public:
  virtual ~IComponent() = default;
  virtual void Awake() = 0;
  virtual void OnDestroy() = 0;
};

// An actor that makes its own components (pooled or configured ones) instead of the plain
// parameterless construction.
class IComponentCreater {
 public:
  virtual ~IComponentCreater() = default;
  // A new component of the given type; it must be of that type (or derive from it).
  virtual std::shared_ptr<IComponent> CreateComponent(std::type_index type) = 0;

  // A component of type T; a creater that makes nothing, or something else, throws.
  template <class T>
  std::shared_ptr<T> CreateComponent() {
    auto made = std::dynamic_pointer_cast<T>(CreateComponent(std::type_index(typeid(T))));
    if (!made) throw std::runtime_error(std::string("the component creater made no ") + typeid(T).name());
    return made;
  }
};

class IActor {
 public:
  virtual ~IActor() = default;
  template <class T>
  std::shared_ptr<T> AddComponent();
  template <class T>
  std::shared_ptr<T> GetComponent();
  template <class T>
  bool RemoveComponent();
  virtual void RemoveAllCompoent() = 0;

 protected:
  // The manager the templates above forward to; none: adds and finds give null.
  virtual ICompentManager* ServingManager() = 0;
};

using ComponentExceptionHandler = std::function<void(const std::exception&)>;

class ICompentManager {
 public:
  using ComponentTest = std::function<bool(const IComponent&)>;
  using ComponentMaker = std::function<std::shared_ptr<IComponent>(IActor* obj)>;

  virtual ~ICompentManager() = default;

  // The operations by type; each forwards to the virtual form below with a type test and,
  // for adding, the way to make a T.
  template <class T>
  std::shared_ptr<T> AddComponent(IActor* obj) {
    static_assert(std::is_base_of_v<IComponent, T>);
    return std::dynamic_pointer_cast<T>(AddComponent(obj, IsA<T>(), MakerOf<T>()));
  }
  template <class T>
  std::shared_ptr<T> GetComponent(IActor* obj) {
    return std::dynamic_pointer_cast<T>(GetComponent(obj, IsA<T>()));
  }
  template <class T>
  bool RemoveComponent(IActor* obj) {
    return RemoveComponent(obj, IsA<T>());
  }

  virtual std::shared_ptr<IComponent> AddComponent(IActor* obj, const ComponentTest& isT,
                                                   const ComponentMaker& make) = 0;
  virtual std::shared_ptr<IComponent> GetComponent(IActor* obj, const ComponentTest& isT) = 0;
  virtual bool RemoveComponent(IActor* obj, const ComponentTest& isT) = 0;
  virtual void RemoveAllCompoent(IActor* obj) = 0;
  virtual void ExeUpdate(const ComponentExceptionHandler& onException) = 0;

 private:
  template <class T>
  static ComponentTest IsA() {
    return [](const IComponent& c) { return dynamic_cast<const T*>(&c) != nullptr; };
  }
  template <class T>
  static ComponentMaker MakerOf() {
    return [](IActor* obj) -> std::shared_ptr<IComponent> {
      if (auto* creater = dynamic_cast<IComponentCreater*>(obj)) return creater->CreateComponent<T>();
      if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        return std::make_shared<T>();
      } else {
        throw std::logic_error(std::string("no parameterless construction of ") + typeid(T).name());
      }
    };
  }
};

// A component that knows its actor while it is added.
class ComponentBase : public IComponent {
 public:
  IActor* Actor() const { return actor; }

  void Awake() override {}
  void OnDestroy() override {}

 protected:
  IActor* actor = nullptr;

 private:
  friend class CompentManager;
  void SetActor(IActor* value) { actor = value; }
  void ClearnActor() { actor = nullptr; }
};

// An actor served by the manager it names.
class ActorBase : public IActor {
 public:
  // The manager that serves this actor; may be none.
  virtual ICompentManager* CompentManager() = 0;
  void RemoveAllCompoent() override;

 protected:
  ICompentManager* ServingManager() final { return CompentManager(); }
};

class CompentManager : public ICompentManager {
 public:
  using ICompentManager::AddComponent;
  using ICompentManager::GetComponent;
  using ICompentManager::RemoveComponent;

  // The actor's component that passes isT, made (Awake, then queued for Start and Update as
  // it implements them) when it has none; null for a null actor.
  std::shared_ptr<IComponent> AddComponent(IActor* obj, const ComponentTest& isT,
                                           const ComponentMaker& make) override;
  // The first of the actor's components that passes isT, or null.
  std::shared_ptr<IComponent> GetComponent(IActor* obj, const ComponentTest& isT) override;
  // Removes the first component that passes isT and calls its OnDestroy; always true.
  bool RemoveComponent(IActor* obj, const ComponentTest& isT) override;
  // Removes all of the actor's components without calling their OnDestroy.
  void RemoveAllCompoent(IActor* obj) override;
  // Runs the queued starts, then every update; a failure goes to onException (when given) and
  // the loop goes on. Starts queued or components added meanwhile are taken in the same pass.
  void ExeUpdate(const ComponentExceptionHandler& onException) override;

  // Read access for owners and tests.
  const std::unordered_map<IActor*, std::vector<std::shared_ptr<IComponent>>>& allCompents() const {
    return _allCompents;
  }
  const std::vector<std::shared_ptr<IUpdate>>& updateCompents() const { return _updateCompents; }
  size_t startCount() const { return _startCompents.size(); }

 private:
  void RemoveFromUpdates(const IComponent* component);
  static void ClearActorOf(IComponent* component);

  std::unordered_map<IActor*, std::vector<std::shared_ptr<IComponent>>> _allCompents;
  std::vector<std::shared_ptr<IUpdate>> _updateCompents;
  std::deque<std::shared_ptr<IStart>> _startCompents;
};

template <class T>
std::shared_ptr<T> IActor::AddComponent() {
  ICompentManager* manager = ServingManager();
  return manager ? manager->AddComponent<T>(this) : nullptr;
}

template <class T>
std::shared_ptr<T> IActor::GetComponent() {
  ICompentManager* manager = ServingManager();
  return manager ? manager->GetComponent<T>(this) : nullptr;
}

template <class T>
bool IActor::RemoveComponent() {
  ICompentManager* manager = ServingManager();
  return manager ? manager->RemoveComponent<T>(this) : true;
}

}  // namespace ClientServerLib
