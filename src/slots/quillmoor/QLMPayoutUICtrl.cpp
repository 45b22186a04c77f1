/*
 * Fills the pay-table popup and pages through it. Awake finds the nodes, wires the buttons and
 * joins the message bus; Start then loads the picture and makes the first Refresh. Refresh
 * rebuilds the entries from the open machine and its line bet, and ends in ShowPage, which splits
 * them into pages and writes one page into a fixed set of reused line nodes. A bet change runs
 * Refresh again, while the page buttons call ShowPage alone.
 */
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

// Null when the root, the path or the component is missing, so callers test one pointer for all
// three.
template <typename T>
T* ComponentAt(Node* root, const char* path) {
  Node* node = root ? root->Find(path) : nullptr;
  return node ? node->GetComponent<T>() : nullptr;
}

void Show(const vantor::Ref<vantor::Text>& text, const std::string& value) {
  if (text) text->text = value;
}

// An empty value hides the child, which lets one line template serve both kinds of entry: a pay
// leaves Rule hidden, a rule leaves Combination and Pays hidden.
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

// The nodes must be found before listeners are added, since a button that is still null gets none.
// The page listeners read page_ at the click, and ShowPage clamps the result, so a step past
// either end stays on the last valid page.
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
  // The template is only a model to copy and measure; the rows on screen are its clones.
  if (_lineTemplate) _lineTemplate->SetActive(false);
}

void QLMPayoutUICtrl::Start() {
  if (_background && QuillmoorGameMain::LevelConfig)
    _background->sprite = QLMPCF::LoadPayoutIcon(QuillmoorGameMain::LevelConfig->MachineId);
  Refresh();
}

// Undoes the AddEvent made in Awake, so the bus does not go on calling a destroyed popup.
void QLMPayoutUICtrl::OnDestroy() {
  if (auto* bus = CFramework::MessageManger::I()) bus->RemoveEvent<QLMPayoutUICtrl>(this);
}

void QLMPayoutUICtrl::OnReciveSlotsMessage(Commom::SGMEvent id, ClientServerLib::Object) {
  if (id == Commom::SGMEvent::BetChange) Refresh();
}

// The entries are rebuilt from scratch, pays first and rules after them. Without an open machine
// the list is emptied too, and ShowPage(0) hides the lines left from an earlier list.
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
  // With no live game the line bet is 0, and the rows then show multiples instead of amounts.
  const std::int64_t lineBet = game && !game->IsDestroyed() ? game->LineBetCount() : 0;
  // Symbol names are the labels of the sharp pictures; a picture that does not load gives an empty
  // name.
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
  // Passing the current page keeps the player's place after a bet change; if the new list has
  // fewer pages, ShowPage falls back to its last one.
  ShowPage(page_);
}

// Greedy word wrap over estimated letter widths. At width 800 and font size 20 a letter counts
// 12.4, so 64 fit on a line. Empty text still counts as one line.
int QLMPayoutUICtrl::WrappedLines(const std::string& text, float width, int fontSize) {
  // DejaVu Sans's capitals and wide letters run to about 0.7 of the font size; most text
  // averages near 0.55, so 0.62 overestimates a line's letters a little, never by a word.
  const float letter = std::max(1.0f, static_cast<float>(fontSize) * 0.62f);
  const size_t perLine = std::max<size_t>(1, static_cast<size_t>(width / letter));
  int lines = 1;
  size_t used = 0;  // letters on the current line
  size_t at = 0;
  while (at < text.size()) {
    if (text[at] == '\n') {
      ++lines;
      used = 0;
      ++at;
      continue;
    }
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    size_t end = at;
    size_t letters = 0;
    while (end < text.size() && text[end] != ' ' && text[end] != '\n') {
      // Count code points, not bytes: the names carry "·" and "×".
      if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80) ++letters;
      ++end;
    }
    // A word that is not first on its line also costs one space. With 60 of 64 letters used, a
    // 4-letter word needs 65 and moves to the next line.
    const size_t need = used == 0 ? letters : used + 1 + letters;
    if (used > 0 && need > perLine) {
      ++lines;
      used = letters;
    } else {
      used = need;
    }
    // A word longer than a line breaks over as many lines as it fills.
    while (used > perLine) {
      ++lines;
      used -= perLine;
    }
    at = end;
  }
  return lines;
}

// Heights come first because the page breaks depend on them. At font size 20, line spacing 1 and a
// 56-high row, a rule of two lines gets 2 x 24 + 16 = 64 and one of three gets 88.
void QLMPayoutUICtrl::LayPages() {
  const float row = _lineTemplate ? _lineTemplate->sizeDelta().y : 56.0f;
  Node* ruleNode = _lineTemplate ? _lineTemplate->Find("Rule") : nullptr;
  const auto* ruleText = ruleNode ? ruleNode->GetComponent<vantor::Text>() : nullptr;
  const int fontSize = ruleText ? ruleText->fontSize : 20;
  const float ruleWidth = ruleNode ? ruleNode->sizeDelta().x : 800.0f;
  // A wrapped rule's lines, one line skip each (the font's height and a little leading), with
  // a margin above and below so it stays clear of its neighbours; never shorter than a line.
  const float skip = static_cast<float>(fontSize) * 1.2f * (ruleText ? std::max(1.0f, ruleText->lineSpacing) : 1.0f);
  const float margin = static_cast<float>(fontSize) * 0.8f;
  for (Entry& entry : entries_) {
    const int lines = entry.rule.empty() ? 1 : WrappedLines(entry.rule, ruleWidth, fontSize);
    entry.height = lines == 1 ? row : std::max(row, skip * static_cast<float>(lines) + margin);
  }
  // A page holds as many rows as fit from the first line's top to the bottom of the list
  // (14 single lines at most).
  float budget = row * static_cast<float>(kLinesPerPage);
  if (_lines && _lineTemplate) {
    const float top = _lineTemplate->anchoredPosition().y + row / 2;
    // The first line's y is taken from the middle of the list, so adding half the list's height
    // gives the distance down to its bottom edge. The larger value wins, so 14 single rows always
    // fit.
    budget = std::max(budget, top + _lines->sizeDelta().y / 2);
  }
  // The first page starts at entry 0 even when there are no entries, so ShowPage always has a
  // start to read.
  pageStarts_.assign(1, 0);
  float used = 0;
  int count = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    // The count test gives an entry taller than the whole page a page of its own instead of
    // leaving an empty page before it. The extra 0.5 absorbs rounding in the summed heights.
    if (count > 0 && (count == kLinesPerPage || used + entries_[i].height > budget + 0.5f)) {
      pageStarts_.push_back(i);
      used = 0;
      count = 0;
    }
    used += entries_[i].height;
    ++count;
  }
}

int QLMPayoutUICtrl::PageCount() const { return std::max<int>(1, static_cast<int>(pageStarts_.size())); }

// Runs its loop only while no line nodes exist, so later pages and refreshes reuse the same
// clones. The positions set here are provisional; ShowPage places each line it shows.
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

// Pages are laid out again on each call, before the clamp, because the valid range depends on the
// current entries. A page runs from its own start to the next page's start, or to the end of the
// entries on the last page.
void QLMPayoutUICtrl::ShowPage(int page) {
  EnsureLines();
  LayPages();
  page_ = std::clamp(page, 0, PageCount() - 1);
  const size_t start = pageStarts_[static_cast<size_t>(page_)];
  const size_t end = static_cast<size_t>(page_) + 1 < pageStarts_.size() ? pageStarts_[static_cast<size_t>(page_) + 1]
                                                                         : entries_.size();
  // Rows stack down from the top of the first line's place, each as tall as its text needs.
  const vantor::Vector2 first = _lineTemplate ? _lineTemplate->anchoredPosition() : vantor::Vector2{};
  const vantor::Vector2 size = _lineTemplate ? _lineTemplate->sizeDelta() : vantor::Vector2{};
  float top = first.y + size.y / 2;
  for (size_t i = 0; i < lineNodes_.size(); ++i) {
    Node* line = lineNodes_[i].Get();
    if (!line) continue;
    const size_t at = start + i;
    // Nodes beyond the page's entries are hidden, or they would keep showing text from the page
    // before.
    if (at >= end) {
      line->SetActive(false);
      continue;
    }
    const Entry& entry = entries_[at];
    SetText(line, "Combination", entry.combination);
    SetText(line, "Pays", entry.pays);
    SetText(line, "Rule", entry.rule);
    line->SetSizeDelta({size.x, entry.height});
    // The position is the row's centre, hence half the height. From a top of 328, an 88-high rule
    // is centred at 284 and the next row starts at 240.
    line->SetAnchoredPosition({first.x, top - entry.height / 2});
    // The text box grows with its row so that wrapped lines have room; its width stays, since
    // LayPages counted the lines at the template's width.
    if (Node* rule = line->Find("Rule")) rule->SetSizeDelta({rule->sizeDelta().x, entry.height});
    top -= entry.height;
    line->SetActive(true);
  }
  // Paging only where there is more than one page.
  const bool paged = PageCount() > 1;
  for (const auto& button : {_previousPage, _nextPage}) {
    if (button) button->node()->SetActive(paged);
  }
  // Each button goes dead at its end of the list, so on the first page only the next button
  // responds.
  if (_previousPage) _previousPage->SetInteractable(page_ > 0);
  if (_nextPage) _nextPage->SetInteractable(page_ + 1 < PageCount());
  if (_pageText) {
    _pageText->node()->SetActive(paged);
    _pageText->text = "Page " + std::to_string(page_ + 1) + " of " + std::to_string(PageCount());
  }
}

// The close is delayed by kCloseSeconds so the panel is still there while its clip plays backward.
void QLMPayoutUICtrl::OnCloseButtonClick() {
  if (_content) AnimationExtent::ReserverPlay(_content->GetComponent<vantor::Animation>());
  CFramework::UIManager::I()->DelayColse(UITypeDefine::QLMPayoutUI, kCloseSeconds, true, true);
}

}  // namespace SlotsGame::Quillmoor
