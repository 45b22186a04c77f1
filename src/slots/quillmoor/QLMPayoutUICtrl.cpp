#include "slots/quillmoor/QLMPayoutUICtrl.h"

#include <algorithm>

#include "framework/MessageManger.h"
#include "framework/UIManager.h"
#include "shell/UITypeDefine.h"
#include "slots/quillmoor/QLMPCF.h"
#include "slots/quillmoor/QuillmoorGameMain.h"
#include "uitoolkit/AnimationExtent.h"
#include "uitoolkit/NumberExtention.h"
#include "vantor/assets/NodeTemplate.h"
#include "vantor/assets/TypeRegistry.h"

namespace SlotsGame::Quillmoor {

using vantor::Node;

namespace {

template <typename T>
T* ComponentAt(Node* root, const char* path) {
  Node* node = root ? root->Find(path) : nullptr;
  return node ? node->GetComponent<T>() : nullptr;
}

void Show(const vantor::Ref<vantor::Text>& text, const std::string& value) {
  if (text) text->text = value;
}

void SetText(Node* line, const char* child, const std::string& value) {
  Node* node = line ? line->Find(child) : nullptr;
  if (!node) return;
  node->SetActive(!value.empty());
  if (auto* text = node->GetComponent<vantor::Text>()) text->text = value;
}

}  // namespace

void QuillmoorPayOutUICtrl_Base::FindObjs() {
  Node* root = node();
  _content = root->Find("Content");
  Node* background = root->Find("Content/Background");
  _background = background ? background->GetComponent<vantor::Image>() : nullptr;
  Node* close = root->Find("Content/CloseButton");
  _closeButton = close ? close->GetComponent<vantor::Button>() : nullptr;
}

void QuillmoorPayOutUICtrl_Base::InitUIEvent() {
  if (_closeButton) _closeButton->onClick.AddListener([this] { OnCloseButtonClick(); }, this);
}

void QLMPayoutUICtrl::RegisterType() {
  vantor::TypeRegistry::Register<QLMPayoutUICtrl>("QLMPayoutUICtrl");
}

void QLMPayoutUICtrl::TwMethods(ClientServerLib::MethodTable<QLMPayoutUICtrl>& t) {
  t.Method("OnReciveSlotsMessage", &QLMPayoutUICtrl::OnReciveSlotsMessage,
           ClientServerLib::LocalMsgHanderAttribute(Commom::SGMEvent::BetChange));
}

void QLMPayoutUICtrl::Awake() {
  FindObjs();
  InitUIEvent();
  FindListObjs();
  if (_previousPage) _previousPage->onClick.AddListener([this] { ShowPage(page_ - 1); }, this);
  if (_nextPage) _nextPage->onClick.AddListener([this] { ShowPage(page_ + 1); }, this);
  if (_content) AnimationExtent::OrderPlay(_content->GetComponent<vantor::Animation>());
  if (auto* bus = CFramework::MessageManger::I()) bus->AddEvent<QLMPayoutUICtrl>(this);
}

void QLMPayoutUICtrl::FindListObjs() {
  Node* root = node();
  _caption = ComponentAt<vantor::Text>(root, "Content/Caption");
  _betText = ComponentAt<vantor::Text>(root, "Content/BetText");
  _lines = root->Find("Content/Lines");
  _lineTemplate = root->Find("Content/Lines/Line");
  _previousPage = ComponentAt<vantor::Button>(root, "Content/PreviousPage");
  _nextPage = ComponentAt<vantor::Button>(root, "Content/NextPage");
  _pageText = ComponentAt<vantor::Text>(root, "Content/PageText");
  if (_lineTemplate) _lineTemplate->SetActive(false);
}

void QLMPayoutUICtrl::Start() {
  if (_background && QuillmoorGameMain::LevelConfig)
    _background->sprite = QLMPCF::LoadPayoutIcon(QuillmoorGameMain::LevelConfig->MachineId);
  Refresh();
}

void QLMPayoutUICtrl::OnDestroy() {
  if (auto* bus = CFramework::MessageManger::I()) bus->RemoveEvent<QLMPayoutUICtrl>(this);
}

void QLMPayoutUICtrl::OnReciveSlotsMessage(Commom::SGMEvent id, ClientServerLib::Object) {
  if (id == Commom::SGMEvent::BetChange) Refresh();
}

void QLMPayoutUICtrl::Refresh() {
  const auto& level = QuillmoorGameMain::LevelConfig;
  entries_.clear();
  if (!level) {
    list_ = PayTableList{};
    Show(_caption, "Pay table");
    Show(_betText, "No machine is open.");
    ShowPage(0);
    return;
  }
  const std::string machineId = level->MachineId;
  // The flow of the machine that is open; the content clears it when its panel goes.
  QuillmoorGameMain* game = QuillmoorGameMain::I;
  const std::int64_t lineBet = game && !game->IsDestroyed() ? game->LineBetCount() : 0;
  list_ = BuildPayTable(level->GameType, lineBet, [&machineId](int id) {
    auto icon = QLMPCF::GetIcon(machineId, id, false);
    return icon ? icon->label : std::string();
  });

  const std::string name = QLMPCF::MachineName(machineId);
  Show(_caption, name.empty() ? "Pay table" : "Pay table of " + name);
  if (list_.rows.empty()) {
    Show(_betText, "This machine has no pay table.");
  } else if (lineBet > 0) {
    Show(_betText, "Each line pays, at a line bet of " + NumberExtention::ToMoneyStr(lineBet, ',', 3) + ":");
  } else {
    Show(_betText, "Each line pays, in line bets:");
  }
  for (const PayTableRow& row : list_.rows) entries_.push_back({row.combination, PaysText(row, lineBet), {}});
  for (const std::string& rule : list_.rules) entries_.push_back({{}, {}, rule});
  ShowPage(page_);
}

int QLMPayoutUICtrl::PageCount() const {
  return std::max<int>(1, static_cast<int>((entries_.size() + kLinesPerPage - 1) / kLinesPerPage));
}

void QLMPayoutUICtrl::EnsureLines() {
  if (!lineNodes_.empty() || !_lineTemplate || !_lines) return;
  const vantor::Vector2 first = _lineTemplate->anchoredPosition();
  const float step = _lineTemplate->sizeDelta().y;
  for (int i = 0; i < kLinesPerPage; ++i) {
    Node* line = vantor::Instantiate(_lineTemplate.Get(), _lines.Get(), false);
    if (!line) break;
    line->SetAnchoredPosition({first.x, first.y - step * static_cast<float>(i)});
    lineNodes_.emplace_back(line);
  }
}

void QLMPayoutUICtrl::ShowPage(int page) {
  EnsureLines();
  page_ = std::clamp(page, 0, PageCount() - 1);
  const size_t start = static_cast<size_t>(page_) * kLinesPerPage;
  for (size_t i = 0; i < lineNodes_.size(); ++i) {
    Node* line = lineNodes_[i].Get();
    if (!line) continue;
    const size_t at = start + i;
    if (at >= entries_.size()) {
      line->SetActive(false);
      continue;
    }
    const Entry& entry = entries_[at];
    SetText(line, "Combination", entry.combination);
    SetText(line, "Pays", entry.pays);
    SetText(line, "Rule", entry.rule);
    line->SetActive(true);
  }
  // Paging only where there is more than one page.
  const bool paged = PageCount() > 1;
  for (const auto& button : {_previousPage, _nextPage}) {
    if (button) button->node()->SetActive(paged);
  }
  if (_previousPage) _previousPage->SetInteractable(page_ > 0);
  if (_nextPage) _nextPage->SetInteractable(page_ + 1 < PageCount());
  if (_pageText) {
    _pageText->node()->SetActive(paged);
    _pageText->text = "Page " + std::to_string(page_ + 1) + " of " + std::to_string(PageCount());
  }
}

void QLMPayoutUICtrl::OnCloseButtonClick() {
  if (_content) AnimationExtent::ReserverPlay(_content->GetComponent<vantor::Animation>());
  CFramework::UIManager::I()->DelayColse(UITypeDefine::QLMPayoutUI, kCloseSeconds, true, true);
}

}  // namespace SlotsGame::Quillmoor
