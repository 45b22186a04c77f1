/*
 * Turns a logical path and a C++ type into shared assets: the path is normalised, the type's
 * loader is looked up, its suffixes are tried under the root, and the resulting list is cached by
 * type and path. The loaders, both roots and the cache live in one process-wide state behind one
 * mutex. Lookups register the built-in loaders first, so no start-up call is needed. Changing a
 * root empties the cache, and replacing a loader removes that type's entries.
 */
#include "vantor/assets/Resources.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>

#include "vantor/assets/Material.h"
#include "vantor/assets/Sprite.h"
#include "vantor/core/Debug.h"

namespace vantor {

void RegisterNodeTemplateLoader();  // NodeTemplate.cpp

namespace {

struct State {
  // Recursive because locked code re-enters: EnsureBuiltins registers loaders, LoadAllNamedErased
  // calls SuffixFor, and a loader that runs under the lock may load further assets.
  std::recursive_mutex mutex;
  std::filesystem::path root = "resources";
  std::filesystem::path generatedRoot;
  std::unordered_map<std::type_index, Resources::LoaderInfo> loaders;
  // Keyed by type as well as path, so one file read as Sprite and as Texture has two entries. A
  // stored list is never empty, which is what lets LoadErased take front() unchecked.
  std::map<std::pair<std::type_index, std::string>, std::vector<NamedAsset<void>>> cache;
  bool builtinsDone = false;
};

State& S() {
  // Built on first use, so a registration made during static initialisation of another file finds
  // it ready.
  static State state;
  return state;
}

// Accepts [w, h] or {"x": w, "y": h}; pivots are read with it too. [64, 32, 9] gives (64, 32), and
// a value of another kind gives (0, 0). A non-numeric element throws, which LoadFile reports as an
// invalid file.
Vector2 ReadSize(const nlohmann::json& j) {
  if (j.is_array() && j.size() >= 2) return {j[0].get<float>(), j[1].get<float>()};
  if (j.is_object()) return {j.value("x", 0.0f), j.value("y", 0.0f)};
  return {0, 0};
}

// The generated picture at `file`, when the build made one.
std::string PictureIfPresent(const std::filesystem::path& file) {
  // With an error code, a file system failure counts as "no picture" instead of throwing and
  // failing the whole asset.
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec) ? file.string() : std::string();
}

// The "sprites" key decides between sheet and single sprite, not the file's suffix. A sheet entry
// without a "name" throws, so the whole sheet fails to load. Absent sizes and pivots keep the
// defaults of Sprite.
std::vector<NamedAsset<Sprite>> LoadSprites(const AssetData& data) {
  auto j = nlohmann::json::parse(data.bytes);
  std::vector<NamedAsset<Sprite>> out;
  if (j.contains("sprites")) {
    for (auto& e : j.at("sprites")) {
      auto s = std::make_shared<Sprite>();
      s->name = e.at("name").get<std::string>();
      s->label = e.value("label", std::string());
      if (e.contains("size")) s->size = ReadSize(e["size"]);
      if (e.contains("pivot")) s->pivot = ReadSize(e["pivot"]);
      s->textureName = data.name;
      if (!data.generated.empty()) s->picturePath = PictureIfPresent(data.generated / (s->name + ".png"));
      out.push_back({s->name, s});
    }
  } else {
    auto s = std::make_shared<Sprite>();
    s->name = data.name;
    s->label = j.value("label", std::string());
    if (j.contains("size")) s->size = ReadSize(j["size"]);
    if (j.contains("pivot")) s->pivot = ReadSize(j["pivot"]);
    s->textureName = data.name;
    if (!data.generated.empty()) {
      std::filesystem::path file = data.generated;
      // Appends to the last path part: "A/B/z" becomes "A/B/z.png", where the / operator would
      // give "A/B/z/.png". Unlike replace_extension, it also keeps a dot within the name.
      file += ".png";
      s->picturePath = PictureIfPresent(file);
    }
    out.push_back({s->name, s});
  }
  return out;
}

// Reads only the top-level "size", so a sheet that gives sizes just for its sprites yields a 0 by
// 0 texture. Fractions are cut off: 63.9 becomes 63.
std::vector<NamedAsset<Texture>> LoadTexture(const AssetData& data) {
  auto j = nlohmann::json::parse(data.bytes);
  auto t = std::make_shared<Texture>();
  t->name = data.name;
  Vector2 size = j.contains("size") ? ReadSize(j["size"]) : Vector2{};
  t->width = static_cast<int>(size.x);
  t->height = static_cast<int>(size.y);
  return {{t->name, t}};
}

void EnsureBuiltins() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  if (s.builtinsDone) return;
  // Set before registering, so a lookup made during registration returns here at once instead of
  // starting over.
  s.builtinsDone = true;
  Resources::RegisterLoader<TextAsset>("TextAsset", {".txt", ".bytes", ".xml", ".json", ".csv"},
                                       [](const AssetData& d) {
                                         auto t = std::make_shared<TextAsset>();
                                         t->name = d.name;
                                         t->bytes = d.bytes;
                                         return std::vector<NamedAsset<TextAsset>>{{t->name, t}};
                                       });
  Resources::RegisterLoader<Sprite>("Sprite", {".sprite.json", ".sheet.json"}, LoadSprites);
  // The same suffixes as Sprite on purpose of sharing the files: SuffixFor lets a type lose a file
  // only to a longer suffix, so both types can claim it.
  Resources::RegisterLoader<Texture>("Texture", {".sprite.json", ".sheet.json"}, LoadTexture);
  RegisterNodeTemplateLoader();
  RegisterMaterialLoader();
}

// Binary mode keeps the bytes unchanged on platforms that translate line ends. An empty file
// succeeds with an empty string; `out` is untouched when the file cannot be opened.
bool ReadFile(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

std::string LeafName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool EndsWith(std::string_view s, std::string_view suffix) {
  // The strict comparison demands at least one character before the suffix, so a file called just
  // ".json" matches nothing and no asset gets an empty name.
  return s.size() > suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// The assets of the one file at a normalised path, from the cache or the disk; null when
// there is no such file or it could not be read.
const std::vector<NamedAsset<void>>* LoadFile(std::type_index type, const std::string& path) {
  // The caller must hold the mutex. The result points into the cache and lasts only until its
  // entry is erased, so callers copy what they need before unlocking. Failures are not cached; the
  // next call tries the disk again.
  State& s = S();
  auto key = std::make_pair(type, path);
  if (auto it = s.cache.find(key); it != s.cache.end()) return &it->second;
  auto lit = s.loaders.find(type);
  // LoadAll on the root itself arrives with an empty path, which names no file; the caller then
  // goes on to scan the folder.
  if (lit == s.loaders.end() || path.empty()) return nullptr;
  Resources::LoaderInfo loader = lit->second;  // a loader may register others
  // The first suffix with an existing file decides. With x.txt and x.json side by side, the
  // TextAsset "x" is x.txt, and a failure to read or parse it does not fall through to x.json.
  for (const std::string& suffix : loader.suffixes) {
    std::filesystem::path file = s.root / (path + suffix);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    AssetData data{LeafName(path), path, {}, {}};
    if (!s.generatedRoot.empty()) data.generated = s.generatedRoot / path;
    if (!ReadFile(file, data.bytes)) {
      Debug::LogError("Resources: cannot read '" + file.string() + "'");
      return nullptr;
    }
    std::vector<NamedAsset<void>> assets;
    try {
      assets = loader.load(data);
    } catch (const std::exception& e) {
      Debug::LogError("Resources: '" + path + suffix + "' is not a valid " + loader.typeName + ": " +
                      e.what());
      return nullptr;
    }
    if (assets.empty()) return nullptr;
    // Emplaced only after the loader has run, since the loader may itself add entries. Map entries
    // do not move on insertion, so the returned pointer survives later loads.
    auto [it, inserted] = s.cache.emplace(key, std::move(assets));
    return &it->second;
  }
  return nullptr;
}

}  // namespace

void Resources::SetRoot(std::filesystem::path root) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.root = std::move(root);
  // Keys are relative to the root, so an old entry could stand for a different file under the new
  // one.
  s.cache.clear();
}

std::filesystem::path Resources::Root() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.root;
}

void Resources::SetGeneratedRoot(std::filesystem::path root) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.generatedRoot = std::move(root);
  // Sprites store their full picture path when loaded, so cached ones would still point under the
  // old folder. Sprites already held by callers keep their old paths.
  s.cache.clear();
}

std::filesystem::path Resources::GeneratedRoot() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.generatedRoot;
}

void Resources::RegisterErased(std::type_index type, std::string typeName, std::vector<std::string> suffixes,
                               ErasedLoader load) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  // The last registration for a type wins.
  s.loaders[type] = LoaderInfo{std::move(typeName), std::move(suffixes), std::move(load)};
  // Assets read by a replaced loader would no longer match it.
  std::erase_if(s.cache, [&](auto& entry) { return entry.first.first == type; });
}

bool Resources::HasLoader(std::type_index type) {
  EnsureBuiltins();
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.loaders.count(type) != 0;
}

bool Resources::FindLoader(std::type_index type, LoaderInfo& out) {
  EnsureBuiltins();
  State& s = S();
  std::lock_guard lock(s.mutex);
  auto it = s.loaders.find(type);
  if (it == s.loaders.end()) return false;
  // Copied under the lock, so the caller can run the loader later even if it has been replaced
  // meanwhile.
  out = it->second;
  return true;
}

// First finds the type's own longest match, then gives the file up if another type matches with a
// longer one. For "a.sprite.json", TextAsset matches ".json" (5 characters) but Sprite has
// ".sprite.json" (12), so TextAsset gets an empty result and Sprite gets its suffix.
std::string Resources::SuffixFor(std::type_index type, std::string_view fileName) {
  EnsureBuiltins();
  State& s = S();
  std::lock_guard lock(s.mutex);
  auto it = s.loaders.find(type);
  if (it == s.loaders.end()) return {};
  std::string best;
  for (auto& suffix : it->second.suffixes) {
    if (EndsWith(fileName, suffix) && suffix.size() > best.size()) best = suffix;
  }
  if (best.empty()) return {};
  for (auto& [other, info] : s.loaders) {
    if (other == type) continue;
    for (auto& suffix : info.suffixes) {
      if (suffix.size() > best.size() && EndsWith(fileName, suffix)) return {};
    }
  }
  return best;
}

// "/A//./B/" becomes "A/B". Any ".." is refused, even in "A/../B", which would stay inside. An
// empty path or "/" succeeds with an empty result, and each caller decides what that means. After
// a refusal `out` may hold the parts read so far.
bool Resources::NormalizePath(std::string_view path, std::string& out) {
  out.clear();
  if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view part =
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part == "..") return false;
    if (!part.empty() && part != ".") {
      if (!out.empty()) out += '/';
      out.append(part);
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

// The pointers come from a loader registered for this same type, which is what makes the cast back
// to T in Load and TryLoad valid.
std::shared_ptr<void> Resources::LoadErased(std::type_index type, std::string_view path, bool logMissing) {
  EnsureBuiltins();
  State& s = S();
  std::lock_guard lock(s.mutex);
  auto lit = s.loaders.find(type);
  if (lit == s.loaders.end()) {
    Debug::LogError("Resources.Load: no loader for the type asked for '" + std::string(path) + "'");
    return nullptr;
  }
  std::string norm;
  if (!NormalizePath(path, norm) || norm.empty()) {
    Debug::LogError("Resources.Load: refused path '" + std::string(path) + "'");
    return nullptr;
  }
  // A path naming a whole sheet gives its first sprite.
  if (auto* assets = LoadFile(type, norm)) return assets->front().asset;
  // For "UI/x/icon" with no such file, loads "UI/x" and looks for "icon" in it. Only the last part
  // is split off, and a real file takes precedence over a sheet entry.
  if (size_t slash = norm.rfind('/'); slash != std::string::npos) {
    if (auto* assets = LoadFile(type, norm.substr(0, slash))) {
      std::string leaf = norm.substr(slash + 1);
      for (auto& a : *assets) {
        if (a.name == leaf) return a.asset;
      }
    }
  }
  // Probing silences only this line; refused paths, unknown types and invalid files are still
  // logged.
  if (logMissing) Debug::LogError("Resources.Load: no " + lit->second.typeName + " at '" + norm + "'");
  return nullptr;
}

std::vector<NamedAsset<void>> Resources::LoadAllNamedErased(std::type_index type, std::string_view path) {
  EnsureBuiltins();
  State& s = S();
  std::lock_guard lock(s.mutex);
  std::vector<NamedAsset<void>> out;
  std::string norm;
  if (!NormalizePath(path, norm)) {
    Debug::LogError("Resources.LoadAll: refused path '" + std::string(path) + "'");
    return out;
  }
  // A file takes precedence over a folder of the same name, which is then not scanned.
  if (auto* assets = LoadFile(type, norm)) return *assets;
  std::filesystem::path dir = norm.empty() ? s.root : s.root / norm;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return out;
  std::vector<std::string> files;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    // Generic form uses "/" on every platform, matching the cache keys.
    files.push_back(std::filesystem::relative(it->path(), s.root, ec).generic_string());
  }
  // Directory order is unspecified; sorting makes the result repeatable.
  std::sort(files.begin(), files.end());
  for (const std::string& rel : files) {
    std::string suffix = SuffixFor(type, LeafName(rel));
    if (suffix.empty()) continue;
    // "UI/x.sheet.json" is cut to "UI/x", the key a direct Load uses, so both share one cached
    // copy.
    if (auto* assets = LoadFile(type, rel.substr(0, rel.size() - suffix.size()))) {
      out.insert(out.end(), assets->begin(), assets->end());
    }
  }
  return out;
}

std::vector<std::shared_ptr<void>> Resources::LoadAllErased(std::type_index type, std::string_view path) {
  std::vector<std::shared_ptr<void>> out;
  // The list is a copy, so moving out of it leaves the cache intact.
  for (auto& a : LoadAllNamedErased(type, path)) out.push_back(std::move(a.asset));
  return out;
}

// Works by whole entries: one sprite in use keeps its entire sheet cached. A use count of 1 is the
// cache's own reference.
int Resources::UnloadUnusedAssets() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  int dropped = 0;
  for (auto it = s.cache.begin(); it != s.cache.end();) {
    bool unused = std::all_of(it->second.begin(), it->second.end(),
                              [](const NamedAsset<void>& a) { return a.asset.use_count() == 1; });
    if (unused) {
      dropped += static_cast<int>(it->second.size());
      it = s.cache.erase(it);
    } else {
      ++it;
    }
  }
  return dropped;
}

// Counts assets, not files: a sheet of 8 sprites adds 8, and 1 more if it is also loaded as a
// Texture.
size_t Resources::LoadedCount() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  size_t n = 0;
  for (auto& [key, assets] : s.cache) n += assets.size();
  return n;
}

void Resources::ClearCache() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.cache.clear();
}

}  // namespace vantor
