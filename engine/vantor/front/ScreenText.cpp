/*
 * Draws the live UI tree as lines of text and assigns a key to the controls on it. Render gathers
 * the panels, a Collector turns each one's visible nodes into Items placed in world space, and
 * Layout maps those positions to rows and columns, which Frame boxes in. Controls first carry a
 * placeholder token, because keys are handed out from the topmost panel down once all panels are
 * collected; the tokens are swapped for keys just before layout. Widths are counted in terminal
 * columns, not bytes, and the HotKeyBook carries keys from one render to the next.
 */
#include "vantor/front/ScreenText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "vantor/core/World.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/Controls.h"
#include "vantor/ui/EventSystem.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/RectTransform.h"
#include "vantor/ui/TextHints.h"

namespace vantor {

// ---------------------------------------------------------------------------------------
// UTF-8 and terminal widths
// ---------------------------------------------------------------------------------------

namespace {

// Lies above the last Unicode code point, so no decoded character can equal it.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes one code point at `i` (advancing it); kInvalid for a malformed sequence, which
// consumes one byte.
char32_t DecodeOne(std::string_view s, size_t& i) {
  // The cast matters where char is signed: a lead byte would otherwise be negative and compare
  // below 0x80.
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra = 0;
  char32_t cp = 0;
  // The smallest value that needs this many bytes. It exposes overlong forms: C0 80 decodes to 0,
  // which is below 0x80, and is refused.
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return kInvalid;
  }
  for (int k = 1; k <= extra; ++k) {
    // Covers both a text that ends inside a sequence and a wrong follow-up byte. Only the lead
    // byte is consumed, so in E2 41 the letter A is still read on its own.
    if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return kInvalid;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Surrogate halves are not characters in UTF-8, and nothing lies beyond 0x10FFFF.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kInvalid;
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

// The inverse of DecodeOne for a valid code point; it does no checks of its own. U+2500 takes the
// three-byte branch and becomes E2 94 80.
void Encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Both ends of a range belong to it.
bool InRanges(char32_t cp, const std::initializer_list<std::pair<char32_t, char32_t>>& ranges) {
  for (auto [lo, hi] : ranges) {
    if (cp >= lo && cp <= hi) return true;
  }
  return false;
}

// A fixed table rather than the C library's wcwidth: the width must not depend on the
// locale the process runs under, or the same tree would lay out differently.
int CodePointWidth(char32_t cp) {
  // Combining marks, joiners and variation selectors attach to the character before them and take
  // no column.
  if (InRanges(cp, {{0x0300, 0x036F},
                    {0x1AB0, 0x1AFF},
                    {0x1DC0, 0x1DFF},
                    {0x200B, 0x200F},
                    {0x20D0, 0x20FF},
                    {0xFE00, 0xFE0F},
                    {0xFE20, 0xFE2F}}))
    return 0;
  if (InRanges(cp, {{0x1100, 0x115F},
                    {0x2E80, 0x303E},
                    {0x3041, 0x33FF},
                    {0x3400, 0x4DBF},
                    {0x4E00, 0x9FFF},
                    {0xA000, 0xA4CF},
                    {0xAC00, 0xD7A3},
                    {0xF900, 0xFAFF},
                    {0xFE30, 0xFE4F},
                    {0xFF00, 0xFF60},
                    {0xFFE0, 0xFFE6},
                    {0x1F300, 0x1F64F},
                    {0x1F900, 0x1F9FF},
                    {0x20000, 0x3FFFD}}))
    return 2;
  return 1;
}

bool IsUnsafeForTerminal(char32_t cp) {
  // C0 and C1 controls and DEL can start escape sequences; the bidirectional overrides can
  // make a line read as something else.
  return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F) || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2066 && cp <= 0x2069);
}

std::string Repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

std::string PadTo(const std::string& text, int columns) {
  // Measured in columns: "日本" is six bytes but four columns, so padding it to 6 adds two spaces.
  // Text that is already wide enough comes back uncut.
  int w = ScreenText::DisplayWidth(text);
  return w >= columns ? text : text + std::string(static_cast<size_t>(columns - w), ' ');
}

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Word wrap to `columns`, keeping the text's own line breaks; words longer than a line
// are cut.
std::vector<std::string> Wrap(const std::string& text, int columns) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    std::string line;
    int lineWidth = 0;
    size_t pos = 0;
    while (pos < para.size()) {
      size_t sp = para.find(' ', pos);
      std::string word = para.substr(pos, sp == std::string::npos ? std::string::npos : sp - pos);
      pos = sp == std::string::npos ? para.size() : sp + 1;
      // Two spaces in a row yield an empty word here, so runs of spaces collapse to one.
      if (word.empty()) continue;
      int w = ScreenText::DisplayWidth(word);
      // The 1 is the joining space: with 10 columns, "hello" and "world" need 5 + 1 + 5 = 11, so
      // "world" opens a new line.
      if (lineWidth > 0 && lineWidth + 1 + w > columns) {
        out.push_back(line);
        line.clear();
        lineWidth = 0;
      }
      // A word of 25 columns at a limit of 10 gives two full lines here, and its last 5 columns
      // stay in hand so that following words can join them.
      while (w > columns) {
        std::string head = ScreenText::Fit(word, columns);
        if (head.empty()) break;  // one character wider than the whole line
        out.push_back(head);
        word = word.substr(head.size());
        w = ScreenText::DisplayWidth(word);
      }
      if (word.empty()) continue;
      if (lineWidth > 0) {
        line += ' ';
        ++lineWidth;
      }
      line += word;
      lineWidth += w;
    }
    // Pushed even when empty, which keeps blank lines between paragraphs.
    out.push_back(line);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  // Blank lines at the ends carry nothing.
  while (!out.empty() && out.back().empty()) out.pop_back();
  while (!out.empty() && out.front().empty()) out.erase(out.begin());
  return out;
}

}  // namespace

std::string ScreenText::Sanitize(std::string_view text, bool keepNewlines) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    char32_t cp = DecodeOne(text, i);
    if (cp == '\n') {
      out += keepNewlines ? '\n' : ' ';
    } else if (cp == '\t') {
      out += ' ';
    } else if (cp == '\r') {
      // Dropped without a replacement, so a CR LF pair counts as one line break.
      continue;
    } else if (cp == kInvalid || IsUnsafeForTerminal(cp)) {
      // This also removes the byte 0x01 from the game's own texts, so they cannot be mistaken for
      // a key token later.
      out += '?';
    } else {
      Encode(cp, out);
    }
  }
  return out;
}

std::string ScreenText::StripRichText(std::string_view text) {
  static const char* const kTags[] = {"b", "i", "color", "size", "material", "quad"};
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      size_t close = text.find('>', i + 1);
      if (close != std::string_view::npos) {
        std::string_view inner = text.substr(i + 1, close - i - 1);
        bool closing = !inner.empty() && inner.front() == '/';
        if (closing) inner.remove_prefix(1);
        // The name ends at "=" or a space: "color=red" gives "color". With neither present, end is
        // npos and the whole inner text is the name.
        size_t end = inner.find_first_of("= ");
        std::string_view name = inner.substr(0, end);
        bool known = false;
        for (const char* tag : kTags) known = known || name == tag;
        // A closing tag carries nothing after its name.
        if (known && (!closing || end == std::string_view::npos)) {
          i = close + 1;
          continue;
        }
      }
    }
    // Reached for ordinary characters and for a "<" that opens no known tag, so "<3" or
    // "<unknown>" stays in the text.
    out += text[i++];
  }
  return out;
}

int ScreenText::DisplayWidth(std::string_view text) {
  int w = 0;
  size_t i = 0;
  while (i < text.size()) {
    char32_t cp = DecodeOne(text, i);
    w += cp == kInvalid ? 1 : CodePointWidth(cp);
  }
  return w;
}

// Cuts only between characters. A two-column character that would straddle the limit is left out,
// so the result can be one column short, and zero-width marks after the last character that fits
// are kept with it.
std::string ScreenText::Fit(std::string_view text, int columns) {
  int w = 0;
  size_t i = 0;
  while (i < text.size()) {
    size_t at = i;
    char32_t cp = DecodeOne(text, i);
    int cw = cp == kInvalid ? 1 : CodePointWidth(cp);
    if (w + cw > columns) return std::string(text.substr(0, at));
    w += cw;
  }
  return std::string(text);
}

// At most 35 keys, the digits 1 to 9 and then a to z. Render offers them in this order and sorts
// the finished key list by it.
std::string ScreenText::HotKeyOrder(std::string_view reservedKeys) {
  std::string out;
  auto add = [&](char c) {
    if (reservedKeys.find(c) == std::string_view::npos) out += c;
  };
  for (char c = '1'; c <= '9'; ++c) add(c);
  for (char c = 'a'; c <= 'z'; ++c) add(c);
  return out;
}

std::string ScreenTextFrame::Text() const {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

const HotKey* ScreenTextFrame::Find(char key) const {
  for (const HotKey& h : hotKeys) {
    if (h.key == key) return &h;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Collecting the items of the tree
// ---------------------------------------------------------------------------------------

namespace {

// One piece of text for the screen with the place its node has in the world.
struct Item {
  std::string text;  // may hold line breaks
  Rect rect;         // world space
  // Running number in the order of collection; it settles ties when two items share a position.
  int order = 0;
  bool preformatted = false;  // drawn line by line as it stands (a grid), never wrapped
  float centerY() const { return rect.y + rect.height / 2; }
};

// A control met while collecting; its key is chosen once every panel has been collected,
// and its item carries a token of the key's width until then.
struct Control {
  Node* node = nullptr;
  // Index into Render's blocks, or SIZE_MAX for a control outside any framed panel.
  size_t panel = 0;
  std::string label;
  bool interactable = true;
};

constexpr char kTokenMark = '\x01';
// The largest count a token can address: two digits of base 16.
constexpr size_t kMaxControls = 256;

// Writes the control's index as two base-16 digits offset by 0x10: index 37 is 2 * 16 + 5 and
// gives the bytes 0x12 and 0x15. Render decodes them in fillKeys, so the two must change together.
std::string TokenFor(size_t index) {
  // Three bytes (the width of "(a)") that hold neither a space nor a line break, so layout
  // keeps them whole.
  return std::string{kTokenMark, static_cast<char>(0x10 + index / 16), static_cast<char>(0x10 + index % 16)};
}

Rect WorldRect(const Node& node) {
  return RectTransform::WorldBounds(node);
}

// Rectangles that do not meet give a size of zero, not a negative one.
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool Shown(const Graphic* g) {
  return g && g->enabled() && g->shownColor().a > 0.001f;
}

// Keeps the line breaks for Wrap; callers that need a single line pass the result through Flat.
std::string TextOf(const Text& t) {
  std::string s = t.supportRichText ? ScreenText::StripRichText(t.text) : t.text;
  s = ScreenText::Sanitize(s, true);
  return s;
}

// A text of nothing but spaces and breaks becomes empty, which callers use as the sign to fall
// back to another label.
std::string Flat(std::string s) {
  std::replace(s.begin(), s.end(), '\n', ' ');
  size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

// Empty for a null, hidden or spriteless image, so callers can pass on whatever they have.
std::string SpriteLabel(const Image* image) {
  if (!Shown(image) || !image->activeSprite()) return {};
  return Flat(ScreenText::Sanitize(image->activeSprite()->label));
}

// What a control is called: the visible texts under it, else its pictures' labels.
std::string LabelUnder(Node* node, const Graphic* skip = nullptr) {
  // Both lists are filled in one walk, since whether any text exists is known only at its end.
  std::string texts, labels;
  auto join = [](std::string& to, const std::string& piece) {
    if (piece.empty()) return;
    if (!to.empty()) to += ' ';
    to += piece;
  };
  node->Visit(
      [&](Node* n) {
        if (!n->activeInHierarchy()) return;
        for (Text* t : n->GetComponents<Text>()) {
          if (t != skip && Shown(t)) join(texts, Flat(TextOf(*t)));
        }
        for (Image* im : n->GetComponents<Image>()) {
          if (im != skip) join(labels, SpriteLabel(im));
        }
      },
      false);
  return !texts.empty() ? texts : labels;
}

// A disabled component counts as absent, so Collect goes on to treat the node as the next kind it
// may be.
template <typename T>
T* Enabled(Node* node) {
  T* c = node->GetComponent<T>();
  return c && c->enabled() ? c : nullptr;
}

std::string Centred(const std::string& text, int width) {
  std::string fitted = ScreenText::Fit(text, width);
  int w = ScreenText::DisplayWidth(fitted);
  // An odd column goes to the right: 4 columns of text in 7 leave 3 spare, 1 before and 2 after.
  int left = (width - w) / 2;
  return std::string(static_cast<size_t>(left), ' ') + fitted +
         std::string(static_cast<size_t>(width - w - left), ' ');
}

// A grid's cells as box-drawn lines: each cell shows what lies nearest its centre, marked
// cells between asterisks, then the grid's notes.
std::string DrawGrid(const CellGrid& grid, const Rect& area, const std::vector<Item>& inside, int maxWidth) {
  // The clamp keeps the divisions below away from zero and bounds the drawing to 16 by 16 cells.
  const int columns = std::clamp(grid.columns, 1, 16);
  const int rows = std::clamp(grid.rows, 1, 16);
  std::vector<std::string> cells(static_cast<size_t>(rows * columns));
  std::vector<float> best(cells.size(), 0);
  const float cellW = area.width / static_cast<float>(columns);
  const float cellH = area.height / static_cast<float>(rows);
  for (const Item& it : inside) {
    // An area without extent has no cells to sort items into; the grid is then drawn empty.
    if (cellW <= 0 || cellH <= 0) break;
    Vector2 c = it.rect.center();
    // With the area starting at 100 and cells 100 wide, a centre at 250 falls in column 1. floor,
    // unlike a plain cast, sends a point just left of the area to -1, where the range check drops
    // it, instead of into column 0.
    int col = static_cast<int>(std::floor((c.x - area.x) / cellW));
    // Row 0 is the top row: world y grows upwards.
    int row = static_cast<int>(std::floor((area.yMax() - c.y) / cellH));
    if (col < 0 || col >= columns || row < 0 || row >= rows) continue;
    float cx = area.x + (static_cast<float>(col) + 0.5f) * cellW;
    float cy = area.yMax() - (static_cast<float>(row) + 0.5f) * cellH;
    float d = std::fabs(c.x - cx) + std::fabs(c.y - cy);
    size_t at = static_cast<size_t>(row * columns + col);
    // On equal distance the item collected first stays.
    if (cells[at].empty() || d < best[at]) {
      cells[at] = Flat(it.text);
      best[at] = d;
    }
  }
  // Each column costs its inner width plus one border, and the row one border more. For 16 columns
  // in 200 this allows (200 - 1) / 16 - 1 = 11, a row of 193. The floor of 3 leaves a marked cell
  // one character between its asterisks.
  const int inner = std::clamp(grid.cellWidth, 3, std::max(3, (maxWidth - 1) / columns - 1));
  auto rule = [&](const char* left, const char* mid, const char* right) {
    std::string line = left;
    for (int col = 0; col < columns; ++col) {
      line += Repeat("─", inner);
      line += col + 1 < columns ? mid : right;
    }
    return line;
  };
  std::string out = rule("┌", "┬", "┐");
  for (int row = 0; row < rows; ++row) {
    std::string line = "│";
    for (int col = 0; col < columns; ++col) {
      std::string cell = cells[static_cast<size_t>(row * columns + col)];
      // A marked cell keeps its asterisks when its label is cut.
      if (grid.IsMarked(row, col)) cell = "*" + ScreenText::Fit(cell, inner - 2) + "*";
      line += Centred(cell, inner) + "│";
    }
    out += "\n" + line;
    out += "\n" + (row + 1 < rows ? rule("├", "┼", "┤") : rule("└", "┴", "┘"));
  }
  for (const std::string& note : grid.notes) out += "\n" + Flat(ScreenText::Sanitize(note));
  return out;
}

// Walks a subtree depth first and appends an Item for what it finds visible. A control or grid
// ends the descent, because its label already covers the texts beneath it; particular kinds are
// tried first and the general Selectable last. One collector serves the whole render, so control
// indices and order numbers run on across panels.
class Collector {
 public:
  explicit Collector(std::vector<Control>& controls) : controls_(controls) {}

  // Items of the panel with index `panel` (the controls met are recorded under it).
  void SetPanel(size_t panel) { panel_ = panel; }

  // The clip comes by value, so a mask narrows it for its own subtree and leaves siblings
  // untouched.
  void Collect(Node* node, Rect clip, bool clipped, std::vector<Item>& items) {
    if (!node->activeInHierarchy()) return;
    if (CanvasGroup::CombinedAlpha(node) <= 0.001f) return;
    Rect rect = WorldRect(*node);
    if (Enabled<Mask>(node)) {
      // Nested masks narrow each other, while the first one replaces the unset clip outright.
      clip = clipped ? Intersect(clip, rect) : rect;
      clipped = true;
    }
    // Judged by the centre alone: a list row half scrolled out is listed while its middle is still
    // inside the mask.
    auto visible = [&] { return !clipped || clip.Contains(rect.center()); };
    auto add = [&](std::string text) {
      if (!text.empty() && visible()) items.push_back({std::move(text), rect, order_++});
    };

    if (CellGrid* grid = Enabled<CellGrid>(node)) {
      // The children go to a list of their own, which DrawGrid turns into one block; they do not
      // also appear as separate items.
      std::vector<Item> inside;
      for (Node* child : node->children()) Collect(child, clip, clipped, inside);
      if (visible()) items.push_back({DrawGrid(*grid, rect, inside, 200), rect, order_++, true});
      return;
    }
    if (Button* button = Enabled<Button>(node)) {
      // Checked before KeyFor so that a control scrolled out of its mask is not recorded and uses
      // up no key.
      if (visible()) {
        std::string label = Flat(LabelUnder(node));
        if (label.empty()) label = Flat(ScreenText::Sanitize(node->name()));
        add(KeyFor(node, label, button->IsInteractable()) + " " + label);
      }
      return;
    }
    if (Toggle* toggle = Enabled<Toggle>(node)) {
      if (visible()) {
        // The toggle's own mark is left out of the label, as the [x] or [ ] already tells its
        // state.
        std::string label = Flat(LabelUnder(node, toggle->graphic.Get()));
        std::string shown = std::string(toggle->isOn() ? "[x]" : "[ ]") + (label.empty() ? "" : " " + label);
        add(KeyFor(node, label.empty() ? node->name() : label, toggle->IsInteractable()) + " " + shown);
      }
      return;
    }
    if (Slider* slider = Enabled<Slider>(node)) {
      constexpr int kCells = 10;
      // Rounded to the nearest tenth: 0.46 gives 5 filled cells, "#####.....", and a right-to-left
      // slider shows ".....#####". Sliders are shown without a key.
      int filled = static_cast<int>(std::lround(std::clamp(slider->normalizedValue(), 0.0f, 1.0f) * kCells));
      std::string bar = Repeat("#", filled) + Repeat(".", kCells - filled);
      if (slider->direction == Slider::Direction::RightToLeft) std::reverse(bar.begin(), bar.end());
      add("[" + bar + "]");
      return;
    }
    if (InputField* field = Enabled<InputField>(node)) {
      std::string text = Flat(ScreenText::Sanitize(field->text()));
      // An empty field shows its visible placeholder in angle brackets, which tells the hint from
      // typed text; the underscore added below marks the focused field.
      if (text.empty()) {
        auto* placeholder = dynamic_cast<Text*>(field->placeholder.Get());
        if (placeholder && placeholder->node()->activeInHierarchy() && Shown(placeholder)) {
          std::string p = Flat(TextOf(*placeholder));
          if (!p.empty()) text = "<" + p + ">";
        }
      }
      add("[" + (text.empty() ? std::string(" ") : text) + (field->isFocused() ? "_" : "") + "]");
      return;
    }
    // Any other selectable control takes the pointer's press and release itself (a control
    // that tells a tap from a hold, say): a pressable control like a button, so it gets a key.
    if (Selectable* pressable = Enabled<Selectable>(node)) {
      if (visible()) {
        std::string label = Flat(LabelUnder(node));
        if (label.empty()) label = Flat(ScreenText::Sanitize(node->name()));
        add(KeyFor(node, label, pressable->IsInteractable()) + " " + label);
      }
      return;
    }
    // A plain node adds its own texts and pictures before its children's, so at equal positions
    // the parent's come first.
    for (Text* t : node->GetComponents<Text>()) {
      if (Shown(t)) add(TextOf(*t));
    }
    for (Image* im : node->GetComponents<Image>()) add(SpriteLabel(im));

    for (Node* child : node->children()) Collect(child, clip, clipped, items);
  }

 private:
  std::string KeyFor(Node* node, const std::string& label, bool interactable) {
    // Past the limit a control is still drawn, with an empty key slot, but it is not recorded and
    // so cannot be given a key.
    if (controls_.size() >= kMaxControls) return "( )";
    controls_.push_back({node, panel_, label, interactable});
    // The token holds the index of the entry just added; fillKeys relies on this match.
    return TokenFor(controls_.size() - 1);
  }

  std::vector<Control>& controls_;
  size_t panel_ = 0;
  int order_ = 0;
};

// Whether a press at the control's centre reaches it (nothing else takes it first).
bool Reachable(EventSystem* events, Node* control) {
  if (!events) return true;
  std::vector<RaycastResult> hits = events->Raycast(RectTransform::WorldCenter(*control).xy());
  if (hits.empty()) return true;  // nothing takes the press; the control's own graphic may be off
  Node* top = hits.front().gameObject.Get();
  // A hit on a picture or text inside the control counts as well, since those lie under it in the
  // tree.
  return top && top->IsChildOf(control);
}

// ---------------------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------------------

struct Placed {
  // The screen column of the block's left edge.
  int column;
  std::vector<std::string> lines;
};

// Prints blocks side by side and empties the row for reuse. The blocks must come in rising column
// order without overlap, which Layout sees to.
void FlushRow(std::vector<Placed>& row, std::vector<std::string>& out) {
  size_t height = 0;
  for (const Placed& p : row) height = std::max(height, p.lines.size());
  for (size_t line = 0; line < height; ++line) {
    std::string text;
    int at = 0;
    for (const Placed& p : row) {
      if (p.column > at) text += std::string(static_cast<size_t>(p.column - at), ' '), at = p.column;
      int blockWidth = 0;
      // Each line is padded to the block's widest one, also past its last line, so the next block
      // starts at the same column all the way down.
      for (const std::string& l : p.lines) blockWidth = std::max(blockWidth, ScreenText::DisplayWidth(l));
      std::string piece = line < p.lines.size() ? p.lines[line] : std::string();
      text += PadTo(piece, blockWidth);
      at += blockWidth;
    }
    out.push_back(TrimRight(text));
  }
  row.clear();
}

std::vector<std::string> Lines(const Item& it, int columns) {
  // A grid's lines are cut instead of wrapped: wrapping would collapse their spaces and break the
  // boxes.
  if (!it.preformatted) return Wrap(it.text, columns);
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t nl = it.text.find('\n', start);
    out.push_back(ScreenText::Fit(it.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start),
                                  columns));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return out;
}

std::vector<std::string> Layout(std::vector<Item> items, const Rect& area, int columns) {
  std::vector<std::string> out;
  // The sort compares exact centres. A tolerance in here would make the order inconsistent, which
  // std::sort does not allow; near matches are joined in the loop below.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.centerY() != b.centerY()) return a.centerY() > b.centerY();
    return a.order < b.order;
  });
  size_t i = 0;
  while (i < items.size()) {
    // One visual row: the items whose height band matches the first one's.
    const Item& anchor = items[i];
    size_t end = i + 1;
    while (end < items.size()) {
      const Item& it = items[end];
      // Half the smaller height plus a little: for heights 40 and 20 it is 10.5, so centres at 300
      // and 292 share a row while 280 starts the next. The comparison is with the anchor, not the
      // neighbour, so a row cannot creep down a staircase of items.
      float tolerance = std::min(anchor.rect.height, it.rect.height) / 2 + 0.5f;
      if (std::fabs(anchor.centerY() - it.centerY()) > tolerance) break;
      ++end;
    }
    std::vector<Item> row(items.begin() + static_cast<long>(i), items.begin() + static_cast<long>(end));
    std::sort(row.begin(), row.end(), [](const Item& a, const Item& b) {
      if (a.rect.x != b.rect.x) return a.rect.x < b.rect.x;
      return a.order < b.order;
    });
    std::vector<Placed> placed;
    int cursor = 0;
    for (const Item& it : row) {
      std::vector<std::string> lines = Lines(it, columns);
      if (lines.empty()) continue;
      int width = 0;
      for (const std::string& l : lines) width = std::max(width, ScreenText::DisplayWidth(l));
      int wanted = 0;
      if (area.width > 0) {
        // Scales the left edge to columns: 160 units into an area 640 wide is column 20 of 80.
        wanted =
            static_cast<int>(std::floor((it.rect.x - area.x) / area.width * static_cast<float>(columns)));
      }
      // Pulled left as far as needed for the block to end inside the screen.
      wanted = std::clamp(wanted, 0, std::max(0, columns - width));
      // Blocks after the first keep a gap of two columns from the one before, even where that
      // moves them right of their true place.
      int column = placed.empty() ? wanted : std::max(wanted, cursor + 2);
      if (!placed.empty() && column + width > columns) {
        column = std::max(0, columns - width);
        // No room beside the previous block, so the row is printed and this block starts a new
        // line. With 40 columns, a cursor at 30 and a block 12 wide, column 32 would end at 44;
        // moved back to 28 it would break the gap.
        if (column < cursor + 2) {
          FlushRow(placed, out);
          column = wanted;
        }
      }
      placed.push_back({column, std::move(lines)});
      cursor = column + width;
    }
    FlushRow(placed, out);
    i = end;
  }
  return out;
}

std::vector<std::string> Frame(const std::string& title, const std::vector<std::string>& body, int width) {
  std::vector<std::string> out;
  std::string name = ScreenText::Fit(title, std::max(0, width - 6));
  // The corner, dashes and spaces around a title take 5 columns: at width 20, "Shop" gets 11
  // dashes, and 3 + 4 + 1 + 11 + 1 = 20.
  int fill = width - 5 - ScreenText::DisplayWidth(name);
  if (name.empty()) {
    out.push_back("┌" + Repeat("─", width - 2) + "┐");
  } else {
    out.push_back("┌─ " + name + " " + Repeat("─", std::max(0, fill)) + "┐");
  }
  // PadTo does not cut, so body lines must already fit in width - 4, the width Render hands to
  // Layout.
  for (const std::string& line : body) out.push_back("│ " + PadTo(line, width - 4) + " │");
  out.push_back("└" + Repeat("─", width - 2) + "┘");
  return out;
}

struct Block {
  std::string title;
  // For the unframed items this holds the bare lines instead.
  std::vector<std::string> body;  // framed
};

// Stands in for a whole panel on one line of exactly `width` columns, as long as the width is not
// negative.
std::string Folded(const Block& block, size_t lines, int width) {
  std::string text = "┄ " + (block.title.empty() ? std::string() : block.title + ": ") +
                     std::to_string(lines) + " lines folded ";
  text = ScreenText::Fit(text, width);
  return text + Repeat("┄", width - ScreenText::DisplayWidth(text));
}

// The title a panel carries: its own PanelTitle, else the first shown one inside it.
std::string TitleOf(Node* panel) {
  std::string title;
  panel->Visit(
      [&](Node* n) {
        // The walk is not stopped at the first title; later nodes are passed over once one is
        // found.
        if (!title.empty() || !n->activeInHierarchy()) return;
        if (PanelTitle* t = Enabled<PanelTitle>(n)) title = Flat(ScreenText::Sanitize(t->title));
      },
      true);
  return title;
}

// A node that only holds panels (the tip layer): nothing of its own to show or title, and
// children that are shown.
bool IsLayer(Node* node) {
  if (node->GetComponent<Graphic>() || node->GetComponent<CanvasGroup>() || node->GetComponent<PanelTitle>() ||
      node->GetComponent<Selectable>())
    return false;
  // Without an active child the node is no layer, and Render treats it as an ordinary child.
  for (Node* child : node->children()) {
    if (child->activeSelf()) return true;
  }
  return false;
}

}  // namespace

// Works in passes whose order matters: collect all panels, settle the keys, put them into the
// texts, lay out and frame, then fold to the height. Keys cannot be chosen during collection,
// because later panels lie on top and get first pick.
ScreenTextFrame ScreenText::Render(World* world, const ScreenTextOptions& options) {
  ScreenTextFrame frame;
  // The lower limit keeps the subtractions in Frame and Layout positive.
  int width = std::max(20, options.width);
  if (!world) world = World::Current();
  Node* uiRoot = world ? world->FindActive("Canvas/UIRoot") : nullptr;
  if (!uiRoot || uiRoot->parent() == nullptr) {
    frame.lines.push_back(Fit("(no UI: Canvas/UIRoot is missing or inactive)", width));
    return frame;
  }

  std::vector<Control> controls;
  Collector collector(controls);
  // blocks, blockPanels, blockItems and blockAreas run in parallel, one entry per framed panel at
  // the same index.
  std::vector<Block> blocks;
  std::vector<Node*> blockPanels;
  std::vector<std::vector<Item>> blockItems;
  std::vector<Rect> blockAreas;
  std::vector<Item> loose;
  Rect rootRect = WorldRect(*uiRoot);

  // The panels under the UI root, then what the platform puts beside it on the canvas (the
  // simulated adverts), which covers them. A layer's children are panels of their own.
  std::vector<Node*> children;
  auto addChildren = [&](Node* parent, Node* skip) {
    for (Node* child : parent->children()) {
      if (child == skip || !child->activeInHierarchy()) continue;
      if (IsLayer(child)) {
        for (Node* inner : child->children()) {
          if (inner->activeInHierarchy()) children.push_back(inner);
        }
      } else {
        children.push_back(child);
      }
    }
  };
  addChildren(uiRoot, nullptr);
  addChildren(uiRoot->parent(), uiRoot);

  size_t looseAt = SIZE_MAX;  // where the unframed items go among the panels
  for (Node* child : children) {
    bool shownChild = false;
    for (Node* grandChild : child->children()) shownChild = shownChild || grandChild->activeSelf();
    bool panel = child->GetComponent<Image>() || child->GetComponent<CanvasGroup>() || shownChild;
    // A child with no picture, group or active children gets no frame; its items are pooled with
    // others like it and placed where the first of them stood.
    if (!panel) {
      if (looseAt == SIZE_MAX) looseAt = blocks.size();
      collector.SetPanel(SIZE_MAX);
      collector.Collect(child, {}, false, loose);
      continue;
    }
    if (CanvasGroup::CombinedAlpha(child) <= 0.001f) continue;  // faded out: not on screen
    std::vector<Item> items;
    // The index this panel takes if it is kept; when it turns out empty, the next panel uses the
    // same number.
    collector.SetPanel(blocks.size());
    collector.Collect(child, {}, false, items);
    if (items.empty()) continue;  // nothing to show: no frame
    blocks.push_back({TitleOf(child), {}});
    blockPanels.push_back(child);
    blockItems.push_back(std::move(items));
    blockAreas.push_back(WorldRect(*child));
  }

  // Keys: what the book kept, then new controls from the topmost panel down.
  HotKeyBook scratch;
  HotKeyBook& book = options.keyBook ? *options.keyBook : scratch;
  // A render counter that serves as the clock for lastShown.
  ++book.renders_;
  auto& entries = book.entries_;
  // Keys come free when their control is gone or its panel is closed. A control merely hidden
  // inside an open panel keeps its key for its return.
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [](const HotKeyBook::Entry& e) {
                                 return !e.control || !e.panel || !e.panel->activeInHierarchy();
                               }),
                entries.end());
  const std::string keys = HotKeyOrder(options.reservedKeys);
  EventSystem* events = EventSystem::Of(world);
  std::vector<char> reachable(controls.size(), 0);
  for (size_t i = 0; i < controls.size(); ++i) reachable[i] = Reachable(events, controls[i].node);
  std::vector<char> keyOf(controls.size(), 0);
  // Known controls get their old key back before new ones choose, so a key does not jump to
  // another control between two renders.
  for (size_t i = 0; i < controls.size(); ++i) {
    for (HotKeyBook::Entry& e : entries) {
      if (e.control.Get() == controls[i].node) {
        keyOf[i] = e.key;
        e.lastShown = book.renders_;
      }
    }
  }
  std::vector<size_t> order;
  // From the last panel to the first, as later ones cover earlier ones; the unframed controls
  // follow at the end.
  for (size_t p = blocks.size(); p-- > 0;) {
    for (size_t i = 0; i < controls.size(); ++i) {
      if (controls[i].panel == p) order.push_back(i);
    }
  }
  for (size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].panel == SIZE_MAX) order.push_back(i);
  }
  for (size_t i : order) {
    // A covered control takes a key only once it can be reached.
    if (keyOf[i] || !reachable[i]) continue;
    char chosen = 0;
    // The first key that no entry holds, counting entries of controls not on screen now: with 1
    // and 2 held, the next is 3.
    for (char k : keys) {
      bool taken = std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.key == k; });
      if (!taken) {
        chosen = k;
        break;
      }
    }
    if (!chosen) {
      // Every key is held: take back the one of a control not shown the longest.
      auto stale = entries.end();
      for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->lastShown != book.renders_ && (stale == entries.end() || it->lastShown < stale->lastShown))
          stale = it;
      }
      // All holders are on screen in this render, including those served a moment ago, so this
      // control goes without a key.
      if (stale == entries.end()) continue;
      // Read before the erase, which invalidates the iterator.
      chosen = stale->key;
      entries.erase(stale);
    }
    // The entry lives as long as this node is active; unframed controls have no panel and are tied
    // to the UI root.
    Node* panelNode = controls[i].panel == SIZE_MAX ? uiRoot : blockPanels[controls[i].panel];
    entries.push_back({chosen, Ref<Node>(controls[i].node), Ref<Node>(panelNode), book.renders_});
    keyOf[i] = chosen;
  }

  // The slot shows "(a)" for a control that can be pressed, "(-)" for one covered or not
  // interactable, and "( )" for a reachable one left without a key.
  std::vector<std::string> shownKey(controls.size(), "(-)");
  for (size_t i = 0; i < controls.size(); ++i) {
    if (!keyOf[i]) {
      if (reachable[i]) shownKey[i] = "( )";  // every key is in use
      continue;
    }
    // A control that is covered after it got its key keeps the key and stays in the list, marked
    // as not live.
    bool live = controls[i].interactable && reachable[i];
    frame.hotKeys.push_back(
        {keyOf[i], controls[i].node->Path(), controls[i].label, live, Ref<Node>(controls[i].node)});
    shownKey[i] = live ? std::string("(") + keyOf[i] + ")" : std::string("(-)");
  }
  std::sort(frame.hotKeys.begin(), frame.hotKeys.end(),
            [&](const HotKey& a, const HotKey& b) { return keys.find(a.key) < keys.find(b.key); });
  auto fillKeys = [&](std::vector<Item>& items) {
    for (Item& it : items) {
      for (size_t at = it.text.find(kTokenMark); at != std::string::npos; at = it.text.find(kTokenMark, at)) {
        if (at + 2 >= it.text.size()) break;
        // Undoes TokenFor: 0x12 and 0x15 give 2 * 16 + 5 = 37. The replacement has the token's
        // width, so grid cells centred earlier stay aligned.
        size_t index = static_cast<size_t>(it.text[at + 1] - 0x10) * 16 + static_cast<size_t>(it.text[at + 2] - 0x10);
        it.text.replace(at, 3, index < shownKey.size() ? shownKey[index] : std::string("( )"));
      }
    }
  };

  std::vector<std::vector<std::string>> shown;
  std::vector<const Block*> shownBlocks;
  Block looseBlock;
  // Runs one past the last panel, so that unframed items met after it still get their turn.
  for (size_t b = 0; b <= blocks.size(); ++b) {
    if (b == looseAt && !loose.empty()) {
      fillKeys(loose);
      looseBlock.body = Layout(std::move(loose), rootRect, width);
      shown.push_back(looseBlock.body);
      shownBlocks.push_back(&looseBlock);
    }
    if (b == blocks.size()) break;
    fillKeys(blockItems[b]);
    blocks[b].body = Frame(blocks[b].title, Layout(std::move(blockItems[b]), blockAreas[b], width - 4), width);
    shown.push_back(blocks[b].body);
    // The pointer stays valid because blocks no longer grows at this point.
    shownBlocks.push_back(&blocks[b]);
    // Only titled panels count as opening or closing; the tip layer's passing texts do not.
    if (!blocks[b].title.empty()) frame.panels.emplace_back(blockPanels[b]->GetInstanceID(), blocks[b].title);
  }
  size_t total = 0;
  for (const auto& s : shown) total += s.size();
  if (options.height > 0) {
    // At least two lines, one for content and one for the count of what was left out.
    size_t height = static_cast<size_t>(std::max(2, options.height));
    // The panels first in the tree lie under the later ones: fold them first.
    for (size_t i = 0; i + 1 < shown.size() && total > height; ++i) {
      if (shown[i].size() <= 1) continue;
      // A folded panel still takes one line: of 12 and 18 lines with a height of 24, folding the
      // first leaves 30 - 11 = 19. The last entry is not folded by this loop.
      total -= shown[i].size() - 1;
      shown[i] = {Folded(*shownBlocks[i], shown[i].size(), width)};
    }
    std::vector<std::string> all;
    for (auto& s : shown) all.insert(all.end(), s.begin(), s.end());
    if (all.size() > height) {
      // One line is kept for the notice: 50 lines at height 24 keep 23 and report 27 more.
      size_t left = all.size() - (height - 1);
      all.resize(height - 1);
      all.push_back(Fit("… " + std::to_string(left) + " more lines", width));
    }
    frame.lines = std::move(all);
  } else {
    for (auto& s : shown) frame.lines.insert(frame.lines.end(), s.begin(), s.end());
  }
  // A last cut to the width, after which no line of the frame is wider than asked.
  for (std::string& line : frame.lines) line = Fit(line, width);
  return frame;
}

}  // namespace vantor
