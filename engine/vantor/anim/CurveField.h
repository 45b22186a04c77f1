#pragma once
// Animation curves as template fields: a JSON array of keys, each [time, value] or
// [time, value, inTangent, outTangent] or {"time", "value", "inTangent", "outTangent"}.
// An empty array is a curve without keys.
#include <nlohmann/json.hpp>
#include <vector>

#include "vantor/anim/AnimationCurve.h"
#include "vantor/assets/FieldCodec.h"

namespace vantor {

template <>
struct FieldCodec<AnimationCurve> {
  static bool Read(const nlohmann::json& j, AnimationCurve& out, const ReadContext&) {
    if (!j.is_array()) return false;
    std::vector<Keyframe> keys;
    for (const auto& k : j) {
      Keyframe key;
      if (k.is_array() && (k.size() == 2 || k.size() == 4)) {
        for (const auto& v : k) {
          if (!v.is_number()) return false;
        }
        key = Keyframe(k[0].get<float>(), k[1].get<float>(), k.size() == 4 ? k[2].get<float>() : 0.0f,
                       k.size() == 4 ? k[3].get<float>() : 0.0f);
      } else if (k.is_object() && k.contains("time") && k.contains("value") && k["time"].is_number() &&
                 k["value"].is_number()) {
        key = Keyframe(k["time"].get<float>(), k["value"].get<float>(), k.value("inTangent", 0.0f),
                       k.value("outTangent", 0.0f));
      } else {
        return false;
      }
      keys.push_back(key);
    }
    out = AnimationCurve(std::move(keys));
    return true;
  }
  static void Copy(const AnimationCurve& src, AnimationCurve& dst, const CloneMap&) { dst = src; }
};

}  // namespace vantor
