/*
 * Poses a node tree from keyframed curves. Sampling walks the clip's bindings in order, resolves
 * each relative path below the root, evaluates the curve and hands the resulting float to a setter
 * looked up by property name. The setters sit in one process-wide table behind a mutex, filled
 * with the built-in properties on first use and extended through registration. The clip keeps no
 * playback position, so one clip can pose several roots at different times.
 */
#include "vantor/anim/AnimationClip.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <unordered_map>

#include "vantor/core/Debug.h"
#include "vantor/core/Node.h"

namespace vantor {
namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_map<std::string, AnimationProperties::Setter> setters;
  std::set<std::string> warned;

  Registry() {
    // Each setter reads the whole vector, changes one component and writes it back, so the other
    // two keep what the node holds now. Writing 2 to "localScale.y" of a node scaled (1, 1, 1)
    // gives (1, 2, 1).
    auto axis = [this](const std::string& prefix, auto get, auto set) {
      const char* names[] = {"x", "y", "z"};
      for (int i = 0; i < 3; ++i) {
        setters[prefix + "." + names[i]] = [get, set, i](Node* n, float v) {
          Vector3 p = get(n);
          (i == 0 ? p.x : i == 1 ? p.y : p.z) = v;
          set(n, p);
        };
      }
    };
    axis(
        "localPosition", [](Node* n) { return n->localPosition(); },
        [](Node* n, Vector3 p) { n->SetLocalPosition(p); });
    axis(
        "localScale", [](Node* n) { return n->localScale(); },
        [](Node* n, Vector3 s) { n->SetLocalScale(s); });
    setters["localRotation.z"] = [](Node* n, float v) { n->SetLocalRotationZ(v); };
    // The alias gets its own copy of the setter: registering a replacement for one name later
    // leaves the other as it was.
    setters["localEulerAngles.z"] = setters["localRotation.z"];
    setters["anchoredPosition.x"] = [](Node* n, float v) {
      n->SetAnchoredPosition({v, n->anchoredPosition().y});
    };
    setters["anchoredPosition.y"] = [](Node* n, float v) {
      n->SetAnchoredPosition({n->anchoredPosition().x, v});
    };
    setters["sizeDelta.x"] = [](Node* n, float v) { n->SetSizeDelta({v, n->sizeDelta().y}); };
    setters["sizeDelta.y"] = [](Node* n, float v) { n->SetSizeDelta({n->sizeDelta().x, v}); };
    setters["active"] = [](Node* n, float v) {
      bool on = v > 0.5f;
      // Sampling repeats the same value frame after frame, so SetActive is called only when the
      // state differs. Exactly 0.5 counts as off.
      if (n->activeSelf() != on) n->SetActive(on);
    };
  }
};

Registry& TheRegistry() {
  // Built on the first call, so code that registers a property during static initialisation
  // already finds a complete table.
  static Registry registry;
  return registry;
}

}  // namespace

void AnimationProperties::Register(const std::string& name, Setter setter) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.setters[name] = std::move(setter);
}

bool AnimationProperties::IsRegistered(const std::string& name) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return r.setters.count(name) > 0;
}

bool AnimationProperties::Set(Node* node, const std::string& name, float value) {
  Registry& r = TheRegistry();
  Setter setter;
  {
    std::lock_guard lock(r.mutex);
    auto it = r.setters.find(name);
    if (it == r.setters.end()) {
      // Once per name: a clip samples every frame.
      if (r.warned.insert(name).second)
        Debug::LogWarning("animation property '" + name + "' is not registered");
      return false;
    }
    // Copied so the setter runs after the lock is released. A setter that itself registers or sets
    // a property would otherwise lock this non-recursive mutex twice.
    setter = it->second;
  }
  setter(node, value);
  return true;
}

AnimationClip::AnimationClip(std::string name, WrapMode wrapMode)
    : name_(std::move(name)), wrapMode_(wrapMode) {}

void AnimationClip::SetCurve(const std::string& relativePath, const std::string& property,
                             AnimationCurve curve) {
  for (auto& b : bindings_) {
    if (b.path == relativePath && b.property == property) {
      b.curve = std::move(curve);
      return;
    }
  }
  bindings_.push_back({relativePath, property, std::move(curve)});
}

float AnimationClip::length() const {
  // A negative length_ means unset, so an explicit 0 is returned as 0. Otherwise curves ending at
  // 0.5 and 1.2 give 1.2, and a clip without curves gives 0.
  if (length_ >= 0) return length_;
  float end = 0;
  for (const auto& b : bindings_) end = std::max(end, b.curve.EndTime());
  return end;
}

void AnimationClip::SampleAnimation(Node* root, float time) const {
  if (!root || root->IsDestroyed()) return;
  for (const auto& b : bindings_) {
    Node* target = b.path.empty() ? root : root->Find(b.path);
    if (!target || target->IsDestroyed()) continue;
    AnimationProperties::Set(target, b.property, b.curve.Evaluate(time));
  }
}

}  // namespace vantor
