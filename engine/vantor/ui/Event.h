#pragma once
// An event a panel can wire: listeners added by code, plus calls wired in a template
// ("persistent" calls: a node path, a registered component type and a method with an
// optional fixed argument). Persistent calls run first, then the code's listeners in the
// order added. A listener may add or remove listeners while the event runs: the ones added
// wait for the next call, the ones removed are skipped. A listener bound to an owner is
// dropped once the owner is destroyed. A listener that throws is logged and the rest run.
#include <exception>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vantor/assets/FieldCodec.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/core/Debug.h"
#include "vantor/core/Node.h"
#include "vantor/core/Object.h"

namespace vantor {

struct PersistentCall {
  Ref<Node> target;
  std::string type;
  std::string method;
  nlohmann::json arg;
};

template <typename... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns a token for RemoveListener.
  int AddListener(Listener listener, const Object* owner = nullptr) {
    auto e = std::make_shared<Entry>();
    e->token = nextToken_++;
    e->fn = std::move(listener);
    if (owner) e->owner = owner->LivenessToken();
    listeners_.push_back(e);
    return e->token;
  }
  void RemoveListener(int token) {
    for (auto& e : listeners_) {
      if (e->token == token) e->removed = true;
    }
    std::erase_if(listeners_, [](auto& e) { return e->removed; });
  }
  // Removes the code's listeners; calls wired in a template stay, as in the engine.
  void RemoveAllListeners() {
    for (auto& e : listeners_) e->removed = true;
    listeners_.clear();
  }
  size_t GetListenerCount() const { return listeners_.size(); }
  size_t GetPersistentEventCount() const { return persistent.size(); }

  void Invoke(Args... args) {
    auto calls = persistent;
    auto snapshot = listeners_;
    for (auto& call : calls) {
      try {
        TypeRegistry::Invoke(call.target.Get(), call.type, call.method, call.arg);
      } catch (const std::exception& ex) {
        Debug::LogException(std::string("event call ") + call.type + "." + call.method +
                            " threw: " + ex.what());
      }
    }
    bool sweep = false;
    for (auto& e : snapshot) {
      if (e->removed) continue;
      if (e->owner && !e->owner->alive) {
        e->removed = sweep = true;
        continue;
      }
      try {
        e->fn(args...);
      } catch (const std::exception& ex) {
        Debug::LogException(std::string("event listener threw: ") + ex.what());
      } catch (...) {
        Debug::LogException("event listener threw a non-standard exception");
      }
    }
    if (sweep) std::erase_if(listeners_, [](auto& e) { return e->removed; });
  }

  std::vector<PersistentCall> persistent;

 private:
  struct Entry {
    int token = 0;
    Listener fn;
    std::shared_ptr<Object::Liveness> owner;
    bool removed = false;
  };
  std::vector<std::shared_ptr<Entry>> listeners_;
  int nextToken_ = 1;
};

// Template form: [{"target": "../Panel", "type": "PanelCtrl", "method": "OnClose", "arg": ...}].
template <typename... Args>
struct FieldCodec<UIEvent<Args...>> {
  static bool Read(const nlohmann::json& j, UIEvent<Args...>& out, const ReadContext& ctx) {
    if (!j.is_array()) return false;
    bool ok = true;
    for (auto& e : j) {
      if (!e.is_object() || !e.contains("method") || !e["method"].is_string()) {
        ok = false;
        continue;
      }
      PersistentCall call;
      call.target = Ref<Node>(ctx.ResolvePath(e.value("target", std::string())));
      call.type = e.value("type", std::string("GameObject"));
      call.method = e["method"].get<std::string>();
      if (e.contains("arg")) call.arg = e["arg"];
      if (!call.target)
        ok = false;
      else
        out.persistent.push_back(std::move(call));
    }
    return ok;
  }
  static void Copy(const UIEvent<Args...>& src, UIEvent<Args...>& dst, const CloneMap& map) {
    dst.persistent = src.persistent;
    for (auto& call : dst.persistent) call.target = Ref<Node>(map.Map(call.target.Get()));
  }
};

}  // namespace vantor
