#pragma once
// The generic controller of a slot machine screen, over the concrete screen class UI, the
// concrete game flow GM (a SlotsGameMain<GM, RI>) and the symbol type RI. A plain object, not
// a component: the machine panel's content component makes it with the flow and hands it the
// host component. For each machine of the flow it owns the reel spinners and the table of the
// cells that show the result rows; it paints cells through ShowReelItem, shows the bet and win
// amounts, drives the bet buttons and, on the start and the end of a spin, hides or shows the
// win lines and the symbols' "Win" clips.
//
// Texts and buttons are filled in from outside after construction (the bet panel); any of them
// may be missing. Handlers are bound on the message bus for this class; a concrete screen's
// overrides of the virtual handlers run in their place.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/HandlerAttribute.h"
#include "foundation/reflection/MethodInfo.h"
#include "foundation/reflection/Object.h"
#include "framework/MessageManger.h"
#include "slots/common/SGMTypes.h"
#include "slots/core/MatchResults.h"
#include "slots/core/SlotsCoreTypes.h"
#include "slots/core/SlotsEngine.h"
#include "slots/core/SpinResult.h"
#include "slots/screen/SlotReelSpinner.h"
#include "uitoolkit/AnimationExtent.h"
#include "uitoolkit/NumberExtention.h"
#include "vantor/anim/Animation.h"
#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/RectTransform.h"
#include "vantor/ui/Selectable.h"
#include "vantor/ui/TextHints.h"

namespace SlotsGame::Commom {

template <class UI, class GM, class RI>
class SlotsGameMainUI {
 public:
  using Symbol = Core::SymbolPtr<RI>;
  using ResultArray = std::vector<Core::SpinResultPtr<RI>>;
  using ResultArrayPtr = std::shared_ptr<ResultArray>;
  using NodeRef = vantor::Ref<vantor::Node>;
  using CellTable = std::vector<std::vector<NodeRef>>;  // [reel][engine row]
  using WinLineMap = std::map<int, NodeRef>;

  // The live screen; the concrete screen's constructor sets it. Never cleared.
  static inline UI* I = nullptr;

  SlotsGameMainUI(GM* gameMain, vantor::Component* host) : Host(host), gameMain(gameMain) {
    size_t machines =
        gameMain && gameMain->MachineCount > 0 ? static_cast<size_t>(gameMain->MachineCount) : 0;
    WinLineEffects.assign(machines, WinLineMap{});
    SpinerReelItems.assign(machines, std::nullopt);
    ReelSpinners.assign(machines, std::nullopt);
    CFramework::MessageManger::I()->AddEvent<SlotsGameMainUI>(this);
  }
  virtual ~SlotsGameMainUI() { SlotsGameMainUI::Destroy(); }
  SlotsGameMainUI(const SlotsGameMainUI&) = delete;
  SlotsGameMainUI& operator=(const SlotsGameMainUI&) = delete;

  vantor::Ref<vantor::Component> Host;
  // Per machine: the reels in reel order (none until AddInitSpinner gives the machine a list).
  std::vector<std::optional<std::vector<ReelSpinnerRef>>> ReelSpinners;
  // Per machine: the cell showing engine row `row` of reel `reel` (none until the reels are set up).
  std::vector<std::optional<CellTable>> SpinerReelItems;
  std::vector<NodeRef> ReelItemPrefabs;
  std::function<void(const Symbol&, vantor::Node*)> ShowReelItem;
  vantor::Ref<vantor::Text> LineBetText;
  vantor::Ref<vantor::Text> TotalBetText;
  vantor::Ref<vantor::Text> TotalWinText;
  vantor::Ref<vantor::Button> BetAddButton;
  vantor::Ref<vantor::Button> BetReduceButton;
  vantor::Ref<vantor::Button> MaxBetButton;
  vantor::Ref<vantor::Button> StopAutoButton;
  // Per machine: pay-line id -> its win-line picture.
  std::vector<WinLineMap> WinLineEffects;
  GM* gameMain = nullptr;

  bool IsDestroyed() const { return destroyed_; }

  // Unregisters the handlers and unbinds the buttons. Safe to call twice.
  virtual void Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    alive_.reset();
    if (auto* bus = CFramework::MessageManger::I()) bus->RemoveEvent<SlotsGameMainUI>(this);
    for (auto& [button, token] : boundButtons_) {
      if (button) button->onClick.RemoveListener(token);
    }
    boundButtons_.clear();
  }

  virtual void InitUI() {
    Bind(BetAddButton, [this] { OnBetAddClick(); });
    Bind(BetReduceButton, [this] { OnBetReduceClick(); });
    Bind(MaxBetButton, [this] { OnMaxBetClick(); });
    Bind(StopAutoButton, [this] { OnStopAutoClick(); });
  }
  virtual void OnStopAutoClick() {
    if (gameMain) gameMain->StopAutoSpin(true);
  }
  virtual void OnBetAddClick() { DoAddBetAdd(); }
  virtual void OnBetReduceClick() { DoReduceBetAdd(); }
  virtual void OnMaxBetClick() { DoMaxBet(); }
  virtual void SetBetButtonState(const vantor::Ref<vantor::Button>& button, bool isOk) {
    if (button) button->SetInteractable(isOk);
  }

  // Sets up every machine's reels and records the cells of the result rows.
  virtual void InitReelSpinners() {
    for (size_t mi = 0; mi < ReelSpinners.size(); ++mi) {
      auto engine = EngineOf(static_cast<int>(mi));
      if (!engine) continue;
      const auto& reels = engine->Reels();
      SpinerReelItems[mi] = CellTable(reels.size());
      if (!ReelSpinners[mi]) continue;
      auto& spinners = *ReelSpinners[mi];
      for (size_t i = 0; i < spinners.size() && i < reels.size(); ++i) {
        int rows = reels[i] ? reels[i]->ResultCount() : 0;
        (*SpinerReelItems[mi])[i].assign(static_cast<size_t>(rows), NodeRef());
        InitReelSpinner(static_cast<int>(mi), spinners[i], static_cast<int>(i), rows);
        if (!spinners[i]) continue;
        for (int r = 0; r < rows; ++r)
          (*SpinerReelItems[mi])[i][static_cast<size_t>(r)] = spinners[i]->GetItem(r);
      }
    }
  }

  // Builds and paints a component spinner's cells at once.
  virtual void InitReelSpinner(int mi, const ReelSpinnerRef& spinner, int index, int rowCount) {
    if (!spinner || !spinner.Component()) return;
    vantor::Node* prefab = index >= 0 && static_cast<size_t>(index) < ReelItemPrefabs.size()
                               ? ReelItemPrefabs[static_cast<size_t>(index)].Get()
                               : nullptr;
    ReelSpinnerRef held = spinner;
    // The reel may outlive this screen (the panel goes after it): the binder checks first.
    std::weak_ptr<char> alive = alive_;
    spinner->Init(
        index, rowCount,
        [this, alive, mi, held](vantor::Node* node, int64_t dataIndex, int posIndex) {
          if (alive.expired() || !held) return;
          OnSpinerItemUpdate(mi, held.Get(), node, dataIndex, posIndex);
        },
        prefab, spinner.Component()->node());
    spinner->CreateItems(0);
  }

  // The binder of every reel: a result row shows the engine's cell, a filler a strip symbol.
  virtual void OnSpinerItemUpdate(int mi, ISlotReelSpinner* spinner, vantor::Node* node, int64_t dataIndex,
                                  int posIndex) {
    (void)dataIndex;
    if (!spinner) return;
    auto engine = EngineOf(mi);
    if (!engine) return;
    const auto& reels = engine->Reels();
    int reelIndex = spinner->Index();
    if (reelIndex < 0 || static_cast<size_t>(reelIndex) >= reels.size() ||
        !reels[static_cast<size_t>(reelIndex)])
      return;
    const auto& reel = reels[static_cast<size_t>(reelIndex)];
    int rows = reel->ResultCount();
    Symbol symbol;
    if (posIndex < 0 || posIndex >= rows) {
      symbol = reel->RandomGetItem();
    } else {
      RecordCell(mi, reelIndex, posIndex, node);
      auto cell = engine->GetItem(reelIndex, posIndex);
      symbol = cell ? cell->Id() : nullptr;
    }
    ShowSpinnerItem(symbol, node);
  }

  virtual void ShowSpinnerItem(const Symbol& symbol, vantor::Node* node) {
    if (ShowReelItem) ShowReelItem(symbol, node);
  }

  // action(reel, row, node) for every recorded cell, machine by machine.
  virtual void ForeachSpinnerItem(const std::function<void(int, int, vantor::Node*)>& action) {
    if (!action) return;
    for (const auto& table : SpinerReelItems) {
      if (!table) continue;
      for (size_t reel = 0; reel < table->size(); ++reel) {
        for (size_t row = 0; row < (*table)[reel].size(); ++row)
          action(static_cast<int>(reel), static_cast<int>(row), (*table)[reel][row].Get());
      }
    }
  }

  virtual vantor::Node* GetSpinnerItem(int reel, int row, int mi) {
    if (mi < 0 || static_cast<size_t>(mi) >= SpinerReelItems.size() ||
        !SpinerReelItems[static_cast<size_t>(mi)])
      return nullptr;
    const CellTable& table = *SpinerReelItems[static_cast<size_t>(mi)];
    if (reel < 0 || static_cast<size_t>(reel) >= table.size()) return nullptr;
    if (row < 0 || static_cast<size_t>(row) >= table[static_cast<size_t>(reel)].size()) return nullptr;
    return table[static_cast<size_t>(reel)][static_cast<size_t>(row)].Get();
  }

  virtual void UpdateUIText() {
    if (!gameMain) return;
    if (TotalBetText) TotalBetText->text = NumberExtention::ToMoneyStr(gameMain->GetTotalBetCount(), ',', 3);
    if (LineBetText) LineBetText->text = NumberExtention::ToMoneyStr(gameMain->LineBetCount(), ',', 3);
    if (TotalWinText) TotalWinText->text = NumberExtention::ToMoneyStr(gameMain->TotalWinCount, ',', 3);
  }

  // Bet buttons work only while the flow waits for a paid, manual spin.
  virtual void UpdateBetButtonState() {
    if (!BetAddButton || !BetReduceButton || !gameMain) return;
    bool ok = gameMain->GameMainState == SGMState::ReadingSpin &&
              gameMain->SpinType == Core::SlotSpinType::Cost && !gameMain->IsAutoSpin;
    int last = LastBetIndex();
    SetBetButtonState(BetAddButton, ok && gameMain->LineBetIndex < last);
    SetBetButtonState(BetReduceButton, ok && gameMain->LineBetIndex > 0);
    SetBetButtonState(MaxBetButton, ok && gameMain->LineBetIndex < last);
  }

  virtual void DoAddBetAdd() {
    if (gameMain && gameMain->LineBetIndex < LastBetIndex())
      gameMain->UpdateLineBetIndex(gameMain->LineBetIndex + 1);
  }
  virtual void DoReduceBetAdd() {
    if (gameMain && gameMain->LineBetIndex > 0) gameMain->UpdateLineBetIndex(gameMain->LineBetIndex - 1);
  }
  virtual void DoMaxBet() {
    if (gameMain && gameMain->LineBetIndex < LastBetIndex()) gameMain->UpdateLineBetIndex(LastBetIndex());
  }

  // action(picture) for each id of lineIds (every id when none) that machine mi has a picture for.
  virtual void OprationWinLines(int mi, const std::function<void(vantor::Node*)>& action,
                                const std::vector<int>* lineIds) {
    if (!action || mi < 0 || static_cast<size_t>(mi) >= WinLineEffects.size()) return;
    const WinLineMap& lines = WinLineEffects[static_cast<size_t>(mi)];
    if (lines.empty()) return;
    if (!lineIds) {
      for (const auto& [id, picture] : lines) {
        if (picture) action(picture.Get());
      }
      return;
    }
    for (int id : *lineIds) {
      auto it = lines.find(id);
      if (it != lines.end() && it->second) action(it->second.Get());
    }
  }

  virtual void SpinFinishShowLine(const ResultArrayPtr& results) {
    if (!results) return;
    for (size_t mi = 0; mi < results->size(); ++mi) {
      const auto& result = (*results)[mi];
      if (!result) continue;
      std::vector<int> ids;
      for (const auto& match : result->AllMatch()) {
        auto line = std::dynamic_pointer_cast<Core::LineMatchResult<RI>>(match);
        if (line && line->PayLine()) ids.push_back(line->PayLine()->Id());
      }
      for (const auto& match : result->AllMatch()) {
        auto line = std::dynamic_pointer_cast<Core::LineMatchResult<RI>>(match);
        if (!line || !line->PayLine()) continue;
        // The line's picture lies over the cells it crosses, reel by reel.
        std::vector<vantor::Vector3> centres;
        const std::vector<int>& rows = line->PayLine()->Line();
        for (size_t reel = 0; reel < rows.size(); ++reel) {
          vantor::Node* cell = GetSpinnerItem(static_cast<int>(reel), rows[reel], static_cast<int>(mi));
          if (!cell) break;
          centres.push_back(vantor::RectTransform::WorldCenter(*cell));
        }
        const std::vector<int> one{line->PayLine()->Id()};
        OprationWinLines(
            static_cast<int>(mi),
            [&](vantor::Node* picture) {
              picture->SetActive(true);
              if (centres.size() == rows.size()) LayWinLine(picture, centres);
            },
            &one);
      }
      // The reel window names the paying lines by number (pay line 0 is "line 1").
      if (vantor::CellGrid* grid = GridOf(static_cast<int>(mi)); grid && !ids.empty()) {
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        std::string note = ids.size() == 1 ? "Paid: line " : "Paid: lines ";
        for (size_t i = 0; i < ids.size(); ++i) note += (i ? ", " : "") + std::to_string(ids[i] + 1);
        grid->notes = {note};
      }
    }
  }

  // Lays a win line's picture (a strip) over the centres of the cells the line crosses, reel 0
  // first, its ends reaching the outer edges of the first and the last reel: one strip for a
  // straight line; a bent one gets a strip of the same picture for each straight run after the
  // first, as children named "Run" (their sprite copies carry no label, so a text front names
  // the line once).
  static void LayWinLine(vantor::Node* picture, const std::vector<vantor::Vector3>& centres) {
    vantor::Node* parent = picture ? picture->parent() : nullptr;
    if (!parent || centres.size() < 2) return;
    std::vector<vantor::Vector2> p;
    for (const vantor::Vector3& c : centres) p.push_back(parent->InverseTransformPoint(c).xy());
    // Half a cell further out, the way the line runs.
    auto stretch = [](vantor::Vector2 from, vantor::Vector2 to) { return from + (from - to) * 0.5f; };
    p.front() = stretch(p.front(), p[1]);
    p.back() = stretch(p.back(), p[p.size() - 2]);
    // Straight runs: a point in line with its neighbours joins their run.
    std::vector<std::pair<vantor::Vector2, vantor::Vector2>> runs;
    size_t start = 0;
    for (size_t i = 1; i + 1 < p.size(); ++i) {
      const vantor::Vector2 a = p[i] - p[start], b = p[i + 1] - p[i];
      const float cross = a.x * b.y - a.y * b.x;
      const float scale = std::sqrt((a.x * a.x + a.y * a.y) * (b.x * b.x + b.y * b.y));
      if (scale > 0 && std::fabs(cross) > 0.01f * scale) {
        runs.emplace_back(p[start], p[i]);
        start = i;
      }
    }
    runs.emplace_back(p[start], p.back());
    const float thickness = picture->sizeDelta().y;
    auto place = [thickness](vantor::Node* strip, vantor::Vector2 a, vantor::Vector2 b) {
      const vantor::Vector2 d = b - a;
      strip->SetLocalPosition({(a.x + b.x) / 2, (a.y + b.y) / 2, 0});
      strip->SetSizeDelta({std::sqrt(d.x * d.x + d.y * d.y), thickness});
      strip->SetLocalRotationZ(std::atan2(d.y, d.x) * 57.29578f);
    };
    place(picture, runs[0].first, runs[0].second);
    auto* image = picture->GetComponent<vantor::Image>();
    std::vector<vantor::Node*> extra;
    for (vantor::Node* child : picture->children())
      if (child->name() == "Run") extra.push_back(child);
    for (size_t r = 1; r < runs.size(); ++r) {
      vantor::Node* strip = r - 1 < extra.size() ? extra[r - 1] : nullptr;
      if (!strip) {
        strip = vantor::Node::Create("Run", picture);
        auto* copy = strip->AddComponent<vantor::Image>();
        copy->raycastTarget = false;
        if (image && image->sprite) {
          auto unnamed = std::make_shared<vantor::Sprite>(*image->sprite);
          unnamed->label.clear();
          copy->sprite = unnamed;
        }
        if (image) copy->color = image->color;
      }
      strip->SetActive(true);
      // In the picture's own space: the picture is placed and turned already.
      auto inPicture = [&](vantor::Vector2 q) {
        return picture->InverseTransformPoint(parent->TransformPoint({q.x, q.y, 0})).xy();
      };
      place(strip, inPicture(runs[r].first), inPicture(runs[r].second));
    }
    for (size_t r = runs.size(); r <= extra.size(); ++r) extra[r - 1]->SetActive(false);
  }

  // The reel window of machine mi: the grid over its spinners, or null.
  vantor::CellGrid* GridOf(int mi) const {
    if (mi < 0 || static_cast<size_t>(mi) >= ReelSpinners.size() || !ReelSpinners[static_cast<size_t>(mi)])
      return nullptr;
    for (const ReelSpinnerRef& spinner : *ReelSpinners[static_cast<size_t>(mi)]) {
      vantor::Component* component = spinner.Component();
      vantor::Node* box = component ? component->node()->parent() : nullptr;
      if (box) return box->GetComponent<vantor::CellGrid>();
    }
    return nullptr;
  }
  // Marks the cell of the window that `cell` shows in.
  static void MarkGridCell(vantor::Node* cell) {
    vantor::Node* box = cell;
    vantor::CellGrid* grid = nullptr;
    while (box && !(grid = box->GetComponent<vantor::CellGrid>())) box = box->parent();
    if (!grid || grid->columns <= 0 || grid->rows <= 0) return;
    vantor::Vector3 corners[4];
    box->GetWorldCorners(corners);
    const vantor::Vector2 at = vantor::RectTransform::WorldCenter(*cell).xy();
    const float w = corners[2].x - corners[0].x, h = corners[2].y - corners[0].y;
    if (w <= 0 || h <= 0) return;
    const int column = static_cast<int>((at.x - corners[0].x) / w * static_cast<float>(grid->columns));
    const int row = static_cast<int>((corners[2].y - at.y) / h * static_cast<float>(grid->rows));
    if (column < 0 || column >= grid->columns || row < 0 || row >= grid->rows) return;
    if (!grid->IsMarked(row, column)) grid->marked.push_back(row * grid->columns + column);
  }
  // Clears the marks and notes of every reel window (a new spin).
  void ClearGridMarks() {
    for (size_t mi = 0; mi < ReelSpinners.size(); ++mi) {
      if (vantor::CellGrid* grid = GridOf(static_cast<int>(mi))) {
        grid->marked.clear();
        grid->notes.clear();
      }
    }
  }

  // Plays "Win" on the cell of every matched symbol.
  virtual void SpinFinishShowIconWinAni(const ResultArrayPtr& results) {
    if (!results) return;
    for (size_t mi = 0; mi < results->size(); ++mi) {
      const auto& result = (*results)[mi];
      if (!result) continue;
      for (const auto& match : result->AllMatch()) {
        if (!match) continue;
        for (const auto& cell : match->Items()) {
          if (!cell) continue;
          vantor::Node* node = GetSpinnerItem(cell->ReelIndex(), cell->RowIndex(), static_cast<int>(mi));
          if (!node) continue;
          MarkGridCell(node);
          if (auto* clip = node->GetComponentInChildren<vantor::Animation>(false))
            AnimationExtent::OrderPlay(clip, "Win", 1);
        }
      }
    }
  }

  virtual void InitTopbar() {}
  virtual void SetObjs(const std::function<void(SlotsGameMainUI*)>& setter) {
    if (setter) setter(this);
  }

  // Hands each machine the spinners on the children of its container, in child order.
  virtual void AddInitSpinner(const std::vector<vantor::Node*>& containers) {
    for (size_t mi = 0; mi < containers.size() && mi < ReelSpinners.size(); ++mi) {
      std::vector<ReelSpinnerRef> list;
      if (vantor::Node* box = containers[mi]) {
        for (vantor::Node* child : box->children()) {
          if (auto* spinner = child->GetComponent<ISlotReelSpinner>()) {
            list.emplace_back(spinner);
          } else {
            CFramework::Util::LogWarning("SlotsGameMainUI: " + child->Path() + " holds no reel spinner");
          }
        }
      }
      ReelSpinners[mi] = std::move(list);
    }
  }

  virtual void OnSpinStart(SGMEvent, ClientServerLib::Object) {
    ClearGridMarks();
    for (size_t mi = 0; mi < WinLineEffects.size(); ++mi) {
      OprationWinLines(
          static_cast<int>(mi), [](vantor::Node* picture) { picture->SetActive(false); }, nullptr);
    }
    ForeachSpinnerItem([](int, int, vantor::Node* node) {
      if (!node) return;
      if (auto* clip = node->GetComponentInChildren<vantor::Animation>(true))
        AnimationExtent::MyStop(clip, "Win", true);
    });
  }
  virtual void OnSpinFinish(SGMEvent, ClientServerLib::Object msg) {
    ResultArrayPtr results = ResultsOf(msg);
    SpinFinishShowLine(results);
    SpinFinishShowIconWinAni(results);
  }

  static void TwMethods(ClientServerLib::MethodTable<SlotsGameMainUI>& t) {
    t.PrivateMethod("OnSpinStart", &SlotsGameMainUI::OnSpinStart,
                    ClientServerLib::LocalMsgHanderAttribute(SGMEvent::SpinStart, SGMEvent::SmallSpinStart));
    t.PrivateMethod(
        "OnSpinFinish", &SlotsGameMainUI::OnSpinFinish,
        ClientServerLib::LocalMsgHanderAttribute(SGMEvent::SpinFinish, SGMEvent::SmallSpinFinish));
  }

 protected:
  // Machine mi's engine, or none.
  std::shared_ptr<Core::ISlotsEngine<RI>> EngineOf(int mi) const {
    if (!gameMain || mi < 0 || static_cast<size_t>(mi) >= gameMain->Machines.size()) return nullptr;
    const auto& machine = gameMain->Machines[static_cast<size_t>(mi)];
    return machine ? machine->Engine() : nullptr;
  }
  int LastBetIndex() const {
    return gameMain && gameMain->LineBetList ? static_cast<int>(gameMain->LineBetList->size()) - 1 : -1;
  }
  void RecordCell(int mi, int reel, int row, vantor::Node* node) {
    if (mi < 0 || static_cast<size_t>(mi) >= SpinerReelItems.size() ||
        !SpinerReelItems[static_cast<size_t>(mi)])
      return;
    CellTable& table = *SpinerReelItems[static_cast<size_t>(mi)];
    if (reel < 0 || static_cast<size_t>(reel) >= table.size()) return;
    auto& cells = table[static_cast<size_t>(reel)];
    if (row < 0 || static_cast<size_t>(row) >= cells.size()) return;
    cells[static_cast<size_t>(row)] = node;
  }
  static ResultArrayPtr ResultsOf(const ClientServerLib::Object& msg) {
    const ResultArrayPtr* results = msg.TryGet<ResultArrayPtr>();
    return results ? *results : nullptr;
  }
  // Binds a click for the screen's life; the binding goes with Destroy.
  void Bind(const vantor::Ref<vantor::Button>& button, std::function<void()> click) {
    if (!button) return;
    int token = button->onClick.AddListener(std::move(click), Host.Get());
    boundButtons_.emplace_back(button, token);
  }

  // Expires with Destroy; callbacks that may outlive the screen hold a weak copy.
  std::weak_ptr<char> AliveToken() const { return alive_; }

  bool destroyed_ = false;

 private:
  std::shared_ptr<char> alive_ = std::make_shared<char>(0);
  std::vector<std::pair<vantor::Ref<vantor::Button>, int>> boundButtons_;
};

}  // namespace SlotsGame::Commom
