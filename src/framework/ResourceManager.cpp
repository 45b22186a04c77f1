/*
 * Resolves bundle names to manifest paths, loads the bundles with their dependencies, counts their
 * use and releases them. In bundle mode Initialize has to finish first, because path lookup and
 * dependencies both read the manifest it stores. An asynchronous load runs from QueueRequest
 * through OnLoadAsset to OnLoadAssetBundle, while a synchronous one uses SYNCLoadBunlde. Both fill
 * m_LoadedAssetBundles, which UnloadUnUseAssetBundle later walks. Sprites from sheets have a
 * separate cache that is cleared on its own.
 */
#include "framework/ResourceManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "framework/Util.h"
#include "vantor/core/Debug.h"
#include "vantor/net/HttpClient.h"

namespace CFramework {
namespace {

std::string Lower(std::string s) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

bool EndsWith(const std::string& s, const std::string& suffix) {
  // The size test must come first, since a suffix longer than the text would make the subtraction
  // wrap around.
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The manifest bundle's "AssetBundleManifest" asset is a ".manifest.json" file.
void RegisterManifestLoader() {
  // The loader table belongs to the engine and not to one manager, so a second manager finds the
  // loader in place and adds nothing.
  if (vantor::Resources::HasLoader(std::type_index(typeid(vantor::AssetBundleManifest)))) return;
  vantor::Resources::RegisterLoader<vantor::AssetBundleManifest>(
      "AssetBundleManifest", {".manifest.json"}, [](const vantor::AssetData& data) {
        std::vector<vantor::NamedAsset<vantor::AssetBundleManifest>> out;
        if (auto m = vantor::AssetBundleManifest::Parse(data.bytes)) out.push_back({data.name, m});
        return out;
      });
}

// The engine's bundle download: a "file://" address (or a plain path) opens the bundle from
// disk on the next frame; an http(s) address fetches an archive.
struct BundleDownload {
  // Set only on success; while it is null after the download, the reason is in error.
  std::shared_ptr<vantor::AssetBundle> bundle;
  std::string error;
};

// The address is taken by value and the result by shared pointer because the routine is suspended
// midway, when references to a caller's locals could be gone.
vantor::Routine DownloadBundle(std::string address, std::shared_ptr<BundleDownload> out) {
  if (address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0) {
    auto request = vantor::WebRequest::Get(address);
    co_await request->Send();
    if (request->result() != vantor::WebRequest::Result::Success) {
      out->error = request->error();
      co_return;
    }
    out->bundle = vantor::AssetBundle::LoadFromMemory(request->text());
    if (!out->bundle) out->error = "not a bundle: " + address;
    co_return;
  }
  std::string path = address;
  if (path.rfind("file://", 0) == 0) path.erase(0, 7);
  while (path.rfind("//", 0) == 0) path.erase(0, 1);
  co_await vantor::NextFrame{};
  // With an error_code, a check that fails counts as "does not exist" instead of throwing out of
  // the routine.
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    out->error = "no such bundle: " + path;
    co_return;
  }
  out->bundle = vantor::AssetBundle::LoadFromFile(path);
  if (!out->bundle) out->error = "cannot open bundle: " + path;
}

}  // namespace

ResourceManager::ResourceManager() {
  // Done at construction so that the manifest type is known before Initialize asks for it.
  RegisterManifestLoader();
}

void ResourceManager::Awake() {
  InstallUnusedAssetsReleaser();
}

void ResourceManager::OnDestroy() {
  SingleObject<ResourceManager>::OnDestroy();
}

void ResourceManager::InstallUnusedAssetsReleaser() {
  // The lambda captures nothing, so it stays valid after this manager is destroyed.
  Util::SetUnusedAssetsReleaser([] { vantor::Resources::UnloadUnusedAssets(); });
}

std::string ResourceManager::BundleLoadAbName(const std::string& abName) {
  if (abName.empty()) return {};
  if (abName.back() == '/') return abName.substr(0, abName.size() - 1);
  return abName;
}

// "UI/Main/" gives "UI/Main", "UI/Main" gives "UI", and "Main" gives "".
std::string ResourceManager::ResourcesLoadAbName(const std::string& abName) {
  if (abName.empty()) return {};
  if (abName.back() == '/') return abName.substr(0, abName.size() - 1);
  size_t slash = abName.rfind('/');
  return slash == std::string::npos ? std::string() : abName.substr(0, slash);
}

// "UI/Main/" becomes "UI_Main"; the result has no "/", so GetRealAssetPath looks it up by file
// name.
std::string ResourceManager::BundleKey(const std::string& abName) {
  std::string key = BundleLoadAbName(abName);
  std::replace(key.begin(), key.end(), '/', '_');
  return key;
}

// Builds the file name without asking the manifest: "UI/Main/" becomes "ui_main" followed by
// AppConst::ExtName.
std::string ResourceManager::SpecilBundleName(const std::string& abName) {
  return Lower(BundleKey(abName)) + AppConst::ExtName;
}

// The manifest bundle's own name stays as it is. Another name is lower-cased and given the
// bundle suffix; a name with a folder is the path itself, else the manifest's first bundle
// whose file name it is.
std::string ResourceManager::GetRealAssetPath(const std::string& abName) const {
  if (abName == AppConst::AssetDir) return abName;
  std::string name = Lower(abName);
  if (!EndsWith(name, AppConst::ExtName)) name += AppConst::ExtName;
  if (name.find('/') != std::string::npos) return name;
  for (auto& path : m_AllManifest) {
    size_t slash = path.rfind('/');
    // Only the part after the last "/" is compared, but the whole entry is returned, so a bundle
    // in a folder is found by its bare name.
    if ((slash == std::string::npos ? path : path.substr(slash + 1)) == name) return path;
  }
  Util::LogError("GetRealAssetPath Error:>>" + abName);
  return {};
}

// The map owns the result. The pointer survives other insertions but not the erasing or replacing
// of its own entry, so look it up again after a wait or a callback.
AssetBundleInfo* ResourceManager::GetLoadedAssetBundle(const std::string& name) {
  auto it = m_LoadedAssetBundles.find(name);
  return it == m_LoadedAssetBundles.end() ? nullptr : it->second.get();
}

// The count is the number of holders at the start: 0 for a bundle loaded for its own assets, 1 for
// one that a dependent bundle or a special load already holds. Storing under an existing name
// destroys the earlier info.
AssetBundleInfo* ResourceManager::StoreBundle(const std::string& name,
                                              std::shared_ptr<vantor::AssetBundle> bundle, int count) {
  auto info = std::make_unique<AssetBundleInfo>(std::move(bundle));
  info->referencedCount = count;
  AssetBundleInfo* raw = info.get();
  m_LoadedAssetBundles[name] = std::move(info);
  return raw;
}

std::vector<std::string> ResourceManager::Dependencies(const std::string& name) {
  if (auto it = m_Dependencies.find(name); it != m_Dependencies.end()) return it->second;
  if (!m_AssetBundleManifest) return {};
  std::vector<std::string> deps = m_AssetBundleManifest->GetAllDependencies(name);
  // UnloadAssetBundleInternal reads this cache and not the manifest, so the entry made here is
  // what lets the dependencies be released later. An empty answer is not stored and is asked for
  // again.
  if (!deps.empty()) m_Dependencies[name] = deps;
  return deps;
}

// Dependencies are stored and counted here, recursively, but the named bundle itself is only
// returned; the caller stores it with the count that fits. A dependency that cannot be loaded is
// skipped.
std::shared_ptr<vantor::AssetBundle> ResourceManager::SYNCLoadBunlde(const std::string& name) {
  for (auto& dep : Dependencies(name)) {
    if (AssetBundleInfo* info = GetLoadedAssetBundle(dep)) {
      ++info->referencedCount;
    } else if (auto bundle = SYNCLoadBunlde(dep)) {
      StoreBundle(dep, std::move(bundle), 1);
    }
  }
  std::filesystem::path file = AppConst::ResDir() + name;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return nullptr;
  return vantor::AssetBundle::LoadFromFile(file);
}

void ResourceManager::QueueRequest(const std::string& abName, LoadAssetRequest request) {
  std::string path = GetRealAssetPath(abName);
  if (path.empty()) {
    // An unknown bundle is answered at once with null, before anything is queued.
    request.sharpFunc(*this, nullptr);
    return;
  }
  auto& list = m_LoadRequests[path];
  list.push_back(std::move(request));
  // The first request for a path starts the routine and later ones join its list. Don't touch the
  // list after this call, because the routine erases the entry.
  if (list.size() == 1) StartCoroutine(OnLoadAsset(this, path));
}

vantor::Routine ResourceManager::OnLoadAsset(ResourceManager* self, std::string path) {
  if (!self->GetLoadedAssetBundle(path)) {
    co_await OnLoadAssetBundle(self, path, path == AppConst::AssetDir);
  }
  AssetBundleInfo* info = self->GetLoadedAssetBundle(path);
  if (!info) Util::LogError("OnLoadAsset--->>>" + path);
  // Requests queued while the bundle loaded are served too; the list is taken first so a
  // callback that asks for the same bundle starts a fresh request.
  auto it = self->m_LoadRequests.find(path);
  if (it == self->m_LoadRequests.end()) co_return;
  std::vector<LoadAssetRequest> requests = std::move(it->second);
  self->m_LoadRequests.erase(it);
  // The bundle is looked up for each request because an earlier callback may have unloaded it.
  // After a failed load this passes null, which sharpFunc turns into empty results.
  for (auto& request : requests) request.sharpFunc(*self, self->GetLoadedAssetBundle(path));
}

vantor::Routine ResourceManager::OnLoadAssetBundle(ResourceManager* self, std::string name, bool isManifest) {
  std::string address = Util::GetFilePathToWWWPath(AppConst::ResDir() + name);
  // The manifest bundle is the source of the dependency lists, so it is loaded without asking for
  // its own.
  if (!isManifest) {
    for (auto& dep : self->Dependencies(name)) {
      if (AssetBundleInfo* info = self->GetLoadedAssetBundle(dep)) {
        ++info->referencedCount;
      } else if (!self->m_LoadRequests.count(dep)) {
        co_await OnLoadAssetBundle(self, dep, false);
        // Held by this bundle from the start, as the synchronous load counts it; a fresh
        // bundle's own count is 0, and the release would otherwise drive it below zero.
        if (AssetBundleInfo* loaded = self->GetLoadedAssetBundle(dep)) ++loaded->referencedCount;
      }
    }
  }
  auto download = std::make_shared<BundleDownload>();
  co_await DownloadBundle(address, download);
  if (download->bundle) {
    // Starts at 0 because a direct request is not a hold; a bundle that needs this one raises the
    // count after the wait.
    self->StoreBundle(name, std::move(download->bundle), 0);
  } else {
    // No entry is stored on failure, which is how OnLoadAsset recognises it and still answers the
    // waiting requests.
    Util::LogWarning("OnLoadAsset error--->>>" + download->error);
  }
}

void ResourceManager::StartSpecilLoad(
    const std::string& name,
    std::function<void(ResourceManager&, std::shared_ptr<vantor::AssetBundle>)> handOn) {
  StartCoroutine(OnLoadSpecilAsset(this, name, std::move(handOn)));
}

vantor::Routine ResourceManager::OnLoadSpecilAsset(
    ResourceManager* self, std::string name,
    std::function<void(ResourceManager&, std::shared_ptr<vantor::AssetBundle>)> handOn) {
  auto first = std::make_shared<BundleDownload>();
  co_await DownloadBundle(AppConst::ResDir() + name, first);
  std::shared_ptr<vantor::AssetBundle> bundle = first->bundle;
  if (!bundle) {
    auto second = std::make_shared<BundleDownload>();
    // The copy in ResDir wins, and the streaming-assets folder is tried only when that one gives
    // no bundle. If both fail, handOn receives null.
    co_await DownloadBundle(Util::streamingAssetsPath() + name, second);
    bundle = second->bundle;
  }
  handOn(*self, bundle);
}

void ResourceManager::Initialize(const std::string& manifestName, std::function<void()> initOK) {
  if (!AppConst::BundleMode) {
    // Without bundles there is no manifest to wait for, so initOK runs before Initialize returns.
    if (initOK) initOK();
    return;
  }
  LoadAsset<vantor::AssetBundleManifest>(
      manifestName, std::vector<std::string>{"AssetBundleManifest"},
      ArrayCallback<vantor::AssetBundleManifest>(
          [this, initOK](std::vector<std::shared_ptr<vantor::AssetBundleManifest>> objs) {
            // The list has one entry per requested name, so a failed load arrives as a null entry
            // and not as an empty list.
            if (objs.empty() || !objs.front()) {
              Util::LogError("Initialize: no AssetBundleManifest");
              return;
            }
            // Both members are set before initOK runs, because loads started from it need them to
            // find paths and dependencies.
            m_AssetBundleManifest = objs.front();
            m_AllManifest = m_AssetBundleManifest->GetAllAssetBundles();
            if (initOK) initOK();
          }));
}

void ResourceManager::SetAssetBundlePermanent(const GameAssetPtr& asset, bool isPermanent) {
  if (asset) SetAssetBundlePermanent(asset->abName, isPermanent);
}

void ResourceManager::SetAssetBundlePermanent(const std::string& abName, bool isPermanent) {
  if (!AppConst::BundleMode) return;
  if (AssetBundleInfo* info = GetLoadedAssetBundle(BundleKey(abName))) info->isPermanent = isPermanent;
}

void ResourceManager::UnloadUnUseAssetBundle(bool isThorough) {
  if (!AppConst::BundleMode) return;
  std::vector<std::string> names;
  // The names are copied first because releasing a bundle erases map entries, which would break a
  // loop over the map itself.
  for (auto& [name, info] : m_LoadedAssetBundles) names.push_back(name);
  std::sort(names.begin(), names.end());  // a stable order for the release walk
  for (auto& name : names) {
    // Looked up again because releasing an earlier bundle may already have removed this one as its
    // dependency. Bundles not marked isDirectLoad are passed over here and can go only that way.
    AssetBundleInfo* info = GetLoadedAssetBundle(name);
    if (!info || !info->isDirectLoad) continue;
    info->RemoveUnUseAsset();
    if (!info->isPermanent && !info->AssetHaveRenference()) UnloadAssetBundleInternal(name, isThorough, 0);
  }
}

// Dependency i is visited at depth + i + 1; past a depth of 5 the release of this bundle
// stops there and the bundle stays loaded.
void ResourceManager::UnloadAssetBundleInternal(const std::string& name, bool isThorough, int depth) {
  std::vector<std::string> deps;
  if (auto it = m_Dependencies.find(name); it != m_Dependencies.end()) deps = it->second;
  for (size_t i = 0; i < deps.size(); ++i) {
    // From depth 0, dependencies 0 to 4 are visited at depths 1 to 5, and a sixth would need depth
    // 6.
    int next = depth + static_cast<int>(i) + 1;
    if (next > 5) return;
    if (AssetBundleInfo* dep = GetLoadedAssetBundle(deps[i])) {
      // The hold is given up before the recursive call, so that the dependency is judged without
      // it.
      --dep->referencedCount;
      UnloadAssetBundleInternal(deps[i], isThorough, next);
    }
  }
  AssetBundleInfo* info = GetLoadedAssetBundle(name);
  if (!info || !info->CanDestroy(false)) return;
  // A bundle with requests still queued stays, since their callbacks are about to read from it.
  if (m_LoadRequests.count(name)) return;
  if (info->assetBundle) info->assetBundle->Unload(isThorough);
  // The name belongs to the caller's list and is not the map's key, so the log below can still use
  // it after the erase.
  m_LoadedAssetBundles.erase(name);
  Util::Log("unloadAssetBundle---->> " + name +
            " <<----- sucess. now bundleCount:" + std::to_string(m_LoadedAssetBundles.size()));
}

std::shared_ptr<vantor::Sprite> ResourceManager::LoadMulitSprite(const std::string& abName,
                                                                 const std::string& atlasName,
                                                                 const std::string& spriteName,
                                                                 vantor::Object* refObj) {
  if (abName.empty() || atlasName.empty() || spriteName.empty()) return nullptr;
  // "icons" and "coin" give "icons/coin", the form LoadAsset splits into sheet and sprite.
  std::string key = atlasName + "/" + spriteName;
  if (auto bundle = _sLoadedSprite.find(abName); bundle != _sLoadedSprite.end()) {
    if (auto it = bundle->second.find(key); it != bundle->second.end()) {
      if (it->second) return it->second;
      bundle->second.erase(it);
    }
  }
  auto sprite = LoadAsset<vantor::Sprite>(abName, key, refObj);
  // Only a found sprite is cached, so a failed lookup is tried again next time. The shared pointer
  // keeps the sprite alive until ClearnLoadSprites drops it.
  if (sprite) _sLoadedSprite[abName][key] = sprite;
  return sprite;
}

// The arguments narrow the scope from left to right: no bundle path clears the whole cache, a path
// alone clears that bundle's sprites, and all three drop one sprite.
void ResourceManager::ClearnLoadSprites(const std::string& abName, const std::string& atlasName,
                                        const std::string& spriteName) {
  if (abName.empty()) {
    _sLoadedSprite.clear();
  } else {
    auto bundle = _sLoadedSprite.find(abName);
    if (bundle == _sLoadedSprite.end()) return;
    if (atlasName.empty()) {
      _sLoadedSprite.erase(bundle);
    } else {
      if (spriteName.empty()) return;
      auto it = bundle->second.find(atlasName + "/" + spriteName);
      if (it == bundle->second.end()) return;
      bundle->second.erase(it);
    }
  }
  // Runs after the entries are dropped, so that sprites held only by the cache count as
  // unreferenced. The early returns above skip it because they drop nothing.
  Util::ClearMemory();
}

size_t ResourceManager::LoadedSpriteCount() const {
  size_t n = 0;
  // Sums over the bundle paths: two paths with 3 and 2 cached sprites give 5.
  for (auto& [ab, sprites] : _sLoadedSprite) n += sprites.size();
  return n;
}

std::shared_ptr<vantor::Sprite> ResourceManager::GetSpriteByName(
    const std::vector<std::shared_ptr<vantor::Sprite>>& sprites, const std::string& name) {
  for (auto& s : sprites) {
    // Null entries are skipped, and the first of several sprites with the same name wins.
    if (s && s->name == name) return s;
  }
  return nullptr;
}

}  // namespace CFramework
