/*
 * Parses JSON into a tree of template nodes and builds live nodes from such a tree or from
 * existing nodes. Parsing expands prefabs in place but keeps component fields as raw JSON, because
 * references can be resolved only once live nodes exist. Both Instantiate functions work in two
 * phases: first they create the nodes and components under an inactive root, then they fill the
 * fields, and they activate the root last. Parse reports failure by log and null, while the
 * helpers below it throw.
 */
#include "vantor/assets/NodeTemplate.h"

#include <algorithm>
#include <stdexcept>

#include "vantor/assets/Resources.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/core/Component.h"
#include "vantor/core/Debug.h"

namespace vantor {
namespace {

// Templates being parsed on this thread, innermost last: a prefab naming one of them
// would never end.
thread_local std::vector<std::string> t_parsing;

// The root is depth 0, so a node at depth 64 still passes. The limit keeps the recursion from
// exhausting the stack.
constexpr int kMaxDepth = 64;

Vector2 Vec2(const nlohmann::json& j, const char* what) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
    throw std::runtime_error(std::string("'") + what + "' must be [x, y]");
  return {j[0].get<float>(), j[1].get<float>()};
}

// z may be left out and becomes 0: [3, 4] gives (3, 4, 0).
Vector3 Vec3(const nlohmann::json& j, const char* what) {
  if (!j.is_array() || j.size() < 2 || j.size() > 3)
    throw std::runtime_error(std::string("'") + what + "' must be [x, y, z]");
  for (auto& v : j) {
    if (!v.is_number()) throw std::runtime_error(std::string("'") + what + "' must be numbers");
  }
  return {j[0].get<float>(), j[1].get<float>(), j.size() > 2 ? j[2].get<float>() : 0.0f};
}

// Touches only what the JSON names. ReadNode relies on this when `out` already holds a prefab's
// values: keys that are absent keep the prefab's setting.
void ReadPlacement(const nlohmann::json& j, TemplateNode& out) {
  if (j.contains("active")) {
    if (!j["active"].is_boolean()) throw std::runtime_error("'active' must be true or false");
    out.active = j["active"].get<bool>();
  }
  if (j.contains("rect")) {
    const auto& r = j["rect"];
    if (!r.is_object()) throw std::runtime_error("'rect' must be an object");
    if (r.contains("anchorMin")) out.anchorMin = Vec2(r["anchorMin"], "anchorMin");
    if (r.contains("anchorMax")) out.anchorMax = Vec2(r["anchorMax"], "anchorMax");
    if (r.contains("pivot")) out.pivot = Vec2(r["pivot"], "pivot");
    if (r.contains("sizeDelta")) out.sizeDelta = Vec2(r["sizeDelta"], "sizeDelta");
    if (r.contains("anchoredPosition"))
      out.anchoredPosition = Vec2(r["anchoredPosition"], "anchoredPosition");
  }
  if (j.contains("localPosition")) out.localPosition = Vec3(j["localPosition"], "localPosition");
  if (j.contains("localScale")) out.localScale = Vec3(j["localScale"], "localScale");
  if (j.contains("rotation")) {
    if (!j["rotation"].is_number()) throw std::runtime_error("'rotation' must be a number");
    out.rotation = j["rotation"].get<float>();
  }
}

void ReadNode(const nlohmann::json& j, TemplateNode& out, int depth);

// Appends to `out` and never clears it, so a node based on a prefab has the prefab's components
// and children first and its own after them.
void ReadContents(const nlohmann::json& j, TemplateNode& out, int depth) {
  if (j.contains("components")) {
    const auto& cs = j["components"];
    if (!cs.is_array()) throw std::runtime_error("'components' must be an array");
    for (const auto& c : cs) {
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        throw std::runtime_error("a component needs a \"type\"");
      TemplateComponent tc;
      tc.type = c["type"].get<std::string>();
      if (c.contains("enabled")) tc.enabled = c["enabled"].is_boolean() && c["enabled"].get<bool>();
      tc.fields = nlohmann::json::object();
      // What is left after "type" and "enabled" is taken as fields, unchecked here; unknown names
      // and wrong values are reported at instantiation.
      for (auto it = c.begin(); it != c.end(); ++it) {
        if (it.key() != "type" && it.key() != "enabled") tc.fields[it.key()] = it.value();
      }
      out.components.push_back(std::move(tc));
    }
  }
  if (j.contains("children")) {
    const auto& ch = j["children"];
    if (!ch.is_array()) throw std::runtime_error("'children' must be an array");
    for (const auto& c : ch) {
      TemplateNode child;
      ReadNode(c, child, depth + 1);
      out.children.push_back(std::move(child));
    }
  }
}

void ReadNode(const nlohmann::json& j, TemplateNode& out, int depth) {
  if (depth > kMaxDepth) throw std::runtime_error("nodes nested too deep");
  if (!j.is_object()) throw std::runtime_error("a node must be an object");
  if (j.contains("prefab")) {
    if (!j["prefab"].is_string()) throw std::runtime_error("'prefab' must be a path");
    std::string path;
    if (!Resources::NormalizePath(j["prefab"].get<std::string>(), path) || path.empty())
      throw std::runtime_error("bad prefab path '" + j["prefab"].get<std::string>() + "'");
    // Must come before the load, which can parse the prefab and so return here: without the check,
    // a prefab that contains itself would recurse without end.
    if (std::find(t_parsing.begin(), t_parsing.end(), path) != t_parsing.end())
      throw std::runtime_error("prefab '" + path + "' includes itself");
    auto prefab = Resources::TryLoad<NodeTemplate>(path);
    if (!prefab) throw std::runtime_error("missing prefab '" + path + "'");
    // A deep copy, so the overrides applied below do not change the prefab's own template, which
    // others may share.
    out = prefab->root();
  } else {
    // A name is required only without a prefab, which brings its own. A given name replaces the
    // prefab's.
    if (!j.contains("name") || !j["name"].is_string()) throw std::runtime_error("a node needs a \"name\"");
  }
  if (j.contains("name")) {
    if (!j["name"].is_string()) throw std::runtime_error("'name' must be text");
    out.name = j["name"].get<std::string>();
  }
  ReadPlacement(j, out);
  ReadContents(j, out, depth);
}

size_t Count(const TemplateNode& n) {
  size_t c = 1;
  for (auto& ch : n.children) c += Count(ch);
  return c;
}

// Unset values leave the node as it was created. Anchors are set as a pair, so when one is given
// the other is taken from the node.
void ApplyPlacement(Node* n, const TemplateNode& t) {
  if (t.anchorMin || t.anchorMax)
    n->SetAnchors(t.anchorMin.value_or(n->anchorMin()), t.anchorMax.value_or(n->anchorMax()));
  if (t.pivot) n->SetPivot(*t.pivot);
  if (t.sizeDelta) n->SetSizeDelta(*t.sizeDelta);
  if (t.localPosition) n->SetLocalPosition(*t.localPosition);
  // Set after the local position, so it has the last word when a template gives both.
  if (t.anchoredPosition) n->SetAnchoredPosition(*t.anchoredPosition);
  if (t.localScale) n->SetLocalScale(*t.localScale);
  if (t.rotation) n->SetLocalRotationZ(*t.rotation);
}

// A component that exists but has no field values yet. `source` points into the template, which
// must stay alive and unchanged until the fields are read.
struct Pending {
  Component* component;
  const TypeInfo* info;
  const TemplateComponent* source;
};

// Creates components and children depth first and leaves the fields for later, since a field may
// refer to a node that is not built yet. The active flag of `t` itself is left to the caller.
void Build(Node* n, const TemplateNode& t, std::vector<Pending>& pending, const std::string& where) {
  ApplyPlacement(n, t);
  for (const auto& tc : t.components) {
    const TypeInfo* info = TypeRegistry::Find(tc.type);
    if (!info || !info->factory) {
      Debug::LogError("template '" + where + "': unknown component type '" + tc.type + "' on '" + n->Path() +
                      "'");
      // One unknown type costs that component alone; the rest of the tree is still built.
      continue;
    }
    Component* c = n->AddComponentPtr(info->factory());
    if (!tc.enabled) c->SetEnabled(false);
    pending.push_back({c, info, &tc});
  }
  for (const auto& child : t.children) {
    Node* cn = Node::Create(child.name, n);
    if (!child.active) cn->SetActive(false);
    Build(cn, child, pending, where);
  }
}

}  // namespace

void RegisterNodeTemplateLoader() {
  Resources::RegisterLoader<NodeTemplate>("NodeTemplate", {".json"}, [](const AssetData& data) {
    std::vector<NamedAsset<NodeTemplate>> out;
    // A failed parse gives an empty list instead of an exception; AssetBundle::LoadEntry, for one,
    // turns that into null.
    if (auto t = NodeTemplate::Parse(data.bytes, data.path)) out.push_back({t->name(), t});
    return out;
  });
}

std::shared_ptr<NodeTemplate> NodeTemplate::Parse(const std::string& json, const std::string& path) {
  auto t = std::make_shared<NodeTemplate>();
  t->path_ = path;
  // Both exits must pop this again. A path left behind would make a later template that uses it
  // fail as including itself.
  t_parsing.push_back(path);
  try {
    auto j = nlohmann::json::parse(json);
    ReadNode(j, t->root_, 0);
  } catch (const std::exception& e) {
    t_parsing.pop_back();
    Debug::LogError("template '" + path + "': " + e.what());
    // A null prefab makes the template around it fail too, so one broken file can log an error at
    // several levels.
    return nullptr;
  }
  t_parsing.pop_back();
  return t;
}

// Counts the root and the nodes that came from prefabs, since those are already part of the tree.
size_t NodeTemplate::nodeCount() const {
  return Count(root_);
}

Node* Instantiate(const NodeTemplate* tmpl, Node* parent) {
  if (!tmpl) return nullptr;
  const TemplateNode& t = tmpl->root();
  Node* root = Node::Create(t.name, parent);
  // Built inactive so that no component wakes before the tree is complete and wired.
  root->SetActive(false);
  std::vector<Pending> pending;
  Build(root, t, pending, tmpl->path());
  for (const Pending& p : pending) {
    // Paths start at the component's node and may not climb above this instance's root.
    ReadContext ctx{p.component->node(), root};
    for (auto it = p.source->fields.begin(); it != p.source->fields.end(); ++it) {
      const FieldInfo* f = p.info->FindField(it.key());
      if (!f) {
        Debug::LogError("template '" + tmpl->path() + "': " + p.info->name + " has no field '" + it.key() +
                        "'");
        continue;
      }
      // A field that fails to read is logged and the others go on; the instance is returned all
      // the same.
      if (!f->read(*p.component, it.value(), ctx)) {
        Debug::LogError("template '" + tmpl->path() + "': field '" + it.key() + "' of " + p.info->name +
                        " on '" + p.component->node()->Path() +
                        "' does not fit or names nothing: " + it.value().dump());
      }
    }
  }
  // An inactive template gives an inactive root, which the caller must activate.
  if (t.active) root->SetActive(true);
  return root;
}

namespace {
struct Flat {
  const Node* original;
  int parent;  // index into the list; -1 for the root
};
// Lists parents before their children and leaves out destroyed branches. A root with children A
// (holding B) and C gives root, A, B, C with parents -1, 0, 1, 0.
void Flatten(const Node* n, int parent, std::vector<Flat>& out) {
  int self = static_cast<int>(out.size());
  out.push_back({n, parent});
  for (Node* c : n->children()) {
    if (!c->IsDestroyed()) Flatten(c, self, out);
  }
}
// The copy keeps the original's anchored position, not its local one: the copy's parent may
// have another size than the original's (a panel's template lies unparented, its copy fills
// the screen), and a node anchored to an edge must stay on that edge.
void CopyPlacement(const Node* from, Node* to) {
  to->SetAnchors(from->anchorMin(), from->anchorMax());
  to->SetPivot(from->pivot());
  to->SetSizeDelta(from->sizeDelta());
  // Goes before the anchored position; swapped, the local one would have the last word.
  to->SetLocalPosition(from->localPosition());
  to->SetAnchoredPosition(from->anchoredPosition());
  to->SetLocalScale(from->localScale());
  to->SetLocalRotationZ(from->localRotationZ());
}
}  // namespace

Node* Instantiate(const Node* original, Node* parent, bool worldPositionStays) {
  if (!original || original->IsDestroyed()) return nullptr;
  // Taken before anything is made, so a copy placed inside its original is not copied too.
  std::vector<Flat> flat;
  Flatten(original, -1, flat);

  CloneMap map;
  std::vector<std::pair<const Component*, Component*>> components;
  std::vector<Node*> made(flat.size(), nullptr);
  for (size_t i = 0; i < flat.size(); ++i) {
    const Node* src = flat[i].original;
    Node* copy;
    if (flat[i].parent < 0) {
      copy = Node::Create(src->name() + "(Clone)", parent);
      copy->SetActive(false);
    } else {
      // The parent comes earlier in the list, so its copy is already in `made`.
      copy = Node::Create(src->name(), made[flat[i].parent]);
      if (!src->activeSelf()) copy->SetActive(false);
    }
    made[i] = copy;
    // Lets references be redirected in the second phase. An object without an entry, such as a
    // component of an unregistered type, is still referred to as the original.
    map.map[src] = copy;
    CopyPlacement(src, copy);
    for (auto& c : src->components()) {
      if (c->IsDestroyed()) continue;
      const TypeInfo* info = TypeRegistry::Of(*c);
      if (!info || !info->factory) {
        Debug::LogWarning("Instantiate: component of '" + src->Path() +
                          "' has an unregistered type; not copied");
        continue;
      }
      Component* nc = copy->AddComponentPtr(info->factory());
      if (!c->enabled()) nc->SetEnabled(false);
      map.map[c.get()] = nc;
      components.emplace_back(c.get(), nc);
    }
  }
  // Runs once the map is complete, so a field may point forward to a node or component copied
  // later. Of() cannot be null here: components without type info were not added to the list.
  for (auto& [src, dst] : components) {
    for (const FieldInfo& f : TypeRegistry::Of(*src)->fields) f.copy(*src, *dst, map);
  }
  Node* root = made.front();
  // Replaces the anchored placement of the root with the original's world placement. Under a given
  // parent without worldPositionStays, what CopyPlacement set stands.
  if (worldPositionStays || !parent) {
    root->SetPosition(original->position());
    root->SetRotationZ(original->rotationZ());
    Vector3 ls = original->lossyScale();
    Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
    // Local scale is the wanted world scale divided by the parent's: 2 under a parent of 4 gives
    // 0.5. Where the parent's scale is 0, the world scale is used as it is to avoid the division.
    root->SetLocalScale(
        {ps.x != 0 ? ls.x / ps.x : ls.x, ps.y != 0 ? ls.y / ps.y : ls.y, ps.z != 0 ? ls.z / ps.z : ls.z});
  }
  // Comes last, so components wake with their fields and placement set. A copy of an inactive node
  // stays inactive.
  if (original->activeSelf()) root->SetActive(true);
  return root;
}

}  // namespace vantor
