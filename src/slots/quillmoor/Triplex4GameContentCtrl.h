#pragma once
// The content of the four-machine panel (triplex4): four machines side by side under
// "Content/SlotsMachine/Machines", each child holding its "MachineReels"; one shared cell
// template, no win-line pictures. Otherwise as the one-machine content.
#include "slots/quillmoor/QuillmoorGameContent.h"

namespace SlotsGame::Quillmoor {

class Triplex4GameContentCtrl_Base : public vantor::Component {
 public:
  using ReelItem_IC = MachineReelItem_IC;

  static constexpr int kMachineCount = 4;

  vantor::Ref<vantor::Node> _content;
  vantor::Ref<vantor::Node> _slotsMachine;
  vantor::Ref<vantor::Node> _reelItem;
  vantor::Ref<vantor::Node> _machines;
  vantor::Ref<vantor::Node> _quillmoorBetUI;

 protected:
  void FindObjs();
  void InitUIEvent() {}
};

class Triplex4GameContentCtrl : public Triplex4GameContentCtrl_Base, public MachineContentCore {
 public:
  void InitGameMainUI();
  void StartEnd() { MachineContentCore::StartEnd(); }
  void ShowItemIcon(const QuillmoorGameMainUI::Symbol& itemId, vantor::Node* item);

  static void RegisterType();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace SlotsGame::Quillmoor
