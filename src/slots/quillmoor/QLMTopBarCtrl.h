#pragma once
// The module's additions to the top bar: the coin "+" button opens the store list, the VIP
// button the VIP panel; the home button has no action. On its first frame it has the common
// top bar refresh its counts on the next frame.
#include "foundation/Reflection.h"
#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/ui/Selectable.h"

namespace SlotsGame::Quillmoor {

// The top bar's modes.
enum class TopBarType { None = 0, SetType = 1, BackType = 2 };

class QuillmoorTopBarCtrl_Base : public vantor::Component {
 public:
  vantor::Ref<vantor::Button> _coinAdd;
  vantor::Ref<vantor::Button> _vip;
  vantor::Ref<vantor::Button> _home;

  virtual void OnCoinAddClick() {}
  virtual void OnVipClick() {}

 protected:
  void FindObjs();
  // The coin "+" and VIP buttons; the home button gets no listener.
  void InitUIEvent();
};

class QLMTopBarCtrl : public QuillmoorTopBarCtrl_Base {
 public:
  // The most recently made module top bar (empty once it is gone).
  static inline vantor::Ref<QLMTopBarCtrl> I;

  void OnCoinAddClick() override;
  void OnVipClick() override;
  // The VIP button shows exactly for SetType, the home button exactly for BackType.
  void ShowTopBarType(TopBarType type);

  static void RegisterType();
  static void TwMethods(ClientServerLib::MethodTable<QLMTopBarCtrl>& t);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnReciveLocalMessage(int id, ClientServerLib::Object msg);
};

}  // namespace SlotsGame::Quillmoor
