#pragma once
// Node templates: JSON node trees under the resource root (".json"), and the copying of a
// template or of a live node.
//
//   {"name": "GameSetUI", "active": true,
//    "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
//             "sizeDelta": [0, 0], "anchoredPosition": [0, 0]},
//    "localPosition": [x, y, z], "localScale": [1, 1, 1], "rotation": 0,
//    "components": [{"type": "Image", "enabled": true, "sprite": "CommonAssets/Sprite/bg"},
//                   {"type": "Button", "onClick": [{"target": ".", "type": "GameSetUICtrl",
//                                                   "method": "OnClose"}]}],
//    "children": [ ...nodes..., {"prefab": "CommonAssets/Prefab/UI/TopBar", "name": "TopBar"}]}
//
// Field values follow FieldCodec.h; references are node paths relative to the component's
// node. A {"prefab": path} node is the whole template at that path, with the name, active
// flag, rect and transform given beside it overriding the template's and its "components"
// and "children" added to the template's. Prefabs are expanded when the template loads; a
// missing or recursive prefab makes the template fail to load (logged).
//
// Instantiate builds the tree inactive, creates every component, sets every field (so
// references can point anywhere in the copy), then activates the root as the template says:
// Awake and OnEnable see a complete, wired tree. An unknown component type or field, or a
// reference that does not resolve, is logged as an error and skipped.
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "vantor/core/Math.h"
#include "vantor/core/Node.h"

namespace vantor {

struct TemplateComponent {
  std::string type;
  bool enabled = true;
  nlohmann::json fields;  // object: field name -> value
};

struct TemplateNode {
  std::string name;
  bool active = true;
  std::optional<Vector2> anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  std::optional<Vector3> localPosition, localScale;
  std::optional<float> rotation;
  std::vector<TemplateComponent> components;
  std::vector<TemplateNode> children;
};

class NodeTemplate {
 public:
  // Parses a template; `path` names it in errors and guards against recursive prefabs.
  // Null (logged) on malformed input.
  static std::shared_ptr<NodeTemplate> Parse(const std::string& json, const std::string& path);

  const std::string& name() const { return root_.name; }
  const std::string& path() const { return path_; }
  const TemplateNode& root() const { return root_; }
  size_t nodeCount() const;

 private:
  std::string path_;
  TemplateNode root_;
};

// A fresh instance of the template under `parent` (a root of the active scene when null),
// named like the template; null for a null template.
Node* Instantiate(const NodeTemplate* tmpl, Node* parent = nullptr);
inline Node* Instantiate(const std::shared_ptr<NodeTemplate>& tmpl, Node* parent = nullptr) {
  return Instantiate(tmpl.get(), parent);
}
// A copy of a live node and its subtree, named "<name>(Clone)". Components of registered
// types are copied field by field; references into the copied subtree point into the copy,
// others stay. Without worldPositionStays the copy keeps the original's local placement
// under the new parent. Components of unregistered types are left out (logged).
Node* Instantiate(const Node* original, Node* parent = nullptr, bool worldPositionStays = false);

}  // namespace vantor
