#pragma once
// Item controls: a small object bound to one repeated sub-tree (the generated *_IC classes),
// kept on its node as the attached value "ic" under a host, so a panel builds it once per node.
//
//   auto ic = ProjectExtent::GetItemCtrl<ErrorTip_IC>(node, this,
//       [](vantor::Node* n) { return std::make_shared<ErrorTip_IC>(n); },
//       [&](auto& made) { BindButtons(made); });   // the initer runs only when it is made
#include <functional>
#include <memory>
#include <string>

#include "framework/DataContaner.h"
#include "vantor/core/Node.h"

class ProjectExtent {
 public:
  static inline const std::string kItemCtrlKey = "ic";

  template <class T>
  using Creater = std::function<std::shared_ptr<T>(vantor::Node*)>;
  template <class T>
  using Initer = std::function<void(const std::shared_ptr<T>&)>;

  // Null for a null node. The control kept for the node on the host; otherwise, with a
  // creater, a new one, stored and handed to initer once; without a creater, null.
  template <class T>
  static std::shared_ptr<T> GetItemCtrl(vantor::Node* obj, CFramework::AttachHost host,
                                        const Creater<T>& creater, const Initer<T>& initer = nullptr) {
    if (!obj) return nullptr;
    auto kept =
        CFramework::AttachDataExtention::GetData<std::shared_ptr<T>>(obj, host, kItemCtrlKey, nullptr);
    if (kept || !creater) return kept;
    std::shared_ptr<T> made = creater(obj);
    CFramework::AttachDataExtention::AddData(obj, host, kItemCtrlKey, made);
    if (initer) initer(made);
    return made;
  }
  // Stores the control for the node under key on the host; nothing for a null node.
  template <class T>
  static void SetItemCtrl(vantor::Node* go, CFramework::AttachHost host, std::shared_ptr<T> itemCtrl,
                          const std::string& key = kItemCtrlKey) {
    if (!go) return;
    CFramework::AttachDataExtention::AddData(go, host, key, std::move(itemCtrl));
  }
};
