#pragma once
// Opens and closes the game's panels. A panel is addressed by a GameAsset and remembered by
// its panel key (GameAsset::ToString()); the manager loads its template through
// ResourceManager, places the instance under its parent (by default "UIRoot" under "Canvas"),
// makes it the parent's last child so it is drawn above its siblings, marks it open and keeps
// it in the open list, from which the major screen type follows.
//
//   UIManager::I()->OpenUI<GameSetUICtrl>(UITypeDefine::GameSetUI, [](vantor::Node* panel) { ... });
//   UIManager::I()->OpenUI(UITypeDefine::GameSetUI, "GameSetUICtrl");   // by registered type name
//   UIManager::I()->Close(UITypeDefine::GameSetUI, true);
//
// The controller component of a panel is given either as a C++ type (OpenUI<T>) or by the name
// it is registered under in the engine's TypeRegistry; either is added when the shown panel
// has no such component. A panel's open flag and its close and will-close callbacks are the
// values VantorExtention attaches to the panel's root node. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/GameAsset.h"
#include "framework/SingleObject.h"
#include "vantor/core/Node.h"

namespace CFramework {

// A component class that a shown panel must carry.
class UIComponentType {
 public:
  UIComponentType() = default;
  UIComponentType(std::nullptr_t) {}  // NOLINT: no type
  // A type registered with the engine's TypeRegistry (an unknown name is logged when used).
  UIComponentType(std::string typeName);  // NOLINT: implicit on purpose
  UIComponentType(const char* typeName) : UIComponentType(std::string(typeName ? typeName : "")) {}  // NOLINT
  template <class T>
  static UIComponentType Of() {
    UIComponentType t;
    t.name_ = typeid(T).name();
    t.has_ = [](vantor::Node* n) { return n->GetComponent<T>() != nullptr; };
    t.add_ = [](vantor::Node* n) { n->AddComponent<T>(); };
    return t;
  }

  explicit operator bool() const { return static_cast<bool>(has_); }
  const std::string& name() const { return name_; }
  // Adds the component when the node lacks one.
  void EnsureOn(vantor::Node* node) const;

 private:
  std::string name_;
  std::function<bool(vantor::Node*)> has_;
  std::function<void(vantor::Node*)> add_;
};

class UIManager : public SingleObject<UIManager> {
 public:
  using OpenCallback = std::function<void(vantor::Node*)>;

  struct UIItem {
    GameAssetPtr asset;
    OpenCallback callBack;
    UIComponentType type;
    vantor::Ref<vantor::Node> uiObj;
    vantor::Ref<vantor::Node> parent;
    bool isLoadingAsset = false;
  };

  void Awake() override;

  // The default parent: "UIRoot" under the active "Canvas", found once and cached.
  static vantor::Node* UIRoot();

  // Shows the panel, loading it first when there is no live instance. A panel that cannot be
  // loaded is forgotten and its callback not called.
  void OpenUI(const GameAssetPtr& asset, UIComponentType type = nullptr, OpenCallback callback = nullptr,
              vantor::Node* parent = nullptr, bool isSpecilUI = false);
  template <class T>
  void OpenUI(const GameAssetPtr& asset, OpenCallback callback = nullptr, vantor::Node* parent = nullptr,
              bool isSpecilUI = false) {
    OpenUI(asset, UIComponentType::Of<T>(), std::move(callback), parent, isSpecilUI);
  }
  // As OpenUI, loading synchronously; the shown node, or null when the load failed.
  vantor::Node* OpenUISync(const GameAssetPtr& asset, vantor::Node* parent = nullptr);
  // A fresh instance that the manager neither registers nor marks open.
  void OpenTempUI(const GameAssetPtr& asset, OpenCallback callback = nullptr, vantor::Node* parent = nullptr,
                  bool isSpecilUI = false);

  // Clears the open flag, runs the close callbacks, then destroys the panel at once (its
  // destroy handlers have run when Close returns) or hides it; always ends with a memory
  // release.
  void Close(const GameAssetPtr& asset, bool isDestroy = false, bool isDestroyAb = false);
  // An open panel: clears the flag and runs the will-close callbacks now, Close after `time`.
  void DelayColse(const GameAssetPtr& asset, float time, bool isDestroy = false, bool isDestroyAb = false);
  // Closes every registered panel but those in `except` (null: none spared); no memory release.
  void CloseAll(const std::vector<GameAssetPtr>* except = nullptr, bool isDestroy = false,
                bool isDestroyAb = false);
  void CloseAll(const std::vector<GameAssetPtr>& except, bool isDestroy = false, bool isDestroyAb = false) {
    CloseAll(&except, isDestroy, isDestroyAb);
  }

  // The most recently shown open panel, or null.
  GameAssetPtr GetNowUI() const;
  int NowMajorUIType() const { return nowMajorUIType_; }

  // True while the UI event system is disabled (no pointer or button input anywhere).
  bool lockUI() const;
  void SetLockUI(bool lock);

  // --- inspection ---
  const std::vector<GameAssetPtr>& OpenUiList() const { return _openUiList; }
  const UIItem* FindItem(const GameAssetPtr& asset) const;
  size_t ItemCount() const { return m_allUIItem.size(); }

 private:
  std::shared_ptr<UIItem> GetOrCreateItem(const GameAssetPtr& asset);
  void OnLoaded(const std::string& key, const std::shared_ptr<UIItem>& item, vantor::Node* node);
  void Show(UIItem& item);
  void RemoveFromOpenList(const GameAssetPtr& asset, bool all);
  void RefreshMajorType();

  std::unordered_map<std::string, std::shared_ptr<UIItem>> m_allUIItem;
  std::vector<GameAssetPtr> _openUiList;
  int nowMajorUIType_ = -1;
};

}  // namespace CFramework
