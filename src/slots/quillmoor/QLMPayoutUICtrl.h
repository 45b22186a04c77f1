#pragma once
// The pay-table popup (UITypeDefine::QLMPayoutUI): the pay-table picture of the machine that is
// open with the machine's pays written over it, and a close button. It opens with its
// content's clip played forward and closes by playing it backward, the panel going 0.5 s
// later.
//
// The pays are texts in the panel's tree, so every front shows them: a caption, the line bet
// they are counted at, then one line per pay (its combination and what it pays) and one per
// rule of the theme, a page at a time with buttons to page when they do not fit. The amounts
// follow the machine's line bet, also while the popup is open.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/HandlerAttribute.h"
#include "foundation/reflection/MethodInfo.h"
#include "foundation/reflection/Object.h"
#include "slots/common/SGMTypes.h"
#include "slots/quillmoor/PayTable.h"
#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/Selectable.h"

namespace SlotsGame::Quillmoor {

class QuillmoorPayOutUICtrl_Base : public vantor::Component {
 public:
  vantor::Ref<vantor::Node> _content;
  vantor::Ref<vantor::Image> _background;
  vantor::Ref<vantor::Button> _closeButton;

  virtual void OnCloseButtonClick() {}

 protected:
  void FindObjs();
  void InitUIEvent();
};

class QLMPayoutUICtrl : public QuillmoorPayOutUICtrl_Base {
 public:
  static constexpr float kCloseSeconds = 0.5f;
  // Lines of a page: pays and rules together. A rule that wraps takes a taller row, so a page
  // with long rules holds fewer.
  static constexpr int kLinesPerPage = 14;

  // How many lines a text wraps to at a width, estimated from the font size alone: the window's
  // font is not known here, so each letter is counted as wide as the font's wider letters, and
  // a row given that many lines never holds more text than it shows.
  static int WrappedLines(const std::string& text, float width, int fontSize);

  void OnCloseButtonClick() override;

  static void RegisterType();
  static void TwMethods(ClientServerLib::MethodTable<QLMPayoutUICtrl>& t);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Rebuilds the list for the machine that is open at its current line bet, keeping the page
  // when it still exists.
  void Refresh();
  void ShowPage(int page);
  int Page() const { return page_; }
  int PageCount() const;
  const PayTableList& List() const { return list_; }

  void OnReciveSlotsMessage(Commom::SGMEvent id, ClientServerLib::Object msg);

 private:
  struct Entry {
    std::string combination;  // a pay: its combination and what it pays
    std::string pays;
    std::string rule;  // or a rule
    float height = 0;  // the row's height: one line, or what the rule's wrapped lines need
  };

  void FindListObjs();
  // The line nodes of a page, made from the template the first time.
  void EnsureLines();
  // Splits the entries into pages by the rows' heights.
  void LayPages();

  vantor::Ref<vantor::Text> _caption;
  vantor::Ref<vantor::Text> _betText;
  vantor::Ref<vantor::Node> _lines;
  vantor::Ref<vantor::Node> _lineTemplate;
  vantor::Ref<vantor::Button> _previousPage;
  vantor::Ref<vantor::Button> _nextPage;
  vantor::Ref<vantor::Text> _pageText;

  PayTableList list_;
  std::vector<Entry> entries_;
  std::vector<vantor::Ref<vantor::Node>> lineNodes_;
  std::vector<size_t> pageStarts_{0};  // the first entry of each page
  int page_ = 0;
};

}  // namespace SlotsGame::Quillmoor
