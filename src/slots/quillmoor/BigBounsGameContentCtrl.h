#pragma once
// The bonus multiplier reel of the bigbonus machine panel: a fourth, one-row reel of the
// theme's multipliers beside the three reels. It is grey and covered while the main reels
// spin; after a spin with a bonus an after-spin step announces the bonus, spins the reel and
// stops it on the drawn multiplier before the win is shown and credited:
//
//   0 s   the announcement shows and plays its clip forward
//   1.0 s the clip plays backward; the reel takes its normal look
//   1.5 s announcement and cover hidden; the reel turns (speed 3000)
//   2.5 s the reel stops (0.3 s), landing on the multiplier
//   3.0 s WinCountChange is sent and the after-spin chain goes on
//
// A spin without bonus passes the step at once. The sequence belongs to this component: a
// panel destroyed mid-sequence runs none of the rest.
#include <cstdint>
#include <memory>

#include "foundation/Reflection.h"
#include "slots/common/SGMTypes.h"
#include "slots/quillmoor/QuillmoorGameContent.h"
#include "slots/screen/SlotReelSpinner.h"
#include "vantor/assets/Material.h"
#include "vantor/tween/Tween.h"

namespace SlotsGame::Quillmoor {

class BigbonusCtrl_Base : public vantor::Component {
 public:
  using ReelItem_IC = MachineReelItem_IC;

  class BounsGame_IC {
   public:
    explicit BounsGame_IC(vantor::Node* node);
    vantor::Ref<vantor::Node> self;
    vantor::Ref<vantor::Node> bounsReel;
    vantor::Ref<vantor::Node> bounsItem;
    vantor::Ref<vantor::Node> diableMask;
  };

  vantor::Ref<vantor::Node> _content;
  vantor::Ref<vantor::Node> _slotsMachine;
  vantor::Ref<vantor::Node> _machineReels;
  vantor::Ref<vantor::Node> _reelItem;
  vantor::Ref<vantor::Node> _bounsGame;
  vantor::Ref<vantor::Node> _winLinesEffect;
  vantor::Ref<vantor::Node> _quillmoorBetUI;
  vantor::Ref<vantor::Node> _startBounsTip;

 protected:
  void FindObjs();
  void InitUIEvent() {}
};

class BigBounsGameContentCtrl : public BigbonusCtrl_Base {
 public:
  static constexpr int kBounsReelIndex = 3;
  static constexpr float kBounsSpeed = 3000;
  static constexpr float kBounsStopSeconds = 0.3f;

  // Set in the panel template.
  std::shared_ptr<vantor::Material> GreyMaterial;

  vantor::Ref<Commom::SlotReelSpinner> bounsSpinner;
  std::shared_ptr<BounsGame_IC> bounsIc;
  QuillmoorMachine* qlmMachine = nullptr;
  QuillmoorGameMain* gameMain = nullptr;
  std::shared_ptr<vantor::Material> normalMaterial;

  // Every image under `contanter`, inactive ones included, gets `material`.
  static void SetAllImageMaterial(vantor::Node* contanter, const std::shared_ptr<vantor::Material>& material);
  void OnSpinerItemUpdate(vantor::Node* item, int64_t dataIndex, int posIndex);
  // Queues the bonus step (the results are not read).
  void SpinFinishTaskFactory(const QuillmoorGameMain::ResultArrayPtr& result);
  // The multiplier a bonus cell shows: the drawn one in the visible row, else the strip's.
  int BounsValue(int64_t dataIndex, int posIndex) const;

  // The sequence of the current bonus step (none outside it).
  const vantor::Sequence& BounsSequence() const { return sequence_; }

  static void RegisterType();
  static void TwMethods(ClientServerLib::MethodTable<BigBounsGameContentCtrl>& t);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnReciveSlotGameEvent(Commom::SGMEvent id, ClientServerLib::Object msg);
  void RunBounsStep();
  // The game object is still the live one of this panel.
  bool GameAlive() const;

  vantor::Sequence sequence_;
  bool registered_ = false;
};

}  // namespace SlotsGame::Quillmoor
