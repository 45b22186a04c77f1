#pragma once
// Clip animations as template fields. A clip is written inline:
//
//   {"name": "Win", "wrapMode": "Loop", "length": 1.0,
//    "curves": [{"path": "Center", "property": "localScale.x", "keys": [[0, 1], [0.5, 1.2], [1, 1]]}]}
//
// "wrapMode" is "Once", "Loop", "PingPong", "ClampForever" or the enumeration's number;
// "length" is optional (the last key's time otherwise); keys follow CurveField.h. A curve on a
// property no setter is registered for does not fit, so a template names only real ones.
// Copies of a live node share the clip objects: a clip is not changed once it is playing.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "vantor/anim/AnimationClip.h"
#include "vantor/anim/CurveField.h"
#include "vantor/assets/FieldCodec.h"

namespace vantor {

bool ReadWrapMode(const nlohmann::json& j, WrapMode& out);
// Reads one inline clip; false (nothing changed) when the description does not fit.
bool ReadAnimationClip(const nlohmann::json& j, std::shared_ptr<AnimationClip>& out, const ReadContext& ctx);

template <>
struct FieldCodec<std::shared_ptr<AnimationClip>> {
  static bool Read(const nlohmann::json& j, std::shared_ptr<AnimationClip>& out, const ReadContext& ctx) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    return ReadAnimationClip(j, out, ctx);
  }
  static void Copy(const std::shared_ptr<AnimationClip>& src, std::shared_ptr<AnimationClip>& dst,
                   const CloneMap&) {
    dst = src;
  }
};

// Registers the clip-animation component with the type registry (with the engine's types).
void RegisterAnimationTypes();

}  // namespace vantor
