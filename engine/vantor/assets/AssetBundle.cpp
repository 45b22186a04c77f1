/*
 * Opens a bundle, reads its manifest into a list of asset paths, and turns those files into typed
 * assets on demand. Init must succeed before a bundle is handed out; after that a load goes from
 * LoadErased or LoadAllErased to LoadEntry, which finds the loader in Resources, pulls the bytes
 * through Impl and keeps the result in cache_. Impl hides whether the bytes come from a folder or
 * a zip archive. Unload clears loaded_, and both load paths test that flag first. The manifest
 * class at the end is separate: it answers dependency questions between bundles and opens none of
 * them.
 */
#include "vantor/assets/AssetBundle.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "vantor/core/Debug.h"

namespace vantor {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char holds for bytes above 127 where char is signed.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// False only when the file cannot be opened. An empty file is a success with an empty string: the
// stream state of ss is not tested after the copy.
bool ReadWholeFile(const std::filesystem::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

std::string Leaf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

struct AssetBundle::Impl {
  std::filesystem::path folder;  // a folder bundle
  std::string zipBytes;          // a zip bundle
  // Null means folder mode: Read then looks under folder. Once open, the archive reads straight
  // out of zipBytes, so that string must not change or move while zip is set.
  zip_t* zip = nullptr;
  ~Impl() {
    // Runs before the members are destroyed, so the archive is closed while zipBytes still exists.
    if (zip) zip_discard(zip);
  }
  bool OpenZip() {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer; it stays owned by zipBytes and is not copied.
    zip_source_t* src = zip_source_buffer_create(zipBytes.data(), zipBytes.size(), 0, &error);
    if (!src) {
      zip_error_fini(&error);
      return false;
    }
    zip = zip_open_from_source(src, ZIP_RDONLY, &error);
    // A successful open hands the source to the archive, which frees it on close. After a failed
    // open it is still ours to free.
    if (!zip) zip_source_free(src);
    zip_error_fini(&error);
    return zip != nullptr;
  }
  bool Read(const std::string& entry, std::string& out) const {
    if (!zip) return ReadWholeFile(folder / entry, out);
    zip_int64_t index = zip_name_locate(zip, entry.c_str(), 0);
    if (index < 0) return false;
    zip_stat_t st;
    // libzip marks which stat fields it filled in; without the size bit, st.size means nothing and
    // the entry counts as unreadable.
    if (zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
      return false;
    zip_file_t* f = zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0);
    if (!f) return false;
    out.resize(static_cast<size_t>(st.size));
    // An empty entry skips the read and succeeds with 0 == 0. Otherwise a short read or an error
    // (-1) differs from st.size and makes the result false.
    zip_int64_t n = out.empty() ? 0 : zip_fread(f, out.data(), st.size);
    zip_fclose(f);
    return n == static_cast<zip_int64_t>(st.size);
  }
};

AssetBundle::AssetBundle() : impl_(std::make_unique<Impl>()) {}
AssetBundle::~AssetBundle() = default;

// Missing "assets", a wrongly typed value or malformed JSON throws and ends in the catch. A
// failure can leave entries_ partly filled, so callers drop the bundle when this returns false.
// `where` serves the log messages alone.
bool AssetBundle::Init(const std::string& manifestText, const std::string& where) {
  try {
    auto j = nlohmann::json::parse(manifestText);
    name_ = j.value("name", std::string());
    for (auto& a : j.at("assets")) {
      std::string norm;
      // One bad path rejects the whole bundle. What is stored is the normalized form, and later
      // reads use that form as the entry name.
      if (!a.is_string() || !Resources::NormalizePath(a.get<std::string>(), norm) || norm.empty()) {
        Debug::LogError("AssetBundle '" + where + "': refused asset path " + a.dump());
        return false;
      }
      entries_.push_back(norm);
    }
    if (j.contains("dependencies")) {
      for (auto& d : j["dependencies"]) dependencies_.push_back(d.get<std::string>());
    }
  } catch (const std::exception& e) {
    Debug::LogError("AssetBundle '" + where + "': bad manifest: " + e.what());
    return false;
  }
  return true;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::filesystem::path& path) {
  std::shared_ptr<AssetBundle> b(new AssetBundle());
  std::error_code ec;
  std::string manifest;
  // The error_code overload keeps a missing path from throwing; it is simply not a directory and
  // fails in the archive branch below.
  if (std::filesystem::is_directory(path, ec)) {
    b->impl_->folder = path;
    if (!ReadWholeFile(path / "manifest.json", manifest)) {
      Debug::LogError("AssetBundle: no manifest.json in '" + path.string() + "'");
      return nullptr;
    }
  } else {
    if (!ReadWholeFile(path, b->impl_->zipBytes) || !b->impl_->OpenZip() ||
        !b->impl_->Read("manifest.json", manifest)) {
      Debug::LogError("AssetBundle: cannot open '" + path.string() + "'");
      return nullptr;
    }
  }
  if (!b->Init(manifest, path.string())) return nullptr;
  // The name prefixes the path given to loaders, so a manifest without one falls back to the file
  // name: "packs/ui.zip" becomes "ui". LoadFromMemory has no file name and leaves it empty.
  if (b->name_.empty()) b->name_ = path.stem().string();
  return b;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string bytes) {
  std::shared_ptr<AssetBundle> b(new AssetBundle());
  b->impl_->zipBytes = std::move(bytes);
  std::string manifest;
  if (!b->impl_->OpenZip() || !b->impl_->Read("manifest.json", manifest)) {
    Debug::LogError("AssetBundle: bytes are not a bundle archive");
    return nullptr;
  }
  if (!b->Init(manifest, "<memory>")) return nullptr;
  return b;
}

bool AssetBundle::ReadEntry(const std::string& entry, std::string& out) const {
  return impl_->Read(entry, out);
}

// Looks at manifest paths alone, without a type, so it cuts at the first dot of the file name
// instead of at a loader's suffix. It reads no file and does not know "sheet/sprite" names.
bool AssetBundle::Contains(std::string_view assetName) const {
  std::string want = Lower(assetName);
  for (auto& e : entries_) {
    std::string le = Lower(e);
    size_t dot = Leaf(le).find('.');
    // For "ui/bg.sprite.json" the leaf has 14 characters with its dot at 2, so 12 of 17 are
    // dropped and "ui/bg" remains. It matches both "ui/bg" and "bg".
    std::string stem = le.substr(0, le.size() - (dot == std::string::npos ? 0 : Leaf(le).size() - dot));
    if (stem == want || Leaf(stem) == want) return true;
  }
  return false;
}

// `suffix` must be the non-empty ending of `entry`, as SuffixFor gave it to the caller. The
// returned pointer stays valid while other entries are loaded, since std::map does not move its
// values, but not past Unload.
const std::vector<NamedAsset<void>>* AssetBundle::LoadEntry(std::type_index type, const std::string& entry,
                                                            const std::string& suffix) {
  // The type is part of the key, so one file read as two types is parsed and cached once for each.
  auto key = std::make_pair(type, entry);
  if (auto it = cache_.find(key); it != cache_.end()) return &it->second;
  Resources::LoaderInfo loader;
  if (!Resources::FindLoader(type, loader)) return nullptr;
  std::string stemPath = entry.substr(0, entry.size() - suffix.size());
  AssetData data{Leaf(stemPath), name_ + "/" + stemPath, {}, {}};
  if (!ReadEntry(entry, data.bytes)) {
    Debug::LogError("AssetBundle '" + name_ + "': cannot read '" + entry + "'");
    return nullptr;
  }
  std::vector<NamedAsset<void>> assets;
  try {
    assets = loader.load(data);
  } catch (const std::exception& e) {
    Debug::LogError("AssetBundle '" + name_ + "': '" + entry + "' is not a valid " + loader.typeName + ": " +
                    e.what());
    return nullptr;
  }
  // Failures and empty results are not cached; asking again reads the file again.
  if (assets.empty()) return nullptr;
  return &cache_.emplace(key, std::move(assets)).first->second;
}

std::shared_ptr<void> AssetBundle::LoadErased(std::type_index type, std::string_view assetName) {
  if (!loaded_) {
    Debug::LogError("AssetBundle '" + name_ + "': already unloaded");
    return nullptr;
  }
  std::string want = Lower(assetName);
  std::string sub;
  // The first pass takes the whole name as an asset and returns the first one in the file. The
  // second splits at the last slash: "ui/sheet/icon" looks for "icon" within "ui/sheet". Trying
  // the full name first lets a real path win over a sprite of the same spelling.
  for (int pass = 0; pass < 2; ++pass) {
    for (auto& e : entries_) {
      std::string suffix = Resources::SuffixFor(type, Leaf(e));
      if (suffix.empty()) continue;
      std::string stem = Lower(e.substr(0, e.size() - suffix.size()));
      if (stem != want && Leaf(stem) != want) continue;
      // An entry that matches but fails to load does not end the search; later entries with the
      // same name still get a chance.
      if (auto* assets = LoadEntry(type, e, suffix)) {
        if (pass == 0) return assets->front().asset;
        for (auto& a : *assets) {
          if (Lower(a.name) == sub) return a.asset;
        }
      }
    }
    // Second pass: "sheet/sprite".
    size_t slash = want.rfind('/');
    if (slash == std::string::npos) break;
    sub = want.substr(slash + 1);
    want = want.substr(0, slash);
  }
  return nullptr;
}

std::vector<NamedAsset<void>> AssetBundle::LoadAllErased(std::type_index type) {
  std::vector<NamedAsset<void>> out;
  if (!loaded_) return out;
  for (auto& e : entries_) {
    std::string suffix = Resources::SuffixFor(type, Leaf(e));
    if (suffix.empty()) continue;
    if (auto* assets = LoadEntry(type, e, suffix)) out.insert(out.end(), assets->begin(), assets->end());
  }
  return out;
}

void AssetBundle::Unload(bool) {
  loaded_ = false;
  cache_.clear();
  // A fresh Impl closes the archive and keeps impl_ non-null for ReadEntry.
  impl_.reset(new Impl());
}

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::Parse(const std::string& json) {
  auto m = std::make_shared<AssetBundleManifest>();
  try {
    auto j = nlohmann::json::parse(json);
    // A default nlohmann object is sorted by key, so bundles_ ends up in name order and not in
    // file order.
    for (auto it = j.at("bundles").begin(); it != j.at("bundles").end(); ++it) {
      m->bundles_.emplace_back(it.key(), it.value().get<std::vector<std::string>>());
    }
  } catch (const std::exception& e) {
    Debug::LogError(std::string("AssetBundleManifest: ") + e.what());
    return nullptr;
  }
  return m;
}

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::LoadFromFile(const std::filesystem::path& path) {
  std::string text;
  if (!ReadWholeFile(path, text)) {
    Debug::LogError("AssetBundleManifest: cannot read '" + path.string() + "'");
    return nullptr;
  }
  return Parse(text);
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
  std::vector<std::string> out;
  for (auto& [name, deps] : bundles_) out.push_back(name);
  return out;
}

// An unknown bundle gives the same empty list as one without dependencies.
std::vector<std::string> AssetBundleManifest::GetDirectDependencies(const std::string& bundle) const {
  for (auto& [name, deps] : bundles_) {
    if (name == bundle) return deps;
  }
  return {};
}

// Walks breadth first. With a: [b, c], b: [d] and c: [d], asking for a gives b, c, d.
std::vector<std::string> AssetBundleManifest::GetAllDependencies(const std::string& bundle) const {
  std::vector<std::string> out;
  // Starting with the bundle itself keeps it out of its own result when dependencies form a cycle:
  // a to b to a yields just b.
  std::set<std::string> seen{bundle};
  std::vector<std::string> queue{bundle};
  // Indexed because the body appends to queue, which would invalidate iterators.
  for (size_t i = 0; i < queue.size(); ++i) {
    for (auto& d : GetDirectDependencies(queue[i])) {
      if (seen.insert(d).second) {
        out.push_back(d);
        queue.push_back(d);
      }
    }
  }
  return out;
}

}  // namespace vantor
