/*
 * Wires the module's top bar: finds its buttons by path, turns clicks into opening the store list
 * or the VIP panel, and switches which of the VIP and home buttons shows. Awake publishes the
 * instance and binds the buttons; Start then joins the message bus and schedules the common bar's
 * refresh, and OnDestroy leaves the bus again.
 */
#include "slots/quillmoor/QLMTopBarCtrl.h"

#include "framework/MessageManger.h"
#include "framework/SchudleManger.h"
#include "framework/UIManager.h"
#include "shell/ListChargeUICtrl.h"
#include "framework/ProjectMessage.h"
#include "shell/TopBarCtrl.h"
#include "shell/UITypeDefine.h"
#include "vantor/assets/TypeRegistry.h"

namespace SlotsGame::Quillmoor {

using vantor::Node;

namespace {
vantor::Ref<vantor::Button> ButtonAt(Node* root, const char* path) {
  Node* n = root->Find(path);
  // A missing node or component gives an empty reference, which the code using these buttons tests
  // before touching it.
  return vantor::Ref<vantor::Button>(n ? n->GetComponent<vantor::Button>() : nullptr);
}
}  // namespace

void QuillmoorTopBarCtrl_Base::FindObjs() {
  Node* root = node();
  _coinAdd = ButtonAt(root, "Coin/CoinAdd");
  _vip = ButtonAt(root, "Vip");
  _home = ButtonAt(root, "Home");
}

void QuillmoorTopBarCtrl_Base::InitUIEvent() {
  // The lambda calls a virtual method, so a click reaches the override in QLMTopBarCtrl.
  if (_coinAdd) _coinAdd->onClick.AddListener([this] { OnCoinAddClick(); }, this);
  if (_vip) _vip->onClick.AddListener([this] { OnVipClick(); }, this);
}

void QLMTopBarCtrl::RegisterType() {
  vantor::TypeRegistry::Register<QLMTopBarCtrl>("QLMTopBarCtrl");
}

void QLMTopBarCtrl::TwMethods(ClientServerLib::MethodTable<QLMTopBarCtrl>& t) {
  t.PrivateMethod("OnReciveLocalMessage", &QLMTopBarCtrl::OnReciveLocalMessage,
                  ClientServerLib::LocalMsgHanderAttribute(ProjectMessage::OnVipLevelChange));
}

void QLMTopBarCtrl::Awake() {
  I = this;
  FindObjs();
  InitUIEvent();
}

void QLMTopBarCtrl::Start() {
  CFramework::MessageManger::I()->AddEvent<QLMTopBarCtrl>(this);
  vantor::Ref<QLMTopBarCtrl> self(this);
  // The bar can be gone by the next frame, so the callback holds a reference and tests it first.
  CFramework::SchudleManger::I()->NextFrame([self] {
    if (!self) return;
    if (TopBarCtrl* bar = TopBarCtrl::I()) bar->InitUI(nullptr);
  });
}

void QLMTopBarCtrl::OnDestroy() {
  if (auto* bus = CFramework::MessageManger::I()) bus->RemoveEvent<QLMTopBarCtrl>(this);
}

void QLMTopBarCtrl::OnCoinAddClick() {
  ListChargeUICtrl::Show(nullptr);
}

void QLMTopBarCtrl::OnVipClick() {
  CFramework::UIManager::I()->OpenUI(UITypeDefine::GameVipUI);
}

void QLMTopBarCtrl::ShowTopBarType(TopBarType type) {
  // TopBarType::None matches neither test and so hides both buttons.
  if (_vip) _vip->node()->SetActive(type == TopBarType::SetType);
  if (_home) _home->node()->SetActive(type == TopBarType::BackType);
}

void QLMTopBarCtrl::OnReciveLocalMessage(int, ClientServerLib::Object) {}

}  // namespace SlotsGame::Quillmoor
