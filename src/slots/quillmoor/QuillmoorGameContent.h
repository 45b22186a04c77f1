#pragma once
// The content component at the root of a machine panel: it makes the machine's game object and
// screen object when the panel is made, hands the screen the panel's reels, cell template and
// win-line pictures, sets the top bar to a back button, shows the machine background, finishes
// the screen's set-up on the next frame, paints every reel cell, and tears both objects down
// with the panel.
//
// QuillmoorGameContent carries one machine; Triplex4GameContentCtrl (its own file) four side by
// side. The bet panel and, on the bigbonus machine, the bonus reel are further components of
// the same panel and find the game and screen through the framework's current instances.
#include <memory>
#include <string>

#include "slots/quillmoor/QuillmoorGameMain.h"
#include "slots/quillmoor/QuillmoorGameMainUI.h"
#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/ui/Graphic.h"

namespace SlotsGame::Quillmoor {

// One reel cell: the three row children that can show the symbol and the strip-index text.
// Kept on the cell node (ProjectExtent::GetItemCtrl) once made.
class MachineReelItem_IC {
 public:
  explicit MachineReelItem_IC(vantor::Node* item);
  vantor::Ref<vantor::Node> self;
  vantor::Ref<vantor::Node> up;
  vantor::Ref<vantor::Node> center;
  vantor::Ref<vantor::Node> down;
  vantor::Ref<vantor::Text> dataIndex;
};

// Node lookups of a one-machine panel.
class QuillmoorGameContentCtrl_Base : public vantor::Component {
 public:
  using ReelItem_IC = MachineReelItem_IC;

  vantor::Ref<vantor::Node> _content;
  vantor::Ref<vantor::Node> _slotsMachine;
  vantor::Ref<vantor::Node> _machineReels;
  vantor::Ref<vantor::Node> _reelItem;
  vantor::Ref<vantor::Node> _winLinesEffect;
  vantor::Ref<vantor::Node> _quillmoorBetUI;

 protected:
  void FindObjs();
  void InitUIEvent() {}
};

// What the one- and four-machine contents share: the two objects, the cell renderer, the
// back action and the tear-down.
class MachineContentCore {
 public:
  std::unique_ptr<QuillmoorGameMain> gameMain;
  std::unique_ptr<QuillmoorGameMainUI> uiCtrl;

  // The back button's action: the machine panel goes at once, the lobby opens under the
  // interstitial (at once when none is shown).
  static void BackToLobby();

  // Paints one cell: only the child at the cell's display row shows, with the symbol's
  // picture; the strip-index text is hidden.
  static void ShowItemIcon(vantor::Component* host, const std::string& machineId,
                           const QuillmoorGameMainUI::Symbol& itemId, vantor::Node* item);

 protected:
  // The screen over gameMain, its cell templates (every reel the same one) and renderer.
  void MakeScreen(vantor::Component* host, vantor::Node* reelItem);
  // The screen's part of the panel's first frame: the background, and StartEnd on the next frame.
  void FirstFrame(vantor::Component* host, vantor::Node* slotsMachine);
  void StartEnd();
  // Screen first, then the game; the framework's current instances are cleared when they are
  // these, so nothing reaches them once the panel is gone.
  void TearDown();
};

class QuillmoorGameContent : public QuillmoorGameContentCtrl_Base, public MachineContentCore {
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
