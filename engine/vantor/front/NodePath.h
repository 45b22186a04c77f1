#pragma once
// Node paths a script or a test can name: "/"-separated child names, where a name shared by
// several siblings may carry the sibling's place among them, counted from 1:
// "LevelList/LevelItem(Clone)[2]" is the second child called "LevelItem(Clone)". A plain
// name is the first child of that name, as Node::Find takes it; a child whose own name
// ends in brackets is still found by that name first.
#include <string>
#include <string_view>

namespace vantor {

class Node;

class NodePath {
 public:
  // The node `path` names under `from` (active or not), or null. An empty path is `from`.
  static Node* Find(const Node* from, std::string_view path);
  // The step that names `node` under its parent: its name, with "[k]" when a sibling
  // shares it.
  static std::string Step(const Node* node);
  // The path from `ancestor` (not included) down to `node`, each step as Step gives it;
  // empty when `node` is `ancestor` or not under it.
  static std::string Between(const Node* ancestor, const Node* node);
};

}  // namespace vantor
