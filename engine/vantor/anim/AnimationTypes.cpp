// The clip-animation component in the type registry: templates give a node its default clip
// and further clips, and copies of a live node keep them.
#include "vantor/anim/Animation.h"
#include "vantor/anim/ClipField.h"
#include "vantor/assets/TypeRegistry.h"

namespace vantor {

// Writes to the output only on a match, so a failed read leaves the caller's value alone. Numbers
// must be integers from the enumeration: 4 is PingPong, while 3 and 2.0 are refused. Names are
// case-sensitive.
bool ReadWrapMode(const nlohmann::json& j, WrapMode& out) {
  if (j.is_number_integer()) {
    switch (j.get<int>()) {
      case 0:
        out = WrapMode::Default;
        return true;
      case 1:
        out = WrapMode::Once;
        return true;
      case 2:
        out = WrapMode::Loop;
        return true;
      case 4:
        out = WrapMode::PingPong;
        return true;
      case 8:
        out = WrapMode::ClampForever;
        return true;
      default:
        return false;
    }
  }
  if (!j.is_string()) return false;
  const std::string s = j.get<std::string>();
  if (s == "Default")
    out = WrapMode::Default;
  else if (s == "Once")
    out = WrapMode::Once;
  else if (s == "Loop")
    out = WrapMode::Loop;
  else if (s == "PingPong")
    out = WrapMode::PingPong;
  else if (s == "ClampForever")
    out = WrapMode::ClampForever;
  else
    return false;
  return true;
}

// Fills a local clip and hands it over only at the end, so a failure halfway through the curves
// leaves the caller's pointer as it was. The name is required and may not be empty.
bool ReadAnimationClip(const nlohmann::json& j, std::shared_ptr<AnimationClip>& out, const ReadContext& ctx) {
  if (!j.is_object()) return false;
  if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) return false;
  WrapMode mode = WrapMode::Once;
  // Without the key the mode stays Once, whereas a "wrapMode" that cannot be read rejects the
  // whole clip.
  if (j.contains("wrapMode") && !ReadWrapMode(j["wrapMode"], mode)) return false;
  auto clip = std::make_shared<AnimationClip>(j["name"].get<std::string>(), mode);
  if (j.contains("length")) {
    // Negative lengths are refused because the clip uses a negative number to mean that no length
    // is set. Zero passes and overrides the time of the last key.
    if (!j["length"].is_number() || j["length"].get<float>() < 0) return false;
    clip->SetLength(j["length"].get<float>());
  }
  if (j.contains("curves")) {
    if (!j["curves"].is_array()) return false;
    for (const auto& c : j["curves"]) {
      if (!c.is_object() || !c.contains("property") || !c["property"].is_string() || !c.contains("keys"))
        return false;
      const std::string property = c["property"].get<std::string>();
      // Checked at read time, so a module that adds a property must register its setter before
      // templates using it are read.
      if (!AnimationProperties::IsRegistered(property)) return false;
      // Left empty when the key is absent, which binds the curve to the animated node itself.
      std::string path;
      if (c.contains("path")) {
        if (!c["path"].is_string()) return false;
        path = c["path"].get<std::string>();
      }
      AnimationCurve curve;
      if (!FieldCodec<AnimationCurve>::Read(c["keys"], curve, ctx)) return false;
      // Two entries with the same path and property do not add up: the later curve replaces the
      // earlier one.
      clip->SetCurve(path, property, std::move(curve));
    }
  }
  out = std::move(clip);
  return true;
}

void RegisterAnimationTypes() {
  using Clips = std::vector<std::shared_ptr<AnimationClip>>;
  // "clips" before "clip" so a copy adds the extra clips first and then names the default.
  TypeRegistry::Register<Animation>("Animation")
      .Field("playAutomatically", &Animation::playAutomatically)
      .Field("wrapMode", &Animation::wrapMode)
      .Property<Clips>(
          "clips",
          [](const Animation& a) {
            Clips all;
            for (const auto& s : a.states()) {
              // States without a clip are left out, so the list handed to a copy holds no null
              // entries from here.
              if (s->clipPtr()) all.push_back(s->clipPtr());
            }
            return all;
          },
          [](Animation& a, Clips clips) {
            // Clips are added one by one under their own names, and this setter removes none that
            // the component already has. A null entry is passed on with an empty name, since there
            // is no clip to ask for one.
            for (auto& c : clips) a.AddClip(c, c ? c->name() : std::string());
          })
      .Property<std::shared_ptr<AnimationClip>>(
          "clip", [](const Animation& a) { return a.clipPtr(); },
          [](Animation& a, std::shared_ptr<AnimationClip> c) { a.SetClip(std::move(c)); });
}

}  // namespace vantor
