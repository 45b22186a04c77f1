/*
 * Turns node paths into nodes and back. Find walks down one step at a time through Child, while
 * Between walks up the parents, names each node with Step and joins the names in reverse. Both
 * directions count live siblings in child order, so a path written by one leads back through the
 * other while the tree is unchanged.
 */
#include "vantor/front/NodePath.h"

#include <charconv>
#include <vector>

#include "vantor/core/Node.h"

namespace vantor {

namespace {

// "Name[3]" -> ("Name", 3); false when the step has no well-formed place.
bool SplitPlace(std::string_view step, std::string_view& name, size_t& place) {
  // The shortest step with a place, such as "a[1]", has four characters.
  if (step.size() < 4 || step.back() != ']') return false;
  size_t open = step.rfind('[');
  if (open == std::string_view::npos || open == 0) return false;
  std::string_view digits = step.substr(open + 1, step.size() - open - 2);
  // Places start at 1 and have one spelling: "[0]" and "[02]" are refused.
  if (digits.empty() || digits.front() == '0') return false;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), place);
  if (ec != std::errc() || end != digits.data() + digits.size()) return false;
  name = step.substr(0, open);
  return true;
}

Node* Child(const Node* parent, std::string_view step) {
  for (Node* c : parent->children()) {
    if (!c->IsDestroyed() && c->name() == step) return c;
  }
  std::string_view name;
  size_t place = 0;
  if (!SplitPlace(step, name, place)) return nullptr;
  for (Node* c : parent->children()) {
    // The count drops only on a live child of that name: for "[2]" the first match leaves 1, the
    // second reaches 0 and is returned.
    if (!c->IsDestroyed() && c->name() == name && --place == 0) return c;
  }
  return nullptr;
}

}  // namespace

Node* NodePath::Find(const Node* from, std::string_view path) {
  if (!from) return nullptr;
  const Node* current = from;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view step =
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // Empty steps are skipped, so leading, doubled and trailing slashes change nothing.
    if (!step.empty()) {
      current = Child(current, step);
      if (!current) return nullptr;
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return const_cast<Node*>(current);
}

std::string NodePath::Step(const Node* node) {
  const Node* parent = node->parent();
  if (!parent) return node->name();
  size_t place = 0, same = 0;
  for (Node* c : parent->children()) {
    if (c->IsDestroyed() || c->name() != node->name()) continue;
    ++same;
    if (c == node) place = same;
  }
  // The place stays 0 when the node itself is destroyed, as the loop passes over it; the bare name
  // is all that is left to give.
  if (same < 2 || place == 0) return node->name();
  return node->name() + "[" + std::to_string(place) + "]";
}

std::string NodePath::Between(const Node* ancestor, const Node* node) {
  std::vector<std::string> steps;
  for (const Node* n = node; n && n != ancestor; n = n->parent()) {
    // With a null ancestor the climb goes on to the top and the root's own name opens the path.
    if (!n->parent() && ancestor) return {};  // not under the ancestor
    steps.push_back(Step(n));
  }
  if (node == ancestor) return {};
  std::string path;
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += *it;
  }
  return path;
}

}  // namespace vantor
