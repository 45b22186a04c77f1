#pragma once
// The machine list of the lobby panel (UITypeDefine::LevelMapUI): one page per row of the level
// table in a horizontal page scroll that snaps to pages, remembering the page last shown
// (PlayerGOD::LevelMapLastPage) from one run to the next. Tapping a machine makes its row the
// current level, points the panel table's game entry at the row's panel and opens it; the tapped
// item grows while the machine fades in, and the lobby is destroyed 0.5 s after the tap.
//
// The lobby logic around the list is another component of the same panel; the two do not call
// each other.
#include <functional>
#include <memory>
#include <vector>

#include "foundation/tables/ExcelReadCode.h"
#include "slots/quillmoor/SlotsLevelConfig.h"
#include "foundation/tables/TableDataMannager.h"
#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/ScrollSnap.h"

namespace SlotsGame::Quillmoor {

// Node lookups of the lobby's machine list.
class LevelMapUICtrl_Base : public vantor::Component {
 public:
  // One machine item: the item node (it carries the button) and its "Icon" image.
  class LevelItem_IC {
   public:
    explicit LevelItem_IC(vantor::Node* item);
    vantor::Ref<vantor::Node> self;
    vantor::Ref<vantor::Image> icon;
  };

  vantor::Ref<vantor::Node> _content;
  vantor::Ref<vantor::Node> _levelScrollRect;
  vantor::Ref<vantor::Node> _levelList;
  vantor::Ref<vantor::Node> _levelItem;

 protected:
  void FindObjs();
  void InitUIEvent() {}
};

class LevelMapUICtrl : public LevelMapUICtrl_Base {
 public:
  using Row = ExcelReadCode::SlotsLevelConfig;
  using Rows = ExcelReader::RowList<Row>;
  // Where the rows come from; by default the "SlotsLevelConfig" table of TableDataMannager.
  static inline std::function<std::shared_ptr<const Rows>()> LevelRowsSource;
  // The message of a machine that cannot be played (its bet list failed its check).
  static constexpr const char* kMachineUnavailableTitle = "Machine unavailable";
  static constexpr const char* kMachineUnavailableText =
      "This machine cannot open right now: its bets are not set up correctly. No coins were taken.";
  // Frames after the first one at which the remembered page is shown.
  static constexpr int kRestorePageFrames = 2;

  vantor::Ref<vantor::HorizontalScrollSnap> scrollSnap;
  // The rows in table order; empty when the table could not be read.
  std::vector<std::shared_ptr<const Row>> configs;

  // One page per row: a copy of the item template with the row's icon, opening the row's
  // machine when tapped.
  void InitUI();
  // Opens the machine of `config`; `levelItem` is the tapped item. Only the first tap of an
  // opening counts: the lobby is on its way out. A machine that cannot be played (see
  // QuillmoorGameMain::CheckMachine) stays closed and the player sees why.
  void OnClickLevelItem(const std::shared_ptr<const Row>& config, vantor::Node* levelItem);

  static void RegisterType();

  void Awake() override;
  void Start() override;

 private:
  bool opening_ = false;
};

}  // namespace SlotsGame::Quillmoor
